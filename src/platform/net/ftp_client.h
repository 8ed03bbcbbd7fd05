#pragma once
// The FTP session as a small client of our own: it keeps the update server's
// host, port, user name and password as its settings and holds at most one
// control connection.
#include "platform/net/ftp_session.h"
#include "platform/net/ftp_control_connection.h"

#include <chrono>
#include <memory>
#include <string>

namespace korv {

struct FtpAccount {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
};

class FtpClient : public FtpSession {
public:
    // How long any one step (finding the server, connecting, one reply) may take.
    static constexpr std::chrono::milliseconds kStepTimeout{10000};

    explicit FtpClient(FtpAccount account, std::chrono::milliseconds stepTimeout = kStepTimeout);

    // Connects and logs on. A connection already open is dropped first; a
    // refused log-on leaves none open.
    void FtpLogOn() override;
    void FtpChangeDir(const std::string& directory) override;
    // Says QUIT and closes the connection, if there is one.
    void FtpLogOff() override;

private:
    FtpAccount account_;
    std::chrono::milliseconds stepTimeout_;
    std::unique_ptr<FtpControlConnection> connection_;
};

} // namespace korv
