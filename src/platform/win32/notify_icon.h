#pragma once
// The shell's notification-area interface: the icon record a program hands
// over, the operation codes, and which mouse messages the shell reports back
// through the record's callback message.
#include "platform/win32/window_messages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The shell's published icon record, ANSI form: 88 bytes, every field but
// the tip four bytes wide (window and icon handles are 32-bit values).
struct NOTIFYICONDATAA {
    std::uint32_t cbSize;
    std::uint32_t hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    std::uint32_t hIcon;
    char szTip[64];
};
static_assert(sizeof(NOTIFYICONDATAA) == 88);
static_assert(offsetof(NOTIFYICONDATAA, hWnd) == 4 && offsetof(NOTIFYICONDATAA, uCallbackMessage) == 16
              && offsetof(NOTIFYICONDATAA, szTip) == 24);

// Operations.
inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_DELETE = 2;

// Which fields of the record count.
inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

// The tip's text: the bytes of szTip up to its first NUL (all 64 without one).
std::string tipOf(const NOTIFYICONDATAA& record);

// A mouse button over an icon, pressed, let go, or pressed the second time
// of a double click: the mouse message the shell reports as it happens.
enum class MouseButton { Left, Right, Middle };
enum class ButtonEvent { Press, Release, DoubleClick };
std::uint32_t mouseMessageFor(MouseButton button, ButtonEvent event);

// A whole click or double click on an icon, where the desktop tells no
// more, and the mouse messages the shell reports for it, in order: a click is
// a press and a release; the second press of a double click is reported as a
// double click.
enum class TrayActivation { Click, DoubleClick, RightClick, MiddleClick };
std::vector<std::uint32_t> mouseMessagesFor(TrayActivation activation);

// The shell's entry point, behind an interface so that windows can be tested
// with a shell of the test's own. Answers nonzero on success.
class NotifyIconShell {
public:
    virtual ~NotifyIconShell() = default;
    virtual std::int32_t Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATAA* lpData) = 0;
};

} // namespace korv
