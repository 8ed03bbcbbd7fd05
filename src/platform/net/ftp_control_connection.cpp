/*
 * Opens and drives one FTP control connection over TCP. findServer resolves the host on a detached
 * thread, so the wait can have a time-out. connectToAny tries the addresses with non-blocking
 * sockets under one shared deadline, and the constructor then reads the greeting. command sends
 * one line and gathers one reply through FtpReplyReader. Each lookup, connect, send and read gets
 * a fresh deadline of timeout_. Every failure becomes an FtpError with a text fit for the user.
 * The socket is closed by the destructor, or by the constructor when the greeting fails.
 */
#include "platform/net/ftp_control_connection.h"

#include "platform/net/ftp_session.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korv {

namespace {

using Clock = std::chrono::steady_clock;

// The sockaddr is copied in, so it stays valid after freeaddrinfo.
struct Address {
    sockaddr_storage bytes{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

// getaddrinfo cannot be given a time-out, so it runs on a thread of its own
// that we stop waiting for; the shared state outlives whichever side ends last.
struct PendingLookup {
    // Every field is guarded by the mutex, and finished is set last while it is held.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    std::vector<Address> addresses;
};

std::vector<Address> findServer(const std::string& host, int port, std::chrono::milliseconds timeout)
{
    // Both the thread and this function hold the shared state, so a lookup that outlives a
    // time-out still writes into live memory.
    auto lookup = std::make_shared<PendingLookup>();
    try {
        // The host and the port text are captured by value, since the caller's strings may be gone
        // before the thread ends.
        std::thread([lookup, host, service = std::to_string(port)] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* found = nullptr;
            const int status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
            const std::lock_guard lock(lookup->mutex);
            lookup->status = status;
            for (const addrinfo* a = found; a; a = a->ai_next) {
                Address address;
                std::copy_n(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen,
                            reinterpret_cast<char*>(&address.bytes));
                address.length = a->ai_addrlen;
                address.family = a->ai_family;
                lookup->addresses.push_back(address);
            }
            if (found)
                ::freeaddrinfo(found);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        throw FtpError("Update server not found");
    }
    std::unique_lock lock(lookup->mutex);
    // The predicate guards against spurious wake-ups; returning false means the time-out passed
    // first.
    if (!lookup->done.wait_for(lock, timeout, [&] { return lookup->finished; }))
        throw FtpError("Update server not found (time-out)");
    if (lookup->status != 0 || lookup->addresses.empty())
        throw FtpError("Update server not found");
    return lookup->addresses;
}

int millisecondsUntil(Clock::time_point deadline)
{
    // Rounds up, so 0.4 ms left gives 1 rather than a poll that returns at once; a deadline
    // already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for the socket to become ready for `events`; false when the deadline passed.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    while (true) {
        pollfd wait{fd, events, 0};
        const int ready = ::poll(&wait, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        // An interrupted poll is retried with the time left worked out again.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Connects to the first address that takes the connection. Returns the
// socket, or -1 with `timedOut` telling why none did.
int connectToAny(const std::vector<Address>& addresses, Clock::time_point deadline, bool& timedOut)
{
    timedOut = false;
    for (const Address& address : addresses) {
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.bytes), address.length) == 0)
            return fd;
        // Any other connect error moves on to the next address.
        if (errno == EINPROGRESS) {
            if (waitFor(fd, POLLOUT, deadline)) {
                int error = 0;
                socklen_t size = sizeof error;
                // SO_ERROR gives the outcome of the pending connect; a refusal goes on to the next
                // address.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                    return fd;
            } else {
                // The deadline covers all addresses together, so once it has passed none are left
                // to try.
                timedOut = true;
                ::close(fd);
                return -1;
            }
        }
        ::close(fd);
    }
    return -1;
}

} // namespace

FtpControlConnection::FtpControlConnection(const std::string& host, int port,
                                           std::chrono::milliseconds stepTimeout)
    : timeout_(stepTimeout)
{
    if (host.empty())
        throw FtpError("No update server set");
    if (port < 1 || port > 65535)
        throw FtpError("Update server port not valid");
    const std::vector<Address> addresses = findServer(host, port, timeout_);
    bool timedOut = false;
    // The connect deadline starts after the lookup, so that step gets its own full time-out.
    fd_ = connectToAny(addresses, Clock::now() + timeout_, timedOut);
    if (fd_ < 0)
        throw FtpError(timedOut ? "Update server did not answer" : "Update server not reachable");
    try {
        FtpReply greeting = readReply();
        // Each readReply has its own deadline, so a run of 120 replies is not limited in total.
        while (greeting.code == 120)
            greeting = readReply();
        if (greeting.code != 220)
            throw FtpError("Update server refused us (" + std::to_string(greeting.code) + ")");
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

FtpControlConnection::~FtpControlConnection()
{
    ::close(fd_);
}

FtpReply FtpControlConnection::command(const std::string& line)
{
    // An end of line inside an argument would start a second command.
    if (line.find_first_of("\r\n") != std::string::npos)
        throw FtpError("Update server setting not valid");
    sendAll(line + "\r\n");
    return readReply();
}

void FtpControlConnection::sendAll(const std::string& bytes)
{
    // One deadline covers the whole line, however many sends it takes.
    const auto deadline = Clock::now() + timeout_;
    for (std::size_t sent = 0; sent < bytes.size();) {
        if (!waitFor(fd_, POLLOUT, deadline))
            throw FtpError("Update server did not answer");
        // MSG_NOSIGNAL: a closed connection is an error here, not a SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // EAGAIN or EINTR leaves sent unchanged and goes back to waiting.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw FtpError("Connection to update server lost");
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
}

FtpReply FtpControlConnection::readReply()
{
    const auto deadline = Clock::now() + timeout_;
    while (true) {
        // The reader may already hold a reply from bytes received before, since one recv can bring
        // more than one reply, so it is asked before waiting for more data.
        if (std::optional<FtpReply> reply = reader_.take())
            return *reply;
        if (!waitFor(fd_, POLLIN, deadline))
            throw FtpError("Update server did not answer");
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // recv returning 0 means the server closed the connection.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            throw FtpError("Connection to update server lost");
        if (n > 0)
            reader_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

} // namespace korv
