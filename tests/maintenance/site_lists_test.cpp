// View Sites' load and Delete on plain lists and a real file.
#include "maintenance/site_lists.h"

#include "hosttable/hosts_file.h"

#include "debian_hosts.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace korv;
using korv::test::readBytes;
using korv::test::writeBytes;
using korv::test::kFixedHead;

namespace {

// The fixed first lines as a list of lines, to be put ahead of each Delete case's entries.
const HostLines kHeadLines(std::begin(kFixedFirstLines), std::end(kFixedFirstLines));

// Builds a file in the usual shape: the fixed first lines, then every given entry in the given
// order.
HostLines withHead(HostLines entries)
{
    HostLines lines = kHeadLines;
    lines.append(entries, 0, entries.size());
    return lines;
}

// One Load case. `what` labels a failing check, `file` is written byte for byte, and `names` is
// the list expected after the load.
struct LoadCase {
    const char* what;
    std::optional<std::string> file; // nullopt: no hosts file
    HostLines names;
};

TEST(SiteListsLoad, ListsTheSecondFieldOfEveryLineFromTheFourthOn)
{
    // Taken together the cases show the rules. The first three lines are skipped whatever they
    // hold, so the one- and two-line files list nothing. A line is split at single blanks, so two
    // blanks give an empty second field and a tab is no split at all. Rows are sorted without
    // regard to case, so "2nd" < "alpha" < "Beta". Duplicates and non-UTF-8 bytes are kept.
    const LoadCase cases[] = {
        {"only the fixed first lines", kFixedHead, {}},
        {"no hosts file", std::nullopt, {}},
        {"one line", "10.0.0.1 a.test\r\n", {}},
        {"two lines", "10.0.0.1 a.test\r\n10.0.0.2 b.test", {}},
        {"sorted without regard to case",
         kFixedHead + "10.0.0.2 Beta.test\r\n10.0.0.1 alpha.test\r\n10.0.0.3 2nd.test\r\n",
         {"2nd.test", "alpha.test", "Beta.test"}},
        {"a # line by its second word", kFixedHead + "# note\r\n", {"note"}},
        {"two blanks give an empty row", kFixedHead + "10.0.0.1  a.test\r\n", {""}},
        {"a tab, no blank or an empty line: not listed", kFixedHead + "10.0.0.1\ta.test\r\nnoblank\r\n\r\n", {}},
        {"three fields list the second", kFixedHead + "10.0.0.1 a.test alias\r\n", {"a.test"}},
        {"duplicate names give equal rows", kFixedHead + "10.0.0.1 dup\r\n10.0.0.2 dup\r\n", {"dup", "dup"}},
        {"first three lines never listed, a fixed line later is",
         "10.0.0.1 first\r\n10.0.0.2 second\r\n10.0.0.3 third\r\n127.0.0.1 localhost\r\n", {"localhost"}},
        {"bytes outside UTF-8 kept", kFixedHead + "10.0.0.1 caf\xe9\r\n", {"caf\xe9"}},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so a file from an earlier case never shows up in the
        // nullopt case.
        test::TempDir dir;
        const std::string path = hostsFilePath(dir.str());
        if (c.file)
            writeBytes(path, *c.file);
        // The list starts non-empty, so even the cases that expect no names prove that the load
        // replaces the list rather than appending to it.
        HostLines names{"stale"};
        // The path comes from a callable, so it is read at call time; a missing file still counts
        // as a successful load with no names.
        EXPECT_TRUE(loadSiteNames([&] { return path; }, names).ok()) << c.what;
        EXPECT_EQ(names, c.names) << c.what;
    }
}

// One Delete case. `hosts` is written through rewriteHostsFile, and the expected bytes show that
// each line comes back ending in CRLF.
struct DeleteCase {
    const char* what;
    HostLines hosts;
    std::vector<std::string> names; // deleted one after another
    std::string after;
};

TEST(SiteListsDelete, TakesTheFirstMatchingLineAndKeepsTheFileOrder)
{
    // Delete removes the first line whose second blank-separated field equals the name exactly, so
    // case counts, and the other lines keep their order. The first three lines are not exempt:
    // deleting "localhost" takes the third fixed line.
    const DeleteCase cases[] = {
        {"the line goes, nothing re-sorted", withHead({"10.0.0.9 z.test", "10.0.0.1 a.test", "192.0.2.1 m.test"}),
         {"a.test"}, kFixedHead + "10.0.0.9 z.test\r\n192.0.2.1 m.test\r\n"},
        {"a # line by its second word", withHead({"# note", "10.0.0.1 a.test"}), {"note"},
         kFixedHead + "10.0.0.1 a.test\r\n"},
        {"three fields: the whole line goes", withHead({"10.0.0.1 a.test alias", "10.0.0.2 b.test"}), {"a.test"},
         kFixedHead + "10.0.0.2 b.test\r\n"},
        {"duplicates: the earliest first, then the next", withHead({"10.0.0.1 dup", "10.0.0.5 x", "10.0.0.2 dup"}),
         {"dup", "dup"}, kFixedHead + "10.0.0.5 x\r\n"},
        {"a name of the first three lines takes that line", withHead({"10.0.0.7 localhost"}), {"localhost"},
         "# Korvalind IP Database. DO NOT MODIFY!\r\n# You may cause Korvalind to fail parsing this file!\r\n"
         "10.0.0.7 localhost\r\n"},
        {"case counts", withHead({"10.0.0.1 Alpha", "10.0.0.2 alpha"}), {"alpha"}, kFixedHead + "10.0.0.1 Alpha\r\n"},
        {"a tab line is written back unchanged in its place", withHead({"10.0.0.1\ta.test", "10.0.0.2 b.test"}),
         {"b.test"}, kFixedHead + "10.0.0.1\ta.test\r\n"},
        {"no match: nothing goes, the file is written all the same", {"10.0.0.1 a.test", "x"}, {"gone"},
         "10.0.0.1 a.test\r\nx\r\n"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = hostsFilePath(dir.str());
        // ASSERT rather than EXPECT, since a case whose file was never written would compare
        // against nothing meaningful.
        ASSERT_TRUE(rewriteHostsFile(path, c.hosts).ok);
        for (const auto& name : c.names)
            EXPECT_TRUE(deleteSite(name, [&] { return path; }).ok()) << c.what;
        EXPECT_EQ(readBytes(path), c.after) << c.what;
    }
}

TEST(SiteLists, ADebianHostsFileListsAndDeletesLineByLine)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, test::kDebianHosts);
    HostLines names;
    ASSERT_TRUE(loadSiteNames([&] { return path; }, names).ok());
    // The expected names follow the load rules above, including an empty row and a capitalised
    // word sorted last.
    EXPECT_EQ(names, (HostLines{"", "gone.test", "ip6-allnodes", "ip6-allrouters", "stale.test", "The"}));

