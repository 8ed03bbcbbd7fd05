#pragma once
// What the help, about and update windows need from the rest of the program:
// the shell that opens web pages, the message box, and a maker of the FTP
// session (each update window gets a fresh one).
#include "platform/net/ftp_session.h"

#include <functional>
#include <memory>

namespace korv {

class MainForm;
class MessageBox;
class Shell;

struct InfoServices {
    Shell& shell;
    MessageBox& messages;
    std::function<std::unique_ptr<FtpSession>()> newFtpSession;
};

// An FTP session with the update server's settings as they stand now.
std::unique_ptr<FtpSession> newUpdateServerSession();

// Wires the main window's Help, Web Site and About buttons.
void connectInfoButtons(MainForm& main, InfoServices& services);

} // namespace korv
