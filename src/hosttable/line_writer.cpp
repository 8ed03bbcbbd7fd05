/*
 * Writes host lines into an open file by pwrite at explicit offsets, so the file position never
 * moves. ChunkWriter gathers short pieces into a buffer of up to one chunk, sends long pieces
 * straight from their own memory after flushing what it holds, starts writeback of each written
 * range at once, and can chain a CRC-32 over all it wrote. writeLines merges lines that already
 * stand back to back with CR LF in one text block into a single add, so a file read in that form
 * is copied in a few large writes.
 */
#include "hosttable/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace korv {

namespace {

// A buffered chunk is one MiB; a long piece is also cut into writes of at most this size.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// Pieces of 64 KiB or more skip the buffer and are not copied.
constexpr std::size_t kDirectBytes = std::size_t{64} << 10;

// The block of text that holds the line, if any of the run's does.
const TextRange* blockHolding(const LineRun& run, std::string_view line)
{
    // An empty line has no bytes to lie in a block, so it never starts a piece that a later line
    // could join.
    if (line.empty())
        return nullptr;
    for (const TextRange& block : run.texts)
        if (block.holds(line.data(), line.data() + line.size()))
            return &block;
    return nullptr;
}

} // namespace

std::size_t contentSize(std::span<const LineRun> runs)
{
    std::size_t size = 0;
    for (const LineRun& run : runs)
        for (const std::string_view line : run.lines)
            size += line.size() + 2;
    return size;
}

int writeAt(int fd, const char* data, std::size_t size, off_t offset)
{
    // pwrite may write fewer bytes than asked; the loop moves data and offset on by what was
    // written. An EINTR is tried again, and any other error returns its errno.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return 0;
}

ChunkWriter::ChunkWriter(int fd, off_t start, bool keepChecksum)
    : fd_(fd)
    , offset_(start)
    , keepChecksum_(keepChecksum)
{
    // Reserved once, so gathering up to a full chunk never reallocates.
    buffer_.reserve(kChunkBytes);
}

int ChunkWriter::add(std::string_view bytes)
{
    // The buffer is flushed first so bytes reach the file in the order they were added. A 2.5 MiB
    // piece then goes out as puts of 1, 1 and 0.5 MiB.
    if (bytes.size() >= kDirectBytes) {
        if (const int error = flush())
            return error;
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), kChunkBytes);
            if (const int error = put(bytes.data(), size))
                return error;
            bytes.remove_prefix(size);
        }
        return 0;
    }
    // Flushing before an add that would overflow keeps the buffer at most one chunk.
    if (buffer_.size() + bytes.size() > kChunkBytes)
        if (const int error = flush())
            return error;
    buffer_ += bytes;
    return 0;
}

int ChunkWriter::flush()
{
    const int error = put(buffer_.data(), buffer_.size());
    // The buffer is emptied even when the write failed.
    buffer_.clear();
    return error;
}

int ChunkWriter::put(const char* data, std::size_t size)
{
    // An empty write leaves offset and checksum unchanged.
    if (size == 0)
        return 0;
    if (const int error = writeAt(fd_, data, size, offset_))
        return error;
    ::sync_file_range(fd_, offset_, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    // The offset moves on only once the whole range is written.
    offset_ += static_cast<off_t>(size);
    // Chaining crc32_z over each put gives the CRC of all bytes in the order written.
    if (keepChecksum_)
        checksum_ = static_cast<std::uint32_t>(::crc32_z(checksum_, reinterpret_cast<const Bytef*>(data), size));
    return 0;
}

int writeLines(ChunkWriter& out, std::span<const LineRun> runs)
{
    // The pending piece: a range of text not yet handed to `out`.
    const char* pieceStart = nullptr;
    const char* pieceEnd = nullptr;
    const TextRange* pieceBlock = nullptr; // the block the piece lies in, if any
    bool inPiece = false;
    const auto endPiece = [&] {
        if (const int error = out.add({pieceStart, static_cast<std::size_t>(pieceEnd - pieceStart)}))
            return error;
        return out.add("\r\n");
    };
    for (const LineRun& run : runs) {
        for (const std::string_view line : run.lines) {
            // The two bytes between lie inside the piece's block when the line does.
            if (inPiece && pieceBlock && pieceBlock->holds(line.data(), line.data() + line.size())
                && line.data() - pieceEnd == 2 && pieceEnd[0] == '\r' && pieceEnd[1] == '\n') {
                pieceEnd = line.data() + line.size();
                continue;
            }
            if (inPiece)
                if (const int error = endPiece())
                    return error;
            pieceStart = line.data();
            pieceEnd = line.data() + line.size();
            // The last block is reused while it still holds the new line; otherwise the run's
            // blocks are searched, and null means the line cannot be joined.
            if (!pieceBlock || !pieceBlock->holds(pieceStart, pieceEnd))
                pieceBlock = blockHolding(run, line);
            inPiece = true;
        }
    }
    // The last piece is still pending after the loop.
    if (inPiece)
        if (const int error = endPiece())
            return error;
    return out.flush();
}

} // namespace korv
