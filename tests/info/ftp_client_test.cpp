// The FTP client against a real FTP server on loopback, and the update
// check through it; also servers that refuse, vanish or never answer.
#include "platform/net/ftp_client.h"

#include "free_port.h"
#include "ftp_test_server.h"
#include "info/update_check.h"
#include "recording_message_box.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace korv;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Serves twice: as the client's reply timeout, and as the limit each update-check row must finish
// within, so a path that waited out a whole timeout would fail that row.
constexpr std::chrono::milliseconds kShortTimeout = 2s;

// Builds an account on loopback at the given port with the test server's user; a row passes
// another password to get a refused log-on.
FtpAccount accountOn(int port, const std::string& password = test::FtpTestServer::kPassword)
{
    return {"127.0.0.1", port, test::FtpTestServer::kUser, password};
}

// The text of the FtpError a call raises, or "" when it raises none.
template <typename Call>
std::string failureOf(Call call)
{
    // Only FtpError is caught here; any other exception leaves the lambda and fails the test
    // through gtest.
    try {
        call();
    } catch (const FtpError& error) {
        return error.what();
    }
    return "";
}

class FtpClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Skips each test when the Python FTP library cannot be imported. The
        // FtpClientWithoutServer tests do not use this fixture, so they still run.
        if (!test::FtpTestServer::available())
            GTEST_SKIP() << "pyftpdlib is not installed";
    }
};

// A window that keeps only what the user would see while each box is open.
class StatusWindow : public UpdateCheckWindow {
public:
    void disableCheckButton() override {}
    void setStatus(const std::string& text) override { status = text; }
    void repaintStatus() override {}
    void showMainWindow() override { mainShown = true; }
    void unload() override { unloaded = true; }
    // Holds the last text given to setStatus; the onShow hook in the test samples it at the moment
    // each message box opens.
    std::string status;
    // These two record the hand-back to the main window, which every path of the update check must
    // make.
    bool mainShown = false;
    bool unloaded = false;
};

} // namespace

