#pragma once
// The Verify All window: looks every entry of the hosts file up again, one per
// tick of its timer, shows the entry in hand with running counts, and rebuilds
// the file as it goes. Main stays hidden while it is open.
#include "maintenance/verify_run.h"

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace korv {

class HostLookup;
class MessageBox;

class VerifyAllForm : public QWidget {
    Q_OBJECT
public:
    // The window looks names up through its own lookup control; `main` is
    // shown again when the window goes. It deletes itself when closed.
    VerifyAllForm(QWidget& main, std::unique_ptr<HostLookup> lookup, MessageBox& messages);
    ~VerifyAllForm() override;

    // The opening: reads the hosts file, starts the timer, sets the counts.
    // When the file cannot be read or written the user is told and false
    // comes back: the window is not to be shown, and closing it writes nothing.
    bool Form_Load();
    // One check: the handler of Timer.
    void tick();

    QLabel* Label1;
    QLineEdit* CServer;
    QLabel* Label2;
    QLineEdit* DIP;
    QLabel* Label3;
    QLineEdit* RIP;
    QFrame* Line1;
    QLabel* Label4;
    QLabel* Label6;
    QLabel* TotalEntries;
    QLabel* Label5;
    QLabel* CorrectEntries;
    QLabel* Label7;
    QLabel* CorrectedEntries;
    QLabel* Label10;
    QLabel* Invalid;
    QFrame* Line2;
    QPushButton* Cancel;
    QTimer* Timer;
    std::unique_ptr<HostLookup> GetHst1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showCounts();

    QWidget& main_;
    MessageBox& messages_;
    VerifyRun run_;
    bool unloaded_ = false;
};

} // namespace korv
