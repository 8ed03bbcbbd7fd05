// The real program under a private X server, driven with xdotool as a user
// would: View Sites deletes a name, Verify All runs against a real DNS
// server, Cancel ends it, and SIGTERM in the middle of a run loses no line,
// nor waits for a click when a failed write has its message open.
// Screenshots of the windows go to the build folder.
#include "child_process.h"
#include "desktop_session.h"
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "free_port.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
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
    // The wrapper, when given, runs the program (see DesktopSession::startProgram).
    RunningProgram(const std::string& hosts, const std::string& dnsServer,
                   const std::vector<std::string>& wrapper = {})
        : desktop_({{"dns/servers", dnsServer}})
    {
        writeBytes(hostsPath(), hosts);
        if (!findProgram("openbox").empty())
            desktop_.startWindowManager();
        desktop_.startProgram(KORV_BINARY, {}, wrapper);
    }

    std::string hostsPath() const { return desktop_.hostsPath(); }
    // Verify All deletes the file at its opening; until its first check there is none.
    std::string hosts() const
    {
        return std::filesystem::exists(hostsPath()) ? readBytes(hostsPath()) : "<no hosts file>";
    }
    ChildProcess& program() { return desktop_.program(); }
    std::string output() const { return desktop_.programOutput(); }

    // The ids of the shown windows whose caption is exactly `caption`.
    std::vector<std::string> windows(const std::string& caption) { return desktop_.windows(pattern(caption)); }
    // The first of them, "" if none.
    std::string window(const std::string& caption)
    {
        const auto found = windows(caption);
        return found.empty() ? "" : found.front();
    }
    std::string waitForWindow(const std::string& caption) { return desktop_.waitForWindow(pattern(caption), 10s); }
    void click(const std::string& caption, Spot spot)
    {
        const std::string id = waitForWindow(caption);
        ASSERT_FALSE(id.empty()) << caption << " is not shown";
        desktop_.xdotool({"mousemove", "--window", id, std::to_string(spot.x), std::to_string(spot.y), "click", "1"});
    }
    void screenshot(const std::string& name) { EXPECT_TRUE(desktop_.screenshot(KORV_SCREENSHOT_DIR, name)); }

private:
    static std::string pattern(const std::string& caption) { return "^" + caption + "$"; }

    DesktopSession desktop_;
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
                             dns->serverAddress());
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
    // the third, 1.5 s later still, would drop nosuch. The lines still to
    // check stay in the file behind those checked.
    EXPECT_TRUE(waitUntil([&] { return korvalind.hosts() == kFixedHead + "10.0.0.2 beta.test\r\n"
                                           "192.0.2.7 www.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.5 keep.test\r\n"; },
                          10s))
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

// A megabyte of comments and two blank lines, no entry: Verify All writes
// the blank lines back after the text they were read from has gone, and ends
// with its message.
TEST_F(EndToEnd, VerifyAllOfCommentsAndBlankLinesEndsWithEveryLineKept)
{
    std::string comments;
    for (int i = 0; i < 40000; ++i)
        comments += "# a comment that no check looks up " + std::to_string(100000 + i) + "\r\n";
    RunningProgram korvalind("\r\n\r\n" + comments, dns->serverAddress());
    const std::string mainWindow = korvalind.waitForWindow("Korvalind");
    korvalind.click("Korvalind", kMainVerifyAll);
    const auto messageShown = [&] {
        for (const std::string& id : korvalind.windows("Korvalind"))
            if (id != mainWindow)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return !korvalind.program().running() || messageShown(); }, 10s));
    EXPECT_TRUE(korvalind.program().running());
    EXPECT_EQ(korvalind.hosts(), kFixedHead + "\r\n\r\n" + comments);
}

// A line another program adds while Verify All runs stays: each check
// applies its own result to the file as it is at that moment.
TEST_F(EndToEnd, VerifyAllKeepsALineAddedDuringItsRun)
{
    RunningProgram korvalind(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.9 beta.test\r\n192.0.2.7 www.test\r\n",
                             dns->serverAddress());
    const std::string mainWindow = korvalind.waitForWindow("Korvalind");
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    ASSERT_TRUE(waitUntil([&] { return korvalind.hosts().find("192.0.2.7 alpha.test") != std::string::npos; }, 10s));
    std::ofstream(korvalind.hostsPath(), std::ios::app) << "10.0.0.77 added.test\n"; // as `echo >>` would

    const auto messageShown = [&] {
        for (const std::string& id : korvalind.windows("Korvalind"))
            if (id != mainWindow)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(messageShown, 15s)) << "no \"Verify Complete!\"";
    EXPECT_EQ(korvalind.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n10.0.0.77 added.test\r\n192.0.2.7 alpha.test\r\n"
                                              "192.0.2.7 www.test\r\n");
}

