#pragma once
// The main window: the name box, the two modes, Go, and the buttons that open
// the program's other windows (their handlers live with those windows).
#include "hosttable/sorted_host_list.h"

#include "platform/ui/form_controls.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korv {

class HostLookup;
class MessageBox;

class MainForm : public NoEscapeDialog {
    Q_OBJECT
public:
    MainForm(HostLookup& lookup, MessageBox& messages, QWidget* parent = nullptr);

    // Start-up: centre, show, and put the focus into the name box.
    void Form_Load();

    QLineEdit* Site;
    QPushButton* Go;
    QGroupBox* Function;
    QRadioButton* AddC;
    QRadioButton* DeleteC;
    QLabel* Label2;
    QPushButton* Help;
    QPushButton* View;
    QPushButton* About;
    QPushButton* website;
    QPushButton* Verify;
    QPushButton* ExitB;
    QPushButton* Tray;

    // Go's host list: the hosts file's lines, sorted, while Go runs.
    SortedHostList Hosts;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runGo();
    void setGoControlsEnabled(bool enabled);
    void buildControls();
    void setTabOrder();

    HostLookup& lookup_;
    MessageBox& messages_;
    QPixmap background_;
};

} // namespace korv
