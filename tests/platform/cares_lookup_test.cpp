#include "dnsmasq_server.h"
#include "free_port.h"
#include "platform/cares_lookup.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::DnsmasqServer;

// A name of `length` bytes made of 63-byte labels, the last one shorter.
std::string nameOfLength(std::size_t length)
{
    std::string name;
    while (name.size() < length) {
        if (!name.empty())
            name += '.';
        name += std::string(std::min<std::size_t>(63, length - name.size()), 'a');
    }
    return name;
}

struct NameCase {
    std::string name;
    bool queryable;
};

const std::vector<NameCase> kNames = {
    {"alpha.test", true},
    {"alpha.test.", true},
    {"x", true},
    {"192.0.2.7", true},
    {"Under_Score-9.test", true},
    {std::string(63, 'a') + ".test", true},
    {nameOfLength(253), true},
    {nameOfLength(253) + ".", true},
    {"", false},
    {".", false},
    {"a b", false},
    {" alpha.test", false},
    {"bad\tname", false},
    {"ctl\x01", false},
    {"del\x7f", false},
    {"a#b", false},
    {"a/b.test", false},
    {"a:b", false},
    {"a*.test", false},
    {"a@b.test", false},
    {"a\\b", false},
    {"a,b", false},
    {"b\xc3\xa4r.test", false}, // UTF-8
    {"high\xff", false},
    {"a..test", false},
    {".test", false},
    {"alpha.test..", false},
    {std::string(64, 'a') + ".test", false},
    {nameOfLength(254), false},
};

// The message of the LookupError that looking up the name raises.
std::string failureOf(HostLookup& lookup, const std::string& name)
{
    try {
        hostLookup(lookup, name);
    } catch (const LookupError& error) {
        return error.what();
    }
    return "no LookupError";
}

bool isFailureFor(const std::string& message, const std::string& name)
{
    const std::string head = "DNS lookup of " + name + " failed: ";
    return message.size() > head.size() && message.compare(0, head.size(), head) == 0;
}

std::chrono::milliseconds since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A UDP socket on 127.0.0.1 that takes queries and never answers them.
class SilentServer {
public:
    SilentServer()
        : fd_(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot bind a UDP socket on 127.0.0.1");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string serverAddress() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

TEST(IsQueryableHostName, TellsWhichNamesDnsCanCarry)
{
    for (const auto& [name, queryable] : kNames)
        EXPECT_EQ(isQueryableHostName(name), queryable) << '"' << name << '"';
}

TEST(CaresLookup, NamesDnsCannotCarryHaveNoAddressWithoutAQuery)
{
    CaresLookup lookup("127.0.0.1:" + std::to_string(test::freeLoopbackPort()));
    for (const auto& [name, queryable] : kNames) {
        if (!queryable) {
            EXPECT_EQ(hostLookup(lookup, name), "") << '"' << name << '"';
        }
    }
}

TEST(CaresLookup, RejectsABadServerList)
{
    CaresLookup lookup("no server here");
    EXPECT_TRUE(isFailureFor(failureOf(lookup, "alpha.test"), "alpha.test"));
}

TEST(CaresLookup, GivesUpOnASilentServerAtTheDeadline)
{
    SilentServer silent;
    CaresLookup lookup(silent.serverAddress(), 600ms);
    const auto start = Clock::now();
    const std::string failure = failureOf(lookup, "alpha.test");
    const auto took = since(start);
    EXPECT_TRUE(isFailureFor(failure, "alpha.test")) << failure;
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 1500ms);
}

class CaresLookupWithDnsmasq : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DnsmasqServer::available())
            GTEST_SKIP() << "dnsmasq is not installed";
        server.emplace();
    }
    std::optional<DnsmasqServer> server;
};

TEST_F(CaresLookupWithDnsmasq, AnswersWithTheFirstAddressOrNoneForNamesWithout)
{
    struct Case {
        std::string name;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"alpha.test", "192.0.2.7"},
        {"alpha.test.", "192.0.2.7"},
        {"www.test", "192.0.2.7"}, // through its CNAME
        {"beta.test", "10.0.0.2"},
        {"nosuch.test", ""},       // NXDOMAIN
        {"v6only.test", ""},       // no A record
    };
    CaresLookup lookup(server->serverAddress());
    for (const auto& [name, address] : cases)
        EXPECT_EQ(hostLookup(lookup, name), address) << name;
}

TEST_F(CaresLookupWithDnsmasq, FailsWhenTheServerRefuses)
{
    CaresLookup lookup(server->serverAddress());
    // An address given as a name is a query like any other, here outside the zone.
    for (const std::string name : {"example.com", "192.0.2.7"}) {
        const std::string failure = failureOf(lookup, name);
        EXPECT_TRUE(isFailureFor(failure, name)) << failure;
    }
}

TEST_F(CaresLookupWithDnsmasq, FailsAtOnceWhenTheServerIsDown)
{
    CaresLookup lookup(server->serverAddress());
    server->stop();
    const auto start = Clock::now();
    const std::string failure = failureOf(lookup, "alpha.test");
    EXPECT_TRUE(isFailureFor(failure, "alpha.test")) << failure;
    EXPECT_LT(since(start), 1000ms);
}

} // namespace
} // namespace korv
