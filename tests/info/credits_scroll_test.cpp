// The about box's scrolling arithmetic, tick by tick.
#include "info/credits_scroll.h"

#include <gtest/gtest.h>

using korv::CreditsScroll;

namespace {

float topAfter(int ticks)
{
    CreditsScroll scroll;
    for (int i = 0; i < ticks; ++i)
        scroll.tick();
    return scroll.top();
}

} // namespace

TEST(CreditsScroll, MovesTenTwipsUpPerTickAndWrapsAfter725)
{
    const struct {
        int ticks;
        float top;
    } cases[] = {
        {0, 2835}, {1, 2825}, {4, 2795}, {283, 5}, {284, -5}, {724, -4405}, {725, 2835}, {726, 2825},
        {7250, 2835},
    };
    for (const auto& c : cases)
        EXPECT_EQ(topAfter(c.ticks), c.top) << c.ticks << " ticks";
}

// The viewport is 2895 twips high and the title stands 90 twips down the
// panel: its top edge passes the viewport's lower edge on the 4th tick.
TEST(CreditsScroll, TitleEntersTheViewportOnTheFourthTick)
{
    constexpr float viewportHeight = 2895, titleTop = 90;
    EXPECT_GE(topAfter(3) + titleTop, viewportHeight);
    EXPECT_LT(topAfter(4) + titleTop, viewportHeight);
}

TEST(CreditsScroll, NeverRestsOnTheWrapLine)
{
    CreditsScroll scroll;
    for (int i = 0; i < 3 * 725; ++i) {
        scroll.tick();
        ASSERT_NE(scroll.top(), CreditsScroll::kWrapAt) << "tick " << i + 1;
        ASSERT_GT(scroll.top(), CreditsScroll::kWrapAt) << "tick " << i + 1;
    }
}
