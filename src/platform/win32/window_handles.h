#pragma once
// Window and icon handles: 32-bit numbers that stand for a widget or an icon
// where a record or a message names one. Handles are ours, not the window
// system's: they fit 32 bits on every platform, exist for windows that were
// never shown (no native window is made for them), are never given out twice,
// and the handle of a destroyed widget names nothing.
#include <cstdint>

class QIcon;
class QWidget;

namespace korv {

// The widget's handle, the same for the widget's whole life.
std::uint32_t windowHandle(QWidget& widget);
// The widget a handle stands for; nullptr for 0, an unknown handle, or a
// widget that has gone.
QWidget* windowFromHandle(std::uint32_t handle);

// The icon's handle (the same for copies of one icon); 0 for a null icon.
std::uint32_t iconHandle(const QIcon& icon);
// The icon a handle stands for; a null icon for 0 or an unknown handle.
QIcon iconFromHandle(std::uint32_t handle);

} // namespace korv
