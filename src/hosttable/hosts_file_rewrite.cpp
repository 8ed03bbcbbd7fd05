// Writing the hosts file again whole, so that it is never seen torn: by a
// new file renamed over the old one, or, where that cannot be, in place after
// the room for the new content has been reserved.
#include "hosttable/hosts_file.h"

#include "hosttable/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {

namespace {

using Runs = std::span<const LineRun>;

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// A temporary file gets a name of this shape only just before it is renamed
// (or all along, on file systems without unnamed files).
constexpr std::string_view kTempPrefix = ".hosts.korvalind-";

std::size_t contentSize(Runs runs)
{
    std::size_t size = 0;
    for (const LineRun& run : runs)
        for (const std::string_view line : run.lines)
            size += line.size() + 2;
    return size;
}

int writeAt(int fd, const char* data, std::size_t size, off_t offset)
{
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

// Writes the content front to back in chunks of about a megabyte, starting
// each on its way to the disk as soon as it is written, so the closing fsync
// has little left to wait for.
class ChunkWriter {
public:
    explicit ChunkWriter(int fd)
        : fd_(fd)
    {
        buffer_.reserve(kChunkBytes);
    }

    // Short pieces are gathered in a chunk; long ones go straight from where they lie.
    int add(std::string_view bytes)
    {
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
        if (buffer_.size() + bytes.size() > kChunkBytes)
            if (const int error = flush())
                return error;
        buffer_ += bytes;
        return 0;
    }

    int flush()
    {
        const int error = put(buffer_.data(), buffer_.size());
        buffer_.clear();
        return error;
    }

private:
    static constexpr std::size_t kDirectBytes = std::size_t{64} << 10;

    int put(const char* data, std::size_t size)
    {
        if (size == 0)
            return 0;
        if (const int error = writeAt(fd_, data, size, offset_))
            return error;
        ::sync_file_range(fd_, offset_, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
        offset_ += static_cast<off_t>(size);
        return 0;
    }

    int fd_;
    off_t offset_ = 0;
    std::string buffer_;
};

// The block of text that holds the line, if any of the run's does.
const TextRange* blockHolding(const LineRun& run, std::string_view line)
{
    if (line.empty())
        return nullptr;
    for (const TextRange& block : run.texts)
        if (block.holds(line.data(), line.data() + line.size()))
            return &block;
    return nullptr;
}

// Writes every line with CR LF from the start of the file. Lines that stand
// in one block of text one after another with CR LF between them, as those
// of a file read in that form do, are written as one piece. Only bytes of
// the lines and of their blocks are read.
int writeLines(int fd, Runs runs)
{
    ChunkWriter out(fd);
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
            if (!pieceBlock || !pieceBlock->holds(pieceStart, pieceEnd))
                pieceBlock = blockHolding(run, line);
            inPiece = true;
        }
    }
    if (inPiece)
        if (const int error = endPiece())
            return error;
    return out.flush();
}

// Overwrites the file from its start. The room is reserved before the first
// byte changes, so a full disk or a size limit fails with the old bytes in
// place; a later failure puts the old bytes back as well as it can.
FileOutcome overwrite(int fd, Runs runs, std::size_t size)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return systemFailure(errno);
    ByteBlock old;
    std::size_t oldSize = 0;
    if (const int error = readWholeFile(fd, static_cast<std::size_t>(info.st_size), old, oldSize))
        return systemFailure(error);
    if (size > 0)
        if (const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size)))
            return systemFailure(error);
    int error = writeLines(fd, runs);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        if (writeAt(fd, old.data(), oldSize, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0)
            ::fsync(fd);
        return systemFailure(error);
    }
    return {};
}

FileOutcome writeInPlace(const std::string& target, Runs runs, std::size_t size)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    FileOutcome outcome = overwrite(fd, runs, size);
    if (::close(fd) != 0 && outcome.ok)
        outcome = systemFailure(errno);
    return outcome;
}

// A link is followed, so the file it names is replaced and the link stays.
std::string resolvedTarget(const std::string& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return path;
}

// What a process killed in the instant between naming its temporary file and
// renaming it left behind. Callers hold the hosts lock, so none is in use.
void removeStaleTemporaryFiles(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name).starts_with(kTempPrefix))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The new content's file: unnamed while it is written, so that a process
// killed meanwhile leaves nothing behind.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string directory)
        : directory_(std::move(directory))
    {
    }
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int open()
    {
        fd_ = ::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            return 0;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        // A file system without unnamed files.
        name_ = directory_ + "/" + std::string(kTempPrefix) + "XXXXXX";
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ >= 0)
            return 0;
        name_.clear();
        return errno;
    }

    int fd() const { return fd_; }

    // Gives the file a name in its directory, ready for the rename.
    int name()
    {
        if (!name_.empty())
            return 0;
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::string candidate = directory_ + "/" + std::string(kTempPrefix) + std::to_string(random());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = std::move(candidate);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    // Closes the file; its name now belongs to whoever renames it.
    int close()
    {
        const int error = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return error;
    }

    void renamed() { name_.clear(); }
    const std::string& path() const { return name_; }

    void discard()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!name_.empty())
            ::unlink(name_.c_str());
        name_.clear();
    }

private:
    std::string directory_;
    std::string name_; // empty while the file has no name
    int fd_ = -1;
};

// The new file takes the old one's owner and permissions, or, for a new
// file, the permissions the user's umask gives. False when it cannot: a user
// who may create files in the folder must not take over a file of another.
bool takeOwnerAndMode(int fd, const struct stat* old)
{
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    }
    return ::fchown(fd, old->st_uid, old->st_gid) == 0 && ::fchmod(fd, old->st_mode & 07777) == 0;
}

void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileOutcome rewriteHostsFile(const std::string& path, Runs runs)
{
    const std::string target = resolvedTarget(path);
    const std::string directory = folderOf(target);
    const std::size_t size = contentSize(runs);
    struct stat old{};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    removeStaleTemporaryFiles(directory);
    TemporaryFile temp(directory);
    if (const int error = temp.open()) {
        // A folder we may not create files in can hold a file we may write.
        if (existed && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(target, runs, size);
        return systemFailure(error);
    }
    if (!takeOwnerAndMode(temp.fd(), existed ? &old : nullptr)) {
        temp.discard();
        return writeInPlace(target, runs, size);
    }

    int error = writeLines(temp.fd(), runs);
    if (error == 0 && ::fsync(temp.fd()) != 0)
        error = errno;
    if (error == 0)
        error = temp.name();
    if (error == 0)
        error = temp.close();
    if (error != 0)
        return systemFailure(error);

    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        temp.discard();
        // A bind-mounted hosts file (as in containers) cannot be replaced, only rewritten.
        if (renameError == EBUSY || renameError == EXDEV)
            return writeInPlace(target, runs, size);
        return systemFailure(renameError);
    }
    temp.renamed();
    syncDirectory(directory); // makes the rename itself durable
    return {};
}

FileOutcome rewriteHostsFile(const std::string& path, const HostLines& lines)
{
    const LineRun run = lines.run();
    return rewriteHostsFile(path, std::span(&run, 1));
}

} // namespace korv
