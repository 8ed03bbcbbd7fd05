#include "platform/win32/task_list.h"

#include "platform/ui/xcb_calls.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace korv {

namespace {

// The window's own property, which a window keeps while it is not shown and
// which a window manager takes over while it is.
void setStateProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState, xcb_atom_t skip, bool add)
{
    std::vector<std::uint32_t> atoms = xcb::property32(c, window, netWmState, XCB_ATOM_ATOM);
    const bool has = std::find(atoms.begin(), atoms.end(), skip) != atoms.end();
    if (has == add)
        return;
    if (add)
        atoms.push_back(skip);
    else
        atoms.erase(std::remove(atoms.begin(), atoms.end(), skip), atoms.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

} // namespace

void setTaskVisible(bool visible)
{
    xcb_connection_t* c = xcb::connection();
    if (!c)
        return;
    const xcb_atom_t netWmState = xcb::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = xcb::atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->handle())
            continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        setStateProperty(c, id, netWmState, skip, !visible);
        // A shown window asks its window manager: _NET_WM_STATE_ADD (1) or
        // _REMOVE (0), from a normal application (1).
        if (window->isVisible())
            xcb::askWindowManager(c, id, netWmState, {visible ? 0u : 1u, skip, 0, 1, 0});
    }
    xcb_flush(c);
}

} // namespace korv
