/*
 * Starts and watches helper programs for tests. spawn forks a child in a process group of its own
 * that gets SIGTERM when its parent dies, with stdin on /dev/null and its output on the given
 * descriptors. ChildProcess holds the pid until running reaps it. waitForExit polls running
 * through waitUntil, and terminate, also run by the destructor, sends SIGTERM, then SIGKILL after
 * five seconds. runCommand gathers a command's stdout through a non-blocking pipe until it ends or
 * its deadline passes, and findProgram searches PATH and then /usr/sbin and /sbin.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korv::test {

namespace {

// Forks and execs argv with the extra environment; stdout goes to outFd
// (or /dev/null), stderr to errFd (or /dev/null).
pid_t spawn(const std::vector<std::string>& argv, const Environment& extraEnv, int outFd, int errFd)
{
    // execvp needs a null-terminated char* array. The pointers point into argv's strings, which
    // the caller keeps alive across the fork.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive a crashed test
        ::setpgid(0, 0);
        // One /dev/null descriptor serves as stdin and stands in for any output given as -1.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(outFd >= 0 ? outFd : null, 1);
        ::dup2(errFd >= 0 ? errFd : null, 2);
        // Set in the child after fork, so the test process's own environment is untouched.
        for (const auto& [key, value] : extraEnv)
            ::setenv(key.c_str(), value.c_str(), 1);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

int exitCodeOf(int status)
{
    // A child ended by a signal counts as -1, the same value waitForExit gives at a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& extraEnv,
                           const std::string& logFile)
{
    int log = -1;
    // O_APPEND lets several children share one log. O_CLOEXEC keeps it out of other execs, while
    // dup2 in spawn gives this child copies that stay open across its exec.
    if (!logFile.empty())
        log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = spawn(argv, extraEnv, log, log);
    // The child holds its own copies, so the parent's descriptor is closed once spawn returns.
    if (log >= 0)
        ::close(log);
}

ChildProcess::~ChildProcess()
{
    terminate();
}

bool ChildProcess::running()
{
    if (pid_ < 0)
        return false;
    int status = 0;
    // Reaping here sets pid_ to -1 so no later call waits on it. status_ keeps the status for
    // waitForExit.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProcess::waitForExit(std::chrono::milliseconds deadline)
{
    waitUntil([&] { return !running(); }, deadline);
    // -1 both when the child still runs at the deadline and when a signal ended it.
    return pid_ < 0 ? exitCodeOf(status_) : -1;
}

void ChildProcess::terminate()
{
    if (!running())
        return;
    ::kill(pid_, SIGTERM);
    // A child still running after five seconds is killed and reaped, so it is gone before the
    // object is.
    if (waitForExit(std::chrono::seconds(5)) == -1 && pid_ >= 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

CommandResult runCommand(const std::vector<std::string>& argv, const Environment& extraEnv,
                         std::chrono::milliseconds deadline)
{
    int pipeFds[2];
    // O_CLOEXEC keeps the pipe out of other execs; spawn's dup2 gives the child a plain copy as
    // stdout.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // stderr is given as -1, so it goes to /dev/null and only stdout is collected.
    const pid_t pid = spawn(argv, extraEnv, pipeFds[1], -1);
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

    CommandResult result;
    int status = 0;
    bool ended = false;
    const auto stopAt = std::chrono::steady_clock::now() + deadline;
    while (!ended) {
        char buffer[4096];
        ssize_t n;
        // Drains what is there now. On an empty non-blocking pipe read returns -1, which ends the
        // inner loop without waiting.
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() > stopAt) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(pipeFds[0]);
            // On timeout the output read so far is returned, and exitCode is left as CommandResult
            // sets it.
            return result;
        } else {
            // Polls every 5 ms, so the deadline is met to within about that much.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A last read after the exit keeps bytes written between the previous read and the exit.
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    result.exitCode = exitCodeOf(status);
    return result;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               std::chrono::milliseconds every)
{
    // The condition is tried before the deadline is checked, so it runs at least once, even with a
    // zero deadline.
    const auto stopAt = std::chrono::steady_clock::now() + deadline;
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > stopAt)
            return false;
        std::this_thread::sleep_for(every);
    }
}

std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // /usr/sbin and /sbin are searched after every PATH entry; with PATH unset only those two are
    // searched.
    std::istringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/sbin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // Empty entries, such as from a leading colon or ::, are skipped and not taken as the
        // current folder.
        if (dir.empty())
            continue;
        const std::string program = dir + "/" + name;
        if (::access(program.c_str(), X_OK) == 0)
            return program;
    }
    // Empty when no executable of that name is found in any folder.
    return "";
}

} // namespace korv::test
