#pragma once
// Qt's X11 and Wayland platforms abort the program when there is no display
// to connect to, with advice to reinstall it. Looked at before the
// QApplication is made, the same environment lets the program say plainly
// what is missing.
#include <functional>

namespace korv {

// An environment variable's value, or null when it is not set (std::getenv).
using EnvironmentValue = std::function<const char*(const char* name)>;

// True when Qt would need a display and none is named: neither DISPLAY nor
// WAYLAND_DISPLAY is set and non-empty, and the platform asked for (by a
// -platform argument, else QT_QPA_PLATFORM, else Qt's default) offers no
// platform that works without one, such as offscreen.
bool graphicalSessionMissing(int argc, const char* const argv[], const EnvironmentValue& environment);

} // namespace korv