TEST_F(FtpClientTest, LogsOnChangesDirectoryAndLogsOff)
{
    test::FtpTestServer server;
    FtpClient client(accountOn(server.port()), kShortTimeout);
    client.FtpLogOn();
    client.FtpChangeDir("korvupdate");
    client.FtpLogOff();
    // The server is a separate process that writes its log on its own, so the session's end can
    // appear after FtpLogOff has returned; waiting for it keeps the checks below from reading a
    // half-written log.
    EXPECT_TRUE(test::waitUntil([&] { return server.log().find("FTP session closed") != std::string::npos; }, 5s))
        << server.log();
    const std::string log = server.log();
    for (const char* line : {"USER 'korv' logged in.", "<- CWD korvupdate\n", "-> 250 \"/korvupdate\"",
                             "<- QUIT\n", "-> 221"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// The update check on a real server, one row per way it can go; none hangs,
// and the status line says what happened while the boxes are open.
TEST_F(FtpClientTest, UpdateCheckEndsOnEveryPath)
{
    // updateDirectory decides whether the server's home holds korvupdate; listening false stops
    // the server once it has a port, so the client connects to a port nothing accepts on.
    const struct {
        const char* name;
        bool updateDirectory;
        bool listening;
        std::string password;
        std::string status;
    } cases[] = {
        {"all well", true, true, test::FtpTestServer::kPassword, "Looking for Updates..."},
        {"wrong password", true, true, "wrong", "Log-on refused (530)"},
        {"no update directory", false, true, test::FtpTestServer::kPassword, "Cannot change to korvupdate (550)"},
        {"nothing listens", true, false, test::FtpTestServer::kPassword, "Update server not reachable"},
    };
    for (const auto& c : cases) {
        test::FtpTestServer server(c.updateDirectory);
        if (!c.listening)
            server.stop();
        FtpClient client(accountOn(server.port(), c.password), kShortTimeout);
        StatusWindow window;
        test::RecordingMessageBox boxes;
        std::vector<std::string> statusWhileBoxOpen;
        boxes.onShow = [&](const std::string&) { statusWhileBoxOpen.push_back(window.status); };

        const auto start = Clock::now();
        runUpdateCheck(window, client, boxes);
        EXPECT_LT(Clock::now() - start, kShortTimeout) << c.name;
        // On success the two boxes show "Looking for Updates..." then "Disconnecting..."; on a
        // failure both show the same error, e.g. the wrong password gives {"Log-on refused (530)",
        // "Log-on refused (530)"}.
        const std::string last = c.status == "Looking for Updates..." ? "Disconnecting..." : c.status;
        EXPECT_EQ(statusWhileBoxOpen, (std::vector<std::string>{c.status, last})) << c.name;
        EXPECT_TRUE(window.mainShown && window.unloaded) << c.name;
        // Even on the successful row, the password must appear nowhere in what the server wrote to
        // its log.
        EXPECT_EQ(server.log().find(test::FtpTestServer::kPassword), std::string::npos) << c.name;
    }
}

TEST_F(FtpClientTest, ARefusedLogOnLeavesNoConnection)
{
    test::FtpTestServer server;
    FtpClient client(accountOn(server.port(), "wrong"), kShortTimeout);
    // After a refused log-on no session is kept: a later command reports "Not logged on", and
    // logging off raises nothing.
    EXPECT_EQ(failureOf([&] { client.FtpLogOn(); }), "Log-on refused (530)");
    EXPECT_EQ(failureOf([&] { client.FtpChangeDir("korvupdate"); }), "Not logged on");
    EXPECT_EQ(failureOf([&] { client.FtpLogOff(); }), "");
}

TEST_F(FtpClientTest, AServerThatGoesAwayEndsTheSession)
{
    test::FtpTestServer server;
    FtpClient client(accountOn(server.port()), kShortTimeout);
    client.FtpLogOn();
    server.stop();
    EXPECT_EQ(failureOf([&] { client.FtpChangeDir("korvupdate"); }), "Connection to update server lost");
    // The first log-off after the loss still raises an error; the second raises none, so a failed
    // log-off leaves the client with no session to end.
    EXPECT_NE(failureOf([&] { client.FtpLogOff(); }), "");
    EXPECT_EQ(failureOf([&] { client.FtpLogOff(); }), "");
}

// A line end inside a setting would start a command of its own: the
// log-on stops before sending it.
TEST_F(FtpClientTest, RefusesASettingWithALineEnd)
{
    test::FtpTestServer server;
    FtpAccount account = accountOn(server.port());
    // A CR LF pair followed by a second command. The check below shows that the log-on refuses
    // before sending anything.
    account.user = "korv\r\nDELE x";
    FtpClient client(account, kShortTimeout);
    EXPECT_EQ(failureOf([&] { client.FtpLogOn(); }), "Update server setting not valid");
    EXPECT_EQ(server.log().find("DELE"), std::string::npos);
}

// These need no FTP server: a silent listener and settings that name none.
TEST(FtpClientWithoutServer, TimesOutOnAServerThatNeverGreets)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Value-initialised, so the port is zero and bind picks a free one, which getsockname reads
    // back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0); // the kernel takes the connection; nobody speaks
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

    FtpClient client({"127.0.0.1", ntohs(address.sin_port), "korv", "pw"}, 300ms);
    const auto start = Clock::now();
    EXPECT_EQ(failureOf([&] { client.FtpLogOn(); }), "Update server did not answer");
    const auto took = Clock::now() - start;
    // The wait must last at least the client's 300 ms timeout and end well before 2 s, so it is
    // the client's own timeout that ends it.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 2s);
    ::close(listener);
}

TEST(FtpClientWithoutServer, SettingsThatNameNoServer)
{
    const struct {
        FtpAccount account;
        const char* failure;
    } cases[] = {
        {{"", 21, "korv", "pw"}, "No update server set"},
        {{"127.0.0.1", 0, "korv", "pw"}, "Update server port not valid"},
        {{"127.0.0.1", 70000, "korv", "pw"}, "Update server port not valid"},
    };
    for (const auto& c : cases) {
        FtpClient client(c.account, kShortTimeout);
        EXPECT_EQ(failureOf([&] { client.FtpLogOn(); }), c.failure) << c.account.host;
    }
}
