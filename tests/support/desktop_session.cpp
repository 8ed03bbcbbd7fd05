/*
 * Drives a private desktop by running command-line X tools with the session's display environment
 * and parsing their text output. The X server, the settings and the runtime folder exist from
 * construction on. startWindowManager, startNotificationArea and startProgram each keep a
 * long-running child in an optional, so calling one again destroys the earlier child before
 * starting the new one. xdotool searches for windows and clicks; xwininfo gives places and sizes;
 * xprop gives property values.
 */
#include "desktop_session.h"

#include "file_bytes.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

namespace korv::test {

using namespace std::chrono_literals;

namespace {

// A window's place and size as xwininfo prints them: its absolute place,
// where xdotool's would count a window manager's frame in twice.
Geometry placeIn(const std::string& xwininfoOutput)
{
    std::istringstream out(xwininfoOutput);
    Geometry g;
    const std::pair<const char*, int*> fields[] = {{"Absolute upper-left X:", &g.x},
                                                   {"Absolute upper-left Y:", &g.y},
                                                   {"Width:", &g.width},
                                                   {"Height:", &g.height}};
    // Each line is checked against all four labels, and stoi parses the text after a match,
    // skipping leading spaces: "  Width: 640" sets width to 640. A label that never appears leaves
    // its field at 0.
    for (std::string line; std::getline(out, line);)
        for (const auto& [label, value] : fields)
            if (const auto at = line.find(label); at != std::string::npos)
                *value = std::stoi(line.substr(at + std::string(label).size()));
    return g;
}

// The numbers of a root or window property of cardinals, as xprop prints them.
std::vector<int> cardinals(const std::string& xpropOutput)
{
    // Takes what follows the first '=' and splits it on commas: "_NET_FRAME_EXTENTS(CARDINAL) = 1,
    // 1, 20, 4" gives {1, 1, 20, 4}. An unset property prints no '=' and gives an empty list,
    // which callers take as absent.
    std::vector<int> values;
    const auto eq = xpropOutput.find('=');
    if (eq == std::string::npos)
        return values;
    std::istringstream list(xpropOutput.substr(eq + 1));
    for (std::string item; std::getline(list, item, ',');)
        values.push_back(std::stoi(item));
    return values;
}

} // namespace

DesktopSession::DesktopSession(const std::map<std::string, std::string>& settings) : settings_(settings)
{
    // Limits the runtime folder to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    std::filesystem::permissions(runtime_.path(), std::filesystem::perms::owner_all);
}

void DesktopSession::startWindowManager()
{
    windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, display_.environment());
    // The manager names its check window on the root once it runs.
    waitUntil([&] {
        // The result of waitUntil is not checked, so after 5 s this returns whether or not the
        // property appeared.
        return runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display_.environment())
                   .output.find("window id")
               != std::string::npos;
    }, 5s);
}

bool DesktopSession::startNotificationArea()
{
    const auto log = runtime_.path() / "trayer.log";
    panel_.emplace(std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                                            "request", "--height", "32", "--SetDockType", "true",
                                            "--SetPartialStrut", "true"},
                   display_.environment(), log.string());
    // The panel counts as shown once a visible window with the class name "panel" exists.
    if (waitUntil([&] { return !windows("panel", "--classname").empty(); }, 10s))
        return true;
    // Says whether trayer still runs and prints its log, which tells a crash apart from a slow
    // start.
    std::cerr << "the panel did not show; trayer " << (panel_->running() ? "runs" : "has ended") << ", its output:\n"
              << (std::filesystem::exists(log) ? readBytes(log) : "") << "\n";
    return false;
}

ChildProcess& DesktopSession::startProgram(const std::string& binary, const Environment& extraEnv,
                                           const std::vector<std::string>& wrapper)
{
    // The display variables come first, then the config and runtime folders, then extraEnv, so a
    // test's extra variables override any of the earlier ones.
    Environment env = display_.environment();
    env["XDG_CONFIG_HOME"] = settings_.configHome();
    env["XDG_RUNTIME_DIR"] = runtime_.str();
    for (const auto& [key, value] : extraEnv)
        env[key] = value;
    // With wrapper {"w", "-a"} and binary "/b/p" the command is {"w", "-a", "/b/p"}, so the
    // wrapper starts the program.
    std::vector<std::string> command = wrapper;
    command.push_back(binary);
    program_.emplace(command, env, programLog().string());
    return *program_;
}

std::string DesktopSession::programOutput() const
{
    return std::filesystem::exists(programLog()) ? readBytes(programLog()) : "";
}

std::filesystem::path DesktopSession::programLog() const
{
    return runtime_.path() / "korvalind.log";
}

CommandResult DesktopSession::xdotool(std::vector<std::string> args) const
{
    args.insert(args.begin(), "xdotool");
    return runCommand(args, display_.environment());
}

std::vector<std::string> DesktopSession::windows(const std::string& pattern, const std::string& by) const
{
    // xdotool search prints one id per line, and reading by whitespace collects them; no match
    // gives an empty list.
    std::istringstream out(xdotool({"search", "--onlyvisible", by, pattern}).output);
    std::vector<std::string> ids;
    for (std::string id; out >> id;)
        ids.push_back(id);
    return ids;
}

std::string DesktopSession::waitForWindow(const std::string& pattern, std::chrono::milliseconds deadline) const
{
    std::string id;
    // The lambda stores the first match in id, so it outlives waitUntil; on timeout id stays "".
    waitUntil([&] {
        const auto found = windows(pattern);
        id = found.empty() ? "" : found.front();
        return !id.empty();
    }, deadline);
    return id;
}

Geometry DesktopSession::geometryOf(const std::string& id) const
{
    return placeIn(runCommand({"xwininfo", "-id", id}, display_.environment()).output);
}

Geometry DesktopSession::frameOf(const std::string& id) const
{
    Geometry g = geometryOf(id);
    // Extents are left, right, top, bottom. A client area at (100,120), 300x200, with extents
    // 2,2,20,3 gives a frame at (98,100), 304x223.
    const auto e = cardinals(runCommand({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, display_.environment()).output);
    if (e.size() == 4) // left, right, top, bottom
        g = {g.x - e[0], g.y - e[2], g.width + e[0] + e[1], g.height + e[2] + e[3]};
    return g;
}

Geometry DesktopSession::workArea() const
{
    // The first four numbers are x, y, width and height; when the property is missing, xwininfo on
    // the root window gives the whole screen.
    const auto a = cardinals(runCommand({"xprop", "-root", "_NET_WORKAREA"}, display_.environment()).output);
    if (a.size() >= 4)
        return {a[0], a[1], a[2], a[3]};
    return placeIn(runCommand({"xwininfo", "-root"}, display_.environment()).output);
}

bool DesktopSession::click(int x, int y) const
{
    // Moves the pointer and clicks button 1 in a single xdotool call; only xdotool's exit code is
    // reported.
    return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}).exitCode == 0;
}

bool DesktopSession::screenshot(const std::string& dir, const std::string& name) const
{
    // create_directories throws when it cannot make the folder, so only the screenshot itself can
    // give false.
    std::filesystem::create_directories(dir);
    return display_.screenshot(dir + "/" + name);
}

} // namespace korv::test
