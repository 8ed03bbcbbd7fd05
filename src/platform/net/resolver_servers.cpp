#include "platform/net/resolver_servers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korv {

namespace {

// The values of the file's "nameserver" lines, in order; none when it is missing.
std::vector<std::string> nameserversIn(const std::string& path)
{
    std::vector<std::string> values;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string keyword;
        std::string value;
        if (words >> keyword >> value && keyword == "nameserver")
            values.push_back(value);
    }
    return values;
}

// The usable servers among the values; others (a scoped link-local address)
// are left out.
std::vector<DnsServer> serversOf(const std::vector<std::string>& values)
{
    std::vector<DnsServer> servers;
    for (const std::string& value : values) {
        try {
            servers.push_back(parseDnsServer(value));
        } catch (const BadDnsServerEntry&) {
        }
    }
    return servers;
}

bool namesOnlyTheStub(const std::vector<std::string>& values)
{
    return !values.empty() && std::all_of(values.begin(), values.end(), [](const std::string& value) {
        return value == "127.0.0.53" || value == "127.0.0.54";
    });
}

} // namespace

std::vector<DnsServer> systemDnsServers(const ResolverFiles& files)
{
    const std::vector<std::string> named = nameserversIn(files.resolvConf);
    if (namesOnlyTheStub(named)) {
        std::vector<DnsServer> upstream = serversOf(nameserversIn(files.resolvedServers));
        if (!upstream.empty())
            return upstream;
    }
    std::vector<DnsServer> servers = serversOf(named);
    if (servers.empty()) // the resolver's own default
        servers.push_back(parseDnsServer("127.0.0.1"));
    return servers;
}

} // namespace korv
