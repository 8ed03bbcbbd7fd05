/*
 * Runs dnsmasq as a DNS server on a loopback port and waits until it answers. The constructor
 * picks a port with freeLoopbackPort and calls startOn, which starts dnsmasq with arguments built
 * from the zone and probes it with a DNS query. If another process takes the port between picking
 * and binding, dnsmasq ends, and up to kAttempts fresh ports are tried. A server that runs but
 * does not answer within kStartLimit is stopped and reported with its log. stop and the destructor
 * end the process by dropping server_.
 */
#include "dnsmasq_server.h"

#include "child_process.h"
#include "free_port.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace korv::test {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kAttempts = 5;           // fresh ports to try when one is taken meanwhile
constexpr milliseconds kStartLimit{5000}; // dnsmasq answers after some 40 ms
constexpr milliseconds kProbeEvery{20};

std::vector<std::string> dnsmasqArguments(const std::string& program, int port,
                                          const DnsmasqServer::Zone& zone)
{
    // -k keeps dnsmasq in the foreground, so the ChildProcess tracks the server itself.
    // --log-facility=- sends its log to the captured output. The empty config and the --no-resolv
    // and --no-hosts options leave only the records added here.
    std::vector<std::string> args = {
        program, "-k", "-C", "/dev/null", "--pid-file=", "--no-resolv", "--no-hosts", "--no-poll",
        "--port=" + std::to_string(port), "--listen-address=127.0.0.1", "--bind-interfaces",
        "--local=/test/", "--log-facility=-",
    };
    // As root dnsmasq would otherwise drop to a user that may not exist.
    if (::geteuid() == 0)
        args.push_back("--user=root");
    for (const auto& [name, address] : zone.hosts)
        args.push_back("--host-record=" + name + "," + address);
    for (const auto& [alias, target] : zone.cnames)
        args.push_back("--cname=" + alias + "," + target);
    return args;
}

// Sends a query for "test" A until any reply with its id comes back.
// Returns false once the server process has ended (its port was taken).
bool waitUntilAnswering(ChildProcess& dnsmasq, int port)
{
    // The first two bytes are the query id, which a reply must echo to count.
    const unsigned char query[] = {
        0x4b, 0x56, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // header
        0x04, 't', 'e', 's', 't', 0x00, 0x00, 0x01, 0x00, 0x01,                   // test IN A
    };
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    // Connecting the UDP socket lets send and recv work without an address. It limits what arrives
    // to this server's replies, and turns a refusal from an unbound port into a recv error.
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server);

    // The query is resent every kProbeEvery until kStartLimit. Each round first checks that
    // dnsmasq still runs, so a failed bind returns false at once instead of waiting out the limit.
    const auto end = Clock::now() + kStartLimit;
    while (Clock::now() < end) {
        if (!dnsmasq.running()) {
            ::close(fd);
            return false;
        }
        ::send(fd, query, sizeof query, 0);
        const auto probeEnd = Clock::now() + kProbeEvery;
        for (auto now = Clock::now(); now < probeEnd; now = Clock::now()) {
            pollfd wait{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<milliseconds>(probeEnd - now);
            // The +1 keeps a remainder under 1 ms from becoming a zero timeout; a timeout or poll
            // error just loops until probeEnd.
            if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0)
                continue;
            // An error here is the refusal of a port not yet bound; wait on.
            unsigned char reply[512];
            const auto got = ::recv(fd, reply, sizeof reply, 0);
            // Any reply with the matching id counts, whatever its answer code, because only
            // readiness is checked.
            if (got >= 2 && reply[0] == query[0] && reply[1] == query[1]) {
                ::close(fd);
                // Rechecks the process, so a server that answered and then ended still counts as
                // not started.
                return dnsmasq.running();
            }
        }
    }
    ::close(fd);
    throw std::runtime_error("dnsmasq did not answer on port " + std::to_string(port));
}

std::string readLog(const std::string& file)
{
    std::ifstream in(file);
    // Reads the whole file; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

DnsmasqServer::Zone DnsmasqServer::defaultZone()
{
    return {
        {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.2"}, {"v6only.test", "2001:db8::1"}},
        {{"www.test", "alpha.test"}},
    };
}

bool DnsmasqServer::available()
{
    return !findProgram("dnsmasq").empty();
}

DnsmasqServer::DnsmasqServer(const Zone& zone)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // false means only that dnsmasq ended, most likely on a taken port; a fresh port is then
        // asked for.
        if (startOn(freeLoopbackPort(), zone))
            return;
    }
    throw std::runtime_error("dnsmasq did not start:\n" + readLog((dir_.path() / "dnsmasq.log").string()));
}

DnsmasqServer::~DnsmasqServer()
{
    stop();
}

bool DnsmasqServer::startOn(int port, const Zone& zone)
{
    const std::string program = findProgram("dnsmasq");
    if (program.empty())
        throw std::runtime_error("dnsmasq is not installed");
    const std::string logFile = (dir_.path() / "dnsmasq.log").string();
    // port_ is set before the probe, so serverAddress is already right once startOn returns true.
    server_ = std::make_unique<ChildProcess>(dnsmasqArguments(program, port, zone), Environment{}, logFile);
    port_ = port;
    try {
        if (waitUntilAnswering(*server_, port))
            return true;
    } catch (const std::exception& error) {
        // Stops the unanswering server before rethrowing, and adds its log to the message.
        stop();
        throw std::runtime_error(error.what() + std::string(":\n") + readLog(logFile));
    }
    // The process has already ended here; dropping it lets the next attempt start clean.
    server_.reset();
    return false;
}

std::string DnsmasqServer::serverAddress() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void DnsmasqServer::stop()
{
    // Destroys the ChildProcess, which ends it with SIGTERM; a second call resets an empty pointer
    // and does nothing.
    server_.reset();
}

} // namespace korv::test
