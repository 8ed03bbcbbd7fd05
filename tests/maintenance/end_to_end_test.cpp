// The real program under a private X server, driven with xdotool as a user
// would: View Sites deletes a name, Verify All runs against a real DNS
// server, Cancel ends it, and SIGTERM in the middle of a run loses no line.
// Screenshots of both windows go to the build folder.
#include "child_process.h"
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "test_settings.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

// Places in the windows' client areas, in pixels (twips / 15).
struct Spot {
    int x;
    int y;
};
constexpr Spot kMainViewSites{356, 162};
constexpr Spot kMainVerifyAll{356, 192};
constexpr Spot kViewSitesFirstRow{40, 31};
constexpr Spot kViewSitesDelete{244, 44};
constexpr Spot kViewSitesOk{244, 108};
constexpr Spot kVerifyAllCancel{390, 87};

// Korvalind on its own X display (with a window manager, so captions show),
// its settings pointing at a temporary hosts folder and the given DNS server.
class RunningProgram {
public:
    RunningProgram(const std::string& hosts, const std::string& dnsServer)
        : settings_({{"dns/servers", dnsServer}})
    {
        writeBytes(settings_.hostsPath(), hosts);
        Environment env = display_.environment();
        if (!findProgram("openbox").empty()) {
            windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, env);
            waitUntil([&] { return !x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.empty()
                                   && x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id")
                                          != std::string::npos; },
                      5s);
        }
        program_.emplace(std::vector<std::string>{KORV_BINARY}, env, logFile());
    }

    std::string hostsPath() const { return settings_.hostsPath(); }
    // Verify All deletes the file at its opening; until its first check there is none.
    std::string hosts() const
    {
        return std::filesystem::exists(hostsPath()) ? readBytes(hostsPath()) : "<no hosts file>";
    }
    ChildProcess& program() { return *program_; }

    // The id of the shown window whose caption is exactly `caption`, "" if none.
    std::string window(const std::string& caption)
    {
        const auto found = x({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
        return found.output.substr(0, found.output.find('\n'));
    }
    std::string waitForWindow(const std::string& caption)
    {
        std::string id;
        waitUntil([&] { return !(id = window(caption)).empty(); }, 10s);
        return id;
    }
    void click(const std::string& caption, Spot spot)
    {
        const std::string id = waitForWindow(caption);
        ASSERT_FALSE(id.empty()) << caption << " is not shown";
        x({"xdotool", "mousemove", "--window", id, std::to_string(spot.x), std::to_string(spot.y), "click", "1"});
    }
    void screenshot(const std::string& name)
    {
        std::filesystem::create_directories(KORV_SCREENSHOT_DIR);
        EXPECT_TRUE(display_.screenshot(std::string(KORV_SCREENSHOT_DIR) + "/" + name));
    }

private:
    CommandResult x(const std::vector<std::string>& argv) { return runCommand(argv, display_.environment(), 10s); }
    std::string logFile() const { return (settings_.hostsDir().path() / "korvalind.log").string(); }

    XvfbDisplay display_;
    TestSettings settings_;
    std::optional<ChildProcess> windowManager_;
    std::optional<ChildProcess> program_;
};

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "dnsmasq"}) {
            if (findProgram(tool).empty())
                GTEST_SKIP() << tool << " is not installed";
        }
        dns.emplace();
    }
    std::optional<DnsmasqServer> dns;
};

TEST_F(EndToEnd, ViewSitesDeletesTheChosenNameThenVerifyAllRunsAndIsCancelled)
{
    RunningProgram korvalind(kFixedHead + "10.0.0.9 beta.test\r\n192.0.2.1 alpha.test\r\n192.0.2.7 www.test\r\n"
                                     "10.0.0.3 nosuch.test\r\n10.0.0.5 keep.test\r\n",
                             dns->serverSpec());
    korvalind.click("Korvalind", kMainViewSites);
    korvalind.click("Korvalind - View Sites", kViewSitesFirstRow); // alpha.test, the first in order
    korvalind.click("Korvalind - View Sites", kViewSitesDelete);
    const std::string afterDelete =
        kFixedHead + "10.0.0.9 beta.test\r\n192.0.2.7 www.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.5 keep.test\r\n";
    EXPECT_TRUE(waitUntil([&] { return korvalind.hosts() == afterDelete; }, 5s)) << korvalind.hosts();
    korvalind.screenshot("view-sites.png");
    korvalind.click("Korvalind - View Sites", kViewSitesOk);
    EXPECT_TRUE(waitUntil([&] { return korvalind.window("Korvalind - View Sites").empty(); }, 5s));

    korvalind.click("Korvalind", kMainVerifyAll);
    EXPECT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    EXPECT_TRUE(korvalind.window("Korvalind").empty()); // Main hidden while it runs
    // The first check corrects beta; the second would leave www as it is, and
    // the third, 1.5 s later still, would drop nosuch.
    EXPECT_TRUE(waitUntil([&] { return korvalind.hosts() == kFixedHead + "10.0.0.2 beta.test\r\n"; }, 10s))
        << korvalind.hosts();
    korvalind.screenshot("verify-all.png");
    korvalind.click("Korvalind - Verify All", kVerifyAllCancel);
    EXPECT_FALSE(korvalind.waitForWindow("Korvalind").empty()); // Main back
    EXPECT_TRUE(korvalind.window("Korvalind - Verify All").empty());
    // The lines not yet verified came back as read.
    EXPECT_EQ(korvalind.hosts(),
              kFixedHead
                  + "10.0.0.2 beta.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.5 keep.test\r\n192.0.2.7 www.test\r\n");
}

TEST_F(EndToEnd, SigtermInTheMiddleOfVerifyAllKeepsEveryLine)
{
    // Checked in file order, alpha first; had the run gone on, nosuch would
    // be gone and beta would carry a new address.
    RunningProgram korvalind(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test other\r\n"
                                     "# a note\r\n\r\n",
                             dns->serverSpec());
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    ASSERT_TRUE(waitUntil([&] { return korvalind.hosts() != "<no hosts file>"; }, 10s));

    ::kill(korvalind.program().pid(), SIGTERM);

    EXPECT_EQ(korvalind.program().waitForExit(10s), 0);
    EXPECT_EQ(korvalind.hosts(), kFixedHead +
                                     "\r\n# a note\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test other\r\n"
                                     "192.0.2.7 alpha.test\r\n");
}

} // namespace
