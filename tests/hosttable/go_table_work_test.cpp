/*
 * Tests goTableWork against hosts files in temporary folders, using a scripted lookup and a
 * message box that records what it is asked to show. A parameter table checks the bytes written
 * and the messages for adds, fixes and deletes. Further tests cover the order of lookup calls,
 * failures to open or read, and a Linux-style file read back by getent. The rest cover how Go
 * orders itself against another process or program holding the hosts lock, with Patience
 * shortening and counting the wait and ForeignLock holding the lock from a flock process.
 */
#include "hosttable/go_table_work.h"
#include "hosttable/hosts_file_lock.h"

#include "platform/settings_error.h"

#include "child_process.h"
#include "child_run.h"
#include "debian_hosts.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <optional>

using namespace korv;
using korv::test::readBytes;
using korv::test::writeBytes;
using korv::test::kFixedHead;

namespace {

// One row of the table: the hosts file before Go, the lookup's answers, and the file and messages
// expected after.
struct GoCase {
    const char* what;
    GoMode mode;
    std::string name;
    std::optional<std::string> before; // nullopt: no hosts file
    // Name to address for ScriptedLookup; a name left out gets no address, and kFail makes the
    // lookup fail.
    std::map<std::string, std::string> answers;
    std::optional<std::string> after;  // nullopt: still no hosts file
    // Texts expected in the box, in the order shown; each must come with no icon.
    std::vector<std::string> messages;
};

// gtest prints a failing parameter through this, so the case's what text appears instead of its
// raw bytes.
void PrintTo(const GoCase& c, std::ostream* out) { *out << c.what; }

class GoTableWork : public testing::TestWithParam<GoCase> {};

TEST_P(GoTableWork, ChangesTheFileAsTheUserExpects)
{
    const GoCase& c = GetParam();
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    if (c.before)
        writeBytes(path, *c.before);
    test::ScriptedLookup lookup;
    lookup.answers = c.answers;
    test::RecordingMessageBox box;
    // The path function is asked for the hosts file path; here it always returns the temporary
    // file.
    GoContext context{lookup, box, [&] { return path; }};
    SortedHostList hosts;
    // A stale line left from an earlier Go, so a result built from the list rather than the file
    // would show in the bytes.
    hosts.assign({"stale line from an earlier run"});

    goTableWork(c.name, c.mode, hosts, context);
    EXPECT_EQ(hosts.size(), 0u); // the next Go reads the file again: nothing is held meanwhile

    std::vector<std::string> shown;
    for (const auto& m : box.shown) {
        shown.push_back(m.text);
        EXPECT_EQ(m.icon, MessageIcon::None);
    }
    EXPECT_EQ(shown, c.messages);
    if (c.after)
        EXPECT_EQ(readBytes(path), *c.after);
    else
        EXPECT_FALSE(std::filesystem::exists(path));
}

// Lines end in CRLF on output whatever they ended with before; a match needs address, one blank
// and the name in the same letter case; a delete writes the file even when nothing matched, and
// creates it empty when there was none.
const GoCase kCases[] = {
    {"add a new site", GoMode::AddFix, "alpha.test", kFixedHead, {{"alpha.test", "192.0.2.7"}},
     kFixedHead + "192.0.2.7 alpha.test\r\n", {}},
    {"fix a known site: one entry stays", GoMode::AddFix, "alpha.test",
     kFixedHead + "192.0.2.1 alpha.test\r\n", {{"alpha.test", "192.0.2.7"}},
     kFixedHead + "192.0.2.7 alpha.test\r\n", {}},
    {"an address before 127 stays behind localhost", GoMode::AddFix, "beta.test", kFixedHead,
     {{"beta.test", "10.0.0.2"}}, kFixedHead + "10.0.0.2 beta.test\r\n", {}},
    {"a file out of order is written sorted", GoMode::AddFix, "beta.test",
     "10.0.0.9 z\r\n127.0.0.1 localhost\r\n# note\r\n\r\n", {{"beta.test", "10.0.0.2"}},
     "127.0.0.1 localhost\r\n\r\n# note\r\n10.0.0.2 beta.test\r\n10.0.0.9 z\r\n", {}},
    {"only the first of two entries goes", GoMode::AddFix, "dup",
     kFixedHead + "192.0.2.1 dup\r\n10.0.0.9 dup\r\n", {{"dup", "10.0.0.5"}},
     kFixedHead + "10.0.0.5 dup\r\n192.0.2.1 dup\r\n", {}},
    {"another letter case adds a second entry", GoMode::AddFix, "Alpha.test",
     kFixedHead + "192.0.2.7 alpha.test\r\n", {{"Alpha.test", "192.0.2.7"}},
     kFixedHead + "192.0.2.7 alpha.test\r\n192.0.2.7 Alpha.test\r\n", {}},
    {"two blanks or a tab never match", GoMode::AddFix, "alpha.test",
     kFixedHead + "192.0.2.1  alpha.test\r\n192.0.2.2\talpha.test\r\n", {{"alpha.test", "192.0.2.7"}},
     kFixedHead + "192.0.2.1  alpha.test\r\n192.0.2.2\talpha.test\r\n192.0.2.7 alpha.test\r\n", {}},
    {"a name of blanks is looked up like any", GoMode::AddFix, " ", kFixedHead, {{" ", "192.0.2.9"}},
     kFixedHead + "192.0.2.9  \r\n", {}},
    {"no address: file as it was, old entry kept", GoMode::AddFix, "gone.test",
     "192.0.2.1 gone.test\r\n" + kFixedHead, {}, "192.0.2.1 gone.test\r\n" + kFixedHead,
     {"Could not resolve gone.test"}},
    {"a failed lookup is no address, never 0.0.0.0", GoMode::AddFix, "alpha.test",
     kFixedHead + "192.0.2.7 alpha.test\r\n", {{"alpha.test", test::ScriptedLookup::kFail}},
     kFixedHead + "192.0.2.7 alpha.test\r\n", {"Could not resolve alpha.test\nscripted failure for alpha.test"}},
    {"no hosts file: add creates it with the entry alone", GoMode::AddFix, "alpha.test", std::nullopt,
     {{"alpha.test", "192.0.2.7"}}, "192.0.2.7 alpha.test\r\n", {}},
    {"delete removes the entry", GoMode::Delete, "alpha.test",
     kFixedHead + "192.0.2.7 alpha.test\r\n10.0.0.2 beta.test\r\n", {}, kFixedHead + "10.0.0.2 beta.test\r\n", {}},
    {"delete of an unknown name still writes, sorted", GoMode::Delete, "nosuch",
     "10.0.0.2 beta.test\r\n" + kFixedHead, {}, kFixedHead + "10.0.0.2 beta.test\r\n", {}},
    {"delete in another letter case removes nothing", GoMode::Delete, "ALPHA.TEST",
     kFixedHead + "192.0.2.7 alpha.test\r\n", {}, kFixedHead + "192.0.2.7 alpha.test\r\n", {}},
    {"delete without a hosts file creates it empty", GoMode::Delete, "alpha.test", std::nullopt, {}, "", {}},
    {"bytes outside UTF-8 survive", GoMode::Delete, "x",
     kFixedHead + "10.0.0.1 caf\xe9\r\n", {}, kFixedHead + "10.0.0.1 caf\xe9\r\n", {}},
    {"LF line ends: fix replaces the stale line", GoMode::AddFix, "alpha.test",
     "127.0.0.1 localhost\n192.0.2.1 alpha.test\n", {{"alpha.test", "192.0.2.7"}},
     "127.0.0.1 localhost\r\n192.0.2.7 alpha.test\r\n", {}},
    {"LF line ends: delete removes the line", GoMode::Delete, "alpha.test",
     "127.0.0.1 localhost\n192.0.2.1 alpha.test\n", {}, "127.0.0.1 localhost\r\n", {}},
};

// Test names may hold only letters, digits and underscores, so the cases are named case0, case1
// and so on instead of by their what texts.
INSTANTIATE_TEST_SUITE_P(Table, GoTableWork, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(GoLookupExchange, WritesNameFlagAndModeBeforeReadingTheResult)
{
    test::TempDir dir;
    test::ScriptedLookup lookup;
    lookup.answers["alpha.test"] = "192.0.2.7";
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return hostsFilePath(dir.str()); }};
    SortedHostList hosts;
    goTableWork("alpha.test", GoMode::AddFix, hosts, context);
    // The whole sequence is compared, so a result read before the name, flag or mode are written
    // fails the test; AddFix goes as mode 1.
    EXPECT_EQ(lookup.calls, (std::vector<std::string>{"LookupName=alpha.test", "LookupFlag=true",
                                                      "LookupMode=1", "LookupResult"}));
}

