/*
 * Runs the check as one fixed sequence of status texts and FTP calls, pausing twice on message
 * boxes. It ends by handing back to the main window and unloading the update window.
 */
#include "info/update_check.h"

#include "platform/net/ftp_session.h"
#include "platform/ui/message_box.h"

#include <functional>
#include <optional>

namespace korv {

void runUpdateCheck(UpdateCheckWindow& window, FtpSession& mFTP1, MessageBox& messages)
{
    std::optional<std::string> failure;
    const auto status = [&](const char* text) {
        if (!failure)
            window.setStatus(text);
    };
    // Only FtpError is caught here; any other exception leaves the check part way through its
    // steps.
    const auto call = [&](const std::function<void()>& ftpCall) {
        try {
            ftpCall();
        } catch (const FtpError& error) {
            if (!failure) {
                failure = error.what();
                window.setStatus(*failure);
            }
        }
    };

    window.disableCheckButton();
    status("Connecting and logging on to Server...");
    call([&] { mFTP1.FtpLogOn(); });
    status("Changing to correct Directory...");
    window.repaintStatus();
    call([&] { mFTP1.FtpChangeDir(kUpdateDirectory); });
    status("Looking for Updates...");
    window.repaintStatus();
    // The session stays logged on until the user dismisses this box.
    messages.show("Click OK to disconnect.");
    status("Disconnecting...");
    window.repaintStatus();
    call([&] { mFTP1.FtpLogOff(); });
    messages.show("Done!");
    window.showMainWindow();
    window.unload();
}

} // namespace korv
