#include "platform/win32/shell_execute.h"

#include "platform/ui/ansi_text.h"

#include <QProcess>

namespace korv {

namespace {

// The platform's answers: above 32 is success.
constexpr std::intptr_t kStarted = 33;
constexpr std::intptr_t kFileNotFound = 2;   // xdg-open could not be started
constexpr std::intptr_t kNoAssociation = 31; // a verb other than "open"

} // namespace

std::intptr_t DesktopShell::ShellExecuteA(WindowHandle, const std::string& operation, const std::string& file,
                                          const std::string&, const std::string&, int)
{
    if (operation != "open")
        return kNoAssociation;
    // Detached: the handler is reaped by the system, not by us, and may run
    // as long as it likes.
    return QProcess::startDetached("xdg-open", {fromAnsi(file)}) ? kStarted : kFileNotFound;
}

} // namespace korv
