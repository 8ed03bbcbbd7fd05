#include "hosttable/go_table_work.h"

#include "platform/settings_error.h"

#include "file_bytes.h"
#include "fixed_head.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using namespace korv;
using korv::test::readBytes;
using korv::test::writeBytes;
using korv::test::kFixedHead;

namespace {

struct GoCase {
    const char* what;
    GoMode mode;
    std::string name;
    std::optional<std::string> before; // nullopt: no hosts file
    std::map<std::string, std::string> answers;
    std::optional<std::string> after;  // nullopt: still no hosts file
    std::vector<std::string> messages;
};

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
    GoContext context{lookup, box, [&] { return path; }};
    SortedHostList hosts;
    hosts.assign({"stale line from an earlier run"});

    goTableWork(c.name, c.mode, hosts, context);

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
    EXPECT_EQ(lookup.calls, (std::vector<std::string>{"LookupName=alpha.test", "LookupFlag=true",
                                                      "LookupMode=1", "LookupResult"}));
}

TEST(GoFailures, AreReportedWithPathAndReasonAndWriteNothing)
{
    test::TempDir dir;
    const std::string missing = hostsFilePath((dir.path() / "no-such-folder").string());
    const std::string folderInPlace = hostsFilePath(dir.str());
    std::filesystem::create_directory(folderInPlace);
    const struct {
        std::function<std::string()> path;
        std::string message;
    } cases[] = {
        {[&] { return missing; }, "The hosts file " + missing + " could not be written: No such file or directory"},
        {[&] { return folderInPlace; }, "The hosts file " + folderInPlace + " could not be read: Is a directory"},
        {[]() -> std::string { throw SettingsError("hosts/directory is not absolute"); },
         "hosts/directory is not absolute"},
    };
    for (const auto& c : cases) {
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
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_directory(folderInPlace));
}

// Go looks the name up before it reads the file, so a line another program
// writes while the lookup waits is kept.
TEST(GoOrder, ALineAddedDuringTheLookupStays)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, kFixedHead);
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
    EXPECT_EQ(readBytes(path), kFixedHead + "10.0.0.5 other.test\r\n192.0.2.7 alpha.test\r\n");
}

} // namespace
