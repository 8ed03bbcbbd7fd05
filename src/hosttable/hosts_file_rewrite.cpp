// Writing the hosts file again whole, so that it is never seen torn: by a
// new file renamed over the old one, or, where that cannot be, in place.
#include "hosttable/hosts_file.h"

#include "hosttable/in_place_write.h"
#include "hosttable/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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

// A temporary file gets a name of this shape only just before it is renamed
// (or all along, on file systems without unnamed files).
constexpr std::string_view kTempPrefix = ".hosts.korvalind-";

// The user's file-creation mask, read without changing it: setting it
// even for a moment would change it for every thread of the process.
mode_t creationMask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    return 022;
}

// What a process killed in the instant between naming its temporary file and
// renaming it left behind. Callers hold the hosts lock, so none is in use.
void removeStaleTemporaryFiles(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    // Only this user's: in a folder others may write to, theirs are theirs.
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info{};
        if (std::string_view(entry->d_name).starts_with(kTempPrefix)
            && ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == ::geteuid())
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
    if (!old)
        return ::fchmod(fd, 0666 & ~creationMask()) == 0;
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
    const std::string target = hostsFileTarget(path);
    const std::string directory = folderOf(target);
    struct stat old{};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    removeStaleTemporaryFiles(directory);
    TemporaryFile temp(directory);
    if (const int error = temp.open()) {
        // A folder we may not create files in can hold a file we may write.
        if (existed && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(target, runs, CopyPlace::StateFolder);
        return systemFailure(error);
    }
    if (!takeOwnerAndMode(temp.fd(), existed ? &old : nullptr)) {
        temp.discard();
        return writeInPlace(target, runs, CopyPlace::BesideTheFile);
    }

    ChunkWriter out(temp.fd());
    int error = writeLines(out, runs);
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
            return writeInPlace(target, runs, CopyPlace::BesideTheFile);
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
