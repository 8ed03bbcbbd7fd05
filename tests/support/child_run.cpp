/*
 * Runs test work in a forked child and reports back to the parent over a pipe. The child runs
 * prepare and then body, each wrapped so that an exception becomes a text. It then writes one
 * message: a kind letter ('S' skipped, 'F' failed, 'P' passed) followed by that text. The parent
 * reads the pipe to its end, reaps the child and turns the letter into a ChildOutcome.
 * enterPrivateMounts and becomeNobody are preparations to pass as prepare: empty on success, an
 * error text otherwise.
 */
#include "child_run.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korv::test {

namespace {

void send(int fd, char kind, const std::string& text)
{
    // The kind letter is the first byte, which is why runInChild reads it at message[0] and the
    // text from index 1; kind 'F' with text "x" sends "Fx".
    const std::string message = kind + text;
    const char* data = message.data();
    std::size_t left = message.size();
    // write may take fewer bytes than asked, so it loops until all are sent. A failing write (n <=
    // 0) stops silently, and the parent then sees a cut or empty message.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0)
            return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string guarded(const std::function<std::string()>& work)
{
    try {
        // Catching here keeps an exception from unwinding out of the forked child; its message
        // becomes the skip or failure text.
        return work();
    } catch (const std::exception& error) {
        return std::string("exception: ") + error.what();
    }
}

std::string systemError(const char* what)
{
    // Reads errno, so it must be called right after the failing system call, before anything else
    // can change it.
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

ChildOutcome runInChild(const std::function<std::string()>& prepare, const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {ChildOutcome::Result::Failed, systemError("pipe")};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {ChildOutcome::Result::Failed, systemError("fork")};
    if (pid == 0) {
        ::close(pipeFds[0]);
        // body runs only when prepare returned empty, so a machine that cannot be prepared gives a
        // skip rather than a failure.
        const std::string notReady = guarded(prepare);
        if (!notReady.empty())
            send(pipeFds[1], 'S', notReady);
        else if (const std::string failed = guarded(body); !failed.empty())
            send(pipeFds[1], 'F', failed);
        else
            send(pipeFds[1], 'P', "");
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The parent closed its write end above, so read returns 0 once the child has exited or closed
    // its copy, which ends the loop.
    std::string message;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        // An interrupted read is retried; any other error stops reading and keeps what arrived.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Reaps the child, retrying when a signal interrupts the wait, so no zombie is left.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An empty message means the child ended before sending anything, for instance by crashing;
    // status is the raw waitpid value.
    if (message.empty())
        return {ChildOutcome::Result::Failed, "the child died without a word (status " + std::to_string(status) + ")"};
    const std::string text = message.substr(1);
    // Any letter other than 'P' or 'S' counts as a failure.
    switch (message[0]) {
    case 'P':
        return {ChildOutcome::Result::Passed, text};
    case 'S':
        return {ChildOutcome::Result::Skipped, text};
    default:
        return {ChildOutcome::Result::Failed, text};
    }
}

std::string enterPrivateMounts()
{
    // unshare changes only the calling process, which under runInChild is the forked child.
    if (::unshare(CLONE_NEWNS) != 0)
        return systemError("cannot make a private mount namespace");
    // Without this, mounts made here would show in the machine's namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot make the mounts private");
    return {};
}

std::string becomeNobody()
{
    if (::geteuid() != 0)
        return "switching users needs root";
    constexpr uid_t kNobody = 65534;
    // Groups are dropped before the user, because after setuid to a non-root user the process
    // could no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return systemError("cannot become nobody");
    return {};
}

} // namespace korv::test