// With the DNS server down no entry can be checked: every line stays, and
// the closing message says so after "Verify Complete!".
TEST_F(EndToEnd, VerifyAllWithTheDnsServerDownSaysNothingCouldBeChecked)
{
    const std::string entries = "192.0.2.1 alpha.test\r\n10.0.0.9 beta.test\r\n";
    RunningProgram korvalind(kFixedHead + entries, "127.0.0.1:" + std::to_string(freeLoopbackPort()));
    const std::string mainWindow = korvalind.waitForWindow("Korvalind");
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    const auto messageShown = [&] {
        for (const std::string& id : korvalind.windows("Korvalind"))
            if (id != mainWindow)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(messageShown, 15s));
    korvalind.screenshot("verify-all-dns-down.png");
    EXPECT_EQ(korvalind.hosts(), kFixedHead + "10.0.0.9 beta.test\r\n192.0.2.1 alpha.test\r\n");
}

TEST_F(EndToEnd, SigtermInTheMiddleOfVerifyAllKeepsEveryLine)
{
    // Checked in file order, alpha first; had the run gone on, nosuch would
    // be gone and beta would carry a new address.
    RunningProgram korvalind(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test other\r\n"
                                     "# a note\r\n\r\n",
                             dns->serverAddress());
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    ASSERT_TRUE(waitUntil([&] { return korvalind.hosts().find("192.0.2.7 alpha.test") != std::string::npos; }, 10s));

    ::kill(korvalind.program().pid(), SIGTERM);

    EXPECT_EQ(korvalind.program().waitForExit(10s), 0);
    EXPECT_EQ(korvalind.hosts(), kFixedHead +
                                     "\r\n# a note\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test other\r\n"
                                     "192.0.2.7 alpha.test\r\n");
}

// The hosts file may not grow (the program runs under a file-size limit of
// its size), so the write after the first check fails and its message is
// open when SIGTERM comes; closing Verify All then fails to write again.
TEST_F(EndToEnd, SigtermWhileAFailedWriteIsReportedEndsTheProgramWithEveryLine)
{
    if (findProgram("prlimit").empty())
        GTEST_SKIP() << "prlimit is not installed";
    // alpha, checked first, gets 192.0.2.7 for 1.2.3.4: two bytes more. The
    // other lines give the program's log room under the same limit.
    std::string hosts = kFixedHead + "1.2.3.4 alpha.test\r\n";
    for (int i = 0; hosts.size() < 16384; ++i)
        hosts += "10.0.0.5 keep" + std::to_string(i) + ".test\r\n";
    RunningProgram korvalind(hosts, dns->serverAddress(),
                             {"prlimit", "--fsize=" + std::to_string(hosts.size()), "--"});
    const std::string main = korvalind.waitForWindow("Korvalind");
    ASSERT_FALSE(main.empty());
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());
    // The message bears the program's name as Main does; Main is hidden by then.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = korvalind.windows("Korvalind");
        return !shown.empty() && shown.front() != main;
    }, 10s)) << korvalind.output();
    korvalind.screenshot("verify-all-write-failed.png");

    ::kill(korvalind.program().pid(), SIGTERM);

    EXPECT_EQ(korvalind.program().waitForExit(5s), 0) << "still running: a message waits for a click";
    EXPECT_EQ(korvalind.hosts(), hosts);
    // The second failure, not shown, is told on standard error.
    EXPECT_NE(korvalind.output().find("Korvalind: The hosts file " + korvalind.hostsPath()
                                      + " could not be written: File too large\n"),
              std::string::npos)
        << korvalind.output();
}

// However the program dies during a run, no line leaves the file.
TEST_F(EndToEnd, SigkillDuringVerifyAllKeepsEveryLine)
{
    const std::string entries = "192.0.2.1 alpha.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test\r\n";
    RunningProgram korvalind(kFixedHead + entries, dns->serverAddress());
    korvalind.click("Korvalind", kMainVerifyAll);
    ASSERT_FALSE(korvalind.waitForWindow("Korvalind - Verify All").empty());

    ::kill(korvalind.program().pid(), SIGKILL);
    korvalind.program().waitForExit(10s);

    // Killed before the first check, or just after it (alpha then has its new address).
    const std::string after = korvalind.hosts();
    EXPECT_TRUE(after == kFixedHead + entries
                || after == kFixedHead + "192.0.2.7 alpha.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.9 beta.test\r\n")
        << after;
}

} // namespace