TEST(GoFailures, AreReportedWithPathAndReasonAndWriteNothing)
{
    test::TempDir dir;
    // A folder that does not exist, so opening it fails.
    const std::string missing = hostsFilePath((dir.path() / "no-such-folder").string());
    const std::string folderInPlace = hostsFilePath(dir.str());
    // A directory where the file should be: the folder opens but reading the file fails.
    std::filesystem::create_directory(folderInPlace);
    // Each case gives the path function and the one message Go must show; the third throws
    // SettingsError from the path function, and its text is shown as it stands.
    const struct {
        std::function<std::string()> path;
        std::string message;
    } cases[] = {
        {[&] { return missing; }, "The folder " + folderOf(missing) + " that holds the hosts file " + missing
                                      + " could not be opened: No such file or directory. Korvalind left the file"
                                        " as it is."},
        {[&] { return folderInPlace; }, "The hosts file " + folderInPlace + " could not be read: Is a directory"},
        {[]() -> std::string { throw SettingsError("hosts/directory is not absolute"); },
         "hosts/directory is not absolute"},
    };
    for (const auto& c : cases) {
        // Each failure must give the same message for add or fix and for delete.
        for (GoMode mode : {GoMode::AddFix, GoMode::Delete}) {
            test::ScriptedLookup lookup;
            lookup.answers["alpha.test"] = "192.0.2.7";
            test::RecordingMessageBox box;
            GoContext context{lookup, box, c.path};
            SortedHostList hosts;
            goTableWork("alpha.test", mode, hosts, context);
            ASSERT_EQ(box.shown.size(), 1u);
            EXPECT_EQ(box.shown[0].text, c.message);
        }
    }
    // Nothing was created on the way: the missing folder is still missing and the directory is
    // still a directory.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_directory(folderInPlace));
}

