/*
 * Starts a private Xvfb that picks its own display number and reports it through a pipe, then
 * builds the ":N" name, environment and screenshot command from it. The constructor throws if the
 * pipe fails or no number arrives within ten seconds.
 */
#include "xvfb_display.h"

#include "temp_dir.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace korv::test {

namespace {

// Reads the display number Xvfb writes to -displayfd once it is ready.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Reads one byte at a time in 100 ms polls until a newline, end of file or the deadline,
    // returning whatever digits came, possibly none.
    while (std::chrono::steady_clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    return number;
}

} // namespace

XvfbDisplay::XvfbDisplay(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The write end is inherited by Xvfb under its own number.
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    ::close(fds[1]);
    // The parent's write end is already closed, so read sees end of file once Xvfb closes or
    // exits.
    const std::string number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    name_ = ":" + number;
}

Environment XvfbDisplay::environment() const
{
    return {{"DISPLAY", name_}, {"QT_QPA_PLATFORM", "xcb"}};
}

bool XvfbDisplay::screenshot(const std::string& file) const
{
    return runCommand({"import", "-display", name_, "-window", "root", file}).exitCode == 0;
}

bool XvfbDisplay::available()
{
    return !findProgram("Xvfb").empty();
}

} // namespace korv::test
