/*
 * Shows or hides the program's top-level windows in the X11 taskbar by toggling
 * _NET_WM_STATE_SKIP_TASKBAR. For each window with a native handle, its own _NET_WM_STATE property
 * is rewritten. A shown window also sends a client message to the window manager, which owns that
 * property while the window is mapped. Without an X11 connection nothing happens.
 */
#include "platform/task_list.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace korv {

namespace {

// xcb replies are allocated with malloc and must be released with free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    // A failed request yields XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_atom_t> states(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A missing property or one of another type reads as an empty list, so adding starts a fresh
    // one.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes; 8 bytes give 2 atoms.
    return {first, first + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

// The window's own property, which a window keeps while it is not shown and
// which a window manager takes over while it is.
void setStateProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState, xcb_atom_t skip, bool add)
{
    std::vector<xcb_atom_t> atoms = states(c, window, netWmState);
    const bool has = std::find(atoms.begin(), atoms.end(), skip) != atoms.end();
    // Nothing is written when the atom is already present or absent as wanted.
    if (has == add)
        return;
    if (add)
        atoms.push_back(skip);
    else
        atoms.erase(std::remove(atoms.begin(), atoms.end(), skip), atoms.end());
    // REPLACE writes the whole list back, the atom added or removed.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

// The request a shown window sends its window manager (EWMH _NET_WM_STATE).
void askWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmState, xcb_atom_t skip, bool add)
{
    // The geometry is read only to learn the root window that receives the request.
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = netWmState;
    event.data.data32[0] = add ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = skip;
    event.data.data32[3] = 1;           // from a normal application
    // The window manager selects substructure redirect on the root, so sending with these masks
    // reaches it.
    xcb_send_event(c, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

void setTaskVisible(bool visible)
{
    // The offscreen platform may answer for X11 too, with no connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window without a native handle has no X window yet; calling winId would create one.
        if (!window->handle())
            continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        // Visible means removing the skip state, so the flag passed is the inverse.
        setStateProperty(c, id, netWmState, skip, !visible);
        if (window->isVisible())
            askWindowManager(c, id, netWmState, skip, !visible);
    }
    // The property changes and sent events are queued until this flush.
    xcb_flush(c);
}

} // namespace korv
