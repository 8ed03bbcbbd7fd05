/*
 * Starts the hostile DNS script under python3 and learns its port from the first line it logs. The
 * constructor waits up to 10 s for a full line or for the script to end. It then requires the line
 * to start with "listening on ", and throws with the log otherwise.
 */
#include "hostile_dns_server.h"

#include "file_bytes.h"

#include <filesystem>
#include <stdexcept>

namespace korv::test {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kListening = "listening on ";

} // namespace

HostileDnsServer::HostileDnsServer()
{
    const auto log = dir_.path() / "server.log";
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{kPython, KORV_HOSTILE_DNS_SCRIPT},
                                             Environment{}, log.string());
    // It binds a port the kernel picks, so no other server can hold it.
    const auto said = [&] { return std::filesystem::exists(log) ? readBytes(log) : std::string(); };
    waitUntil([&] { return said().find('\n') != std::string::npos || !server_->running(); },
              std::chrono::seconds(10));
    const std::string line = said();
    if (line.rfind(kListening, 0) != 0)
        throw std::runtime_error("the hostile DNS server did not start:\n" + line);
    // stoi reads the digits after the prefix and stops at the newline: "listening on 40123\n"
    // gives 40123.
    port_ = std::stoi(line.substr(std::string(kListening).size()));
}

std::string HostileDnsServer::serverAddress() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

} // namespace korv::test
