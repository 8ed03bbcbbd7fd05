#pragma once
// The DNS servers to ask when the settings name none: those of the system's
// resolver configuration, except systemd-resolved's local stub, which would
// answer from the hosts file this program writes.
#include "platform/net/dns_server_list.h"

#include <string>
#include <vector>

namespace korv {

struct ResolverFiles {
    std::string resolvConf = "/etc/resolv.conf";
    // Where systemd-resolved lists the servers it asks.
    std::string resolvedServers = "/run/systemd/resolve/resolv.conf";
};

// The servers of resolvConf. Where it names only the stub (127.0.0.53 or
// 127.0.0.54), the servers of resolvedServers instead, or the stub after all
// when that file is missing or names none. 127.0.0.1:53 when resolvConf names
// none. Both files are read at every call.
std::vector<DnsServer> systemDnsServers(const ResolverFiles& files = {});

} // namespace korv
