// The hosts file under real faults: a full disk under a bind-mounted file, a
// write error in the middle of an in-place write, a user who may create files
// in the folder but not write the file, a user who may not read it, and kills
// at random moments during rewrites.
#include "hosttable/hosts_file.h"
#include "hosttable/hosts_file_change.h"
#include "hosttable/hosts_file_lock.h"

#include "child_run.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace korv;
using korv::test::readBytes;
using korv::test::runInChild;
using korv::test::TempDir;
using korv::test::writeBytes;

// Every pwrite of this program passes here, so a test can make one fail:
// the call that writes to `failPath` after `writesBeforeFailure` others.
namespace {
std::string failPath;
int writesBeforeFailure = -1;

std::string pathOf(int fd)
{
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

ssize_t injectedPwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (writesBeforeFailure >= 0 && pathOf(fd) == failPath && writesBeforeFailure-- == 0) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pwrite64, fd, data, size, offset);
}
} // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    return injectedPwrite(fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    return injectedPwrite(fd, data, size, offset);
}

// Every change of the file-creation mask is counted: it is the process's,
// and changing it even for a moment changes it for every thread.
namespace {
int maskChanges = 0;
} // namespace

extern "C" mode_t umask(mode_t mask)
{
    ++maskChanges;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

// Lines of a given count that differ from those of another `variant`.
HostLines manyLines(std::size_t count, int variant)
{
    HostLines lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(std::to_string(10 + variant) + ".0." + std::to_string(i % 250) + ".1 host-"
                        + std::to_string(i) + ".example");
    return lines;
}

std::string asFileBytes(const HostLines& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes.append(line).append("\r\n");
    return bytes;
}

// Temporary files a rewrite left in the folder.
std::vector<std::string> debris(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".hosts"))
            names.push_back(entry.path().filename());
    return names;
}

std::string mountOrWhy(const char* source, const std::string& target, const char* type, unsigned long flags,
                       const char* options)
{
    if (::mount(source, target.c_str(), type, flags, options) != 0)
        return std::string("mount on ") + target + ": " + std::strerror(errno);
    return {};
}

// Writes to the file until its file system is full.
void fillUp(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

std::string privateMountsAndTmpfs(const std::string& at, const char* options)
{
    if (std::string why = test::enterPrivateMounts(); !why.empty())
        return why;
    std::filesystem::create_directory(at);
    return mountOrWhy("tmpfs", at, "tmpfs", 0, options);
}

// As in a container: the hosts file is another file system's file
// bind-mounted over it, so it cannot be replaced, only rewritten. On a full
// disk the rewrite fails and the old bytes stay.
TEST(InPlaceWrite, OnAFullFileSystemKeepsTheOldBytes)
{
    TempDir dir;
    const std::string small = dir.str() + "/small";
    const std::string path = hostsFilePath(dir.str());
    const HostLines old = manyLines(300, 1);
    KORV_EXPECT_CHILD_PASSES(runInChild(
        [&] { return privateMountsAndTmpfs(small, "size=64k"); },
        [&]() -> std::string {
            const std::string real = small + "/hosts";
            writeBytes(real, asFileBytes(old));
            writeBytes(path, "");
            if (std::string why = mountOrWhy(real.c_str(), path, nullptr, MS_BIND, nullptr); !why.empty())
                return why;
            fillUp(small + "/filler");

            const FileOutcome bigger = rewriteHostsFile(path, manyLines(3000, 2));
            if (bigger.ok)
                return "a rewrite larger than the free space worked";
            if (bigger.reason != "No space left on device" && bigger.reason != "File too large")
                return "unexpected reason: " + bigger.reason;
            if (readBytes(path) != asFileBytes(old))
                return "the old bytes were not kept";

            const HostLines fewer(old.begin(), old.begin() + 100);
            if (const FileOutcome smaller = rewriteHostsFile(path, fewer); !smaller.ok)
                return "a smaller rewrite failed: " + smaller.reason;
            if (readBytes(path) != asFileBytes(fewer) || readBytes(real) != asFileBytes(fewer))
                return "the smaller rewrite did not land in the mounted file";
            if (!debris(dir.path()).empty())
                return "a temporary file was left: " + debris(dir.path()).front();
            return {};
        }));
}

// A write that fails half-way through an in-place rewrite: the old bytes go
// back, and the failure is reported.
TEST(InPlaceWrite, AWriteErrorHalfWayPutsTheOldBytesBack)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const HostLines old = manyLines(60000, 1); // over 1 MiB: written in more than one piece
    writeBytes(path, asFileBytes(old));
    KORV_EXPECT_CHILD_PASSES(runInChild(
        [&] {
            if (std::string why = test::enterPrivateMounts(); !why.empty())
                return why;
            return mountOrWhy(path.c_str(), path, nullptr, MS_BIND, nullptr); // a mount point: no rename
        },
        [&]() -> std::string {
            failPath = path;
            writesBeforeFailure = 1;
            const FileOutcome outcome = rewriteHostsFile(path, manyLines(60000, 2));
            writesBeforeFailure = -1;
            if (outcome.ok)
                return "the injected error went unnoticed";
            if (outcome.reason != "Input/output error")
                return "unexpected reason: " + outcome.reason;
            if (readBytes(path) != asFileBytes(old))
                return "the old bytes were not put back";
            return {};
        }));
}