    EXPECT_TRUE(deleteSite("gone.test", [&] { return path; }).ok());
    std::string expected = test::kDebianHosts;
    // erase with one argument cuts from the match to the end, so this expects the deleted line to
    // be the last in the file.
    expected.erase(expected.find("10.0.0.3 gone.test\n"));
    std::string crlf;
    // The rewrite ends every line with CRLF, so each LF in the expected text becomes CRLF; for
    // example "a\nb\n" becomes "a\r\nb\r\n".
    for (char c : expected)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(readBytes(path), crlf);
}

// Delete works on the file as it is at the click: a name another program
// added after the window opened stays.
TEST(SiteListsDelete, ReadsTheFileAgainFirst)
{
    test::TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, kFixedHead + "10.0.0.1 a.test\r\n");
    HostLines names;
    ASSERT_TRUE(loadSiteNames([&] { return path; }, names).ok());
    // Changes the file after the load. The LF-only line added here comes back with CRLF, which
    // shows that Delete rewrote the file as it was re-read.
    writeBytes(path, kFixedHead + "10.0.0.1 a.test\r\n10.0.0.2 added.test\n");

    EXPECT_TRUE(deleteSite("a.test", [&] { return path; }).ok());
    EXPECT_EQ(readBytes(path), kFixedHead + "10.0.0.2 added.test\r\n");
}

TEST(SiteListsDelete, AFailureIsReportedAndChangesNothing)
{
    test::TempDir dir;
    {
        // The hosts path inside a folder that does not exist: the error text names both the folder
        // and the file, and no file is created.
        const std::string path = hostsFilePath((dir.path() / "gone").string());
        EXPECT_EQ(deleteSite("a.test", [&] { return path; }).failure,
                  "The folder " + folderOf(path) + " that holds the hosts file " + path
                      + " could not be opened: No such file or directory. Korvalind left the file as it is.");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        const std::string path = hostsFilePath(dir.str());
        // A directory at the hosts path makes reading fail with the system's "Is a directory"
        // text, for Load and Delete alike.
        std::filesystem::create_directory(path);
        EXPECT_EQ(deleteSite("a.test", [&] { return path; }).failure,
                  "The hosts file " + path + " could not be read: Is a directory");
        HostLines names;
        EXPECT_EQ(loadSiteNames([&] { return path; }, names).failure,
                  "The hosts file " + path + " could not be read: Is a directory");
        // On failure nothing is added to the list; since it starts empty here, this shows only
        // that no name was added.
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
}

} // namespace
