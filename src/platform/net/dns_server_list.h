#pragma once
// DNS servers as the program's settings name them: "address" or
// "address:port", comma-separated; an IPv6 address with a port in brackets
// ("[2001:db8::1]:53").
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct DnsServer {
    int family = 0;      // AF_INET or AF_INET6
    std::string address; // without brackets: "192.0.2.1", "2001:db8::1"
    int port = 53;

    // As users write it, port included: "192.0.2.1:53", "[2001:db8::1]:53".
    std::string text() const;
};

// One entry of a server list that names no server. what() is the entry and
// what is wrong with it, to be put after a text that says where it stands:
// "\"1.2.3.4:99999\", whose port is not a number from 1 to 65535".
class BadDnsServerEntry : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One entry, blanks around it ignored. Throws BadDnsServerEntry.
DnsServer parseDnsServer(std::string_view entry);
// The entries in order; empty entries are skipped. Throws BadDnsServerEntry
// for the first bad one.
std::vector<DnsServer> parseDnsServerList(std::string_view list);

} // namespace korv
