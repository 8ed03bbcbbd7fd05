/*
 * Centring arithmetic: the taskbar's strip is trimmed from the desktop area, then a window of the
 * given twips size is centred in what is left.
 */
#include "platform/ui/center_arithmetic.h"

namespace korv {

PixelRect areaBesideTaskbar(PixelRect area, std::optional<PixelRect> taskbar)
{
    if (!taskbar)
        return area;
    const PixelRect& r = *taskbar;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // A bar wider than tall lies on the top or bottom edge. E.g. a bar 1024 wide and 30 high at
    // top 0 makes area.top 30; equal sides count as a side bar.
    if (w > h) {
        if (r.top <= 0)
            area.top += r.bottom;
        else
            area.bottom -= h;
    } else {
        if (r.left <= 0)
            area.left += r.right;
        else
            area.right -= w;
    }
    return area;
}

TwipsPoint centredPosition(PixelRect area, double tx, double ty, double width, double height)
{
    return {
        area.left * tx + ((area.right - area.left) * tx - width) / 2,
        area.top * ty + ((area.bottom - area.top) * ty - height) / 2,
    };
}

} // namespace korv
