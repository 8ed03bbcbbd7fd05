#include "ftp_test_server.h"

#include "file_bytes.h"
#include "free_port.h"

#include <filesystem>
#include <stdexcept>

namespace korv::test {

namespace {

constexpr const char* kPython = "/usr/bin/python3"; // the Debian one, with pyftpdlib
constexpr int kAttempts = 5; // fresh ports to try when one is taken meanwhile

} // namespace

bool FtpTestServer::available()
{
    return runCommand({kPython, "-c", "import pyftpdlib"}).exitCode == 0;
}

FtpTestServer::FtpTestServer(bool withUpdateDirectory)
{
    const auto home = dir_.path() / "home";
    std::filesystem::create_directories(home);
    if (withUpdateDirectory)
        std::filesystem::create_directory(home / "korvupdate");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        port_ = freeLoopbackPort();
        std::filesystem::remove(dir_.path() / "server.log");
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kPython, KORV_FTP_SERVER_SCRIPT, std::to_string(port_), kUser, kPassword,
                                     home.string()},
            Environment{}, (dir_.path() / "server.log").string());
        // It logs its start once it listens; it ends at once when the port was taken.
        const bool ready = waitUntil(
            [&] { return log().find("starting FTP server") != std::string::npos || !server_->running(); },
            std::chrono::seconds(10));
        if (ready && server_->running())
            return;
    }
    throw std::runtime_error("the FTP test server did not start:\n" + log());
}

void FtpTestServer::stop()
{
    server_->terminate();
}

std::string FtpTestServer::log() const
{
    const auto file = dir_.path() / "server.log";
    return std::filesystem::exists(file) ? readBytes(file) : std::string();
}

} // namespace korv::test
