#pragma once
// Programs a test starts: servers and the program under test run as child
// processes; short tools (xdotool, import) run to their end.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korv::test {

using Environment = std::map<std::string, std::string>;

// Started at construction (no shell), stopped with SIGTERM when it goes.
// Its output goes to logFile (or is dropped when none is given).
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const Environment& extraEnv = {},
                 const std::string& logFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to `deadline` for it to end; its exit code, or -1 if it is
    // still running or was killed by a signal.
    int waitForExit(std::chrono::milliseconds deadline);
    void terminate();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output
};

// Runs a command to its end (killed after `deadline`).
CommandResult runCommand(const std::vector<std::string>& argv, const Environment& extraEnv = {},
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Polls the condition until it holds or the deadline passes.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               std::chrono::milliseconds every = std::chrono::milliseconds(20));

// The program's full path, searched on PATH and then in /usr/sbin and /sbin
// (where system daemons lie, outside a normal user's PATH); "" when absent.
std::string findProgram(const std::string& name);

} // namespace korv::test
