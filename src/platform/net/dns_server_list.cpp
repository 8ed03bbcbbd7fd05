/*
 * Turns a comma-separated server setting into DnsServer values. parseDnsServerList splits the
 * setting at commas and skips blank entries. parseDnsServer trims each entry and works out its
 * family and port from its shape: brackets, several colons, or at most one colon. It then checks
 * the address with inet_pton in that family. Every failure throws BadDnsServerEntry with a text
 * that quotes the entry.
 */
#include "platform/net/dns_server_list.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace korv {

namespace {

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs count as blanks.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void badAddress(std::string_view entry)
{
    throw BadDnsServerEntry('"' + std::string(entry)
                            + "\", which is not an IPv4 or IPv6 address with or without a port");
}

int portOf(std::string_view entry, std::string_view digits)
{
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The end check rejects text after the digits, such as "53x", and a number too big for int
    // comes back as an error; ports outside 1..65535, like 0 or 70000, are refused too.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 1
        || port > 65535)
        throw BadDnsServerEntry('"' + std::string(entry) + "\", whose port is not a number from 1 to 65535");
    return port;
}

bool isAddress(int family, const std::string& address)
{
    // Sixteen bytes hold an IPv6 address, the larger of the two families.
    unsigned char bytes[16];
    return inet_pton(family, address.c_str(), bytes) == 1;
}

} // namespace

std::string DnsServer::text() const
{
    // The brackets keep the port's colon apart from the colons inside an IPv6 address.
    const std::string host = family == AF_INET6 ? '[' + address + ']' : address;
    return host + ':' + std::to_string(port);
}

DnsServer parseDnsServer(std::string_view entry)
{
    entry = trimmed(entry);
    DnsServer server;
    std::optional<std::string_view> port; // absent: the default
    // Bracket form: "[2001:db8::1]:5353" gives address "2001:db8::1" and port 5353. "[::1]x" is
    // refused, and "[::1]:" hands an empty port to portOf, which refuses it.
    if (entry.starts_with('[')) {
        const auto close = entry.find(']');
        if (close == std::string_view::npos)
            badAddress(entry);
        server.family = AF_INET6;
        server.address = entry.substr(1, close - 1);
        const std::string_view rest = entry.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                badAddress(entry);
            port = rest.substr(1);
        }
    } else if (std::count(entry.begin(), entry.end(), ':') > 1) {
        // So "::1:53" is read as one address, not as "::1" with port 53.
        server.family = AF_INET6; // a bare IPv6 address cannot carry a port
        server.address = entry;
    } else {
        // Here the address must be a dotted IPv4 one; a host name like "dns.example" fails the
        // check below.
        server.family = AF_INET;
        const auto colon = entry.find(':');
        server.address = entry.substr(0, colon);
        if (colon != std::string_view::npos)
            port = entry.substr(colon + 1);
    }
    if (!isAddress(server.family, server.address))
        badAddress(entry);
    if (port)
        server.port = portOf(entry, *port);
    return server;
}

std::vector<DnsServer> parseDnsServerList(std::string_view list)
{
    std::vector<DnsServer> servers;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view entry = list.substr(0, comma);
        // "a, ,b" gives two servers, and a trailing comma leaves an empty list that ends the loop.
        if (!trimmed(entry).empty())
            servers.push_back(parseDnsServer(entry));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return servers;
}

} // namespace korv
