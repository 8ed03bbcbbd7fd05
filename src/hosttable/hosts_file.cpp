/*
 * Finds where the hosts file lies, reads it whole into a host list, and builds the texts shown
 * when a read or a rewrite fails. readHostsFile opens the path and hands the descriptor to
 * readOpenFile, which checks the kind of file, reads every byte in one piece and only then gives
 * them to the list, so a failed read adds no lines. hostsFileTarget follows links one hop at a
 * time, and folderOf names the folder where the lock is taken and the new file is made.
 */
#include "hosttable/hosts_file.h"

#include "hosttable/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {

namespace {

FileOutcome readOpenFile(int fd, HostLines& lines)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return systemFailure(errno);
    if (S_ISDIR(info.st_mode))
        return systemFailure(EISDIR);
    // A FIFO, device or socket is refused without an errno, so the outcome's error stays 0.
    if (!S_ISREG(info.st_mode))
        return {false, "it is not a regular file"};
    ByteBlock bytes;
    std::size_t length = 0;
    // The size fstat gave is passed along, but only the `length` bytes that readWholeFile reports
    // are turned into lines.
    if (const int error = readWholeFile(fd, static_cast<std::size_t>(info.st_size), bytes, length))
        return systemFailure(error);
    lines.appendText(std::move(bytes), length);
    return {};
}

} // namespace

FileOutcome systemFailure(int error)
{
    return {false, std::strerror(error), error};
}

std::string hostsFilePath(const std::string& directory)
{
    return directory + "/hosts";
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // A name without a slash lies in the working folder. "/hosts" gives "/" rather than an empty
    // string, and "/etc/hosts" gives "/etc".
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hostsFileTarget(const std::string& path)
{
    // Followed link by link, so that one naming a file not made yet still
    // gives where that file goes.
    std::string current = path;
    // At most 40 hops, so a loop of links ends; the last name reached is then used as it stands.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info{};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char named[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), named, sizeof named);
        // A failed readlink ends the walk, and so does a link text that fills the whole buffer,
        // since it may have been cut off.
        if (n <= 0 || static_cast<std::size_t>(n) == sizeof named)
            break;
        const std::string link(named, static_cast<std::size_t>(n));
        // A relative link text is read against the folder of the link that holds it: /etc/hosts
        // naming ../data/hosts gives /etc/../data/hosts.
        current = link.starts_with('/') ? link : folderOf(current) + "/" + link;
    }
    if (current == path)
        return path;
    // The folder, too, may be reached through links.
    char* folder = ::realpath(folderOf(current).c_str(), nullptr);
    if (!folder)
        return current;
    const std::string realFolder(folder);
    // The last name is kept as it is, since it may not exist yet, and joined to the resolved
    // folder. A root folder gives "" so that the result does not start with two slashes.
    const std::string target = (realFolder == "/" ? "" : realFolder) + current.substr(current.rfind('/'));
    std::free(folder);
    return target;
}

FileOutcome readHostsFile(const std::string& path, HostLines& lines)
{
    // Non-blocking, so a FIFO in the file's place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileOutcome{} : systemFailure(errno);
    const FileOutcome outcome = readOpenFile(fd, lines);
    ::close(fd);
    return outcome;
}

std::string hostsReadFailureMessage(const std::string& path, const FileOutcome& outcome)
{
    return "The hosts file " + path + " could not be read: " + outcome.reason;
}

std::string hostsWriteFailureMessage(const std::string& path, const FileOutcome& outcome)
{
    std::string message = "The hosts file " + path + " could not be written: " + outcome.reason;
    if (outcome.error == EACCES || outcome.error == EPERM)
        message += "\nChanging it needs root's rights: start Korvalind with sudo -E.";
    return message;
}

} // namespace korv
