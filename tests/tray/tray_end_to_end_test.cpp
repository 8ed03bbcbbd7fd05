// The real program on a private X server with a real notification area (the
// trayer panel): Tray hides the main window to an icon, and the icon's double
// click and its menu's Restore and Exit do what a user expects. Screenshots go
// to the build folder's screenshots/.
#include "child_process.h"
#include "free_port.h"
#include "temp_dir.h"
#include "test_settings.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korv {
namespace {

using namespace std::chrono_literals;
using test::runCommand;
using test::waitUntil;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    std::string centreX() const { return std::to_string(x + width / 2); }
    std::string centreY() const { return std::to_string(y + height / 2); }
};

class TrayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "trayer", "xdotool", "xprop", "import"})
            if (test::findProgram(program).empty())
                GTEST_SKIP() << program << " is not installed";
        display_ = std::make_unique<test::XvfbDisplay>();
        settings_.set("dns/servers", "127.0.0.1:" + std::to_string(test::freeLoopbackPort()));
        std::filesystem::create_directories(KORV_SCREENSHOT_DIR);
    }

    // The desktop's notification area, ready once its panel is shown.
    void startNotificationArea()
    {
        trayer_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                     "--height", "32", "--SetDockType", "true", "--SetPartialStrut", "true"},
            display_->environment());
        ASSERT_TRUE(waitUntil([&] { return !search({"--onlyvisible", "--classname", "panel"}).empty(); }, 10s));
    }

    void startProgram()
    {
        test::Environment env = display_->environment();
        env["XDG_CONFIG_HOME"] = settings_.configHome();
        env["XDG_RUNTIME_DIR"] = runtime_.str();
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/korvalind-test-bus"; // no desktop bus: X11 tray
        program_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{KORV_BINARY}, env,
                                                        runtime_.str() + "/korvalind.log");
        ASSERT_TRUE(waitUntil([&] { return programWindows().size() == 1; }, 10s));
        main_ = programWindows().front();
    }

    std::vector<std::string> search(const std::vector<std::string>& terms)
    {
        std::vector<std::string> argv{"xdotool", "search"};
        argv.insert(argv.end(), terms.begin(), terms.end());
        std::istringstream out(runCommand(argv, display_->environment()).output);
        std::vector<std::string> ids;
        for (std::string id; out >> id;)
            ids.push_back(id);
        return ids;
    }
    // The program's shown windows: the main window, the icon, a menu, a tip.
    std::vector<std::string> programWindows() { return search({"--onlyvisible", "--class", "korvalind"}); }
    bool mainShown()
    {
        const auto ids = programWindows();
        return std::find(ids.begin(), ids.end(), main_) != ids.end();
    }
    std::string windowType(const std::string& id) { return property(id, "_NET_WM_WINDOW_TYPE"); }
    std::string property(const std::string& id, const char* name)
    {
        return runCommand({"xprop", "-id", id, name}, display_->environment()).output;
    }
    // A shown window of the program that is neither Main nor one of `skip`.
    std::string otherWindow(const std::vector<std::string>& skip = {})
    {
        for (const std::string& id : programWindows())
            if (id != main_ && std::find(skip.begin(), skip.end(), id) == skip.end())
                return id;
        return "";
    }
    std::string windowOfType(const char* type)
    {
        for (const std::string& id : programWindows())
            if (windowType(id).find(type) != std::string::npos)
                return id;
        return "";
    }
    Geometry geometry(const std::string& id)
    {
        std::istringstream out(
            runCommand({"xdotool", "getwindowgeometry", "--shell", id}, display_->environment()).output);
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
    void xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        ASSERT_EQ(runCommand(args, display_->environment()).exitCode, 0);
    }
    void screenshot(const std::string& name)
    {
        EXPECT_TRUE(display_->screenshot(std::string(KORV_SCREENSHOT_DIR) + "/" + name));
    }

    // Presses Tray (6525, 0, 495 x 240 twips on Main, 15 twips a pixel on
    // Xvfb's 96 dpi) and waits for Main to
    // go and one icon, the program's only shown window, to come.
    std::string pressTray()
    {
        xdotool({"mousemove", "--window", main_, "451", "8", "click", "1"});
        std::vector<std::string> shown;
        EXPECT_TRUE(waitUntil([&] { return (shown = programWindows()).size() == 1 && shown[0] != main_; }, 10s));
        return shown.size() == 1 && shown[0] != main_ ? shown[0] : "";
    }
    // Right-clicks the icon; the menu is the window that opens, unless a tip.
    std::string openMenu(const std::string& icon)
    {
        const Geometry g = geometry(icon);
        xdotool({"mousemove", g.centreX(), g.centreY(), "click", "3"});
        std::string menu;
        EXPECT_TRUE(waitUntil([&] {
            menu = otherWindow({icon, windowOfType("_NET_WM_WINDOW_TYPE_TOOLTIP")});
            return !menu.empty();
        }, 10s));
        return menu;
    }
    bool skipsTaskbar() { return property(main_, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos; }

    test::TestSettings settings_;
    test::TempDir runtime_;
    std::unique_ptr<test::XvfbDisplay> display_;
    std::unique_ptr<test::ChildProcess> trayer_;
    std::unique_ptr<test::ChildProcess> program_;
    std::string main_;
};

