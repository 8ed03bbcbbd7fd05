// Replies read from the control connection as RFC 959 lays them out.
#include "platform/net/ftp_session.h"
#include "platform/net/ftp_reply.h"

#include <gtest/gtest.h>

using namespace korv;

namespace {

// Feeds the bytes in chunks of the given size, the last one possibly shorter, and drains every
// complete reply after each chunk, so replies and lines that are split across chunks are
// exercised.
std::vector<FtpReply> readAll(const std::string& bytes, std::size_t chunk)
{
    FtpReplyReader reader;
    std::vector<FtpReply> replies;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        reader.feed(std::string_view(bytes).substr(at, chunk));
        while (auto reply = reader.take())
            replies.push_back(*reply);
    }
    return replies;
}

} // namespace

TEST(FtpReply, ReadsSingleAndMultiLineReplies)
{
    const struct {
        const char* bytes;
        int code;
        std::vector<std::string> lines;
    } cases[] = {
        {"220 Service ready\r\n", 220, {"220 Service ready"}},
        {"221\r\n", 221, {"221"}},
        {"250 ok\n", 250, {"250 ok"}},
        {"230-Welcome\r\n230 Logged in\r\n", 230, {"230-Welcome", "230 Logged in"}},
        // Inner lines may start with digits, another code, or this code and a
        // hyphen; only this code and a blank at the head of a line ends it.
        {"220-first\r\n 220 indented\r\n220-still\r\n123 other\r\n\r\n220 end\r\n",
         220,
         {"220-first", " 220 indented", "220-still", "123 other", "", "220 end"}},
    };
    for (const auto& c : cases) {
        // Every case is fed one byte at a time, three at a time, and whole. Each must give exactly
        // one reply, whose lines carry no line ends; a bare LF ends a line too.
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            const auto replies = readAll(c.bytes, chunk);
            ASSERT_EQ(replies.size(), 1u) << c.bytes << " in chunks of " << chunk;
            EXPECT_EQ(replies[0].code, c.code) << c.bytes;
            EXPECT_EQ(replies[0].lines, c.lines) << c.bytes;
        }
    }
}

TEST(FtpReply, KeepsRepliesApartAndWaitsForTheEndOfALine)
{
    FtpReplyReader reader;
    // The first reply is complete. The second lacks the line end of its last line, so take()
    // yields nothing until "\r\n" arrives.
    reader.feed("331 Password?\r\n230-Hello\r\n230 In");
    EXPECT_EQ(reader.take()->code, 331);
    EXPECT_FALSE(reader.take());
    reader.feed("\r\n");
    EXPECT_EQ(reader.take()->lines.size(), 2u);
}

TEST(FtpReply, RefusesWhatIsNotAnFtpReply)
{
    // No code, a two-digit code, a code followed by neither blank nor hyphen, and a non-FTP
    // banner: feed itself throws on each.
    for (const char* bytes : {"hello\r\n", "22 short\r\n", "220x\r\n", "SSH-2.0-OpenSSH\r\n"}) {
        FtpReplyReader reader;
        EXPECT_THROW(reader.feed(bytes), FtpError) << bytes;
    }
}

TEST(FtpReply, RefusesAReplyThatNeverEnds)
{
    FtpReplyReader lines;
    lines.feed("220-start\r\n");
    const std::string line(1000, 'x');
    // The end line never comes; the reader must throw somewhere within the 100 lines of 1002 bytes
    // fed here.
    EXPECT_THROW(
        for (std::size_t i = 0; i < 100; ++i) lines.feed(line + "\r\n"), FtpError);

    FtpReplyReader oneLine;
    // One line with no line end, four bytes longer than kMaxReplyBytes.
    EXPECT_THROW(oneLine.feed("220 " + std::string(FtpReplyReader::kMaxReplyBytes, 'x')), FtpError);
}

namespace {

// A multi-line reply of `total` bytes, line ends included, whose inner lines
// are empty: `lineEnd` repeated, then bare LFs to make up the size.
std::string emptyLinesReply(const std::string& lineEnd, std::size_t total)
{
    const std::string head = "220-start\r\n";
    const std::string tail = "220 end\r\n";
    std::string reply = head;
    // Adds line ends while one more still leaves room for the tail, then pads with bare LFs to the
    // exact total. For total 31 with "\r\n": head 11 grows to 21 (21+2+9 > 31), and one LF makes
    // 22, plus the 9-byte tail gives 31. total must be at least 20, head plus tail.
    while (reply.size() + lineEnd.size() + tail.size() <= total)
        reply += lineEnd;
    reply.append(total - tail.size() - reply.size(), '\n');
    return reply + tail;
}

} // namespace

TEST(FtpReply, CountsLineEndsTowardsTheLimit)
{
    const std::size_t limit = FtpReplyReader::kMaxReplyBytes;
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        // A reply of exactly kMaxReplyBytes, every line-end byte counted, is accepted; one byte
        // more throws, with both LF and CRLF line ends.
        const std::string longest = emptyLinesReply(lineEnd, limit);
        ASSERT_EQ(longest.size(), limit);
        const auto replies = readAll(longest, 4096);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].lines.back(), "220 end");

        FtpReplyReader reader;
        EXPECT_THROW(reader.feed(emptyLinesReply(lineEnd, limit + 1)), FtpError)
            << "line ends " << lineEnd.size();
    }
}
