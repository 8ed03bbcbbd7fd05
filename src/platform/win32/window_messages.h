#pragma once
// Messages posted to a window named by its handle, the way the shell reports
// to a window. Our windows understand one message, the mouse move: the low
// and high words of lParam are its X and Y in pixels (signed), and the widget
// gets it as a mouse move at that point. Other messages, and messages for a
// handle that names no window, are dropped.
#include <cstdint>

namespace korv {

// Message numbers: the mouse move, and the button messages the shell reports.
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 513;
inline constexpr std::uint32_t WM_LBUTTONUP = 514;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 515;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 516;
inline constexpr std::uint32_t WM_RBUTTONUP = 517;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 518;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 519;
inline constexpr std::uint32_t WM_MBUTTONUP = 520;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 521;

// Posts the message to the window; it is handled from the event loop.
void postWindowMessage(std::uint32_t hWnd, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

} // namespace korv
