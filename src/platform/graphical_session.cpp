#include "platform/graphical_session.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace korv {

namespace {

bool named(const char* value)
{
    return value && *value;
}

// A platform Qt draws through a display server. Qt reads the name without
// regard to case, and options follow it after a colon ("xcb:opt=1").
bool drawsOnDisplay(std::string_view platform)
{
    std::string name(platform.substr(0, platform.find(':')));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.empty() || name == "xcb" || name.starts_with("wayland");
}

} // namespace

bool graphicalSessionMissing(int argc, const char* const argv[], const EnvironmentValue& environment)
{
    if (named(environment("DISPLAY")) || named(environment("WAYLAND_DISPLAY")))
        return false;
    const char* fromEnvironment = environment("QT_QPA_PLATFORM");
    std::string_view asked = fromEnvironment ? fromEnvironment : "";
    // As Qt reads its arguments: the last -platform (or --platform) wins.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            asked = argv[++i];
    }
    // Qt tries the platforms of a ";"-separated list in turn.
    while (true) {
        const auto end = asked.find(';');
        if (!drawsOnDisplay(asked.substr(0, end)))
            return false;
        if (end == std::string_view::npos)
            return true;
        asked.remove_prefix(end + 1);
    }
}

} // namespace korv
