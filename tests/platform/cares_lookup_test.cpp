/*
 * Tests the host lookup built on c-ares: which names may be sent as queries, how each kind of
 * reply or server failure becomes an address, an empty answer or a LookupError, and how readAReply
 * handles replies cut short. The servers are a never-answering UDP socket defined below, a hostile
 * test server that answers each name by its first label, and dnsmasq when it is installed.
 * Successes are checked through hostLookup, which gives an address or "" for a definite "no
 * address". Failures are checked through the LookupError message that failureOf catches.
 */
#include "dnsmasq_server.h"
#include "free_port.h"
#include "hostile_dns_server.h"
#include "platform/net/cares_lookup.h"
#include "platform/net/dns_reply.h"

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
using test::HostileDnsServer;

// A name of `length` bytes made of 63-byte labels, the last one shorter.
std::string nameOfLength(std::size_t length)
{
    // Labels are filled to 63 bytes each, with a dot before every label after the first. For
    // example, 253 gives labels of 63, 63 and 63 bytes plus one of 61 (192 + 61), and 254 gives a
    // last label of 62.
    std::string name;
    while (name.size() < length) {
        if (!name.empty())
            name += '.';
        name += std::string(std::min<std::size_t>(63, length - name.size()), 'a');
    }
    return name;
}

// queryable is what isQueryableHostName must return for name.
struct NameCase {
    std::string name;
    bool queryable;
};

// These cases mark the limits that both tests below rely on. A 63-byte label passes and a 64-byte
// one fails. 253 bytes pass with or without a trailing dot, and 254 fail. Empty labels, spaces,
// control bytes, punctuation other than '-' and '_', and bytes from 0x80 up are refused. A dotted
// IPv4 address counts as an ordinary name.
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
    // Other exception types pass through. A successful lookup gives the fixed text "no
    // LookupError", so the EXPECT_EQ shows a mismatch instead of passing.
    try {
        hostLookup(lookup, name);
    } catch (const LookupError& error) {
        return error.what();
    }
    return "no LookupError";
}

// Truncates to whole milliseconds.
std::chrono::milliseconds since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A UDP socket on 127.0.0.1 that takes queries and never answers them.
class SilentServer {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket
    // is never read, so every query sent to it goes unanswered and the client can only wait out
    // its deadline.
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
    // Copying is deleted because two copies would each close the same descriptor.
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
    // Nothing listens on this free port, so any query sent would end in a LookupError rather than
    // "". An empty answer therefore shows that no query was made.
    CaresLookup lookup("127.0.0.1:" + std::to_string(test::freeLoopbackPort()));
    for (const auto& [name, queryable] : kNames) {
        if (!queryable) {
            EXPECT_EQ(hostLookup(lookup, name), "") << '"' << name << '"';
        }
    }
}

TEST(CaresLookup, RejectsABadServerList)
{
    // The constructor accepts the bad list. The error only appears on the first lookup, and its
    // message names the bad entry with its leading space trimmed.
    CaresLookup lookup("127.0.0.1:53, no server here");
    EXPECT_EQ(failureOf(lookup, "alpha.test"),
              "The DNS server list holds \"no server here\", which is not an IPv4 or IPv6 address"
              " with or without a port.");
}

TEST(CaresLookup, GivesUpOnASilentServerAtTheDeadline)
{
    SilentServer silent;
    // The deadline is 600 ms. The timing window of 500 to 1500 ms below allows for scheduling
    // slack on both sides.
    CaresLookup lookup(silent.serverAddress(), 600ms);
    const auto start = Clock::now();
    const std::string failure = failureOf(lookup, "alpha.test");
    const auto took = since(start);
    // When no server answered at all, the message lists every server in parentheses.
    EXPECT_EQ(failure, "No DNS server answered within 600 ms (" + silent.serverAddress() + ").");
    EXPECT_GE(took, 500ms);
    EXPECT_LT(took, 1500ms);
}

// The text with every "SERVER" replaced by the server's address.
std::string naming(std::string text, const std::string& server)
{
    // 6 is the length of "SERVER". The search restarts at the start of the inserted text.
    for (auto at = text.find("SERVER"); at != std::string::npos; at = text.find("SERVER", at))
        text.replace(at, 6, server);
    return text;
}

