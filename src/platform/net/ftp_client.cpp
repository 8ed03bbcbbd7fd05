/*
 * Runs an FTP session over at most one FtpControlConnection. FtpLogOn builds a fresh connection
 * and keeps it only after a positive reply. FtpChangeDir needs that connection, and FtpLogOff
 * gives it up.
 */
#include "platform/net/ftp_client.h"

#include <utility>

namespace korv {

namespace {

// Only 2xx completion replies count as success.
bool positive(const FtpReply& reply) { return reply.code >= 200 && reply.code < 300; }

// Error texts carry just the reply code, never the command, so the password sent with PASS cannot
// end up in one.
std::string withCode(const std::string& text, const FtpReply& reply)
{
    return text + " (" + std::to_string(reply.code) + ")";
}

} // namespace

FtpClient::FtpClient(FtpAccount account, std::chrono::milliseconds stepTimeout)
    : account_(std::move(account))
    , stepTimeout_(stepTimeout)
{
}

void FtpClient::FtpLogOn()
{
    // The old connection goes before the new one is made, so a failure below leaves none.
    connection_.reset();
    auto connection = std::make_unique<FtpControlConnection>(account_.host, account_.port, stepTimeout_);
    FtpReply reply = connection->command("USER " + account_.user);
    // 331 asks for a password; any other reply to USER is judged as it stands, so a 230 logs on
    // without PASS.
    if (reply.code == 331)
        reply = connection->command("PASS " + account_.password);
    if (!positive(reply))
        throw FtpError(withCode("Log-on refused", reply));
    connection_ = std::move(connection);
}

void FtpClient::FtpChangeDir(const std::string& directory)
{
    if (!connection_)
        throw FtpError("Not logged on");
    const FtpReply reply = connection_->command("CWD " + directory);
    if (!positive(reply))
        throw FtpError(withCode("Cannot change to " + directory, reply));
}

void FtpClient::FtpLogOff()
{
    // Closed when this ends, whether or not the server answers QUIT.
    const std::unique_ptr<FtpControlConnection> connection = std::move(connection_);
    if (connection)
        connection->command("QUIT");
}

} // namespace korv
