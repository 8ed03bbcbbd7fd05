/*
 * Converts twips to pixels by the primary screen's logical dpi and places or sizes widgets with
 * them. The dpi is read again on every call, so nothing is cached.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace korv {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double dpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen 96 dpi is assumed, giving 15 twips per pixel.
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

double twipsPerPixelX() { return kTwipsPerInch / dpi(true); }
double twipsPerPixelY() { return kTwipsPerInch / dpi(false); }

// Rounded to nearest: 1000 twips at 15 per pixel is 66.67, so 67 pixels. Each value is rounded on
// its own, so a control's right edge can fall a pixel from the sum of its parts.
int twipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelY())); }

void placeInTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top),
                        twipsToPixelsX(width), twipsToPixelsY(height));
}

void fixClientSizeInTwips(QWidget* window, int width, int height)
{
    window->setFixedSize(twipsToPixelsX(width), twipsToPixelsY(height));
}

} // namespace korv
