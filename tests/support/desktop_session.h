#pragma once
// A private desktop for driving the real program as a user would: an X server
// of its own, a window manager and a panel when a test wants them, and the
// program under test with its own settings and runtime folder. Windows are
// found and driven with xdotool, and measured with xwininfo and xprop.
#include "child_process.h"
#include "temp_dir.h"
#include "test_settings.h"
#include "xvfb_display.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korv::test {

// A rectangle on the screen, in pixels: a window's client area or its frame.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class DesktopSession {
public:
    // Starts the X server and writes the program's settings (see TestSettings).
    explicit DesktopSession(const std::map<std::string, std::string>& settings = {});

    // Starts openbox and waits until it has taken charge of the screen.
    void startWindowManager();
    // Starts a panel with a notification area (trayer) along the bottom edge,
    // 32 pixels high, and waits until it is shown; a window manager, when one
    // runs, then leaves its strip out of the work area. False, with the
    // panel's output on stderr, when it does not show.
    bool startNotificationArea();
    // Starts the program on this display with XDG_CONFIG_HOME at the settings,
    // a private XDG_RUNTIME_DIR and the extra variables; its output goes to a
    // log in the runtime folder. A wrapper (such as prlimit and its options)
    // comes first on the command line and runs the program in its place.
    ChildProcess& startProgram(const std::string& binary, const Environment& extraEnv = {},
                               const std::vector<std::string>& wrapper = {});
    ChildProcess& program() { return *program_; }
    // What the program has written to standard output and standard error.
    std::string programOutput() const;

    const XvfbDisplay& display() const { return display_; }
    std::string hostsPath() const { return settings_.hostsPath(); }
    // The program's settings file (korvalind.ini), for a test that writes it itself.
    std::string settingsFile() const { return settings_.configHome() + "/korvalind/korvalind.ini"; }

    CommandResult xdotool(std::vector<std::string> args) const;
    // The ids of the visible windows whose name (or what `by` names, such as
    // "--class") matches the pattern.
    std::vector<std::string> windows(const std::string& pattern, const std::string& by = "--name") const;
    // The first visible window whose name matches, once there is one; "" if
    // none shows before the deadline.
    std::string waitForWindow(const std::string& pattern, std::chrono::milliseconds deadline) const;
    // The window's client area on the screen.
    Geometry geometryOf(const std::string& id) const;
    // The window with the frame its window manager put round it (the client
    // area alone where it has none).
    Geometry frameOf(const std::string& id) const;
    // The part of the screen the window manager leaves to windows; the
    // whole screen where none tells.
    Geometry workArea() const;
    // A left click at a point of the screen; false when xdotool failed.
    bool click(int x, int y) const;
    // Saves the whole screen as dir/name, making the folder when needed.
    bool screenshot(const std::string& dir, const std::string& name) const;

private:
    std::filesystem::path programLog() const;

    XvfbDisplay display_;
    TestSettings settings_;
    TempDir runtime_;
    std::optional<ChildProcess> windowManager_;
    std::optional<ChildProcess> panel_;
    std::optional<ChildProcess> program_;
};

} // namespace korv::test
