#pragma once
// The about box's credits: the top of the panel that holds them, in twips,
// moved up one step per timer tick and wrapped back below the viewport once
// the whole panel has passed it.
namespace korv {

class CreditsScroll {
public:
    static constexpr float kStartTop = 2835; // the panel starts just below the viewport
    static constexpr float kStep = 10;
    static constexpr float kWrapAt = -4410;  // at or above this the panel is still seen

    float top() const { return top_; }
    void tick();

private:
    float top_ = kStartTop;
};

} // namespace korv
