// Verify All's run on the table with a scripted lookup: whole runs from a
// file to the rebuilt file, the file between checks, Cancel, and the faults
// the run must not turn into lost lines.
#include "maintenance/verify_run.h"

#include "debian_hosts.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "scripted_lookup.h"
#include "temp_dir.h"

#include "platform/settings_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

using namespace korv;
using korv::test::readBytes;
using korv::test::ScriptedLookup;
using korv::test::writeBytes;
using korv::test::kFixedHead;

namespace korv {
bool operator==(const CheckedEntry& a, const CheckedEntry& b)
{
    return a.server == b.server && a.storedAddress == b.storedAddress && a.resolved == b.resolved;
}
void PrintTo(const CheckedEntry& e, std::ostream* out)
{
    *out << "{" << e.server << ", " << e.storedAddress << ", " << e.resolved << "}";
}
bool operator==(const VerifyCounts& a, const VerifyCounts& b)
{
    return a.total == b.total && a.correct == b.correct && a.corrected == b.corrected && a.invalid == b.invalid;
}
void PrintTo(const VerifyCounts& c, std::ostream* out)
{
    *out << "{total " << c.total << ", correct " << c.correct << ", corrected " << c.corrected << ", invalid "
         << c.invalid << "}";
}
} // namespace korv

