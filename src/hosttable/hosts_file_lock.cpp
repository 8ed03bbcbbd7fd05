#include "hosttable/hosts_file_lock.h"

#include "hosttable/hosts_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korv {

HostsFileLock::HostsFileLock(const std::string& hostsPath)
{
    fd_ = ::open(folderOf(hostsPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

HostsFileLock::~HostsFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

} // namespace korv
