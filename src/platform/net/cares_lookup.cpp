#include "platform/net/cares_lookup.h"

#include "platform/net/dns_reply.h"
#include "platform/net/dns_server_list.h"
#include "platform/net/resolver_servers.h"

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace korv {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Destroying a channel that still holds the query calls the query's
// callback, so the outcome must outlive the channel.
struct Outcome {
    std::string name;
    bool done = false;
    int status = ARES_SUCCESS;
    DnsReplyReading reading;
};

struct ChannelDeleter {
    void operator()(std::remove_pointer_t<ares_channel>* channel) const { ares_destroy(channel); }
};
using Channel = std::unique_ptr<std::remove_pointer_t<ares_channel>, ChannelDeleter>;

void initLibraryOnce()
{
    static std::once_flag once;
    static int status = ARES_SUCCESS;
    std::call_once(once, [] { status = ares_library_init(ARES_LIB_INIT_ALL); });
    if (status != ARES_SUCCESS)
        throw LookupError(std::string("The DNS resolver could not be started: ") + ares_strerror(status) + ".");
}

void onReply(void* arg, int status, int /*timeouts*/, unsigned char* reply, int length)
{
    auto* outcome = static_cast<Outcome*>(arg);
    outcome->done = true;
    outcome->status = status;
    if (status == ARES_SUCCESS)
        outcome->reading = readAReply(reply, length, outcome->name);
}

// A channel whose queries give up after `budget`. Replies of every kind
// reach the callback, so each server's answer is judged here.
Channel openChannel(milliseconds budget)
{
    initLibraryOnce();

    // Two tries, the second waiting twice as long as the first, fill the
    // budget. The channel is given its one server later; nothing else in the
    // system's resolver configuration bears on one A query, so none is read.
    char dnsOnly[] = "b";
    char noConfiguration[] = "/dev/null";
    ares_options options{};
    options.flags = ARES_FLAG_NOSEARCH | ARES_FLAG_NOCHECKRESP;
    options.timeout = static_cast<int>(std::max<milliseconds::rep>(budget.count() / 3, 1));
    options.tries = 2;
    options.lookups = dnsOnly;
    options.resolvconf_path = noConfiguration;
    const int mask = ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_LOOKUPS | ARES_OPT_RESOLVCONF;

    ares_channel raw = nullptr;
    const int status = ares_init_options(&raw, &options, mask);
    Channel channel(raw);
    if (status != ARES_SUCCESS)
        throw LookupError(std::string("The DNS resolver could not be started: ") + ares_strerror(status) + ".");
    return channel;
}

std::vector<DnsServer> serversToAsk(const std::string& configured, const ResolverFiles& files)
{
    std::vector<DnsServer> servers;
    try {
        servers = parseDnsServerList(configured);
    } catch (const BadDnsServerEntry& error) {
        throw LookupError(std::string("The DNS server list holds ") + error.what() + ".");
    }
    return servers.empty() ? systemDnsServers(files) : servers;
}

void useOnly(ares_channel channel, const DnsServer& server)
{
    ares_addr_port_node node{};
    node.family = server.family;
    inet_pton(server.family, server.address.c_str(), &node.addr);
    node.udp_port = server.port;
    node.tcp_port = server.port;
    const int status = ares_set_servers_ports(channel, &node);
    if (status != ARES_SUCCESS)
        throw LookupError("The DNS server " + server.text() + " cannot be used: " + ares_strerror(status) + ".");
}

// Runs the channel until the query has been answered or the deadline has
// passed; a passed deadline cancels the query, which answers it with
// ARES_ECANCELLED.
void runUntilDone(ares_channel channel, const Outcome& outcome, Clock::time_point end)
{
    while (!outcome.done) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
        if (left.count() <= 0) {
            ares_cancel(channel);
            return;
        }
        // poll, not select: a socket numbered past FD_SETSIZE must not break a lookup.
        ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
        const int bits = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
        std::vector<pollfd> waitOn;
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(bits, i))
                events |= POLLIN;
            if (ARES_GETSOCK_WRITABLE(bits, i))
                events |= POLLOUT;
            if (events != 0)
                waitOn.push_back({sockets[i], events, 0});
        }
        timeval most{static_cast<time_t>(left.count() / 1000000),
                     static_cast<suseconds_t>(left.count() % 1000000)};
        timeval wait{};
        const timeval* waitFor = ares_timeout(channel, &most, &wait);
        const int waitMs = static_cast<int>(waitFor->tv_sec * 1000 + (waitFor->tv_usec + 999) / 1000);
        if (::poll(waitOn.data(), waitOn.size(), waitMs) < 0 && errno != EINTR)
            throw LookupError(std::string("Waiting for the DNS reply failed: ") + std::strerror(errno) + ".");
        bool handled = false;
        for (const pollfd& entry : waitOn) {
            if (entry.revents == 0)
                continue;
            const bool in = entry.revents & (POLLIN | POLLERR | POLLHUP);
            const bool out = entry.revents & POLLOUT;
            ares_process_fd(channel, in ? entry.fd : ARES_SOCKET_BAD, out ? entry.fd : ARES_SOCKET_BAD);
            handled = true;
        }
        if (!handled) // time-outs and retries
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
    }
}

