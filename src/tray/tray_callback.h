#pragma once
// The tray icon's notifications as the tray form's picture box gets them: a
// mouse move whose X, in twips, is the mouse message number in pixels.
#include <cstdint>
#include <functional>

namespace korv {

// The mouse message number back from X: X over the screen's twips per pixel,
// to the nearest whole number, an exact half to the even neighbour.
std::int32_t trayCallbackCode(float xTwips, double twipsPerPixelX);

// Acts on one notification at a time: a double click (515) and the release of
// the right button (517) run their action; every other code does nothing. A
// notification that comes while an action runs (the right button's pop-up
// menu runs its own loop) is dropped. The object outlives the form it acts
// for, so an action may unload that form.
class TrayCallback {
public:
    struct Actions {
        std::function<void()> doubleClick;
        std::function<void()> rightButtonUp;
    };
    explicit TrayCallback(Actions actions);

    void MouseMove(float xTwips, double twipsPerPixelX);
    bool busy() const { return busy_; }

private:
    Actions actions_;
    bool busy_ = false;
};

} // namespace korv
