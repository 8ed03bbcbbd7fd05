/*
 * Takes an exclusive flock on the folder's descriptor, retrying every 20 ms until the process-wide
 * patience runs out. The destructor closes the descriptor, which lets the lock go.
 */
#include "hosttable/hosts_file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace korv {

namespace {

LockPatience& patience()
{
    static LockPatience current;
    return current;
}

} // namespace

LockPatience setLockPatience(LockPatience next)
{
    // Swapping hands the former patience back so that the caller can restore it later; every lock
    // in the process reads this one static value.
    std::swap(patience(), next);
    return next;
}

HostsFileLock::HostsFileLock(const std::string& folder, bool wait)
{
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        state_ = State::Unopenable;
        error_ = errno;
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + (wait ? patience().limit : std::chrono::milliseconds(0));
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || Clock::now() >= deadline) {
            // Still refused at the deadline means Busy, and any other flock error means
            // Unopenable. With wait false the deadline is now, so the first refusal gives Busy.
            state_ = errno == EWOULDBLOCK ? State::Busy : State::Unopenable;
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (patience().whileWaiting)
            patience().whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

HostsFileLock::~HostsFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

} // namespace korv
