#include "desktop_session.h"

#include <filesystem>
#include <sstream>

namespace korv::test {

using namespace std::chrono_literals;

DesktopSession::DesktopSession(const std::map<std::string, std::string>& settings) : settings_(settings)
{
    std::filesystem::permissions(runtime_.path(), std::filesystem::perms::owner_all);
}

void DesktopSession::startWindowManager()
{
    windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, display_.environment());
    // The manager names its check window on the root once it runs.
    waitUntil([&] {
        return runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display_.environment())
                   .output.find("window id")
               != std::string::npos;
    }, 5s);
}

ChildProcess& DesktopSession::startProgram(const std::string& binary, const Environment& extraEnv)
{
    Environment env = display_.environment();
    env["XDG_CONFIG_HOME"] = settings_.configHome();
    env["XDG_RUNTIME_DIR"] = runtime_.str();
    for (const auto& [key, value] : extraEnv)
        env[key] = value;
    program_.emplace(std::vector<std::string>{binary}, env, (runtime_.path() / "korvalind.log").string());
    return *program_;
}

CommandResult DesktopSession::xdotool(std::vector<std::string> args) const
{
    args.insert(args.begin(), "xdotool");
    return runCommand(args, display_.environment());
}

std::vector<std::string> DesktopSession::windows(const std::string& pattern, const std::string& by) const
{
    std::istringstream out(xdotool({"search", "--onlyvisible", by, pattern}).output);
    std::vector<std::string> ids;
    for (std::string id; out >> id;)
        ids.push_back(id);
    return ids;
}

std::string DesktopSession::waitForWindow(const std::string& pattern, std::chrono::milliseconds deadline) const
{
    std::string id;
    waitUntil([&] {
        const auto found = windows(pattern);
        id = found.empty() ? "" : found.front();
        return !id.empty();
    }, deadline);
    return id;
}

Geometry DesktopSession::geometryOf(const std::string& id) const
{
    std::istringstream out(xdotool({"getwindowgeometry", "--shell", id}).output);
    Geometry g;
    for (std::string line; std::getline(out, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::stoi(line.substr(eq + 1));
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

bool DesktopSession::click(int x, int y) const
{
    return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}).exitCode == 0;
}

bool DesktopSession::screenshot(const std::string& dir, const std::string& name) const
{
    std::filesystem::create_directories(dir);
    return display_.screenshot(dir + "/" + name);
}

} // namespace korv::test