namespace {

const std::string kFail = ScriptedLookup::kFail;

struct RunCase {
    const char* what;
    std::optional<std::string> before; // nullopt: no hosts file
    std::map<std::string, std::string> answers;
    std::vector<CheckedEntry> shown;   // what each check showed, in order
    VerifyCounts counts;
    std::string after;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.what; }

class VerifyWholeRun : public testing::TestWithParam<RunCase> {};

TEST_P(VerifyWholeRun, RebuildsTheFileFromWhatItKeeps)
{
    const RunCase& c = GetParam();
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    if (c.before)
        writeBytes(path, *c.before);
    ScriptedLookup lookup;
    lookup.answers = c.answers;

    VerifyRun run([&] { return path; });
    EXPECT_TRUE(run.load().ok());
    EXPECT_EQ(run.counts().total, c.counts.total);
    EXPECT_EQ(run.entriesLeft(), c.counts.total);

    std::vector<CheckedEntry> shown;
    for (std::size_t check = 0; check <= c.counts.total; ++check) {
        const CheckOutcome outcome = run.checkNext(lookup);
        EXPECT_TRUE(outcome.file.ok());
        if (outcome.entry)
            shown.push_back(*outcome.entry);
        // Complete exactly with the check that took the last entry (or at
        // once, the file having none).
        EXPECT_EQ(outcome.complete, check + 1 >= c.counts.total) << "check " << check;
        if (outcome.complete)
            break;
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(run.counts(), c.counts);
    EXPECT_TRUE(run.settled());
    EXPECT_EQ(readBytes(path), c.after);
}

const RunCase kRuns[] = {
    {"correct, corrected and unresolved entries",
     kFixedHead + "192.0.2.7 alpha.test\r\n192.0.2.1 beta.test\r\n10.0.0.9 gone.test\r\n",
     {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.2"}},
     {{"alpha.test", "192.0.2.7", "192.0.2.7"}, {"beta.test", "192.0.2.1", "10.0.0.2"},
      {"gone.test", "10.0.0.9", "Invalid!"}},
     {3, 1, 2, 1},
     kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n"},
    {"127.0.0.1 and 0.0.0.0 are refused",
     kFixedHead + "127.0.0.1 loop.test\r\n192.0.2.5 zero.test\r\n",
     {{"loop.test", "127.0.0.1"}, {"zero.test", "0.0.0.0"}},
     {{"loop.test", "127.0.0.1", "Invalid!"}, {"zero.test", "192.0.2.5", "Invalid!"}},
     {2, 1, 1, 2},
     kFixedHead},
    {"a blank-led line has no stored address",
     kFixedHead + " lead.test\r\n", {{"lead.test", "192.0.2.8"}},
     {{"lead.test", "", "192.0.2.8"}}, {1, 0, 1, 0},
     kFixedHead + "192.0.2.8 lead.test\r\n"},
    {"a third field is dropped",
     kFixedHead + "192.0.2.1 alpha.test alias\r\n", {{"alpha.test", "192.0.2.7"}},
     {{"alpha.test", "192.0.2.1", "192.0.2.7"}}, {1, 0, 1, 0},
     kFixedHead + "192.0.2.7 alpha.test\r\n"},
    {"duplicates are both looked up and both kept",
     kFixedHead + "192.0.2.1 dup.test\r\n192.0.2.9 dup.test\r\n", {{"dup.test", "192.0.2.9"}},
     {{"dup.test", "192.0.2.1", "192.0.2.9"}, {"dup.test", "192.0.2.9", "192.0.2.9"}}, {2, 1, 1, 0},
     kFixedHead + "192.0.2.9 dup.test\r\n192.0.2.9 dup.test\r\n"},
    {"entries by the text of their address, localhost kept third",
     kFixedHead + "64.1.2.3 c.test\r\n192.168.0.1 b.test\r\n10.0.0.1 a.test\r\n",
     {{"a.test", "10.0.0.1"}, {"b.test", "192.168.0.1"}, {"c.test", "64.1.2.3"}},
     {{"c.test", "64.1.2.3", "64.1.2.3"}, {"b.test", "192.168.0.1", "192.168.0.1"},
      {"a.test", "10.0.0.1", "10.0.0.1"}},
     {3, 3, 0, 0},
     kFixedHead + "10.0.0.1 a.test\r\n192.168.0.1 b.test\r\n64.1.2.3 c.test\r\n"},
    {"fixed first lines out of order come back in order",
     "127.0.0.1 localhost\r\n# Korvalind IP Database. DO NOT MODIFY!\r\n"
     "# You may cause Korvalind to fail parsing this file!\r\n10.0.0.1 a.test\r\n",
     {{"a.test", "10.0.0.1"}}, {{"a.test", "10.0.0.1", "10.0.0.1"}}, {1, 1, 0, 0},
     kFixedHead + "10.0.0.1 a.test\r\n"},
    {"names are bytes, not text",
     kFixedHead + "192.0.2.1 caf\xe9.test\r\n", {{"caf\xe9.test", "192.0.2.7"}},
     {{"caf\xe9.test", "192.0.2.1", "192.0.2.7"}}, {1, 0, 1, 0},
     kFixedHead + "192.0.2.7 caf\xe9.test\r\n"},
    // A failed lookup is no answer: the line stays as read, nothing counts.
    {"a failed lookup keeps the line as read",
     kFixedHead + "192.0.2.1 flaky.test alias\r\n192.0.2.1 alpha.test\r\n",
     {{"flaky.test", kFail}, {"alpha.test", "192.0.2.7"}},
     {{"flaky.test", "192.0.2.1", ""}, {"alpha.test", "192.0.2.1", "192.0.2.7"}}, {2, 0, 1, 0},
     kFixedHead + "192.0.2.1 flaky.test alias\r\n192.0.2.7 alpha.test\r\n"},
    // Lines that carry no name to look up are kept as read and not counted.
    {"lines without a name to look up are kept",
     kFixedHead + "\r\nnoblank\r\n10.0.0.1  twoblanks\r\n# 10.0.0.1 commented.test\r\n10.0.0.1\ttab\r\n"
             "192.0.2.1 alpha.test\r\n10.0.0.1 \r\n",
     {{"alpha.test", "192.0.2.7"}, {"commented.test", "10.0.0.1"}},
     {{"alpha.test", "192.0.2.1", "192.0.2.7"}}, {1, 0, 1, 0},
     kFixedHead + "\r\n# 10.0.0.1 commented.test\r\n10.0.0.1\ttab\r\n10.0.0.1 \r\n10.0.0.1  twoblanks\r\n"
             "192.0.2.7 alpha.test\r\nnoblank\r\n"},
    {"a Debian hosts file: lines not looked up stay, IPv6 lines among them",
     test::kDebianHosts, {{"stale.test", "192.0.2.9"}},
     {{"stale.test", "192.0.2.1", "192.0.2.9"}, {"gone.test", "10.0.0.3", "Invalid!"}}, {2, 0, 2, 1},
     kFixedHead + "\r\n# The following lines are desirable for IPv6 capable hosts\r\n"
                  "::1     localhost ip6-localhost ip6-loopback\r\n127.0.0.1\tlocalhost\r\n"
                  "127.0.1.1\tdebian.example\tdebian\r\n192.0.2.9 stale.test\r\nff02::1 ip6-allnodes\r\n"
                  "ff02::2 ip6-allrouters\r\n"},
    {"an entry among the first three is kept, not looked up",
     "10.0.0.5 early.test\r\n# You may cause Korvalind to fail parsing this file!\r\n127.0.0.1 localhost\r\n"
     "192.0.2.1 alpha.test\r\n",
     {{"alpha.test", "192.0.2.7"}, {"early.test", "10.0.0.6"}},
     {{"alpha.test", "192.0.2.1", "192.0.2.7"}}, {1, 0, 1, 0},
     kFixedHead + "10.0.0.5 early.test\r\n192.0.2.7 alpha.test\r\n"},
    {"a file of one line ends at once and keeps it",
     "10.0.0.5 early.test\r\n", {{"early.test", "10.0.0.6"}}, {}, {0, 0, 0, 0},
     kFixedHead + "10.0.0.5 early.test\r\n"},
    {"only the fixed first lines ends at once", kFixedHead, {}, {}, {0, 0, 0, 0}, kFixedHead},
    {"no hosts file ends at once with the fixed first lines", std::nullopt, {}, {}, {0, 0, 0, 0}, kFixedHead},
};

INSTANTIATE_TEST_SUITE_P(Table, VerifyWholeRun, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// Looks names up through a script and, at each lookup, notes what the hosts
// file holds at that moment.
class FileWatchingLookup : public ScriptedLookup {
public:
    explicit FileWatchingLookup(std::string path) : path_(std::move(path)) {}
    std::string LookupResult() override
    {
        seen.push_back(std::filesystem::exists(path_) ? readBytes(path_) : "<no file>");
        return ScriptedLookup::LookupResult();
    }
    std::vector<std::string> seen;

private:
    std::string path_;
};

struct RunFixture {
    test::TempDir dir;
    std::string path = hostsFilePath(dir.str());
    std::string writeTo = path; // where the run writes; a test may break it
    VerifyRun run{[this] { return writeTo; }};
    explicit RunFixture(const std::string& before) { writeBytes(path, before); }
};

// Whenever the run stops (a kill, a lost display, a full disk), the file on
// disk holds every line: those verified so far, then those still to check.
TEST(VerifyRun, TheFileHoldsEveryLineThroughoutTheRun)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n");
    FileWatchingLookup lookup(f.path);
    lookup.answers = {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.2"}, {"gamma.test", "10.0.0.4"}};
    EXPECT_TRUE(f.run.load().ok());

    std::vector<std::string> between;
    while (!f.run.checkNext(lookup).complete)
        between.push_back(readBytes(f.path));

    EXPECT_EQ(lookup.seen, (std::vector<std::string>{
                               kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n",
                               kFixedHead + "192.0.2.7 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n",
                               kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n10.0.0.3 gamma.test\r\n",
                           }));
    EXPECT_EQ(between, (std::vector<std::string>{lookup.seen[1], lookup.seen[2]}));
    EXPECT_EQ(readBytes(f.path), kFixedHead + "10.0.0.2 beta.test\r\n10.0.0.4 gamma.test\r\n192.0.2.7 alpha.test\r\n");
}

// Blank lines kept through the run are written back after the text they
// were read from has been let go: a megabyte of comments, so that text is
// handed back to the system, and two blank lines.
TEST(VerifyRun, BlankLinesOutliveTheTextTheyWereReadFrom)
{
    std::string comments;
    for (int i = 0; i < 40000; ++i)
        comments += "# a comment that no check looks up " + std::to_string(100000 + i) + "\r\n";
    RunFixture f("\r\n\r\n" + comments);
    ScriptedLookup lookup;
    EXPECT_TRUE(f.run.load().ok());
    EXPECT_TRUE(f.run.checkNext(lookup).complete);
    EXPECT_EQ(readBytes(f.path), kFixedHead + "\r\n\r\n" + comments);
}

// Others write to the file during a run (an editor, another program, Go in
// a second Korvalind): each check applies its own result to the file as it
// is then. What is not checked yet is whatever the file holds then: a line
// someone added is kept and not checked, an entry someone took out or
// changed is not checked and not brought back.
TEST(VerifyRun, KeepsWhatOthersWriteDuringTheRun)
{
    const std::string before = kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n";
    const struct {
        const char* what;
        std::function<std::string(const std::string& now)> edit; // after the first check
        std::string after;
        std::vector<std::string> lookedUp;
    } cases[] = {
        {"a line added at the end is kept, not checked",
         [](const std::string& now) { return now + "10.0.0.9 added.test\n"; },
         kFixedHead + "10.0.0.2 beta.test\r\n10.0.0.4 gamma.test\r\n10.0.0.9 added.test\r\n192.0.2.7 alpha.test\r\n",
         {"alpha.test", "beta.test", "gamma.test"}},
        {"an entry taken out is not checked or brought back",
         [](std::string now) { return now.erase(now.find("10.0.0.2 beta.test\r\n"), 20); },
         kFixedHead + "10.0.0.4 gamma.test\r\n192.0.2.7 alpha.test\r\n", {"alpha.test", "gamma.test"}},
        {"an entry changed is kept as changed, not checked",
         [](std::string now) { return now.replace(now.find("10.0.0.2 beta"), 8, "10.0.0.8"); },
         kFixedHead + "10.0.0.4 gamma.test\r\n10.0.0.8 beta.test\r\n192.0.2.7 alpha.test\r\n",
         {"alpha.test", "gamma.test"}},
        {"a file written anew in another order: checked in its order",
         [](const std::string&) {
             return std::string("10.0.0.3 gamma.test\n# note\n10.0.0.2 beta.test\n192.0.2.7 alpha.test\n");
         },
         "# note\r\n10.0.0.2 beta.test\r\n10.0.0.4 gamma.test\r\n192.0.2.7 alpha.test\r\n",
         {"alpha.test", "gamma.test", "beta.test"}},
    };
    for (const auto& c : cases) {
        RunFixture f(before);
        ScriptedLookup lookup;
        lookup.answers = {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.2"}, {"gamma.test", "10.0.0.4"},
                          {"added.test", "192.0.2.99"}};
        ASSERT_TRUE(f.run.load().ok()) << c.what;
        ASSERT_TRUE(f.run.checkNext(lookup).file.ok()) << c.what;
        writeBytes(f.path, c.edit(readBytes(f.path)));
        for (int check = 0; check < 5 && !f.run.settled(); ++check)
            EXPECT_TRUE(f.run.checkNext(lookup).file.ok()) << c.what;
        EXPECT_TRUE(f.run.settled()) << c.what;
        EXPECT_EQ(readBytes(f.path), c.after) << c.what;
        EXPECT_EQ(lookup.looked_up, c.lookedUp) << c.what;
    }
}

// The entry in hand, taken out by someone while its name was looked up,
// stays out although it resolved; Cancel, too, works on the file as it is.
TEST(VerifyRun, AnEntryTakenOutDuringItsLookupStaysOut)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n");
    struct EditingLookup : ScriptedLookup {
        std::string path;
        std::string LookupResult() override
        {
            std::string now = readBytes(path);
            writeBytes(path, now.erase(now.find("192.0.2.1 alpha.test\r\n"), 22) + "10.0.0.7 late.test\r\n");
            return ScriptedLookup::LookupResult();
        }
    } lookup;
    lookup.path = f.path;
    lookup.answers = {{"alpha.test", "192.0.2.7"}};
    ASSERT_TRUE(f.run.load().ok());
    const CheckOutcome first = f.run.checkNext(lookup);
    EXPECT_TRUE(first.file.ok());
    EXPECT_EQ(first.entry->resolved, "192.0.2.7");
    EXPECT_EQ(readBytes(f.path), kFixedHead + "10.0.0.7 late.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n");

    writeBytes(f.path, readBytes(f.path) + "10.0.0.8 later.test\r\n");
    EXPECT_TRUE(f.run.cancel().ok());
    EXPECT_EQ(readBytes(f.path), kFixedHead + "10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n10.0.0.7 late.test\r\n"
                                              "10.0.0.8 later.test\r\n");
}

// The DNS servers setting is checked before the opening writes anything: a
// run that could not look anything up leaves the file as it was, order too.
TEST(VerifyRun, ABadServerSettingStopsTheOpeningBeforeItWrites)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    const std::string before = "10.0.0.9 z.test\n" + kFixedHead;
    writeBytes(path, before);
    VerifyRun run([&] { return path; }, [] { throw SettingsError("dns/servers holds \"x\""); });
    EXPECT_EQ(run.load().failure, "dns/servers holds \"x\"");
    EXPECT_EQ(readBytes(path), before);
}

// A run in which lookups failed does not end as a clean one does: the
// closing message says how many entries could not be checked and were kept,
// and why the last one could not.
TEST(VerifyRun, TheClosingMessageSaysWhatCouldNotBeChecked)
{
    const struct {
        std::map<std::string, std::string> answers;
        std::string message;
    } cases[] = {
        {{{"a.test", "10.0.0.1"}, {"b.test", "10.0.0.2"}, {"c.test", ""}}, "Verify Complete!"},
        {{{"a.test", kFail}, {"b.test", "10.0.0.2"}},
         "Verify Complete!\n1 entry could not be checked and was kept: scripted failure for a.test"},
        {{{"a.test", kFail}, {"b.test", "10.0.0.2"}, {"c.test", kFail}},
         "Verify Complete!\n2 entries could not be checked and were kept: scripted failure for c.test"},
    };
    for (const auto& c : cases) {
        RunFixture f(kFixedHead + "10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n");
        ScriptedLookup lookup;
        lookup.answers = c.answers;
        ASSERT_TRUE(f.run.load().ok());
        for (int check = 0; check < 5 && !f.run.checkNext(lookup).complete; ++check) {
        }
        EXPECT_TRUE(f.run.settled());
        EXPECT_EQ(f.run.closingMessage(), c.message);
    }
}

TEST(VerifyRun, ALinkedHostsFileStaysALink)
{
    test::TempDir dir;
    const auto real = dir.path() / "real-hosts";
    writeBytes(real, kFixedHead + "192.0.2.1 alpha.test\r\n");
    const std::string link = hostsFilePath(dir.str());
    std::filesystem::create_symlink(real, link);
    ScriptedLookup lookup;
    lookup.answers = {{"alpha.test", "192.0.2.7"}};
    VerifyRun run([&] { return link; });
    EXPECT_TRUE(run.load().ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(run.checkNext(lookup).complete);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(real), kFixedHead + "192.0.2.7 alpha.test\r\n");
}

// An opening that cannot read or write the file says why and leaves it as it was.
TEST(VerifyRun, AnOpeningThatFailsLeavesTheFileAsItWas)
{
    {
        test::TempDir dir;
        const std::string path = hostsFilePath(dir.str());
        std::filesystem::create_directory(path);
        VerifyRun run([&] { return path; });
        EXPECT_EQ(run.load().failure, "The hosts file " + path + " could not be read: Is a directory");
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    {
        // Readable, but too large to write back under the file-size limit.
        const std::string before = "10.0.0.1 a.test\n10.0.0.2 b.test\n";
        RunFixture f(before);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = before.size();
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        const std::optional<std::string> failure = f.run.load().failure;
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(failure, "The hosts file " + f.path + " could not be written: File too large");
        EXPECT_EQ(readBytes(f.path), before);
    }
    {
        RunFixture f(kFixedHead);
        VerifyRun run([]() -> std::string { throw SettingsError("bad hosts folder"); });
        EXPECT_EQ(run.load().failure, "bad hosts folder");
    }
}

TEST(VerifyRun, EachCheckRunsTheLookupExchangeOnce)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n");
    ScriptedLookup lookup;
    EXPECT_TRUE(f.run.load().ok());
    f.run.checkNext(lookup);
    EXPECT_EQ(lookup.calls, (std::vector<std::string>{"LookupName=alpha.test", "LookupFlag=true", "LookupMode=1",
                                                      "LookupResult"}));
}

TEST(VerifyRun, CancelCarriesTheLinesStillToVerifyAsRead)
{
    for (const int checksBefore : {0, 1}) {
        RunFixture f(kFixedHead
                     + "192.0.2.1 alpha.test\r\n10.0.0.9 gone.test old\r\n\r\n# note\r\n10.0.0.1 a.test\r\n");
        ScriptedLookup lookup;
        lookup.answers = {{"alpha.test", "192.0.2.7"}};
        EXPECT_TRUE(f.run.load().ok());
        for (int i = 0; i < checksBefore; ++i)
            f.run.checkNext(lookup);
        const VerifyCounts before = f.run.counts();

        EXPECT_TRUE(f.run.cancel().ok());

        EXPECT_TRUE(f.run.settled());
        EXPECT_EQ(f.run.counts(), before);
        const std::string alpha = checksBefore ? "192.0.2.7 alpha.test\r\n" : "192.0.2.1 alpha.test\r\n";
        EXPECT_EQ(readBytes(f.path), kFixedHead + "\r\n# note\r\n10.0.0.1 a.test\r\n10.0.0.9 gone.test old\r\n" + alpha)
            << checksBefore << " checks before";
        EXPECT_EQ(lookup.looked_up.size(), static_cast<std::size_t>(checksBefore));
    }
}

TEST(VerifyRun, AFailedRewriteIsReportedAndNothingIsLost)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n");
    ScriptedLookup lookup;
    lookup.answers = {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.4"}};
    EXPECT_TRUE(f.run.load().ok());
    f.run.checkNext(lookup);
    const std::string afterFirst = readBytes(f.path);

    f.writeTo = (f.dir.path() / "gone" / "hosts").string();
    const CheckOutcome outcome = f.run.checkNext(lookup);
    EXPECT_EQ(outcome.file.failure, "The folder " + folderOf(f.writeTo) + " that holds the hosts file " + f.writeTo
                                        + " could not be opened: No such file or directory. Korvalind left the"
                                          " file as it is.");
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(f.run.settled());
    EXPECT_EQ(readBytes(f.path), afterFirst);

    // Cancel fails the same way, then writes everything once it can, the
    // check's result that could not be written among it.
    EXPECT_FALSE(f.run.cancel().ok());
    EXPECT_FALSE(f.run.settled());
    f.writeTo = f.path;
    EXPECT_TRUE(f.run.cancel().ok());
    EXPECT_TRUE(f.run.settled());
    EXPECT_EQ(readBytes(f.path), kFixedHead + "10.0.0.3 gamma.test\r\n10.0.0.4 beta.test\r\n192.0.2.7 alpha.test\r\n");
}

TEST(VerifyRun, AFailedRewriteAtTheLastCheckIsNoCompleteRun)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n");
    ScriptedLookup lookup;
    lookup.answers = {{"alpha.test", "192.0.2.7"}};
    EXPECT_TRUE(f.run.load().ok());
    f.writeTo = (f.dir.path() / "gone" / "hosts").string();
    const CheckOutcome outcome = f.run.checkNext(lookup);
    EXPECT_FALSE(outcome.file.ok());
    EXPECT_FALSE(outcome.complete);
    EXPECT_FALSE(f.run.settled());
    f.writeTo = f.path;
    EXPECT_TRUE(f.run.cancel().ok());
    EXPECT_EQ(readBytes(f.path), kFixedHead + "192.0.2.7 alpha.test\r\n");
}

// A DNS server setting that cannot be used stops the run before the entry
// is taken: it waits, and the file keeps every line.
TEST(VerifyRun, ABadServerSettingStopsTheRunAndTheEntryWaits)
{
    RunFixture f(kFixedHead + "192.0.2.1 alpha.test\r\n");
    struct BadSetting : ScriptedLookup {
        std::string LookupResult() override { throw SettingsError("dns/servers holds \"x\""); }
    } lookup;
    ASSERT_TRUE(f.run.load().ok());
    const std::string before = readBytes(f.path);
    const CheckOutcome outcome = f.run.checkNext(lookup);
    EXPECT_EQ(outcome.file.failure, "dns/servers holds \"x\"");
    EXPECT_FALSE(outcome.entry);
    EXPECT_EQ(f.run.entriesLeft(), 1u);
    EXPECT_EQ(f.run.counts(), (VerifyCounts{1, 0, 0, 0}));
    EXPECT_EQ(readBytes(f.path), before);
}

TEST(RefusedAddress, IsEmptyAnyAddressOrLoopbackExactly)
{
    for (const char* refused : {"", "0.0.0.0", "127.0.0.1"})
        EXPECT_TRUE(isRefusedAddress(refused)) << refused;
    for (const char* kept : {"127.0.0.2", " 127.0.0.1", "0.0.0.0 ", "10.0.0.1", "::1"})
        EXPECT_FALSE(isRefusedAddress(kept)) << kept;
}

} // namespace
