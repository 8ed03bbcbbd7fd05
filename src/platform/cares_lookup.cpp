/*
 * Resolves one host name to an IPv4 address with c-ares within a fixed deadline. LookupName only
 * stores the name; LookupResult checks it, opens a new channel for each call with the server list
 * that servers_ gives at that moment, sends one A query and drives the channel with poll until the
 * callback fires or the deadline passes. An unqueryable name, an unknown name or a name with no A
 * record gives the empty text; running out of time, a bad server list and any other resolver error
 * raise LookupError naming the host. LookupFlag and LookupMode accept their arguments and do
 * nothing.
 */
#include "platform/cares_lookup.h"

#include <ares.h>
#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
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

// Destroying a channel that still holds the query calls the query's
// callback, so the outcome must outlive the channel.
struct Outcome {
    // Set only by onAnswer; runUntilDone loops until it is true.
    bool done = false;
    int status = ARES_SUCCESS;
    std::string address;
};

struct ChannelDeleter {
    void operator()(std::remove_pointer_t<ares_channel>* channel) const { ares_destroy(channel); }
};
using Channel = std::unique_ptr<std::remove_pointer_t<ares_channel>, ChannelDeleter>;

[[noreturn]] void fail(const std::string& name, const std::string& why)
{
    throw LookupError("DNS lookup of " + name + " failed: " + why);
}

void initLibraryOnce(const std::string& name)
{
    // The library is started once per process and the status of that one attempt is kept, so a
    // failed start fails every later lookup as well.
    static std::once_flag once;
    static int status = ARES_SUCCESS;
    std::call_once(once, [] { status = ares_library_init(ARES_LIB_INIT_ALL); });
    if (status != ARES_SUCCESS)
        fail(name, ares_strerror(status));
}

// Keeps the first address of a successful A reply as dotted text. A reply that parses but holds no
// address becomes ARES_ENODATA, which LookupResult turns into the empty text.
void onAnswer(void* arg, int status, int /*timeouts*/, unsigned char* answer, int length)
{
    auto* outcome = static_cast<Outcome*>(arg);
    outcome->done = true;
    outcome->status = status;
    if (status != ARES_SUCCESS)
        return;
    hostent* host = nullptr;
    // The parse status replaces the query status, so a malformed reply reaches LookupResult as
    // that parse error.
    outcome->status = ares_parse_a_reply(answer, length, &host, nullptr, nullptr);
    if (outcome->status != ARES_SUCCESS)
        return;
    char text[INET_ADDRSTRLEN] = {};
    if (host->h_addr_list[0] && inet_ntop(AF_INET, host->h_addr_list[0], text, sizeof text))
        outcome->address = text;
    else
        outcome->status = ARES_ENODATA;
    ares_free_hostent(host);
}

Channel openChannel(const std::string& name, const std::string& servers,
                    std::chrono::milliseconds deadline)
{
    initLibraryOnce(name);

    // Two tries, the second waiting twice as long as the first, fill the
    // deadline for a single silent server.
    char dnsOnly[] = "b";
    ares_options options{};
    options.flags = ARES_FLAG_NOSEARCH;
    // With a 3000 ms deadline each try waits 1000 ms, then 2000 ms, 3000 ms in all; a deadline
    // under 3 ms still gets 1 ms.
    options.timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(deadline.count() / 3, 1));
    options.tries = 2;
    // "b" limits lookups to DNS, so the answer never comes from the local hosts file.
    options.lookups = dnsOnly;
    const int mask = ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_LOOKUPS;

    ares_channel raw = nullptr;
    int status = ares_init_options(&raw, &options, mask);
    // Owned before the status is checked, so the channel is destroyed when fail throws.
    Channel channel(raw);
    if (status != ARES_SUCCESS)
        fail(name, ares_strerror(status));
    // An empty list leaves the servers c-ares takes from the system configuration.
    if (!servers.empty()) {
        status = ares_set_servers_ports_csv(channel.get(), servers.c_str());
        if (status != ARES_SUCCESS)
            fail(name, "bad DNS server list \"" + servers + "\": " + ares_strerror(status));
    }
    return channel;
}

// Runs the channel until the query has been answered or the deadline has
// passed; a passed deadline cancels the query, which answers it with
// ARES_ECANCELLED.
void runUntilDone(const std::string& name, ares_channel channel, const Outcome& outcome,
                  Clock::time_point end)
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
        // ares_timeout gives the smaller of the time left and its own retry timer.
        timeval most{static_cast<time_t>(left.count() / 1000000),
                     static_cast<suseconds_t>(left.count() % 1000000)};
        timeval wait{};
        const timeval* waitFor = ares_timeout(channel, &most, &wait);
        // Microseconds are rounded up, so 1500 µs waits 2 ms rather than 1 ms, which would wake
        // poll before the timer is due.
        const int waitMs = static_cast<int>(waitFor->tv_sec * 1000 + (waitFor->tv_usec + 999) / 1000);
        // An interrupted poll just goes round the loop again.
        if (::poll(waitOn.data(), waitOn.size(), waitMs) < 0 && errno != EINTR)
            fail(name, std::strerror(errno));
        bool handled = false;
        for (const pollfd& entry : waitOn) {
            if (entry.revents == 0)
                continue;
            // Errors and hang-ups are passed as readable, so c-ares reads the socket and meets the
            // failure itself.
            const bool in = entry.revents & (POLLIN | POLLERR | POLLHUP);
            const bool out = entry.revents & POLLOUT;
            ares_process_fd(channel, in ? entry.fd : ARES_SOCKET_BAD, out ? entry.fd : ARES_SOCKET_BAD);
            handled = true;
        }
        if (!handled) // time-outs and retries
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
    }
}

} // namespace

// A trailing dot is allowed; the rest must be 1 to 253 bytes of labels of 1 to 63 bytes each, so
// "a..b" fails on its empty label.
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

CaresLookup::CaresLookup(std::string servers, std::chrono::milliseconds deadline)
    : CaresLookup([servers = std::move(servers)] { return servers; }, deadline)
{
}

CaresLookup::CaresLookup(std::function<std::string()> servers, std::chrono::milliseconds deadline)
    : servers_(std::move(servers))
    , deadline_(deadline)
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
    // c-ares would send such a name as it is; no DNS answer can name it.
    if (!isQueryableHostName(name_))
        return "";

    // The deadline starts before the channel is opened, so opening it counts against the time.
    const auto end = Clock::now() + deadline_;
    Outcome outcome;
    {
        Channel channel = openChannel(name_, servers_(), deadline_);
        ares_query(channel.get(), name_.c_str(), C_IN, T_A, onAnswer, &outcome);
        runUntilDone(name_, channel.get(), outcome, end);
    }

    // Only the cancel in runUntilDone gives this status here: the deadline passed without an
    // answer.
    if (outcome.status == ARES_ECANCELLED)
        fail(name_, "no answer within " + std::to_string(deadline_.count()) + " ms");
    switch (outcome.status) {
    case ARES_SUCCESS:
        return outcome.address;
    // No such name, no A record or a name the server refuses as malformed count as no answer, not
    // as an error.
    case ARES_ENOTFOUND:
    case ARES_ENODATA:
    case ARES_EBADNAME:
        return "";
    default:
        // fail always throws, so no case falls off the end of the function.
        fail(name_, ares_strerror(outcome.status));
    }
}

} // namespace korv