// On a hosts file as Linux writes it, Go adds, fixes (the stale line goes)
// and deletes, and the system's own resolver reads the result as the user
// expects.
TEST(DebianHostsFile, GoChangesItAndTheSystemResolverAgrees)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, test::kDebianHosts);
    test::ScriptedLookup lookup;
    lookup.answers = {{"alpha.test", "192.0.2.7"}, {"stale.test", "192.0.2.9"}};
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return path; }};
    SortedHostList hosts;
    // The same list and context serve all three Go's; the list is emptied after each, so every Go
    // reads the file again.
    goTableWork("alpha.test", GoMode::AddFix, hosts, context);
    goTableWork("stale.test", GoMode::AddFix, hosts, context);
    // gone.test has no entry and no answer; the delete must show no message.
    goTableWork("gone.test", GoMode::Delete, hosts, context);
    EXPECT_TRUE(box.shown.empty());
    // Every line ends in CRLF; the new entries use one blank between address and name.
    EXPECT_EQ(readBytes(path), "\r\n# The following lines are desirable for IPv6 capable hosts\r\n"
                               "::1     localhost ip6-localhost ip6-loopback\r\n127.0.0.1\tlocalhost\r\n"
                               "127.0.1.1\tdebian.example\tdebian\r\n192.0.2.7 alpha.test\r\n"
                               "192.0.2.9 stale.test\r\nff02::1 ip6-allnodes\r\nff02::2 ip6-allrouters\r\n");

    // getent, in a mount namespace of its own where this file is /etc/hosts
    // and the only source of host names.
    const std::string nsswitch = dir.str() + "/nsswitch.conf";
    // Only the files source, so getent can find names in no other place.
    writeBytes(nsswitch, "hosts: files\n");
    // The first function prepares the child and returns a reason when it cannot; the second runs
    // the checks and returns every mismatch, empty when all pass.
    KORV_EXPECT_CHILD_PASSES(test::runInChild(
        [&]() -> std::string {
            if (std::string why = test::enterPrivateMounts(); !why.empty())
                return why;
            // Bind mounts lay the test's hosts file and nsswitch.conf over the system ones.
            if (::mount(path.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0
                || ::mount(nsswitch.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)
                return std::string("cannot bind-mount over /etc: ") + std::strerror(errno);
            return test::findProgram("getent").empty() ? "getent is not installed" : "";
        },
        [] {
            const struct {
                const char* name;
                const char* address; // nullptr: not found
            } expected[] = {
                {"alpha.test", "192.0.2.7"}, {"stale.test", "192.0.2.9"}, {"gone.test", nullptr},
                {"debian", "127.0.1.1"}, // the last name of a line: the CR is no part of it
            };
            std::string wrong;
            for (const auto& e : expected) {
                // getent ends with 0 when it finds the name and with 2 when it does not.
                const test::CommandResult result = test::runCommand({"getent", "-s", "files", "hosts", e.name});
                // The address is the output up to the first blank or tab.
                const std::string address = result.output.substr(0, result.output.find_first_of(" \t"));
                // Found names must give their address; a name expected missing must give exit 2.
                // Mismatches are gathered rather than stopping at the first.
                if (e.address ? (result.exitCode != 0 || address != e.address) : result.exitCode != 2)
                    wrong += std::string(e.name) + " gave \"" + result.output + "\" (exit "
                           + std::to_string(result.exitCode) + "); ";
            }
            return wrong;
        }));
}

// Two Korvalind processes never interleave their changes: a Go waits while
// another process holds the hosts lock, then works on what that one wrote.
TEST(GoOrder, WaitsForAnotherProcessHoldingTheLock)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, kFixedHead);
    // The other process: takes the lock, says so, and on a word from the
    // test writes its line and lets go.
    int locked[2], release[2];
    // locked tells the test the other process holds the lock; release tells that process to write
    // and exit.
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // The lock is held from here until _exit, which ends the process without running
        // destructors.
        const HostsFileLock lock(folderOf(path));
        char byte = 1;
        ::write(locked[1], &byte, 1);
        ::read(release[0], &byte, 1);
        writeBytes(path, kFixedHead + "10.0.0.5 other.test\r\n");
        ::_exit(0);
    }
    char byte = 0;
    // Go starts only once the other process holds the lock.
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);

    // Go runs in a second child, so this process can watch the file while Go waits.
    const pid_t go = ::fork();
    ASSERT_GE(go, 0);
    if (go == 0) {
        test::ScriptedLookup lookup;
        lookup.answers["alpha.test"] = "192.0.2.7";
        test::RecordingMessageBox box;
        GoContext context{lookup, box, [&] { return path; }};
        SortedHostList hosts;
        goTableWork("alpha.test", GoMode::AddFix, hosts, context);
        ::_exit(box.shown.empty() ? 0 : 1);
    }
    // For 300 milliseconds the file must not change: Go is waiting on the lock, not writing.
    EXPECT_FALSE(test::waitUntil([&] { return readBytes(path) != kFixedHead; }, std::chrono::milliseconds(300)));
    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    int status = -1;
    ::waitpid(other, nullptr, 0);
    ::waitpid(go, &status, 0);
    // A raw status of 0 means the Go child exited normally with code 0, so no message was shown.
    EXPECT_EQ(status, 0);
    // Both lines: Go read the file only after the other process wrote and let go.
    EXPECT_EQ(readBytes(path), kFixedHead + "10.0.0.5 other.test\r\n192.0.2.7 alpha.test\r\n");
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        ::close(fd);
}

