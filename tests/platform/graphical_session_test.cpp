/*
 * Tests graphicalSessionMissing, which takes argc, argv and an environment lookup and tells
 * whether Qt would need a display that is not named. A non-empty DISPLAY or WAYLAND_DISPLAY counts
 * as a display. QT_QPA_PLATFORM, or a later -platform or --platform argument, can instead name a
 * platform that needs no display. Options after ':' and the letter case do not change which
 * platform is meant.
 */
#include "platform/graphical_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korv {
namespace {

TEST(GraphicalSession, MissingOnlyWhenQtWouldNeedADisplayAndNoneIsNamed)
{
    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<const char*> arguments; // after the program's name
        bool missing;
    };
    // A ';'-separated platform list needs no display if any of its entries needs none. A -platform
    // argument overrides the environment, and the last one wins. A -platform with no value after
    // it is ignored.
    const std::vector<Case> cases = {
        {{}, {}, true},
        {{{"DISPLAY", ":0"}}, {}, false},
        {{{"DISPLAY", ""}}, {}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
        {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, {}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, {}, false},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, {}, false}, // tried in turn
        {{{"QT_QPA_PLATFORM", ""}}, {}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "XCB:nograb"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "xcb;wayland"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "wayland-egl"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, {}, false},
        {{}, {"-platform", "offscreen"}, false},
        {{}, {"--platform", "minimal"}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, true},
        {{}, {"-platform", "xcb", "-platform", "offscreen"}, false},
        {{}, {"offscreen", "-platform"}, true}, // no value follows
    };
    for (const auto& c : cases) {
        // argv[0] is a program name because the function receives the full argument vector.
        std::vector<const char*> argv{"korvalind"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Stands in for getenv. It returns null for a name that is absent, so an unset variable
        // and an empty one stay distinct.
        const auto environment = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        // Lists the environment and arguments of the case for the failure message.
        std::string described;
        for (const auto& [name, value] : c.environment)
            described += name + "=" + value + " ";
        for (const char* argument : c.arguments)
            described += std::string(argument) + " ";
        EXPECT_EQ(graphicalSessionMissing(static_cast<int>(argv.size()), argv.data(), environment), c.missing)
            << described;
    }
}

} // namespace
} // namespace korv
