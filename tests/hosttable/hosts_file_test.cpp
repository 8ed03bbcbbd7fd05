#include "hosttable/hosts_file.h"
#include "hosttable/parallel_parts.h"
#include "hosttable/recovery_copy.h"

#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korv;
using korv::test::readBytes;
using korv::test::TempDir;
using korv::test::writeBytes;

namespace {

struct ReadCase {
    const char* what;
    std::string bytes;
    HostLines lines;
};

TEST(HostsFileRead, SplitsAtEveryKindOfLineEndAndKeepsBytes)
{
    const ReadCase cases[] = {
        {"CR LF ends", "A\r\nB\r\n", {"A", "B"}},
        {"last line without end", "A\r\nB", {"A", "B"}},
        {"two line ends", "A\r\n\r\n", {"A", ""}},
        {"one line end alone", "\r\n", {""}},
        {"empty file", "", {}},
        {"LF ends", "A\nB\n", {"A", "B"}},
        {"two LF ends", "A\n\n", {"A", ""}},
        {"CR alone ends a line", "A\rB", {"A", "B"}},
        {"LF then CR are two ends", "A\n\rB", {"A", "", "B"}},
        {"mixed ends, line by line", "A\nB\r\nC\rD\n\nE", {"A", "B", "C", "D", "", "E"}},
        {"empty line inside", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"any bytes kept", std::string("\xe9t\xe9\t\0x \xff\r\n", 10), {std::string("\xe9t\xe9\t\0x \xff", 8)}},
    };
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        HostLines lines{"kept"};
        EXPECT_TRUE(readHostsFile(path, lines).ok) << c.what;
        HostLines expected{"kept"};
        expected.append(c.lines, 0, c.lines.size());
        EXPECT_EQ(lines, expected) << c.what;
    }
}

// The line ends are found many bytes at a time, and a large text is split
// in parts side by side: random texts of CR, LF and one letter, short ones
// and ones of several megabytes, split as a byte at a time would, wherever
// those steps and the parts' edges fall.
TEST(HostsFileRead, SplitsRandomTextsAsAByteAtATimeWould)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    std::mt19937 random(20261216);
    for (int round = 0; round < 306; ++round) {
        const std::size_t size = round < 300 ? random() % 300 : (std::size_t{2} << 20) + random() % (std::size_t{7} << 20);
        std::string bytes(size, 'x');
        for (char& byte : bytes)
            byte = "\r\nx"[random() % 3];
        HostLines expected;
        std::size_t start = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\r' && bytes[i] != '\n')
                continue;
            expected.push_back(std::string_view(bytes).substr(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < bytes.size())
            expected.push_back(std::string_view(bytes).substr(start));
        writeBytes(path, bytes);
        HostLines lines;
        ASSERT_TRUE(readHostsFile(path, lines).ok);
        ASSERT_EQ(lines, expected) << "text of " << bytes.size() << " bytes, round " << round;
    }
}

// A large file is read in parts side by side; the lines come out whole and
// in order across the parts' edges.
TEST(HostsFileRead, ReadsALargeFileWhole)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    std::string bytes;
    HostLines expected;
    for (int i = 0; bytes.size() < (std::size_t{13} << 20); ++i) {
        const std::string line = "0.0.0.0 host" + std::to_string(i) + ".example";
        bytes += line + (i % 2 ? "\n" : "\r\n");
        expected.push_back(line);
    }
    writeBytes(path, bytes);
    HostLines lines;
    ASSERT_TRUE(readHostsFile(path, lines).ok);
    EXPECT_TRUE(lines == expected);
}

// Cores may come and go while the program runs (hot-plug, a virtual machine
// resized): a text split while the count changes at every asking still
// gives every line in its place.
TEST(HostsFileRead, SplitsWholeWhenTheCoreCountChangesMeanwhile)
{
    std::string bytes;
    HostLines expected;
    for (int i = 0; bytes.size() < (std::size_t{9} << 20); ++i) {
        const std::string line = "0.0.0.0 host" + std::to_string(i) + ".example";
        bytes += line + (i % 3 ? "\r\n" : "\n");
        expected.push_back(line);
    }
    ByteBlock block(bytes.size());
    std::memcpy(block.data(), bytes.data(), bytes.size());

    static unsigned asked = 0;
    const auto machineCores = coreCount;
    coreCount = [] { return 2 + asked++ % 7; }; // 2 to 8, never the same twice running
    HostLines lines;
    lines.appendText(std::move(block), bytes.size());
    coreCount = machineCores;
    EXPECT_TRUE(lines == expected);
}

