#pragma once
// The update window's check: log on to the update server, change to the
// update directory, wait for the user, log off, and hand back to the main
// window. The window side is reached through UpdateCheckWindow.
#include <string>

namespace korv {

class FtpSession;
class MessageBox;

inline constexpr const char* kUpdateDirectory = "korvupdate";

class UpdateCheckWindow {
public:
    virtual ~UpdateCheckWindow() = default;
    virtual void disableCheckButton() = 0;
    virtual void setStatus(const std::string& text) = 0;
    // Paints the status line now, while the check keeps the event loop waiting.
    virtual void repaintStatus() = 0;
    virtual void showMainWindow() = 0;
    virtual void unload() = 0;
};

// Every step is taken whatever the FTP session reports. The first call that
// fails puts its reason into the status line, which then keeps it in place
// of the later progress texts, so the user sees it while the boxes are open.
void runUpdateCheck(UpdateCheckWindow& window, FtpSession& mFTP1, MessageBox& messages);

} // namespace korv
