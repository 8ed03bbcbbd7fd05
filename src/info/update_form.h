#pragma once
// The update window (Freshwick): it takes the main window's place while it
// is open. Its check for updates sits behind a button that starts disabled.
#include "info/update_check.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korv {

class FtpSession;
class MessageBox;

class FTPControl : public QWidget, private UpdateCheckWindow {
    Q_OBJECT
public:
    // mainWindow is shown again whenever this window closes; mFTP1 is its
    // connection to the update server.
    FTPControl(QWidget& mainWindow, MessageBox& messages, std::unique_ptr<FtpSession> mFTP1);
    ~FTPControl() override;

    QLabel* currentstatuslabel;
    QLineEdit* status;
    QLabel* Label1;
    QPushButton* checkforupdate;
    QPushButton* Exit;
    QLabel* Image1;

    void checkforupdate_Click();
    void Exit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void disableCheckButton() override;
    void setStatus(const std::string& text) override;
    void repaintStatus() override;
    void showMainWindow() override;
    void unload() override;

    QWidget& main_;
    MessageBox& messages_;
    std::unique_ptr<FtpSession> mFTP1_;
    bool unloading_ = false;
};

} // namespace korv
