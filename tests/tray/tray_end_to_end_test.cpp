// The real program on a private X server with a real notification area (the
// trayer panel): Tray hides the main window to an icon, and the icon's double
// click and its menu's Restore and Exit do what a user expects. Screenshots go
// to the build folder's screenshots/.
#include "child_process.h"
#include "desktop_session.h"
#include "free_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace korv {
namespace {

using namespace std::chrono_literals;
using test::Geometry;
using test::runCommand;
using test::waitUntil;

std::string centreX(const Geometry& g) { return std::to_string(g.x + g.width / 2); }
std::string centreY(const Geometry& g) { return std::to_string(g.y + g.height / 2); }

class TrayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : {"Xvfb", "trayer", "xdotool", "xwininfo", "xprop", "import"})
            if (test::findProgram(program).empty())
                GTEST_SKIP() << program << " is not installed";
        desktop_.emplace(std::map<std::string, std::string>{
            {"dns/servers", "127.0.0.1:" + std::to_string(test::freeLoopbackPort())}});
    }

    // The desktop's notification area, ready once its panel is shown.
    void startNotificationArea()
    {
        ASSERT_TRUE(desktop_->startNotificationArea());
    }

    void startProgram()
    {
        // No desktop bus: the icon goes to the X11 notification area.
        desktop_->startProgram(
            KORV_BINARY, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvalind-test-bus"}});
        ASSERT_TRUE(waitUntil([&] { return programWindows().size() == 1; }, 10s));
        main_ = programWindows().front();
    }

    // The program's shown windows: the main window, the icon, a menu, a tip.
    std::vector<std::string> programWindows() { return desktop_->windows("korvalind", "--class"); }
    bool mainShown()
    {
        const auto ids = programWindows();
        return std::find(ids.begin(), ids.end(), main_) != ids.end();
    }
    std::string windowType(const std::string& id) { return property(id, "_NET_WM_WINDOW_TYPE"); }
    std::string property(const std::string& id, const char* name)
    {
        return runCommand({"xprop", "-id", id, name}, desktop_->display().environment()).output;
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
    void xdotool(std::vector<std::string> args) { ASSERT_EQ(desktop_->xdotool(std::move(args)).exitCode, 0); }
    void screenshot(const std::string& name) { EXPECT_TRUE(desktop_->screenshot(KORV_SCREENSHOT_DIR, name)); }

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
    // The icon's menu: the window of the program that shows beside the icon, unless a tip.
    std::string menuOf(const std::string& icon)
    {
        return otherWindow({icon, windowOfType("_NET_WM_WINDOW_TYPE_TOOLTIP")});
    }
    // Right-clicks the icon; the menu is the window that opens.
    std::string openMenu(const std::string& icon)
    {
        const Geometry g = desktop_->geometryOf(icon);
        xdotool({"mousemove", centreX(g), centreY(g), "click", "3"});
        std::string menu;
        EXPECT_TRUE(waitUntil([&] { return !(menu = menuOf(icon)).empty(); }, 10s));
        return menu;
    }
    bool skipsTaskbar()
    {
        return property(main_, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
    }

    std::optional<test::DesktopSession> desktop_;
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
    const Geometry g = desktop_->geometryOf(icon);
    xdotool({"mousemove", centreX(g), centreY(g)});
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
    EXPECT_TRUE(desktop_->program().running());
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
        const Geometry m = desktop_->geometryOf(menu);
        EXPECT_TRUE(desktop_->click(m.x + m.width / 2, m.y + m.height / 4));
        ASSERT_TRUE(waitUntil([&] { return mainShown() && programWindows().size() == 1; }, 10s)) << "trip " << trip;
        EXPECT_FALSE(skipsTaskbar());
    }
}

// Pressing the right button does nothing; letting it go opens the menu. Under
// a window manager, as users see it.
TEST_F(TrayEndToEnd, MenuOpensWhenTheRightButtonIsLetGo)
{
    if (test::findProgram("openbox").empty())
        GTEST_SKIP() << "openbox is not installed";
    desktop_->startWindowManager();
    ASSERT_NO_FATAL_FAILURE(startNotificationArea());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const std::string icon = pressTray();
    ASSERT_FALSE(icon.empty());
    const Geometry g = desktop_->geometryOf(icon);
    xdotool({"mousemove", centreX(g), centreY(g)});
    xdotool({"mousedown", "3"});
    // A bounded look for something that must not come.
    EXPECT_FALSE(waitUntil([&] { return !menuOf(icon).empty(); }, 1500ms)) << "the menu opened at the press";
    xdotool({"mouseup", "3"});
    ASSERT_TRUE(waitUntil([&] { return !menuOf(icon).empty(); }, 10s));
    screenshot("tray-menu.png");
    // Dismissed without a choice: the program stays in the tray.
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return menuOf(icon).empty(); }, 10s));
    EXPECT_FALSE(mainShown());
}

TEST_F(TrayEndToEnd, MenuExitEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startNotificationArea());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const std::string icon = pressTray();
    ASSERT_FALSE(icon.empty());
    const std::string menu = openMenu(icon);
    ASSERT_FALSE(menu.empty());
    const Geometry m = desktop_->geometryOf(menu);
    EXPECT_TRUE(desktop_->click(m.x + m.width / 2, m.y + m.height * 3 / 4));
    EXPECT_EQ(desktop_->program().waitForExit(10s), 0);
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