struct OwnershipCase {
    const char* what;
    mode_t fileMode;
    bool written;
};

// A folder anyone may add files to (no sticky bit) holding root's hosts
// file: another user must not replace the file and so take it over. Where
// the file itself is writable, it is written in place and stays root's.
TEST(Ownership, AnotherUserNeverTakesTheFileOver)
{
    const OwnershipCase cases[] = {
        {"file not writable by the user", 0644, false},
        {"file writable by the user", 0666, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);
        const std::string path = hostsFilePath(dir.str());
        writeBytes(path, "old\r\n");
        ::chmod(path.c_str(), c.fileMode);
        KORV_EXPECT_CHILD_PASSES(runInChild(test::becomeNobody, [&]() -> std::string {
            const FileOutcome outcome = rewriteHostsFile(path, {"new"});
            if (outcome.ok != c.written)
                return std::string(c.what) + ": " + (outcome.ok ? "written" : outcome.reason);
            if (!c.written && hostsWriteFailureMessage(path, outcome)
                                  != "The hosts file " + path + " could not be written: Permission denied\n"
                                     "Changing it needs root's rights: start Korvalind with sudo -E.")
                return std::string(c.what) + ": unexpected message " + hostsWriteFailureMessage(path, outcome);
            return {};
        }));
        struct stat info{};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u) << c.what;
        EXPECT_EQ(info.st_mode & 07777, c.fileMode) << c.what;
        EXPECT_EQ(readBytes(path), c.written ? "new\r\n" : "old\r\n") << c.what;
        EXPECT_TRUE(debris(dir.path()).empty()) << c.what;
    }
}

TEST(ReadFailure, AFileTheUserMayNotReadIsNoEmptyFile)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, "10.0.0.1 a.test\n");
    ::chmod(path.c_str(), 0600);
    KORV_EXPECT_CHILD_PASSES(runInChild(test::becomeNobody, [&]() -> std::string {
        HostLines lines{"kept"};
        const FileOutcome outcome = readHostsFile(path, lines);
        if (outcome.ok || outcome.reason != "Permission denied")
            return "read: " + (outcome.ok ? std::string("worked") : outcome.reason);
        if (lines != HostLines{"kept"})
            return "lines were added";
        return {};
    }));
}

// Rewrites killed at random moments leave the old or the new file whole, and
// no temporary file that outlives the next rewrite.
TEST(KilledRewrite, LeavesAWholeFileAndNoDebris)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const HostLines a = manyLines(100000, 1);
    const HostLines b = manyLines(100000, 2);
    const std::string aBytes = asFileBytes(a);
    const std::string bBytes = asFileBytes(b);
    ASSERT_TRUE(rewriteHostsFile(path, a).ok);

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMs(0, 120);
    for (int round = 0; round < 25; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i) {
                const HostsFileLock lock(folderOf(path));
                rewriteHostsFile(path, i % 2 ? a : b);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::string now = readBytes(path);
        ASSERT_TRUE(now == aBytes || now == bBytes) << "round " << round << ": a torn file of " << now.size()
                                                    << " bytes";
        EXPECT_LE(debris(dir.path()).size(), 1u) << "round " << round;
    }
    ASSERT_TRUE(rewriteHostsFile(path, a).ok);
    EXPECT_TRUE(debris(dir.path()).empty());
}

