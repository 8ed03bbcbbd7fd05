#pragma once
// A private X server (Xvfb) for end-to-end tests, on a display number the
// server picks itself, so parallel tests never share one.
#include "child_process.h"

#include <memory>
#include <string>

namespace korv::test {

class XvfbDisplay {
public:
    XvfbDisplay(int width = 1024, int height = 768);
    const std::string& name() const { return name_; } // ":N"
    // The environment a program needs to open its windows here.
    Environment environment() const;
    // Saves a screenshot of the whole screen as a PNG.
    bool screenshot(const std::string& file) const;

    static bool available();

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

} // namespace korv::test
