#pragma once
// Replies on an FTP control connection (RFC 959, 4.2): a line "ddd text", or
// several lines from "ddd-text" up to the first line that starts with the
// same code and a blank.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct FtpReply {
    int code = 0;
    std::vector<std::string> lines; // as sent, without their line ends
};

class FtpReplyReader {
public:
    // A server that never ends its reply must not fill the memory.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    // Takes the bytes as they arrive. Raises FtpError for a reply that is not
    // FTP or too long.
    void feed(std::string_view bytes);
    // The oldest complete reply, if one has arrived.
    std::optional<FtpReply> take();

private:
    // bytes: the line as received, its line end included.
    void addLine(std::string line, std::size_t bytes);
    void checkLength(std::size_t moreBytes) const;

    std::string partial_;               // bytes of a line not yet ended
    std::optional<FtpReply> open_;      // a multi-line reply not yet ended
    std::size_t openBytes_ = 0;         // received bytes of open_, line ends included
    std::vector<FtpReply> complete_;
};

} // namespace korv
