// The real program under a real X server: it starts centred in the free part
// of the screen (the whole window, under a window manager with its frame), a
// name typed and Enter writes the hosts file through a real DNS server, and
// Exit ends it.
#include "child_process.h"
#include "desktop_session.h"
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

TEST(MainWindowEndToEnd, TypeANameAndPressEnterThenExit)
{
    if (!XvfbDisplay::available() || findProgram("xdotool").empty() || !DnsmasqServer::available())
        GTEST_SKIP() << "needs Xvfb, xdotool and dnsmasq";
    DnsmasqServer dns;
    DesktopSession desktop({{"dns/servers", dns.serverAddress()}});
    const std::string hostsPath = desktop.hostsPath();
    writeBytes(hostsPath, kFixedHead + "10.0.0.9 alpha.test\r\n");
    // A panel's reserved strip along the bottom edge, 48 pixels high.
    runCommand({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0, 0, 1024, 720"},
               desktop.display().environment());

    const auto started = std::chrono::steady_clock::now();
    ChildProcess& program = desktop.startProgram(KORV_BINARY);

    const std::string window = desktop.waitForWindow("^Korvalind$", 15s);
    ASSERT_FALSE(window.empty());
    const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty("window_shown_ms", std::to_string(shownAfter.count()));
    std::cout << "main window shown after " << shownAfter.count() << " ms\n";

    // 469 x 209 pixels without a frame, centred in 1024 x 720.
    const Geometry g = desktop.geometryOf(window);
    EXPECT_EQ(g.width, 469);
    EXPECT_EQ(g.height, 209);
    EXPECT_NEAR(g.x + 469 / 2.0, 512, 1);
    EXPECT_NEAR(g.y + 209 / 2.0, 360, 1);

    desktop.xdotool({"windowfocus", "--sync", window});
    desktop.xdotool({"type", "--delay", "15", "alpha.test"});
    desktop.xdotool({"key", "Return"});

    const std::string expected = kFixedHead + "192.0.2.7 alpha.test\r\n";
    EXPECT_TRUE(waitUntil([&] { return readBytes(hostsPath) == expected; }, 10s)) << readBytes(hostsPath);

    desktop.xdotool({"key", "alt+x"});
    EXPECT_EQ(program.waitForExit(10s), 0);
}

// Under openbox, beside a panel: the whole window, its borders and caption
// included, stands in the middle of the work area from its first showing.
TEST(MainWindowEndToEnd, CentredWithItsFrameUnderAWindowManager)
{
    for (const char* tool : {"Xvfb", "openbox", "trayer", "xdotool", "xwininfo", "xprop", "import"})
        if (findProgram(tool).empty())
            GTEST_SKIP() << tool << " is not installed";
    DesktopSession desktop;
    desktop.startWindowManager();
    ASSERT_TRUE(desktop.startNotificationArea());
    ASSERT_TRUE(waitUntil([&] { return desktop.workArea().height == 768 - 32; }, 10s));

    desktop.startProgram(KORV_BINARY);
    const std::string window = desktop.waitForWindow("^Korvalind$", 15s);
    ASSERT_FALSE(window.empty());
    Geometry frame;
    // The window manager puts its frame round the window as it shows it.
    ASSERT_TRUE(waitUntil([&] { return (frame = desktop.frameOf(window)).height > 209; }, 10s));
    const Geometry client = desktop.geometryOf(window);
    EXPECT_EQ(client.width, 469);
    EXPECT_EQ(client.height, 209);
    const Geometry area = desktop.workArea();
    EXPECT_NEAR(frame.x + frame.width / 2.0, area.x + area.width / 2.0, 1);
    EXPECT_NEAR(frame.y + frame.height / 2.0, area.y + area.height / 2.0, 1);
    EXPECT_TRUE(desktop.screenshot(KORV_SCREENSHOT_DIR, "main-window.png"));
}

} // namespace