TEST(HostsFileRead, MissingFileReadsAsEmpty)
{
    TempDir dir;
    HostLines lines{"kept"};
    EXPECT_TRUE(readHostsFile(hostsFilePath(dir.str()), lines).ok);
    EXPECT_EQ(lines, HostLines{"kept"});
}

// Only a missing file reads as empty: anything else in its place is an
// error, and a FIFO does not hang the read.
TEST(HostsFileRead, WhatIsNoRegularFileIsAnError)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    HostLines lines{"kept"};
    std::filesystem::create_directory(path);
    FileOutcome outcome = readHostsFile(path, lines);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(hostsReadFailureMessage(path, outcome), "The hosts file " + path + " could not be read: Is a directory");
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    outcome = readHostsFile(path, lines);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.reason, "it is not a regular file");
    EXPECT_EQ(lines, HostLines{"kept"});
}

TEST(HostsFileRewrite, WritesEveryLineWithCrLfInListOrder)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    EXPECT_EQ(path, dir.str() + "/hosts");
    ASSERT_TRUE(rewriteHostsFile(path, {"B", "A", std::string("\xe9\0", 2)}).ok);
    EXPECT_EQ(readBytes(path), std::string("B\r\nA\r\n\xe9\0\r\n", 10));
    ASSERT_TRUE(rewriteHostsFile(path, HostLines{}).ok);
    EXPECT_EQ(readBytes(path), "");
    // Runs of lines are written one after the other.
    const HostLines first{"A"}, second{"B", "C"};
    const LineRun runs[] = {first.run(), second.run()};
    ASSERT_TRUE(rewriteHostsFile(path, runs).ok);
    EXPECT_EQ(readBytes(path), "A\r\nB\r\nC\r\n");
    // Nothing but the hosts file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Lines read from a file lie in memory as the file held them; the rewrite
// passes long stretches on whole, so it must notice every line that left,
// came or moved, and every line end that was not CR LF.
TEST(HostsFileRewrite, WritesLinesReadBackInTheListsOrderAndEnds)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "0.0.0.0 host" + std::to_string(i) + ".example\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(HostLines&)> change;
    };
    const Case cases[] = {
        {"unchanged, last line without end", "A\r\n\r\n\r\nB\r\nC", [](HostLines&) {}},
        {"every kind of end", "A\nB\r\nC\rD\n\r\nE\r\rF", [](HostLines&) {}},
        {"a long file, lines removed, added and swapped", many,
         [](HostLines& lines) {
             lines.erase(7000);
             lines.insert(12000, "0.0.0.0 new.example");
             lines.insert(0, "# head");
             const HostLines moved(lines.begin() + 15000, lines.begin() + 15002);
             lines.erase(15000);
             lines.erase(15000);
             lines.insert(15000, moved[1]);
             lines.insert(15001, moved[0]);
         }},
        {"parts of lines two bytes apart", "a;;b\r\nc",
         [](HostLines& lines) {
             HostLines parts;
             for (const std::size_t from : {0, 3})
                 parts.appendPartsOf(lines, 0, [from](std::string_view line) {
                     return line.size() > 3 ? std::optional(line.substr(from, 1)) : std::nullopt;
                 });
             lines = parts;
         }},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        HostLines lines;
        ASSERT_TRUE(readHostsFile(path, lines).ok) << c.what;
        c.change(lines);
        std::string expected;
        for (const std::string_view line : lines)
            expected.append(line).append("\r\n");
        ASSERT_TRUE(rewriteHostsFile(path, lines).ok) << c.what;
        EXPECT_EQ(readBytes(path), expected) << c.what;
    }
}