// Go looks the name up before it reads the file, so a line another program
// writes while the lookup waits is kept.
TEST(GoOrder, ALineAddedDuringTheLookupStays)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, kFixedHead);
    // A lookup that rewrites the file when asked for its result, as another program might while
    // the lookup waits.
    struct SlowLookup : test::ScriptedLookup {
        std::string path;
        std::string LookupResult() override
        {
            writeBytes(path, kFixedHead + "10.0.0.5 other.test\r\n");
            return ScriptedLookup::LookupResult();
        }
    } lookup;
    lookup.path = path;
    lookup.answers["alpha.test"] = "192.0.2.7";
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return path; }};
    SortedHostList hosts;
    goTableWork("alpha.test", GoMode::AddFix, hosts, context);
    EXPECT_TRUE(box.shown.empty());
    // The other line survives only because Go reads the file after the lookup has answered.
    EXPECT_EQ(readBytes(path), kFixedHead + "10.0.0.5 other.test\r\n192.0.2.7 alpha.test\r\n");
}

} // namespace

namespace {

// Another program holding the lock on a folder: `flock FOLDER sleep 60`, as
// a user would see a stuck one (without a fork, so that ending it lets the
// lock go); held once the constructor returns.
class ForeignLock {
public:
    // holder_ is declared first, so the flock process is running before the constructor body
    // polls.
    explicit ForeignLock(const std::string& folder)
        : holder_({test::findProgram("flock"), "--no-fork", folder, "sleep", "60"})
    {
        // Polls a try at the lock for up to 5 seconds until it reports Busy; held_ stays false if
        // it never does.
        held_ = test::waitUntil([&] { return HostsFileLock(folder, false).state() == HostsFileLock::State::Busy; },
                                std::chrono::seconds(5));
    }
    bool held() const { return held_; }

private:
    test::ChildProcess holder_;
    bool held_ = false;
};

// The patience of this process for a test's length.
class Patience {
public:
    // setLockPatience returns the setting it replaces, kept for the destructor to put back; the
    // callback counts the calls Go makes while it waits.
    explicit Patience(std::chrono::milliseconds limit)
        : before_(setLockPatience({limit, [this] { ++waits; }}))
    {
    }
    ~Patience() { setLockPatience(before_); }
    int waits = 0;

private:
    LockPatience before_;
};

// A Go while another program holds the lock on the hosts file's folder (its
// target's, for a link) waits a moment, calling back meanwhile so the window
// stays painted, then says so and writes nothing. A lock on another folder
// is no hindrance.
TEST(GoLock, AnotherProgramHoldingItIsToldAndNothingIsWritten)
{
    if (test::findProgram("flock").empty())
        GTEST_SKIP() << "flock is not installed";
    test::TempDir linkFolder, targetFolder;
    const std::string target = targetFolder.str() + "/hosts";
    const std::string link = hostsFilePath(linkFolder.str());
    // The link's target does not exist yet; each case writes it below.
    std::filesystem::create_symlink(target, link);
    const std::string plain = hostsFilePath(targetFolder.str() + "/plain");
    std::filesystem::create_directory(folderOf(plain));
    const struct {
        const char* what;
        std::string path;
        std::string lockedFolder;
        bool busy;
    } cases[] = {
        {"a file whose folder is locked", plain, folderOf(plain), true},
        {"a link whose target's folder is locked", link, targetFolder.str(), true},
        {"a link whose own folder is locked", link, linkFolder.str(), false},
    };
    for (const auto& c : cases) {
        writeBytes(hostsFileTarget(c.path), kFixedHead);
        ForeignLock lock(c.lockedFolder);
        ASSERT_TRUE(lock.held()) << c.what;
        // 400 milliseconds of patience keeps the busy cases short; the bounds below check Go used
        // all of it but not much more.
        Patience patience(std::chrono::milliseconds(400));
        test::ScriptedLookup lookup;
        lookup.answers["alpha.test"] = "192.0.2.7";
        test::RecordingMessageBox box;
        GoContext context{lookup, box, [&] { return c.path; }};
        SortedHostList hosts;
        const auto started = std::chrono::steady_clock::now();
        goTableWork("alpha.test", GoMode::AddFix, hosts, context);
        const auto took = std::chrono::steady_clock::now() - started;
        if (c.busy) {
            ASSERT_EQ(box.shown.size(), 1u) << c.what;
            EXPECT_EQ(box.shown[0].text, "Another program is changing the hosts file " + c.path
                                             + ". Korvalind left it as it is; try again in a moment.")
                << c.what;
            EXPECT_EQ(readBytes(c.path), kFixedHead) << c.what;
            EXPECT_GE(took, std::chrono::milliseconds(400)) << c.what;
            EXPECT_LT(took, std::chrono::seconds(3)) << c.what;
            EXPECT_GT(patience.waits, 0) << c.what;
        } else {
            // A lock on the link's own folder does not stop Go: it writes through the link.
            EXPECT_TRUE(box.shown.empty()) << c.what;
            EXPECT_EQ(readBytes(c.path), kFixedHead + "192.0.2.7 alpha.test\r\n") << c.what;
        }
    }
}

// Go tells the user why it wrote nothing only once it has let the lock go,
// so another Korvalind's Go need not wait until the box is closed.
TEST(GoLock, MessagesComeAfterTheLockIsLetGo)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const std::string unreadable = hostsFilePath(dir.str() + "/unreadable");
    // Reading fails here, since the hosts path is a directory.
    std::filesystem::create_directories(unreadable); // a folder where the file should be
    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The write case keeps the usual path but limits file size to 10 bytes during Go, so writing
    // the new content fails.
    const struct {
        const char* what;
        std::string path;
        rlim_t fileSizeLimit;
    } cases[] = {
        {"a file that cannot be read", unreadable, RLIM_INFINITY},
        {"a file that cannot be written", path, 10},
    };
    for (const auto& c : cases) {
        writeBytes(path, kFixedHead);
        test::ScriptedLookup lookup;
        lookup.answers["alpha.test"] = "192.0.2.7";
        test::RecordingMessageBox box;
        std::vector<HostsFileLock::State> lockWhileShown;
        // Records the lock's state at each message: a fresh try at the lock gets Held only if Go
        // has let it go.
        box.onShow = [&](const std::string&) {
            lockWhileShown.push_back(HostsFileLock(folderOf(c.path), false).state());
        };
        GoContext context{lookup, box, [&] { return c.path; }};
        SortedHostList hosts;
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // The limit applies only around the Go and is restored after it, so writeBytes in the next
        // case is not cut short.
        rlimit limit = old;
        limit.rlim_cur = c.fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        goTableWork("alpha.test", GoMode::AddFix, hosts, context);
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Exactly one message, shown with the lock free.
        EXPECT_EQ(lockWhileShown, std::vector{HostsFileLock::State::Held}) << c.what;
    }
}

} // namespace
