/*
 * Tests reading DNS server entries and lists. parseDnsServer takes one IPv4 or IPv6 address with
 * an optional port, trims surrounding spaces and uses port 53 when none is given. text() writes
 * the entry back as address:port, with IPv6 in brackets. parseDnsServerList keeps the entries in
 * order, skips empty ones and throws BadDnsServerEntry at the first bad entry, naming it.
 */
#include "platform/net/dns_server_list.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

namespace korv {
namespace {

TEST(DnsServerList, ReadsAddressesWithAndWithoutPorts)
{
    struct Case {
        std::string entry;
        int family;
        std::string address;
        int port;
    };
    // A bare IPv6 address such as "::1" is read whole, so its colons are not taken for a port
    // separator. A port after IPv6 needs brackets.
    const std::vector<Case> cases = {
        {"192.0.2.1", AF_INET, "192.0.2.1", 53},
        {"127.0.0.1:5353", AF_INET, "127.0.0.1", 5353},
        {" 10.0.0.1:1 ", AF_INET, "10.0.0.1", 1},
        {"10.0.0.1:65535", AF_INET, "10.0.0.1", 65535},
        {"::1", AF_INET6, "::1", 53},
        {"2001:db8::1", AF_INET6, "2001:db8::1", 53},
        {"[::1]", AF_INET6, "::1", 53},
        {"[2001:db8::1]:5353", AF_INET6, "2001:db8::1", 5353},
    };
    for (const auto& [entry, family, address, port] : cases) {
        const DnsServer server = parseDnsServer(entry);
        EXPECT_EQ(server.family, family) << entry;
        EXPECT_EQ(server.address, address) << entry;
        EXPECT_EQ(server.port, port) << entry;
    }
    EXPECT_EQ(parseDnsServer("127.0.0.1").text(), "127.0.0.1:53");
    EXPECT_EQ(parseDnsServer("::1").text(), "[::1]:53");
}

TEST(DnsServerList, NamesTheBadEntryAndWhatIsWrong)
{
    const std::string badAddress = "which is not an IPv4 or IPv6 address with or without a port";
    const std::string badPort = "whose port is not a number from 1 to 65535";
    // Ports must be plain digits from 1 to 65535. Host names are not resolved. Brackets may only
    // hold IPv6, and a zone suffix such as "%eth0" is refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"127.0.0.1:99999", badPort},
        {"127.0.0.1:0", badPort},
        {"127.0.0.1:", badPort},
        {"127.0.0.1:-53", badPort},
        {"127.0.0.1:+53", badPort},
        {"127.0.0.1:53x", badPort},
        {"[::1]:70000", badPort},
        {"[::1]:", badPort},
        {"localhost", badAddress},
        {"dns.example:53", badAddress},
        {"256.0.0.1", badAddress},
        {"1.2.3", badAddress},
        {"1.2.3.4:53:53", badAddress},
        {"[::1", badAddress},
        {"[::1]53", badAddress},
        {"[127.0.0.1]:53", badAddress},
        {"fe80::1%eth0", badAddress},
        {"::1:::", badAddress},
    };
    for (const auto& [entry, why] : cases) {
        try {
            parseDnsServer(entry);
            // Reached only when the bad entry did not throw.
            ADD_FAILURE() << entry << " was taken";
        } catch (const BadDnsServerEntry& error) {
            // The message is the quoted entry as given, a comma, and then the reason.
            EXPECT_EQ(error.what(), '"' + entry + "\", " + why);
        }
    }
}

TEST(DnsServerList, ReadsAListInOrderAndStopsAtTheFirstBadEntry)
{
    // The empty entry between commas and the empty entry after the trailing comma are skipped, and
    // the spaces around entries are trimmed.
    const auto servers = parseDnsServerList("127.0.0.1:5353, [::1]:53,,192.0.2.1 ,");
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0].text(), "127.0.0.1:5353");
    EXPECT_EQ(servers[1].text(), "[::1]:53");
    EXPECT_EQ(servers[2].text(), "192.0.2.1:53");
    // A list of only spaces gives no servers and no error.
    EXPECT_TRUE(parseDnsServerList(" ").empty());

    try {
        parseDnsServerList("127.0.0.1, 1.2.3.4:99999, nonsense");
        ADD_FAILURE() << "the list was taken";
    } catch (const BadDnsServerEntry& error) {
        // rfind(..., 0) == 0 checks that the message starts with the quoted port entry. The error
        // names the second entry, not "nonsense".
        EXPECT_EQ(std::string(error.what()).rfind("\"1.2.3.4:99999\"", 0), 0u) << error.what();
    }
}

} // namespace
} // namespace korv