// A process killed between naming its temporary file and the rename leaves
// the file behind; the next rewrite clears it.
TEST(HostsFileRewrite, ClearsWhatAKilledRewriteLeft)
{
    TempDir dir;
    writeBytes(dir.path() / ".hosts.korvalind-12345", "half");
    ASSERT_TRUE(rewriteHostsFile(hostsFilePath(dir.str()), {"new"}).ok);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(HostsFileRewrite, KeepsPermissionsAndFollowsALink)
{
    TempDir dir;
    const auto real = dir.path() / "real-hosts";
    writeBytes(real, "old\r\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, dir.path() / "hosts");

    ASSERT_TRUE(rewriteHostsFile(hostsFilePath(dir.str()), {"new"}).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "hosts"));
    EXPECT_EQ(readBytes(real), "new\r\n");
    struct stat info{};
    ::stat(real.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(HostsFileRewrite, FailureToOpenReportsTheReasonAndWritesNothing)
{
    TempDir dir;
    const std::string path = hostsFilePath((dir.path() / "missing-folder").string());
    const FileOutcome outcome = rewriteHostsFile(path, {"A"});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.reason, "No such file or directory");
    EXPECT_EQ(hostsWriteFailureMessage(path, outcome),
              "The hosts file " + path + " could not be written: No such file or directory");
}

// A write that fails part way (here the file-size limit standing in for a
// full disk) leaves the old content whole and leaves no temporary file.
TEST(HostsFileRewrite, WriteErrorLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, "127.0.0.1 localhost\r\n");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const std::vector<std::string> many(100, "10.0.0.2 beta.example");
    const FileOutcome outcome = rewriteHostsFile(path, HostLines(many.begin(), many.end()));
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(readBytes(path), "127.0.0.1 localhost\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A folder the user may not add files to, holding a hosts file the user may
// write (root may always do both, so this only runs as a normal user).
TEST(HostsFileRewrite, WritesInPlaceWhenTheFolderIsLocked)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores permission bits";
    TempDir dir;
    const std::string path = hostsFilePath(dir.str());
    writeBytes(path, "old\r\n");
    ::chmod(dir.path().c_str(), 0555);
    const FileOutcome outcome = rewriteHostsFile(path, {"new"});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(readBytes(path), "new\r\n");
}

// A link to a file not made yet: the rewrite makes the file the link names,
// and the link stays.
TEST(HostsFileRewrite, ALinkToNoFileYetMakesItsTarget)
{
    TempDir dir;
    const std::string link = hostsFilePath(dir.str());
    std::filesystem::create_directory(dir.path() / "real");
    std::filesystem::create_symlink("real/hosts", link);
    ASSERT_TRUE(rewriteHostsFile(link, {"new"}).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(dir.str() + "/real/hosts"), "new\r\n");
}

// What an in-place rewrite cut short leaves behind is a recovery copy. The
// next change writes a whole copy of this user's for this file over the file
// and removes it; a copy cut short itself is removed and the file left as it
// is (it was not touched yet); one for another file or of another user is
// left alone.
TEST(CutShortRewrite, IsFinishedFromAWholeCopyOfOursOnly)
{
    const HostLines fresh{"# new", "10.0.0.1 a.test"};
    const std::string freshBytes = "# new\r\n10.0.0.1 a.test\r\n";
    const std::string torn = "# new\r\n10.0.0.1 a.te" + std::string(6, '\0');
    const LineRun run = fresh.run();
    struct Case {
        const char* what;
        CopyPlace place;
        std::function<void(const std::string& copy, const std::string& target)> leave;
        bool finished;
        bool copyStays;
        bool rootOnly = false; // only root may give a file away
    };
    const Case cases[] = {
        {"a whole copy beside the file", CopyPlace::BesideTheFile,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target, std::span(&run, 1)), 0);
         },
         true, false},
        {"a whole copy in the state folder", CopyPlace::StateFolder,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target, std::span(&run, 1)), 0);
         },
         true, false},
        {"a copy cut short", CopyPlace::BesideTheFile,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target, std::span(&run, 1)), 0);
             std::filesystem::resize_file(copy, std::filesystem::file_size(copy) - 3);
         },
         false, false},
        {"a copy with a byte gone wrong", CopyPlace::BesideTheFile,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target, std::span(&run, 1)), 0);
             std::string bytes = readBytes(copy);
             bytes[bytes.size() - 4] ^= 1;
             writeBytes(copy, bytes);
         },
         false, false},
        {"a copy for another file", CopyPlace::BesideTheFile,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target + "-other", std::span(&run, 1)), 0);
         },
         false, true},
        {"another user's copy", CopyPlace::BesideTheFile,
         [&](const std::string& copy, const std::string& target) {
             ASSERT_EQ(writeRecoveryCopy(copy, target, std::span(&run, 1)), 0);
             ASSERT_EQ(::chown(copy.c_str(), ::geteuid() + 1, ::getegid()), 0);
         },
         false, true, true},
    };
    for (const Case& c : cases) {
        if (c.rootOnly && ::geteuid() != 0)
            continue;
        TempDir dir;
        const std::string path = hostsFilePath(dir.str());
        writeBytes(path, torn);
        const std::string copy = recoveryCopyPath(path, c.place);
        c.leave(copy, path);
        bool finished = false;
        EXPECT_TRUE(finishCutShortRewrite(path, finished).ok) << c.what;
        EXPECT_EQ(finished, c.finished) << c.what;
        EXPECT_EQ(readBytes(path), c.finished ? freshBytes : torn) << c.what;
        EXPECT_EQ(std::filesystem::exists(copy), c.copyStays) << c.what;
        std::filesystem::remove(copy);
    }
}

} // namespace
