/*
 * Stands in for the Win32 shell: each ShellExecuteA call appends its six arguments to `requests`
 * as one Request, in call order, and returns `answer` unchanged.
 */
#pragma once
#include "platform/win32/shell_execute.h"

#include <string>
#include <vector>

namespace korv::test {

// Records every request instead of opening anything.
class RecordingShell : public Shell {
public:
    struct Request {
        WindowHandle owner;
        std::string operation, file, parameters, directory;
        int showCommand;
        // The defaulted comparison lets a test compare whole requests with EXPECT_EQ.
        bool operator==(const Request&) const = default;
    };
    std::intptr_t ShellExecuteA(WindowHandle owner, const std::string& operation, const std::string& file,
                                const std::string& parameters, const std::string& directory,
                                int showCommand) override
    {
        requests.push_back({owner, operation, file, parameters, directory, showCommand});
        return answer;
    }
    std::vector<Request> requests;
    std::intptr_t answer = 42;
};

} // namespace korv::test
