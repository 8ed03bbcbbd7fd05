#pragma once
#include "child_process.h"
#include "temp_dir.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korv::test {

// A real DNS server (dnsmasq) on 127.0.0.1 and a free port, authoritative
// for names under .test only: an unknown .test name gives NXDOMAIN, a name
// outside .test gives REFUSED. It runs until stop() or the object goes.
class DnsmasqServer {
public:
    struct Zone {
        std::vector<std::pair<std::string, std::string>> hosts;  // name, address
        std::vector<std::pair<std::string, std::string>> cnames; // alias, target
    };
    // alpha.test 192.0.2.7, beta.test 10.0.0.2, www.test an alias of
    // alpha.test, v6only.test with only 2001:db8::1.
    static Zone defaultZone();

    // True when the dnsmasq program is installed.
    static bool available();

    explicit DnsmasqServer(const Zone& zone = defaultZone());
    ~DnsmasqServer();
    DnsmasqServer(const DnsmasqServer&) = delete;
    DnsmasqServer& operator=(const DnsmasqServer&) = delete;

    int port() const { return port_; }
    // The server as a c-ares server list entry: "127.0.0.1:PORT".
    std::string serverAddress() const;
    // Takes the server down; its port then has no listener.
    void stop();

private:
    bool startOn(int port, const Zone& zone);

    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

} // namespace korv::test
