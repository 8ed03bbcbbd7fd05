#pragma once
// The desktop as window placement sees it: the primary screen's client
// rectangle, the strip a panel reserves on one edge (our taskbar), and the
// screen's twips per pixel.
#include "hosttable/center_arithmetic.h"

#include <QPoint>

#include <optional>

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
};

// The primary screen: the taskbar is the difference between its geometry and
// its available geometry on one edge, none when they are equal.
class ScreenDesktop : public Desktop {
public:
    DesktopMetrics metrics() const override;
};

} // namespace korv
