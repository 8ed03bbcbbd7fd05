#pragma once
// The frame a window manager puts round a top-level window: its borders and
// caption, in pixels.
#include <QMargins>

#include <optional>

class QWidget;

namespace korv {

// The window's frame, known before the window is first shown: a window
// manager that keeps the desktop conventions (EWMH) tells it on request.
// nullopt where none tells: no window manager runs, it does not answer in
// time, or the program does not run on X11. Gives the window its native
// window (unshown) where it asks.
std::optional<QMargins> windowManagerFrame(QWidget& window);

} // namespace korv
