#include "hosttable/whole_file.h"

#include "hosttable/parallel_parts.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korv {

namespace {

constexpr std::size_t kMostReadParts = 4;

// Reads the first `expected` bytes of the file from `start` on in parts side
// by side: copying a large file out of the system's cache is bound by memory.
// Returns 0 or the errno value; `length` is what was read in one piece.
int readInParts(int fd, off_t start, std::size_t expected, char* data, std::size_t& length)
{
    std::array<std::size_t, kMostReadParts> got{}, end{};
    std::array<int, kMostReadParts> error{};
    const std::size_t parts = inParallelParts(expected, std::size_t{4} << 20, kMostReadParts,
                                              [&](std::size_t part, std::size_t first, std::size_t last) {
        got[part] = first;
        end[part] = last;
        while (got[part] < last) {
            const ssize_t n = ::pread(fd, data + got[part], last - got[part], start + static_cast<off_t>(got[part]));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error[part] = errno;
            if (n <= 0)
                return;
            got[part] += static_cast<std::size_t>(n);
        }
    });
    // A part cut short (the file shrank meanwhile) ends the piece.
    length = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        if (error[part] != 0)
            return error[part];
        length = got[part];
        if (got[part] < end[part])
            break;
    }
    return 0;
}

} // namespace

int readWholeFile(int fd, std::size_t expected, ByteBlock& bytes, std::size_t& length)
{
    bytes = ByteBlock(expected + 1); // the byte over shows the end without a second block
    length = 0;
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return errno;
    if (const int error = readInParts(fd, start, expected, bytes.data(), length))
        return error;
    if (::lseek(fd, start + static_cast<off_t>(length), SEEK_SET) < 0)
        return errno;
    while (true) {
        if (length == bytes.size()) {
            ByteBlock larger(bytes.size() * 2);
            std::memcpy(larger.data(), bytes.data(), length);
            bytes = std::move(larger);
        }
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        length += static_cast<std::size_t>(n);
    }
}

} // namespace korv
