// The real program under a real X server: it starts centred in the free part
// of the screen, a name typed and Enter writes the hosts file through a real
// DNS server, and Exit ends it.
#include "child_process.h"
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "test_settings.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

const std::string kHead =
    "# Korvalind IP Database. DO NOT MODIFY!\r\n"
    "# You may cause Korvalind to fail parsing this file!\r\n"
    "127.0.0.1 localhost\r\n";

std::string xdotool(const XvfbDisplay& x, std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return runCommand(args, x.environment()).output;
}

// The id of the program's visible main window, or "" while it is not mapped.
std::string mainWindow(const XvfbDisplay& x)
{
    std::istringstream ids(xdotool(x, {"search", "--onlyvisible", "--name", "^Korvalind$"}));
    std::string id;
    ids >> id;
    return id;
}

std::map<std::string, int> geometryOf(const XvfbDisplay& x, const std::string& window)
{
    std::map<std::string, int> values;
    std::istringstream lines(xdotool(x, {"getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && line.substr(0, eq) != "SCREEN")
            values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    return values;
}

TEST(MainWindowEndToEnd, TypeANameAndPressEnterThenExit)
{
    if (!XvfbDisplay::available() || findProgram("xdotool").empty() || !DnsmasqServer::available())
        GTEST_SKIP() << "needs Xvfb, xdotool and dnsmasq";
    DnsmasqServer dns;
    TestSettings settings({{"dns/servers", dns.serverSpec()}});
    writeBytes(settings.hostsPath(), kHead + "10.0.0.9 alpha.test\r\n");
    XvfbDisplay x(1024, 768);
    // A panel's reserved strip along the bottom edge, 48 pixels high.
    runCommand({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0, 0, 1024, 720"},
               x.environment());

    TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    Environment env = x.environment();
    env["XDG_CONFIG_HOME"] = settings.configHome();
    env["XDG_RUNTIME_DIR"] = runtime.str();
    const auto started = std::chrono::steady_clock::now();
    ChildProcess program({KORV_BINARY}, env, (runtime.path() / "korvalind.log").string());

    std::string window;
    ASSERT_TRUE(waitUntil([&] { return !(window = mainWindow(x)).empty(); }, 15s));
    const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    RecordProperty("window_shown_ms", std::to_string(shownAfter.count()));
    std::cout << "main window shown after " << shownAfter.count() << " ms\n";

    // 469 x 209 pixels, centred in 1024 x 720.
    const auto g = geometryOf(x, window);
    EXPECT_EQ(g.at("WIDTH"), 469);
    EXPECT_EQ(g.at("HEIGHT"), 209);
    EXPECT_NEAR(g.at("X") + 469 / 2.0, 512, 3);
    EXPECT_NEAR(g.at("Y") + 209 / 2.0, 360, 3);

    xdotool(x, {"windowfocus", "--sync", window});
    xdotool(x, {"type", "--delay", "15", "alpha.test"});
    const std::string shots = std::string(KORV_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(x.screenshot(shots + "/main-window.png"));
    xdotool(x, {"key", "Return"});

    const std::string expected = kHead + "192.0.2.7 alpha.test\r\n";
    EXPECT_TRUE(waitUntil([&] { return readBytes(settings.hostsPath()) == expected; }, 10s))
        << readBytes(settings.hostsPath());

    xdotool(x, {"key", "alt+x"});
    EXPECT_EQ(program.waitForExit(10s), 0);
}

} // namespace
