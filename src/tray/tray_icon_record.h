#pragma once
// The record the tray form hands to the shell when it loads: its picture
// box's window gets the icon's mouse messages as mouse moves.
#include "platform/win32/notify_icon.h"

namespace korv {

inline constexpr const char* kTrayTip = "Korvalind 4.00";

// cbSize 88, the window, uID 1, flags icon + tip + message, callback message
// WM_MOUSEMOVE, the icon, and the tip followed by one NUL and blanks to the
// end of its 64 bytes.
NOTIFYICONDATAA trayIconRecord(std::uint32_t hWnd, std::uint32_t hIcon);

} // namespace korv
