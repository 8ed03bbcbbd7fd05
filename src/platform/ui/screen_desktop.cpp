/*
 * Reads the primary screen through Qt and turns it into the metrics window placement uses: the
 * full geometry as a client rectangle at 0,0, the panel's strip found by comparing that geometry
 * with the available one, and the twips per pixel from the logical dpi. Frame lookup goes to the
 * window manager query.
 */
#include "platform/ui/screen_desktop.h"

#include "platform/ui/twips.h"
#include "platform/ui/window_frame.h"

#include <QGuiApplication>
#include <QScreen>

namespace korv {

namespace {

std::optional<PixelRect> reservedStrip(const QRect& all, const QRect& available)
{
    const int w = all.width();
    const int h = all.height();
    // Edges are tried top, bottom, left, right and the first that differs wins, so one strip is
    // reported even with panels on several edges. QRect's bottom and right are inclusive, hence
    // the +1: a screen of height 1080 with available bottom 1039 gives a strip from 1040 to 1080.
    if (available.top() > all.top())
        return PixelRect{0, 0, w, available.top() - all.top()};
    if (available.bottom() < all.bottom())
        return PixelRect{0, available.bottom() + 1 - all.top(), w, h};
    if (available.left() > all.left())
        return PixelRect{0, 0, available.left() - all.left(), h};
    if (available.right() < all.right())
        return PixelRect{available.right() + 1 - all.left(), 0, w, h};
    return std::nullopt;
}

} // namespace

DesktopMetrics ScreenDesktop::metrics() const
{
    DesktopMetrics result;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the defaults stand: an empty client area, no taskbar, 15 twips per pixel.
    if (!screen)
        return result;
    const QRect all = screen->geometry();
    result.client = {0, 0, all.width(), all.height()};
    result.taskbar = reservedStrip(all, screen->availableGeometry());
    result.twipsPerPixelX = twipsPerPixelX();
    result.twipsPerPixelY = twipsPerPixelY();
    result.origin = all.topLeft();
    return result;
}

std::optional<QMargins> ScreenDesktop::frameOf(QWidget& window) const
{
    return windowManagerFrame(window);
}

} // namespace korv
