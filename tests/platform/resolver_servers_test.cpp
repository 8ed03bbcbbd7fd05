/*
 * Checks how systemDnsServers picks DNS servers from a resolv.conf and from systemd-resolved's
 * upstream list, whose paths it gets in a ResolverFiles. ResolverFixture writes each file into a
 * temporary folder or leaves it missing. textsOf turns the result into address:port strings for
 * comparison. The table test covers the choices, a second test rewrites the files between calls,
 * and the last runs real lookups through CaresLookup against dnsmasq and a refusing server.
 */
#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "hostile_dns_server.h"
#include "platform/net/cares_lookup.h"
#include "platform/net/resolver_servers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korv {
namespace {

using test::DnsmasqServer;
using test::TempDir;
using test::writeBytes;

// Fixture copies of resolv.conf and of systemd-resolved's list, in a
// temporary folder; a file given as nullopt is missing.
class ResolverFixture {
public:
    ResolverFixture(const std::optional<std::string>& resolvConf, const std::optional<std::string>& resolved)
    {
        // Each path is assigned inside the call, so files names both copies even when a file is
        // left missing, and a later write can create it.
        write(files.resolvConf = (dir_.path() / "resolv.conf").string(), resolvConf);
        write(files.resolvedServers = (dir_.path() / "resolved.conf").string(), resolved);
    }
    void write(const std::string& path, const std::optional<std::string>& text)
    {
        // Removing first lets a later write with nullopt turn an existing file into a missing one.
        std::filesystem::remove(path);
        if (text)
            writeBytes(path, *text);
    }
    ResolverFiles files;

private:
    TempDir dir_;
};

std::vector<std::string> textsOf(const std::vector<DnsServer>& servers)
{
    std::vector<std::string> texts;
    for (const DnsServer& server : servers)
        texts.push_back(server.text());
    return texts;
}

TEST(SystemDnsServers, AsksPastTheResolvedStubWhereItCan)
{
    const std::string stub = "# This is /run/systemd/resolve/stub-resolv.conf\nnameserver 127.0.0.53\n"
                             "options edns0 trust-ad\nsearch .\n";
    const std::string upstream = "# This is /run/systemd/resolve/resolv.conf\nnameserver 192.0.2.9\n"
                                 "nameserver 2001:db8::9\nsearch example\n";
    struct Case {
        std::string what;
        std::optional<std::string> resolvConf;
        std::optional<std::string> resolved;
        std::vector<std::string> servers;
    };
    const std::vector<Case> cases = {
        {"ordinary servers", "nameserver 192.0.2.1\n\tnameserver  192.0.2.2 \n", upstream,
         {"192.0.2.1:53", "192.0.2.2:53"}},
        {"the stub", stub, upstream, {"192.0.2.9:53", "[2001:db8::9]:53"}},
        {"both stub addresses", "nameserver 127.0.0.54\nnameserver 127.0.0.53\n", upstream,
         {"192.0.2.9:53", "[2001:db8::9]:53"}},
        {"the stub and another server", "nameserver 127.0.0.53\nnameserver 192.0.2.1\n", upstream,
         {"127.0.0.53:53", "192.0.2.1:53"}},
        {"the stub, no upstream list", stub, std::nullopt, {"127.0.0.53:53"}},
        {"the stub, an upstream list without servers", stub, "# No DNS servers known.\n", {"127.0.0.53:53"}},
        {"the stub, only unusable upstream servers", stub, "nameserver fe80::1%2\n", {"127.0.0.53:53"}},
        {"comments and other lines", "# nameserver 192.0.2.5\n; nameserver 192.0.2.6\nsearch example\n"
                                     "nameservers 192.0.2.7\nnameserver\nnameserver 192.0.2.3\n",
         upstream, {"192.0.2.3:53"}},
        {"no resolv.conf", std::nullopt, upstream, {"127.0.0.1:53"}},
        {"no servers in resolv.conf", "search example\n", upstream, {"127.0.0.1:53"}},
    };
    // A fresh fixture for each case, so no file from an earlier case is read.
    for (const Case& c : cases) {
        ResolverFixture fixture(c.resolvConf, c.resolved);
        EXPECT_EQ(textsOf(systemDnsServers(fixture.files)), c.servers) << c.what;
    }
}

// One fixture is rewritten between calls. The second call sees the stub with no upstream list and
// keeps it; the third sees the new upstream server.
TEST(SystemDnsServers, ReadsBothFilesAtEveryCall)
{
    ResolverFixture fixture("nameserver 192.0.2.1\n", std::nullopt);
    EXPECT_EQ(textsOf(systemDnsServers(fixture.files)), std::vector<std::string>{"192.0.2.1:53"});
    fixture.write(fixture.files.resolvConf, "nameserver 127.0.0.53\n");
    EXPECT_EQ(textsOf(systemDnsServers(fixture.files)), std::vector<std::string>{"127.0.0.53:53"});
    fixture.write(fixture.files.resolvedServers, "nameserver 192.0.2.9\n");
    EXPECT_EQ(textsOf(systemDnsServers(fixture.files)), std::vector<std::string>{"192.0.2.9:53"});
}

TEST(SystemDnsServers, ALookupWithoutServerSettingsAsksTheServersBehindTheStub)
{
    if (!DnsmasqServer::available())
        GTEST_SKIP() << "dnsmasq is not installed";
    DnsmasqServer dns;
    test::HostileDnsServer refusing;
    // The stub is the only server in resolv.conf, so a query that reaches anything must have gone
    // past it to the refusing server in the upstream list.
    ResolverFixture fixture("nameserver 127.0.0.53\n", "nameserver " + refusing.serverAddress() + "\n");
    // The empty server setting is the case under test: the servers come from the fixture's files.
    CaresLookup lookup("", std::chrono::milliseconds(4000), fixture.files);
    try {
        hostLookup(lookup, "alpha.test");
        ADD_FAILURE() << "the refusing server answered";
    } catch (const LookupError& error) {
        // The message names the refusing server, showing the query skipped 127.0.0.53.
        EXPECT_EQ(error.what(), "The DNS server " + refusing.serverAddress() + " refused the query.");
    }

    // Only the upstream list changes, and the same lookup object then reaches dnsmasq, so the
    // files are read again for each lookup.
    fixture.write(fixture.files.resolvedServers, "nameserver " + dns.serverAddress() + "\n");
    EXPECT_EQ(hostLookup(lookup, "alpha.test"), "192.0.2.7");

    // Servers in the settings are asked instead.
    CaresLookup configured(refusing.serverAddress(), std::chrono::milliseconds(4000), fixture.files);
    EXPECT_THROW(hostLookup(configured, "alpha.test"), LookupError);
}

} // namespace
} // namespace korv
