#pragma once
// One FTP control connection over TCP, with plain sockets and poll. Every
// step (finding the server, connecting, each reply) has its own time-out;
// a failure raises FtpError.
#include "platform/net/ftp_reply.h"

#include <chrono>
#include <string>

namespace korv {

class FtpControlConnection {
public:
    // Finds the server, connects and reads its greeting (a 220 reply after
    // any 120 "ready in a moment").
    FtpControlConnection(const std::string& host, int port, std::chrono::milliseconds stepTimeout);
    ~FtpControlConnection();
    FtpControlConnection(const FtpControlConnection&) = delete;
    FtpControlConnection& operator=(const FtpControlConnection&) = delete;

    // Sends one command line and returns the server's reply to it.
    FtpReply command(const std::string& line);

private:
    void sendAll(const std::string& bytes);
    FtpReply readReply();

    int fd_ = -1;
    std::chrono::milliseconds timeout_;
    FtpReplyReader reader_;
};

} // namespace korv
