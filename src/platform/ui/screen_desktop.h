#pragma once
// The desktop as window placement sees it: the primary screen's client
// rectangle, the strip a panel reserves on one edge (our taskbar), the
// screen's twips per pixel, and the frame a window will get.
#include "platform/ui/center_arithmetic.h"

#include <QMargins>
#include <QPoint>

#include <optional>

class QWidget;

namespace korv {

struct DesktopMetrics {
    PixelRect client;                 // left and top 0
    std::optional<PixelRect> taskbar; // relative to the client rectangle
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    QPoint origin;                    // the screen's place on the virtual desktop
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual DesktopMetrics metrics() const = 0;
    // The borders and caption the window manager puts round the window,
    // known before it is shown; nullopt where nobody tells.
    virtual std::optional<QMargins> frameOf(QWidget& window) const = 0;
};

// The primary screen: the taskbar is the difference between its geometry and
// its available geometry on one edge, none when they are equal. The frame is
// the one the window manager tells (see windowManagerFrame).
class ScreenDesktop : public Desktop {
public:
    DesktopMetrics metrics() const override;
    std::optional<QMargins> frameOf(QWidget& window) const override;
};

} // namespace korv
