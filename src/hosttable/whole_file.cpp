#include "hosttable/whole_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korv {

int readWholeFile(int fd, std::size_t expected, ByteBlock& bytes, std::size_t& length)
{
    bytes = ByteBlock(expected + 1); // the byte over shows the end without a second block
    length = 0;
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
