#include "platform/ui/window_frame.h"

#include "platform/ui/xcb_calls.h"

#include <QWidget>

#include <chrono>
#include <thread>

namespace korv {

namespace {

// A window manager answers within milliseconds; past this the window is
// placed as if it had no frame.
constexpr std::chrono::milliseconds kAnswerDeadline{250};

std::optional<QMargins> extentsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t frameExtents)
{
    const auto e = xcb::property32(c, window, frameExtents, XCB_ATOM_CARDINAL);
    if (e.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    return QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                    static_cast<int>(e[3]));
}

} // namespace

std::optional<QMargins> windowManagerFrame(QWidget& window)
{
    xcb_connection_t* c = xcb::connection();
    if (!c)
        return std::nullopt;
    const xcb_atom_t frameExtents = xcb::atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = xcb::atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!xcb::windowManagerSupports(c, request))
        return std::nullopt;
    // The window manager works the frame out from the window's properties
    // (its type, its decorations), which Qt sets as it makes the native window.
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    if (const auto known = extentsOf(c, id, frameExtents))
        return known; // told before, or the window is managed
    xcb::askWindowManager(c, id, request, {0, 0, 0, 0, 0});
    // Its answer is a property on the window; Qt's event loop takes the
    // notification of it, so look at the property itself.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    do {
        if (const auto told = extentsOf(c, id, frameExtents))
            return told;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace korv
