#pragma once
#include <string>

namespace korv {

// Held around every read-change-write of the hosts file, so that two
// Korvalind processes never interleave theirs: an advisory lock on the
// folder that holds the file, which every user who can reach the file can
// take. A folder that cannot be opened is not locked; the file operation
// that follows then reports what is wrong.
class HostsFileLock {
public:
    explicit HostsFileLock(const std::string& hostsPath);
    ~HostsFileLock();
    HostsFileLock(const HostsFileLock&) = delete;
    HostsFileLock& operator=(const HostsFileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace korv
