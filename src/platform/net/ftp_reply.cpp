/*
 * Splits the bytes of an FTP control connection into lines and groups the lines into replies. feed
 * keeps any unended tail in partial_ and passes each ended line to addLine. addLine files a
 * one-line reply straight into complete_, opens a reply on "ddd-", and adds to the open reply
 * until its closing line. take then hands out finished replies, oldest first. The open reply's
 * bytes plus the unended tail may not pass kMaxReplyBytes.
 */
#include "platform/net/ftp_reply.h"

#include "platform/net/ftp_session.h"

#include <cctype>

namespace korv {

namespace {

// The reply code at the head of a line, if it has one: three digits followed
// by a blank, a hyphen or nothing.
std::optional<int> codeOf(const std::string& line, char& mark)
{
    if (line.size() < 3)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return std::nullopt;
    // A line of just three digits counts as if a blank followed, so "220" alone is a one-line
    // reply.
    mark = line.size() > 3 ? line[3] : ' ';
    if (mark != ' ' && mark != '-')
        return std::nullopt;
    return std::stoi(line.substr(0, 3));
}

} // namespace

void FtpReplyReader::feed(std::string_view bytes)
{
    partial_.append(bytes);
    std::size_t start = 0;
    // After the loop, start points at the first byte after the last LF, which is where the unended
    // tail begins.
    for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = partial_.substr(start, end - start);
        // CRLF and bare LF lines read alike, but the byte count keeps both: "230 OK\r\n" gives
        // "230 OK" and 8 bytes.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        addLine(std::move(line), end + 1 - start);
    }
    partial_.erase(0, start);
    // When no reply is open, openBytes_ is 0, so an unended line is capped on its own.
    checkLength(partial_.size());
}

void FtpReplyReader::checkLength(std::size_t moreBytes) const
{
    if (openBytes_ + moreBytes > kMaxReplyBytes)
        throw FtpError("Update server reply too long");
}

void FtpReplyReader::addLine(std::string line, std::size_t bytes)
{
    char mark = ' ';
    const std::optional<int> code = codeOf(line, mark);
    if (open_) {
        // Line ends count too: bare line ends alone must not fill the memory.
        checkLength(bytes);
        openBytes_ += bytes;
        // Inner lines may carry any text, even "211-x"; only the same code followed by a blank,
        // such as "211 End", closes a reply opened with 211.
        const bool last = code == open_->code && mark == ' ';
        open_->lines.push_back(std::move(line));
        if (last) {
            complete_.push_back(std::move(*open_));
            open_.reset();
            openBytes_ = 0;
        }
        return;
    }
    if (!code)
        throw FtpError("Update server is not an FTP server");
    FtpReply reply{*code, {std::move(line)}};
    if (mark == '-') {
        openBytes_ = bytes;
        open_ = std::move(reply);
    } else {
        complete_.push_back(std::move(reply));
    }
}

std::optional<FtpReply> FtpReplyReader::take()
{
    if (complete_.empty())
        return std::nullopt;
    FtpReply reply = std::move(complete_.front());
    complete_.erase(complete_.begin());
    return reply;
}

} // namespace korv
