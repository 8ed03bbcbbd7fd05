/*
 * Builds the notify-icon record, value-initialised so every field not set here is 0.
 */
#include "tray/tray_icon_record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace korv {

NOTIFYICONDATAA trayIconRecord(std::uint32_t hWnd, std::uint32_t hIcon)
{
    NOTIFYICONDATAA record{};
    record.cbSize = sizeof(NOTIFYICONDATAA);
    record.hWnd = hWnd;
    record.uID = 1;
    record.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    record.uCallbackMessage = WM_MOUSEMOVE;
    record.hIcon = hIcon;
    std::fill(std::begin(record.szTip), std::end(record.szTip), ' ');
    // Copies strlen plus one bytes, so kTrayTip must stay shorter than szTip.
    std::memcpy(record.szTip, kTrayTip, std::strlen(kTrayTip) + 1);
    return record;
}

} // namespace korv