TEST_F(TrayEndToEnd, DoubleClickOnTheIconBringsMainBack)
{
    ASSERT_NO_FATAL_FAILURE(startNotificationArea());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const std::string icon = pressTray();
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(skipsTaskbar());
    screenshot("tray-icon.png");

    // Pointing at the icon shows its tip.
    const Geometry g = geometry(icon);
    xdotool({"mousemove", g.centreX(), g.centreY()});
    EXPECT_TRUE(waitUntil([&] { return !windowOfType("_NET_WM_WINDOW_TYPE_TOOLTIP").empty(); }, 10s));
    screenshot("tray-icon-tip.png");

    xdotool({"click", "--repeat", "2", "--delay", "100", "1"});
    ASSERT_TRUE(waitUntil([&] { return mainShown(); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return programWindows().size() == 1; }, 10s))
        << "the icon stayed";
    EXPECT_FALSE(skipsTaskbar());
    screenshot("tray-restored.png");

    // The focus is back in the name box: Enter runs Go, which refuses the
    // empty name in a message box (and does not press Exit).
    xdotool({"mousemove", "--window", main_, "100", "30", "click", "1"});
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return programWindows().size() == 2; }, 10s));
    EXPECT_TRUE(program_->running());
}

TEST_F(TrayEndToEnd, MenuRestoreBringsMainBackAndTheTrayWorksAgain)
{
    ASSERT_NO_FATAL_FAILURE(startNotificationArea());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    for (int trip = 1; trip <= 2; ++trip) {
        const std::string icon = pressTray();
        ASSERT_FALSE(icon.empty());
        const std::string menu = openMenu(icon);
        ASSERT_FALSE(menu.empty());
        if (trip == 1)
            screenshot("tray-menu.png");
        const Geometry m = geometry(menu);
        xdotool({"mousemove", m.centreX(), std::to_string(m.y + m.height / 4), "click", "1"});
        ASSERT_TRUE(waitUntil([&] { return mainShown() && programWindows().size() == 1; }, 10s)) << "trip " << trip;
        EXPECT_FALSE(skipsTaskbar());
    }
}

TEST_F(TrayEndToEnd, MenuExitEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startNotificationArea());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const std::string icon = pressTray();
    ASSERT_FALSE(icon.empty());
    const std::string menu = openMenu(icon);
    ASSERT_FALSE(menu.empty());
    const Geometry m = geometry(menu);
    xdotool({"mousemove", m.centreX(), std::to_string(m.y + m.height * 3 / 4), "click", "1"});
    EXPECT_EQ(program_->waitForExit(10s), 0);
    EXPECT_TRUE(waitUntil([&] { return programWindows().empty(); }, 10s));
}

TEST_F(TrayEndToEnd, WithoutANotificationAreaTrayLeavesMainShown)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    xdotool({"mousemove", "--window", main_, "451", "8", "click", "1"});
    // Tray has put the focus into the name box: Enter there runs Go, which
    // refuses the empty name in a message box. That box shows only if Main
    // still takes input after Tray.
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return programWindows().size() == 2; }, 10s));
    EXPECT_TRUE(mainShown());
    screenshot("tray-without-area.png");
}

} // namespace
} // namespace korv
