/*
 * Thin wrappers over XCB on Qt's connection: each request is sent and its reply waited for at
 * once, and Reply frees it. atom and property32 are the pieces the rest is built on;
 * windowManagerSupports reads the root's properties to learn whether an EWMH window manager runs
 * and what it supports, and askWindowManager sends that manager a client message about a window.
 */
#include "platform/ui/xcb_calls.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace korv::xcb {

xcb_connection_t* connection()
{
    // The offscreen platform may answer for X11 too, with no connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    // A failed intern gives XCB_ATOM_NONE instead of an error.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // At most 1024 32-bit units are read from offset 0, so a longer value comes back cut short.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
    // No property, another format or another type all give an empty result.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so it is divided by four to count the values.
    return {first, first + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

xcb_window_t defaultRoot(xcb_connection_t* c)
{
    // The first screen the setup lists is taken.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

bool windowManagerSupports(xcb_connection_t* c, xcb_atom_t feature)
{
    // A window manager that has gone leaves its hints on the root, but its
    // check window no longer names itself.
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto named = property32(c, defaultRoot(c), check, XCB_ATOM_WINDOW);
    // Exactly one window must be named, and it must carry the same property naming itself.
    if (named.size() != 1 || property32(c, named[0], check, XCB_ATOM_WINDOW) != named)
        return false;
    const auto supported = property32(c, defaultRoot(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

void askWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data)
{
    // The geometry request both finds the window's root and tells whether the window still exists.
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // Client messages for the window manager go to the root with both substructure masks, as EWMH
    // asks, without propagation.
    xcb_send_event(c, 0, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Flushed at once, since the caller looks for the answer straight after.
    xcb_flush(c);
}

} // namespace korv::xcb
