#pragma once
// HostLookup backed by a DNS A-record query through c-ares. It asks DNS only,
// never the hosts file, so the entries this program writes cannot answer its
// own lookups. The servers are asked in turn until one gives a definite
// answer; a reply that is not plainly an answer for the name counts as none.
#include "platform/net/host_lookup.h"
#include "platform/net/resolver_servers.h"

#include <chrono>
#include <functional>
#include <string>

namespace korv {

class CaresLookup : public HostLookup {
public:
    // servers: a list as parseDnsServerList reads it; empty means the
    // servers systemDnsServers finds in `files`. deadline bounds one whole lookup.
    explicit CaresLookup(std::string servers,
                         std::chrono::milliseconds deadline = std::chrono::milliseconds(4000),
                         ResolverFiles files = {});
    // The servers asked anew for every lookup, so a changed setting counts at once.
    explicit CaresLookup(std::function<std::string()> servers,
                         std::chrono::milliseconds deadline = std::chrono::milliseconds(4000),
                         ResolverFiles files = {});

    void LookupName(const std::string& name) override;
    void LookupFlag(bool flag) override;
    void LookupMode(std::int16_t mode) override;
    std::string LookupResult() override;

private:
    std::function<std::string()> servers_;
    std::chrono::milliseconds deadline_;
    ResolverFiles files_;
    std::string name_;
};

// True when the name is a host name DNS can carry as a query: only letters,
// digits, '-', '_' and '.', labels and length within DNS limits.
bool isQueryableHostName(const std::string& name);

} // namespace korv