// In-place rewrites of a bind-mounted 10 MB file, as in a container, each a
// whole change as Go makes it, killed at random moments: after the next
// start, which finishes what a kill cut short, the file holds exactly the
// old lines or exactly the new ones.
TEST(KilledInPlaceRewrite, TheNextStartLeavesTheOldOrTheNewLines)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const std::string mounted = dir.str() + "/mounted";
    const HostLines a = manyLines(340000, 1);
    const HostLines b = manyLines(340000, 2);
    const std::string aBytes = asFileBytes(a);
    const std::string bBytes = asFileBytes(b);
    writeBytes(mounted, aBytes);
    writeBytes(path, "");
    KORV_EXPECT_CHILD_PASSES(runInChild(
        [&] {
            if (std::string why = test::enterPrivateMounts(); !why.empty())
                return why;
            return mountOrWhy(mounted.c_str(), path, nullptr, MS_BIND, nullptr);
        },
        [&]() -> std::string {
            const HostsPath hostsPath = [&] { return path; };
            std::mt19937 random(20261216);
            std::uniform_int_distribution<int> delayMs(0, 500);
            int finished = 0;
            for (int round = 0; round < 20; ++round) {
                const pid_t pid = ::fork();
                if (pid < 0)
                    return "fork failed";
                if (pid == 0) {
                    for (int i = 0;; ++i)
                        changeHostsFile(hostsPath, [&](HostLines&) -> LinesToWrite {
                            return std::vector{(i % 2 ? a : b).run()};
                        });
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);

                const HostsChangeOutcome start = finishCutShortHostsChange(hostsPath);
                if (start.failure)
                    return "round " + std::to_string(round) + ": " + *start.failure;
                finished += start.notice ? 1 : 0;
                const std::string now = readBytes(path);
                if (now != aBytes && now != bBytes)
                    return "round " + std::to_string(round) + ": a torn file of " + std::to_string(now.size())
                           + " bytes (" + std::to_string(finished) + " cut short before)";
                if (!debris(dir.path()).empty())
                    return "round " + std::to_string(round) + ": left behind: " + debris(dir.path()).front();
            }
            return {};
        }));
}

// A new file gets the permissions the file-creation mask gives, read without
// changing the mask.
TEST(NewFileMode, ComesFromTheMaskLeftAsItIs)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const mode_t before = ::umask(027);
    maskChanges = 0;
    ASSERT_TRUE(rewriteHostsFile(path, {"new"}).ok);
    const int changes = maskChanges;
    ::umask(before);
    EXPECT_EQ(changes, 0);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// In a folder anyone may write to, the temporary files another user left
// there are theirs: only this user's own are cleared.
TEST(StaleTemporaryFiles, OnlyTheUsersOwnAreCleared)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, "old\r\n");
    ::chmod(path.c_str(), 0666);
    const std::string roots = dir.str() + "/.hosts.korvalind-1";
    const std::string nobodys = dir.str() + "/.hosts.korvalind-2";
    writeBytes(roots, "root's");
    KORV_EXPECT_CHILD_PASSES(runInChild(test::becomeNobody, [&]() -> std::string {
        writeBytes(nobodys, "nobody's");
        if (const FileOutcome outcome = rewriteHostsFile(path, {"new"}); !outcome.ok)
            return "rewrite: " + outcome.reason;
        if (std::filesystem::exists(nobodys))
            return "this user's stale file was kept";
        return {};
    }));
    EXPECT_TRUE(std::filesystem::exists(roots));
    EXPECT_EQ(readBytes(path), "new\r\n");
}

// A hosts file too large for the memory the process may have is a message,
// not the end of the program: nothing is written.
TEST(OutOfMemory, AFileTooLargeToLoadIsToldAndLeftAsItIs)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{6} << 30), 0); // 6 GB, sparse: no disk is used
        ::close(fd);
    }
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    KORV_EXPECT_CHILD_PASSES(runInChild(
        [] {
            const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
            return ::setrlimit(RLIMIT_AS, &limit) == 0 ? std::string() : std::string("cannot limit memory");
        },
        [&]() -> std::string {
            bool changed = false;
            const HostsChangeOutcome outcome = changeHostsFile([&] { return path; }, [&](HostLines&) -> LinesToWrite {
                changed = true;
                return std::vector<LineRun>{};
            });
            if (changed)
                return "the change ran on a file that could not be loaded";
            if (outcome.failure != "The hosts file " + path + " is too large to load: there is not enough memory for"
                                                              " it. Korvalind left it as it is.")
                return "unexpected outcome: " + outcome.failure.value_or("none");
            return {};
        }));
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

} // namespace
