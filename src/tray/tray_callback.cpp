/*
 * Recovers the tray icon's mouse message from a picture box mouse move and runs the double click
 * or right release action, dropping notifications that arrive while an action runs.
 */
#include "tray/tray_callback.h"

#include "platform/win32/window_messages.h"

#include <cmath>

namespace korv {

std::int32_t trayCallbackCode(float xTwips, double twipsPerPixelX)
{
    // At 15 twips per pixel, X 7725 gives 515, the double click.
    const double pixels = static_cast<double>(xTwips) / twipsPerPixelX;
    double nearest = std::round(pixels); // halves away from zero...
    // Pixels 2.5 gives 2 and 3.5 gives 4.
    if (std::fabs(pixels - std::trunc(pixels)) == 0.5)
        nearest = 2.0 * std::round(pixels / 2.0); // ...but here to the even one
    return static_cast<std::int32_t>(nearest);
}

TrayCallback::TrayCallback(Actions actions) : actions_(std::move(actions)) {}

void TrayCallback::MouseMove(float xTwips, double twipsPerPixelX)
{
    const std::int32_t code = trayCallbackCode(xTwips, twipsPerPixelX);
    if (busy_)
        return;
    busy_ = true;
    if (code == static_cast<std::int32_t>(WM_LBUTTONDBLCLK))
        actions_.doubleClick();
    else if (code == static_cast<std::int32_t>(WM_RBUTTONUP))
        actions_.rightButtonUp();
    busy_ = false;
}

} // namespace korv