TEST(CaresLookup, CountsOnlyDefiniteAnswersFromAHostileServer)
{
    struct Case {
        std::string kind; // the first label of the name asked
        std::string address;
        std::string failure; // "" for a definite answer
    };
    // Address, mixed-case, CNAME-chain and DNAME replies give an address. NODATA, a lone CNAME and
    // NXDOMAIN give "" as a definite answer. Bad lengths, foreign or extra records, CNAME loops
    // and broken structure raise errors instead, as do error codes, each with its own message. An
    // unnamed code is reported by number.
    const std::vector<Case> cases = {
        {"address", "192.0.2.10", ""},
        {"mixedcase", "192.0.2.11", ""},
        {"chain", "192.0.2.12", ""},
        {"dname", "192.0.2.13", ""},
        {"nodata", "", ""},
        {"cnameonly", "", ""},
        {"nxdomain", "", ""},
        {"shortaddress", "", "The DNS reply from SERVER held an address of the wrong length."},
        {"longaddress", "", "The DNS reply from SERVER held an address of the wrong length."},
        {"othername", "", "The DNS reply from SERVER held records for another name."},
        {"extrarecord", "", "The DNS reply from SERVER held records for another name."},
        {"selfcname", "", "The DNS reply from SERVER held a CNAME loop."},
        {"cnameloop", "", "The DNS reply from SERVER held a CNAME loop."},
        {"twocnames", "", "The DNS reply from SERVER was malformed."},
        {"besidecname", "", "The DNS reply from SERVER was malformed."},
        {"nxdomainaddress", "", "The DNS reply from SERVER was malformed."},
        {"cutshort", "", "The DNS reply from SERVER was malformed."},
        {"pointerloop", "", "The DNS reply from SERVER was malformed."},
        {"formerr", "", "The DNS server SERVER could not read the query (FORMERR)."},
        {"servfail", "", "The DNS server SERVER reported a server failure (SERVFAIL)."},
        {"notimp", "", "The DNS server SERVER does not support the query (NOTIMP)."},
        {"refused", "", "The DNS server SERVER refused the query."},
        {"yxdomain", "", "The DNS server SERVER answered with error code 6."},
    };
    // One server and one lookup object serve every case, so each case must leave no state behind
    // that affects the next.
    HostileDnsServer hostile;
    CaresLookup lookup(hostile.serverAddress());
    for (const auto& [kind, address, failure] : cases) {
        const std::string name = kind + ".hostile.test";
        // An empty failure text marks a case that must give an answer, possibly "", without
        // throwing.
        if (failure.empty())
            EXPECT_EQ(hostLookup(lookup, name), address) << name;
        else
            EXPECT_EQ(failureOf(lookup, name), naming(failure, hostile.serverAddress())) << name;
    }
}

// Each value is narrowed to one char. The callers pass byte values from 0 to 255.
std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (const int value : values)
        text += static_cast<char>(value);
    return text;
}

// A reply to an A query for alpha.test with the response code and the
// answer records given.
std::string replyToAlpha(int rcode, int answerCount, const std::string& answers)
{
    // The ID is 0x1234. Flag byte 0x81 sets QR and RD, and 0x80 | rcode sets RA with the response
    // code in the low four bits. The counts are 1 question, answerCount answers (low byte only, so
    // at most 255) and no authority or additional records.
    const std::string header = bytes({0x12, 0x34, 0x81, 0x80 | rcode, 0, 1, 0, answerCount, 0, 0, 0, 0});
    // The question name is in wire format: length 5 "alpha", length 4 "test", then the zero root
    // byte, QTYPE 1 (A) and QCLASS 1 (IN). Together with the header that makes 28 bytes.
    const std::string question = "\5alpha\4test" + bytes({0, 0, 1, 0, 1});
    return header + question + answers;
}

// c-ares passes on only replies whose question is whole, so these replies go
// to the reader straight. Every reply cut short, its question's type and
// class included, is no definite answer; each cut lies in a buffer of its own
// length, so that a read past it shows under AddressSanitizer.
TEST(ReadAReply, AReplyCutShortAnywhereIsMalformed)
{
    const std::string anAddress = bytes({0xc0, 0x0c, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 192, 0, 2, 7});
    const std::pair<std::string, DnsReplyKind> cases[] = {
        {replyToAlpha(0, 1, anAddress), DnsReplyKind::Address},
        {replyToAlpha(0, 0, ""), DnsReplyKind::NoAddress},
        {replyToAlpha(3, 0, ""), DnsReplyKind::NoAddress}, // NXDOMAIN
    };
    for (const auto& [reply, whole] : cases) {
        // Every length from 0 bytes up to the whole reply is tried, so the whole reply itself is
        // one case.
        for (std::size_t length = 0; length <= reply.size(); ++length) {
            // A fresh vector of exactly length bytes is made for each cut. At length 0 its data()
            // may be null.
            const std::vector<unsigned char> cut(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length));
            const DnsReplyKind kind = readAReply(cut.data(), static_cast<int>(length), "alpha.test").kind;
            // Only the uncut reply may give its whole kind. Every shorter cut, even one that drops
            // only the last byte of the address, must be Malformed.
            EXPECT_EQ(kind, length == reply.size() ? whole : DnsReplyKind::Malformed)
                << "cut after " << length << " of " << reply.size() << " bytes";
        }
    }
}

