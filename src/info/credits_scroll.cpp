/*
 * Moves the credits top up one step, wrapping it back at kWrapAt.
 */
#include "info/credits_scroll.h"

namespace korv {

void CreditsScroll::tick()
{
    top_ -= kStep;
    if (top_ <= kWrapAt)
        top_ = kStartTop;
}

} // namespace korv
