#pragma once
#include "child_process.h"
#include "temp_dir.h"

#include <memory>
#include <string>

namespace korv::test {

// A DNS server of the tests' own on 127.0.0.1 (hostile_dns_server.py) that
// answers each A query with the reply the name's first label names, most of
// them faulty: "servfail.hostile.test" gets SERVFAIL, "selfcname.hostile.test"
// a CNAME to itself, "silent.hostile.test" nothing, a name it does not know
// REFUSED. It runs until the object goes.
class HostileDnsServer {
public:
    HostileDnsServer();
    // The server as a server list entry: "127.0.0.1:PORT".
    std::string serverAddress() const;

private:
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

} // namespace korv::test
