/*
 * Keeps the new content of a file in a separate recovery copy and reads it back. writeRecoveryCopy
 * streams the target's path and the content after the room kept for a fixed-size head. It then
 * writes the head with both lengths and the CRC-32 at offset 0, and syncs the file and its folder.
 * readRecoveryCopy accepts only a whole, checksummed regular file of the effective user. It
 * removes a copy that fails those checks and returns the content only when the stored path equals
 * the target.
 */
#include "hosttable/recovery_copy.h"

#include "hosttable/hosts_file.h"
#include "hosttable/line_writer.h"
#include "hosttable/whole_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace korv {

namespace {

// The head of a copy: a fixed first line, then the lengths of the target's
// path and of the content, and the CRC-32 of both; the path and the content
// follow.
constexpr char kFirstLine[] = "Korvalind recovery copy 1\n";
// Every field is zero-padded to its width, so the head is 26 + 16 + 24 + 18 = 84 bytes: "target
// %08zx\n" is 16, "content %015zx\n" 24, "checksum %08x\n" 18.
constexpr std::size_t kHeadSize = sizeof kFirstLine - 1 + 16 + 24 + 18;

std::string headOf(std::size_t targetLength, std::size_t contentLength, std::uint32_t checksum)
{
    char head[kHeadSize + 1];
    // The buffer has one byte more for snprintf's terminating NUL, which the returned string
    // leaves out.
    std::snprintf(head, sizeof head, "%starget %08zx\ncontent %015zx\nchecksum %08" PRIx32 "\n", kFirstLine,
                  targetLength, contentLength, checksum);
    return {head, kHeadSize};
}

std::string stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only absolute values count; with neither variable usable the result is empty, and
    // recoveryCopyPath then gives no path.
    if (state && state[0] == '/')
        return std::string(state) + "/korvalind";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/korvalind";
    return {};
}

// Makes the folder and any missing above it; the last one for this user alone.
int makeFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return 0;
    // ENOENT means a folder above is missing; a folder that is its own parent is the root, where
    // the recursion stops.
    if (errno != ENOENT || folder == folderOf(folder))
        return errno;
    if (const int error = makeFolder(folderOf(folder)))
        return error;
    // Tried again once the folders above exist; another process making it meanwhile gives EEXIST,
    // which counts as success.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

int syncFolder(const std::string& folder)
{
    // Syncing the folder makes its entries, such as a new or removed name, durable.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int writeCopy(int fd, const std::string& target, std::span<const LineRun> runs)
{
    // Writing starts past the room kept for the head; the writer's checksum covers the path and
    // the content, the same bytes readRecoveryCopy checks.
    ChunkWriter out(fd, kHeadSize, true);
    if (const int error = out.add(target))
        return error;
    if (const int error = writeLines(out, runs))
        return error;
    const std::string head = headOf(target.size(), contentSize(runs), out.checksum());
    // The head goes in last, so a copy cut short before here has no valid head at offset 0 and is
    // turned away on reading.
    if (const int error = writeAt(fd, head.data(), head.size(), 0))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

std::uint32_t checksumOf(std::string_view bytes)
{
    return static_cast<std::uint32_t>(::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Reads the numbers of a head; false when it is not one.
bool readHead(std::string_view head, std::size_t& targetLength, std::size_t& contentLength, std::uint32_t& checksum)
{
    if (head.size() < kHeadSize || !head.starts_with(kFirstLine))
        return false;
    // Copied into a string so sscanf gets a NUL-terminated text no longer than the head.
    const std::string text(head.substr(0, kHeadSize));
    return std::sscanf(text.c_str() + sizeof kFirstLine - 1, "target %8zx\ncontent %15zx\nchecksum %8" SCNx32 "\n",
                       &targetLength, &contentLength, &checksum)
           == 3;
}

} // namespace

std::string recoveryCopyPath(const std::string& target, CopyPlace place)
{
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole target becomes the
    // name.
    const std::string name = target.substr(target.rfind('/') + 1);
    if (place == CopyPlace::BesideTheFile)
        return folderOf(target) + "/." + name + ".korvalind.recovery";
    const std::string folder = stateFolder();
    if (folder.empty())
        return {};
    char hash[9];
    // The CRC-32 of the whole path keeps apart same-named files in different folders, such as two
    // files called hosts.
    std::snprintf(hash, sizeof hash, "%08" PRIx32, checksumOf(target));
    return folder + "/" + name + "-" + hash + ".recovery";
}

int writeRecoveryCopy(const std::string& copy, const std::string& target, std::span<const LineRun> runs)
{
    const std::string folder = folderOf(copy);
    if (const int error = makeFolder(folder))
        return error;
    // O_NOFOLLOW refuses a symbolic link at the copy's path; O_TRUNC drops any older copy there.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = writeCopy(fd, target, runs);
    // A failed close is reported only when the writing itself succeeded.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = syncFolder(folder); // the copy's name must be on the disk before the file changes
    // On any failure the partial copy is unlinked.
    if (error != 0)
        ::unlink(copy.c_str());
    return error;
}

void removeRecoveryCopy(const std::string& copy)
{
    ::unlink(copy.c_str());
    syncFolder(folderOf(copy)); // a copy that came back after a crash would undo later changes
}

std::optional<RecoveryContent> readRecoveryCopy(const std::string& copy, const std::string& target)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then turns away.
    const int fd = ::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info{};
    RecoveryContent content;
    std::size_t length = 0;
    const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    const bool read = ours && readWholeFile(fd, static_cast<std::size_t>(info.st_size), content.bytes, length) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;

    const std::string_view bytes(content.bytes.data(), length);
    std::size_t targetLength = 0, contentLength = 0;
    std::uint32_t checksum = 0;
    const bool whole = readHead(bytes, targetLength, contentLength, checksum)
                       && bytes.size() - kHeadSize == targetLength + contentLength
                       && checksumOf(bytes.substr(kHeadSize)) == checksum;
    if (!whole) {
        removeRecoveryCopy(copy); // cut short before the file was touched
        return std::nullopt;
    }
    // A whole copy that belongs to another target is left in place.
    if (bytes.substr(kHeadSize, targetLength) != target)
        return std::nullopt;
    // The content is used where it lies in the block, just after the stored path.
    content.offset = kHeadSize + targetLength;
    content.length = contentLength;
    return content;
}

} // namespace korv
