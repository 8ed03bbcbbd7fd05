// The real program under a real X server with openbox, where the hosts file
// is in trouble: another program holds its lock while Go runs, and a change
// that a kill cut short waits to be completed when the program starts.
// Screenshots of both go to the build folder.
#include "hosttable/recovery_copy.h"

#include "child_process.h"
#include "desktop_session.h"
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korv;
using namespace korv::test;
using namespace std::chrono_literals;

namespace {

bool toolsAvailable()
{
    return XvfbDisplay::available() && !findProgram("xdotool").empty() && !findProgram("openbox").empty()
           && !findProgram("import").empty() && !findProgram("flock").empty();
}

// A shown window captioned "Korvalind" other than `besides`: a message box.
std::string otherKorvalindWindow(const DesktopSession& desktop, const std::string& besides)
{
    for (const std::string& id : desktop.windows("^Korvalind$"))
        if (id != besides)
            return id;
    return {};
}

// Go while another program holds the lock on the hosts file's folder: the
// window stays drawn, greyed, for a few seconds, then says what is going on
// and leaves the file alone; once the other lets go, Go works again.
TEST(HostsFileEndToEnd, GoWaitsAMomentForAnotherProgramsLockThenSaysSo)
{
    if (!toolsAvailable() || !DnsmasqServer::available())
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, ImageMagick, flock and dnsmasq";
    DnsmasqServer dns;
    DesktopSession desktop({{"dns/servers", dns.serverAddress()}});
    desktop.startWindowManager();
    const std::string hostsPath = desktop.hostsPath();
    const std::string folder = std::filesystem::path(hostsPath).parent_path().string();
    writeBytes(hostsPath, kFixedHead);
    std::optional<ChildProcess> holder(std::in_place,
                                       std::vector<std::string>{"flock", "--no-fork", folder, "sleep", "60"});
    ASSERT_TRUE(waitUntil([&] { return runCommand({"flock", "-n", folder, "true"}).exitCode == 1; }, 5s));

    ChildProcess& program = desktop.startProgram(KORV_BINARY);
    const std::string main = desktop.waitForWindow("^Korvalind$", 15s);
    ASSERT_FALSE(main.empty());
    desktop.xdotool({"windowfocus", "--sync", main});
    desktop.xdotool({"type", "--delay", "15", "alpha.test"});
    const auto pressed = std::chrono::steady_clock::now();
    desktop.xdotool({"key", "Return"});

    bool pictured = false;
    std::string box;
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!pictured && std::chrono::steady_clock::now() - pressed > 1s)
                pictured = desktop.screenshot(KORV_SCREENSHOT_DIR, "main-waiting-for-the-lock.png");
            return !(box = otherKorvalindWindow(desktop, main)).empty();
        },
        15s));
    const auto waited = std::chrono::steady_clock::now() - pressed;
    EXPECT_GE(waited, 2s);
    EXPECT_LE(waited, 10s);
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(desktop.screenshot(KORV_SCREENSHOT_DIR, "main-lock-held-by-another.png"));
    EXPECT_EQ(readBytes(hostsPath), kFixedHead);

    desktop.xdotool({"windowfocus", "--sync", box});
    desktop.xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return otherKorvalindWindow(desktop, main).empty(); }, 5s));
    holder.reset();
    desktop.xdotool({"windowfocus", "--sync", main});
    desktop.xdotool({"type", "--delay", "15", "alpha.test"});
    desktop.xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return readBytes(hostsPath) == kFixedHead + "192.0.2.7 alpha.test\r\n"; }, 10s))
        << readBytes(hostsPath);
    EXPECT_TRUE(program.running());
}

// A kill in the middle of an in-place write left the file torn and the
// recovery copy of its new content beside it: the program completes the
// change as it starts and says so.
TEST(HostsFileEndToEnd, AChangeCutShortIsCompletedAtTheStart)
{
    if (!toolsAvailable())
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool and ImageMagick";
    DesktopSession desktop;
    desktop.startWindowManager();
    const std::string hostsPath = desktop.hostsPath();
    const HostLines fresh{"# Korvalind IP Database. DO NOT MODIFY!",
                          "# You may cause Korvalind to fail parsing this file!", "127.0.0.1 localhost",
                          "192.0.2.7 alpha.test", "192.0.2.8 beta.test"};
    const std::string freshBytes = kFixedHead + "192.0.2.7 alpha.test\r\n192.0.2.8 beta.test\r\n";
    writeBytes(hostsPath, kFixedHead + "192.0.2.7 alpha.te" + std::string(40, '\0'));
    const std::string copy = recoveryCopyPath(hostsPath, CopyPlace::BesideTheFile);
    const LineRun run = fresh.run();
    ASSERT_EQ(writeRecoveryCopy(copy, hostsPath, std::span(&run, 1)), 0);

    ChildProcess& program = desktop.startProgram(KORV_BINARY);
    const std::string box = desktop.waitForWindow("^Korvalind$", 15s);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(readBytes(hostsPath), freshBytes);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(desktop.screenshot(KORV_SCREENSHOT_DIR, "cut-short-change-completed.png"));

    desktop.xdotool({"windowfocus", "--sync", box});
    desktop.xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return !otherKorvalindWindow(desktop, box).empty(); }, 10s)) << "no main window";
    EXPECT_TRUE(program.running());
}

} // namespace
