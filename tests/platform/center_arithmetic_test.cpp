#include "platform/ui/center_arithmetic.h"

#include <gtest/gtest.h>

using namespace korv;

namespace {

struct CentreCase {
    std::optional<PixelRect> taskbar;
    double width;
    double left;
    double top;
};

TEST(CenterArithmetic, DesktopLessTheTaskbarStrip)
{
    const PixelRect desktop{0, 0, 60, 40};
    const CentreCase cases[] = {
        {std::nullopt, 450, 225, 150},
        {PixelRect{-2, 37, 62, 42}, 450, 225, 112.5},   // bottom
        {PixelRect{-2, -2, 62, 3}, 450, 225, 172.5},    // top
        {PixelRect{-2, -2, 6, 42}, 450, 270, 150},      // left
        {PixelRect{54, -2, 62, 42}, 450, 165, 150},     // right
        {PixelRect{0, 0, 10, 10}, 450, 300, 150},       // a square counts as vertical
        {PixelRect{0, 0, 0, 0}, 450, 225, 150},         // an unfilled rectangle takes nothing
        {std::nullopt, 451, 224.5, 150},                // the half is kept
        {std::nullopt, 960, -30, 150},                  // larger than the area: not clamped
    };
    for (const auto& c : cases) {
        const auto at = centredPosition(areaBesideTaskbar(desktop, c.taskbar), 15, 15, c.width, 300);
        EXPECT_DOUBLE_EQ(at.left, c.left) << c.width;
        EXPECT_DOUBLE_EQ(at.top, c.top) << c.width;
    }
}

} // namespace
