#pragma once
// Writing host lines into an open file, each with CR LF, front to back in
// chunks of about a megabyte: the rewrite of the hosts file and the recovery
// copy kept while it is overwritten in place share it.
#include "hosttable/host_lines.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace korv {

// The bytes the lines take with their line ends.
std::size_t contentSize(std::span<const LineRun> runs);

// Writes all of `data` at `offset`. Returns 0 or the errno value.
int writeAt(int fd, const char* data, std::size_t size, off_t offset);

// Writes bytes one after the other from `start` on, starting each chunk on
// its way to the disk as soon as it is written, so the closing fsync has
// little left to wait for. Where asked, keeps the CRC-32 of what it wrote.
class ChunkWriter {
public:
    explicit ChunkWriter(int fd, off_t start = 0, bool keepChecksum = false);

    // Short pieces are gathered in a chunk; long ones go straight from where they lie.
    int add(std::string_view bytes);
    int flush();
    std::uint32_t checksum() const { return checksum_; }

private:
    int put(const char* data, std::size_t size);

    int fd_;
    off_t offset_;
    std::string buffer_;
    bool keepChecksum_;
    std::uint32_t checksum_ = 0;
};

// Writes every line with CR LF through `out`, then flushes it. Lines that
// stand in one block of text one after another with CR LF between them, as
// those of a file read in that form do, are written as one piece. Only the
// bytes of the lines and of their blocks are read. Returns 0 or the errno value.
int writeLines(ChunkWriter& out, std::span<const LineRun> runs);

} // namespace korv