// One A query for the name to the one server, within `budget`.
Outcome ask(const std::string& name, const DnsServer& server, milliseconds budget)
{
    Outcome outcome;
    outcome.name = name;
    Channel channel = openChannel(budget);
    useOnly(channel.get(), server);
    unsigned char* query = nullptr;
    int queryLength = 0;
    const int status = ares_create_query(name.c_str(), C_IN, T_A, 0, 1, &query, &queryLength, 0);
    if (status != ARES_SUCCESS)
        throw LookupError(std::string("The DNS query could not be made: ") + ares_strerror(status) + ".");
    ares_send(channel.get(), query, queryLength, onReply, &outcome);
    ares_free_string(query);
    runUntilDone(channel.get(), outcome, Clock::now() + budget);
    channel.reset();
    return outcome;
}

bool isDefinite(const Outcome& outcome)
{
    return outcome.status == ARES_SUCCESS
        && (outcome.reading.kind == DnsReplyKind::Address || outcome.reading.kind == DnsReplyKind::NoAddress);
}

bool timedOut(const Outcome& outcome)
{
    return outcome.status == ARES_ETIMEOUT || outcome.status == ARES_ECANCELLED;
}

// Why the server gave no usable answer, as one sentence for the user.
std::string whyNoAnswer(const Outcome& outcome, const DnsServer& server)
{
    const std::string from = server.text();
    switch (outcome.status) {
    case ARES_SUCCESS:
        break;
    case ARES_ETIMEOUT:
    case ARES_ECANCELLED:
        return "The DNS server " + from + " did not answer in time.";
    case ARES_ECONNREFUSED:
        return "The DNS server " + from + " could not be reached.";
    default:
        return "The DNS query to " + from + " failed: " + ares_strerror(outcome.status) + ".";
    }
    switch (outcome.reading.kind) {
    case DnsReplyKind::FormatError:
        return "The DNS server " + from + " could not read the query (FORMERR).";
    case DnsReplyKind::ServerFailure:
        return "The DNS server " + from + " reported a server failure (SERVFAIL).";
    case DnsReplyKind::NotImplemented:
        return "The DNS server " + from + " does not support the query (NOTIMP).";
    case DnsReplyKind::Refused:
        return "The DNS server " + from + " refused the query.";
    case DnsReplyKind::OtherError:
        return "The DNS server " + from + " answered with error code " + std::to_string(outcome.reading.rcode) + ".";
    case DnsReplyKind::ForeignRecord:
        return "The DNS reply from " + from + " held records for another name.";
    case DnsReplyKind::BadAddressLength:
        return "The DNS reply from " + from + " held an address of the wrong length.";
    case DnsReplyKind::CnameLoop:
        return "The DNS reply from " + from + " held a CNAME loop.";
    case DnsReplyKind::Malformed:
    case DnsReplyKind::Address:
    case DnsReplyKind::NoAddress:
        break;
    }
    return "The DNS reply from " + from + " was malformed.";
}

} // namespace

bool isQueryableHostName(const std::string& name)
{
    std::string_view rest(name);
    if (!rest.empty() && rest.back() == '.')
        rest.remove_suffix(1);
    if (rest.empty() || rest.size() > 253)
        return false;
    // Any other byte would be written into the hosts file, where the system's
    // resolver may read it as the end of the name ("a#b" as "a").
    const auto hostNameByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.';
    };
    if (!std::all_of(rest.begin(), rest.end(), hostNameByte))
        return false;
    while (true) {
        const auto dot = rest.find('.');
        const auto label = rest.substr(0, dot);
        if (label.empty() || label.size() > 63)
            return false;
        if (dot == std::string_view::npos)
            return true;
        rest.remove_prefix(dot + 1);
    }
}

CaresLookup::CaresLookup(std::string servers, milliseconds deadline, ResolverFiles files)
    : CaresLookup([servers = std::move(servers)] { return servers; }, deadline, std::move(files))
{
}

CaresLookup::CaresLookup(std::function<std::string()> servers, milliseconds deadline, ResolverFiles files)
    : servers_(std::move(servers))
    , deadline_(deadline)
    , files_(std::move(files))
{
}

void CaresLookup::LookupName(const std::string& name)
{
    name_ = name;
}

void CaresLookup::LookupFlag(bool /*flag*/) {}

void CaresLookup::LookupMode(std::int16_t /*mode*/) {}

std::string CaresLookup::LookupResult()
{
    // Only host names are looked up: no query is sent for anything else.
    if (!isQueryableHostName(name_))
        return "";

    const auto end = Clock::now() + deadline_;
    const std::vector<DnsServer> servers = serversToAsk(servers_(), files_);

    // The servers in turn, each with an equal share of the time left, until
    // one gives a definite answer.
    std::vector<std::string> reasons;
    bool allTimedOut = true;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const auto share = std::chrono::duration_cast<milliseconds>(end - Clock::now())
                         / static_cast<int>(servers.size() - i);
        const Outcome outcome = ask(name_, servers[i], std::max(share, milliseconds(1)));
        if (isDefinite(outcome))
            return outcome.reading.address;
        reasons.push_back(whyNoAnswer(outcome, servers[i]));
        allTimedOut = allTimedOut && timedOut(outcome);
    }

    std::string why;
    if (allTimedOut) {
        std::string asked;
        for (const DnsServer& server : servers)
            asked += (asked.empty() ? "" : ", ") + server.text();
        why = "No DNS server answered within " + std::to_string(deadline_.count()) + " ms (" + asked + ").";
    } else {
        for (const std::string& reason : reasons)
            why += (why.empty() ? "" : " ") + reason;
    }
    throw LookupError(why);
}

} // namespace korv
