#pragma once
// Held around every read-change-write of the hosts file, so that two
// Korvalind processes never interleave theirs: an advisory lock on the
// folder that holds the file (where a new file is made and renamed), which
// every user who can reach the file can take.
#include <chrono>
#include <functional>
#include <string>

namespace korv {

// How long a change waits for a lock that another holds, and what it does
// meanwhile: the program keeps its windows painted.
struct LockPatience {
    std::chrono::milliseconds limit{3000};
    std::function<void()> whileWaiting;
};

// Sets the patience of every wait in this process; gives back the one before.
LockPatience setLockPatience(LockPatience patience);

class HostsFileLock {
public:
    enum class State {
        Held,
        Busy,      // another held it for longer than the patience lasted
        Unopenable // the folder could not be opened: error() says why
    };

    // Takes the lock on the folder, waiting as the patience says, or not at
    // all when `wait` is false.
    explicit HostsFileLock(const std::string& folder, bool wait = true);
    ~HostsFileLock();
    HostsFileLock(const HostsFileLock&) = delete;
    HostsFileLock& operator=(const HostsFileLock&) = delete;

    State state() const { return state_; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Held;
    int error_ = 0;
};

} // namespace korv