TEST(CaresLookup, SaysWhyEveryServerGaveNoAnswer)
{
    HostileDnsServer hostile;
    SilentServer silent;
    // The hostile server refuses refused.hostile.test.
    const std::string refusing = hostile.serverAddress();
    // A free port with nothing bound to it, which is reported as a server that could not be
    // reached.
    const std::string closed = "127.0.0.1:" + std::to_string(test::freeLoopbackPort());

    // When every server gives a failure, each reason is given in list order, joined by a space.
    CaresLookup twoFailing(refusing + ", " + closed, 1000ms);
    EXPECT_EQ(failureOf(twoFailing, "refused.hostile.test"),
              "The DNS server " + refusing + " refused the query. The DNS server " + closed
                  + " could not be reached.");

    // The silent server is listed first, without a space after the comma. Because another server
    // did answer, the silent one is reported as having not answered in time instead of with the
    // "No DNS server answered" text.
    CaresLookup silentThenRefusing(silent.serverAddress() + "," + refusing, 600ms);
    EXPECT_EQ(failureOf(silentThenRefusing, "refused.hostile.test"),
              "The DNS server " + silent.serverAddress() + " did not answer in time. The DNS server "
                  + refusing + " refused the query.");

    SilentServer alsoSilent;
    // Only when every server is silent does the message become the single "No DNS server answered
    // within" form.
    CaresLookup twoSilent(silent.serverAddress() + "," + alsoSilent.serverAddress(), 600ms);
    const auto start = Clock::now();
    EXPECT_EQ(failureOf(twoSilent, "alpha.test"), "No DNS server answered within 600 ms ("
                                                      + silent.serverAddress() + ", "
                                                      + alsoSilent.serverAddress() + ").");
    // The lookup across both silent servers must still end within 1500 ms.
    EXPECT_LT(since(start), 1500ms);
}

class CaresLookupWithDnsmasq : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so the test body does not run and server stays empty.
    void SetUp() override
    {
        if (!DnsmasqServer::available())
            GTEST_SKIP() << "dnsmasq is not installed";
        // The server is started only after the check, which is why it is held in an optional.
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
    // These expectations depend on the zone that DnsmasqServer serves. NXDOMAIN and a name with no
    // A record both give "" rather than an error.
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
    // The loop below sends an IPv4 address as a query name. dnsmasq refuses both names because
    // they lie outside its zone.
    CaresLookup lookup(server->serverAddress());
    // An address given as a name is a query like any other, here outside the zone.
    for (const std::string name : {"example.com", "192.0.2.7"})
        EXPECT_EQ(failureOf(lookup, name), "The DNS server " + server->serverAddress() + " refused the query.");
}

TEST_F(CaresLookupWithDnsmasq, FailsAtOnceWhenTheServerIsDown)
{
    CaresLookup lookup(server->serverAddress());
    // The server is stopped after the lookup object exists, so the failure is found on the query
    // itself.
    server->stop();
    const auto start = Clock::now();
    EXPECT_EQ(failureOf(lookup, "alpha.test"),
              "The DNS server " + server->serverAddress() + " could not be reached.");
    // A closed server must be reported well inside the default deadline, not after waiting it out.
    EXPECT_LT(since(start), 1000ms);
}

TEST_F(CaresLookupWithDnsmasq, AsksTheNextServerWhenOneGivesNoAnswer)
{
    HostileDnsServer hostile; // refuses alpha.test
    SilentServer silent;
    // One pass uses a server that refuses and one uses a server that stays silent. In both,
    // dnsmasq, listed second, must supply the address.
    for (const std::string& first : {hostile.serverAddress(), silent.serverAddress()}) {
        CaresLookup lookup(first + "," + server->serverAddress(), 1000ms);
        const auto start = Clock::now();
        EXPECT_EQ(hostLookup(lookup, "alpha.test"), "192.0.2.7") << first;
        // With a silent first server, finishing under the 1000 ms deadline shows that the second
        // server was asked before that deadline ran out.
        EXPECT_LT(since(start), 1000ms) << first;
    }
    // A definite answer from the first server is the answer.
    CaresLookup lookup(server->serverAddress() + "," + hostile.serverAddress());
    // NXDOMAIN from dnsmasq, listed first, is a definite answer, so the lookup ends with "".
    EXPECT_EQ(hostLookup(lookup, "nosuch.test"), "");
}

} // namespace
} // namespace korv
