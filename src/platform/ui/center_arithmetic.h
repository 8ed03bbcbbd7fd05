#pragma once
// Where a window goes when it is centred: the arithmetic alone, in twips.

#include <optional>

namespace korv {

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TwipsPoint {
    double left = 0;
    double top = 0;
};

// The desktop's client area less the taskbar's strip on whichever edge the
// bar holds (a bar at least as tall as wide counts as vertical).
PixelRect areaBesideTaskbar(PixelRect desktop, std::optional<PixelRect> taskbar);

// The top-left that centres a window of outer size width x height twips in
// the area; halves are kept and nothing is clamped.
TwipsPoint centredPosition(PixelRect area, double twipsPerPixelX, double twipsPerPixelY,
                           double width, double height);

} // namespace korv
