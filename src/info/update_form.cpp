/*
 * Builds the update window and makes it its own UpdateCheckWindow, so runUpdateCheck drives this
 * window's status box, button and closing. The window owns the FTP session for its whole life.
 * Exit and the end of a check both leave through unload, which sets unloading_ before closing. The
 * close box reaches closeEvent with the flag still clear. Either way, the main window is shown
 * once.
 */
#include "info/update_form.h"

#include "info/info_controls.h"
#include "platform/ui/ansi_text.h"
#include "platform/ui/app_look.h"
#include "platform/net/ftp_session.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korv {

FTPControl::FTPControl(QWidget& mainWindow, MessageBox& messages, std::unique_ptr<FtpSession> mFTP1)
    // A close box, but no minimise or maximise button.
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , main_(mainWindow)
    , messages_(messages)
    , mFTP1_(std::move(mFTP1))
{
    setObjectName("FTPControl");
    // Closing deletes the window, and with it the FTP session it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Freshwick ");
    setWindowIcon(QIcon(":/freshwick-icon.png"));
    fixClientSizeInTwips(this, 5130, 2865);
    setWhiteOnBlack(this, true);

    currentstatuslabel = formLabel(this, "currentstatuslabel", "Current Status:", 2160, 720, 2535, 255,
                                   Qt::white, Qt::AlignHCenter);
    status = new QLineEdit("Not Yet Implemented...", this);
    status->setObjectName("status");
    status->setReadOnly(true);
    status->setAlignment(Qt::AlignCenter);
    setTextBoxColours(status);
    placeInTwips(status, 1920, 960, 3015, 285);
    Label1 = formLabel(this, "Label1", "You must be online for this to work.", 1935, 1620, 3030, 240, Qt::white,
                       Qt::AlignHCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    fitLabelsToTheirWidth(*this);

    // Made in tab order: Exit first.
    Exit = commandButton(this, "Exit", "Exit", 3840, 2280, 1095, 375);
    checkforupdate = commandButton(this, "checkforupdate", "Check for Update", 1920, 2280, 1575, 375);
    checkforupdate->setEnabled(false);
    // Tab goes from Exit to the check button, then to the read-only status box.
    setTabOrder(Exit, checkforupdate);
    setTabOrder(checkforupdate, status);
    Exit->setFocus();

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QPixmap(":/freshwick-emblem.png"));
    placeInTwips(Image1, 120, 120, 1500, 2550);

    connect(Exit, &QPushButton::clicked, this, &FTPControl::Exit_Click);
    connect(checkforupdate, &QPushButton::clicked, this, &FTPControl::checkforupdate_Click);
}

FTPControl::~FTPControl() = default;

void FTPControl::checkforupdate_Click()
{
    // Passing *this hands the window over as its privately inherited UpdateCheckWindow, a
    // conversion only its own members can make.
    runUpdateCheck(*this, *mFTP1_, messages_);
}

void FTPControl::Exit_Click()
{
    // Showing main here, then unloading, leaves closeEvent nothing to show again.
    showMainWindow();
    unload();
}

void FTPControl::closeEvent(QCloseEvent* event)
{
    // The close box hands back to the main window as Exit does.
    if (!unloading_)
        showMainWindow();
    event->accept();
}

void FTPControl::disableCheckButton() { checkforupdate->setEnabled(false); }
// The check's narrow texts are converted with fromAnsi before they are displayed.
void FTPControl::setStatus(const std::string& text) { status->setText(fromAnsi(text)); }
void FTPControl::repaintStatus() { status->repaint(); }
void FTPControl::showMainWindow() { main_.show(); }

void FTPControl::unload()
{
    // Set before close() so that closeEvent, which close() sends, knows main was already shown.
    unloading_ = true;
    close();
}

} // namespace korv
