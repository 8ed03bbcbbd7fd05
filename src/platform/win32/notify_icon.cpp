/*
 * Helpers for the tray icon: reading the tip text out of its record, and the Windows mouse message
 * codes for one button event or for a whole tray gesture.
 */
#include "platform/win32/notify_icon.h"

#include <algorithm>
#include <iterator>

namespace korv {

std::string tipOf(const NOTIFYICONDATAA& record)
{
    // The tip ends at its first NUL, or at the array's end when there is none, so a full buffer is
    // still read.
    const char* end = std::find(std::begin(record.szTip), std::end(record.szTip), '\0');
    return std::string(std::begin(record.szTip), end);
}

std::uint32_t mouseMessageFor(MouseButton button, ButtonEvent event)
{
    static constexpr std::uint32_t messages[3][3] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    };
    // Rows are left, right, middle and columns down, up, double-click, indexed by the enums'
    // values as they stand.
    return messages[static_cast<int>(button)][static_cast<int>(event)];
}

std::vector<std::uint32_t> mouseMessagesFor(TrayActivation activation)
{
    switch (activation) {
    case TrayActivation::Click:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case TrayActivation::DoubleClick:
        // A double-click is given as the double-click message then the release, with no first
        // press before it.
        return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case TrayActivation::RightClick:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case TrayActivation::MiddleClick:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    }
    return {};
}

} // namespace korv
