#pragma once
// Requests to the X server and its window manager beside Qt, on Qt's own
// connection, for what Qt has no call for.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace korv::xcb {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection; nullptr where the program does not run on X11.
xcb_connection_t* connection();

xcb_atom_t atom(xcb_connection_t* c, const char* name);

// The values of a window's property in 32-bit format and of the given type;
// empty when the window has no such property.
std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type);

// The root window of the default screen.
xcb_window_t defaultRoot(xcb_connection_t* c);

// Whether a window manager that follows the desktop conventions (EWMH)
// runs, and lists `feature` among the hints it supports.
bool windowManagerSupports(xcb_connection_t* c, xcb_atom_t feature);

// A request about `window` to the window manager: a client message of the
// given type sent to the window's root. Does nothing for a window that is gone.
void askWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                      const std::array<std::uint32_t, 5>& data);

} // namespace korv::xcb
