#include "hosttable/hosts_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {

std::string hostsFilePath(const std::string& directory)
{
    return directory + "/hosts";
}

bool readHostsFile(const std::string& path, HostLines& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = std::move(whole).str();

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t cr = bytes.find('\r', pos);
        if (cr == std::string::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return true;
}

namespace {

std::string joinLines(const HostLines& lines)
{
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string content;
    content.reserve(size);
    for (const auto& line : lines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

WriteOutcome failure(int error)
{
    return {false, std::strerror(error)};
}

// Writes all bytes and syncs them to disk; returns 0 or the errno.
int writeAllAndSync(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

WriteOutcome writeInPlace(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(errno);
    const int error = writeAllAndSync(fd, content);
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (error != 0 || closeError != 0)
        return failure(error != 0 ? error : closeError);
    return {};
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

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

WriteOutcome rewriteHostsFile(const std::string& path, const HostLines& lines)
{
    const std::string target = resolvedTarget(path);
    const std::string content = joinLines(lines);

    struct stat old{};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    std::string temp = directoryOf(target) + "/.hosts.korvalind-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A directory we may not create files in, holding a file we may write.
        if ((error == EACCES || error == EPERM || error == EROFS) && existed
            && ::access(target.c_str(), W_OK) == 0)
            return writeInPlace(target, content);
        return failure(error);
    }

    if (existed) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; a user's own file keeps its owner anyway.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    const int error = writeAllAndSync(fd, content);
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (error != 0 || closeError != 0) {
        ::unlink(temp.c_str());
        return failure(error != 0 ? error : closeError);
    }

    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        // A bind-mounted hosts file (as in containers) cannot be replaced, only rewritten.
        if (renameError == EBUSY || renameError == EXDEV)
            return writeInPlace(target, content);
        return failure(renameError);
    }

    // Make the rename itself durable.
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

std::string hostsWriteFailureMessage(const std::string& path, const WriteOutcome& outcome)
{
    return "The hosts file " + path + " could not be written: " + outcome.reason;
}

} // namespace korv
