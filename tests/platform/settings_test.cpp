// Settings that cannot be used: a settings file that cannot be read or
// parsed, and values of hosts/directory and dns/servers that name no folder
// or server. Each is an error the user is told about, never a default.
#include "file_bytes.h"
#include "platform/net/cares_lookup.h"
#include "platform/settings.h"
#include "platform/win32/windows_directory.h"
#include "recording_message_box.h"
#include "temp_dir.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korv {
namespace {

using test::TestSettings;
using namespace std::string_literals;

// A private settings folder whose korvalind.ini holds exactly the bytes given.
class RawSettings {
public:
    explicit RawSettings(const std::string& bytes) { write(bytes); }
    void write(const std::string& bytes) const
    {
        // remove_all, so a folder left at the file's path, as one test makes, is cleared too.
        std::filesystem::remove_all(file());
        test::writeBytes(file(), bytes);
    }
    // Derived from configHome on each call; the tests below expect the settings code to read this
    // folder while settings_ lives.
    std::string folder() const { return settings_.configHome() + "/korvalind"; }
    std::string file() const { return folder() + "/korvalind.ini"; }

private:
    TestSettings settings_;
};

// The text with every "FILE" replaced by the settings file's path.
std::string naming(std::string text, const std::string& file)
{
    // After each replacement the search resumes past the inserted path, so a path that itself
    // holds FILE is not replaced again. Example: for "FILE x" with path /p/FILE, the match at 0
    // becomes /p/FILE and the search restarts at 7, just past it.
    for (auto at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at + file.size()))
        text.replace(at, 4, file);
    return text;
}

// Runs as the user nobody while it lives when the test runs as root, whom no
// file permission stops.
class AsNobodyIfRoot {
public:
    // dropped_ is true when no switch is needed or seteuid succeeded. Only the effective user id
    // changes, so seteuid(0) can undo it.
    AsNobodyIfRoot() : root_(::geteuid() == 0) { dropped_ = !root_ || ::seteuid(65534) == 0; }
    ~AsNobodyIfRoot()
    {
        // Switches back only after a successful switch; EXPECT_EQ records a failure instead of
        // throwing from a destructor.
        if (root_ && dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // False only for root when the switch failed. The caller then skips, because root would pass
    // every permission check.
    bool ok() const { return dropped_; }

private:
    bool root_;
    bool dropped_ = false;
};

// An environment variable set to a value while the object lives.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name)
    {
        // The old value is saved before setenv overwrites it, so the destructor restores it, or
        // unsets the variable when there was none.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentValue()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // The caller's pointer, not a copy: the name has to outlive the object, as the string literals
    // passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

// The message of the SettingsError the call throws; nullopt when it throws none.
std::optional<std::string> settingsErrorOf(const std::function<void()>& call)
{
    // Only SettingsError is caught; any other exception reaches the test.
    try {
        call();
    } catch (const SettingsError& e) {
        return e.what();
    }
    return std::nullopt;
}

// Both keep FILE for naming to replace. kNotText stops where each case appends its line number.
const std::string kNotText = "The settings file FILE is not a text file: line ";
const std::string kNotIni = "The settings file FILE is not a valid INI file: every line has to be a [section],"
                            " a key=value line, a comment starting with ; or blank.";

TEST(SettingsFile, NamesWhatIsWrongWithAFileThatCannotBeParsed)
{
    std::string everyByte;
    // 37 is odd, so (i * 37) % 256 runs through all 256 byte values every 256 steps, NUL included,
    // and the first line already holds bytes that are not text.
    for (int i = 0; i < 4096; ++i)
        everyByte += static_cast<char>((i * 37) % 256);
    // The s suffix keeps embedded NULs, which a plain literal would end at. The cases expect an
    // empty file and CRLF lines with UTF-8 to pass. NULs, control bytes or a lone byte that is not
    // valid UTF-8 are reported on their line, counting from 1. A # comment, an unclosed section, a
    // bare line, or extra bytes before the first section are not INI.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", std::nullopt},
        {"[hosts]\ndirectory=/srv/hosts\n; a comment\n\n[dns]\nservers=127.0.0.1, [::1]:53\n", std::nullopt},
        {"[hosts]\r\ndirectory=/srv/h\xc3\xa4user\r\n", std::nullopt},
        {everyByte, kNotText + "1 holds bytes that are not text."},
        {"[hosts]\ndirectory=/srv/hosts\n\x00\x00\x00"s, kNotText + "3 holds bytes that are not text."},
        {"[hosts]\ndirectory=/srv\0/x\n"s, kNotText + "2 holds bytes that are not text."},
        {"[hosts]\ndirectory=/srv/h\xe4user\n", kNotText + "2 holds bytes that are not text."},
        {"hello world\n", kNotIni},
        {"# a comment\n[hosts]\ndirectory=/srv/hosts\n", kNotIni},
        {"[hosts\ndirectory=/srv/hosts\n", kNotIni},
        {"\xef\xbb\xbf[hosts]\ndirectory=/srv/hosts\n", kNotIni},
    };
    RawSettings settings("");
    for (const auto& [bytes, problem] : cases) {
        settings.write(bytes);
        const std::optional<std::string> found = settings::fileProblem();
        if (problem)
            EXPECT_EQ(found, naming(*problem, settings.file())) << bytes;
        else
            EXPECT_EQ(found, std::nullopt) << bytes;
    }

    // A missing file is no problem; a folder at the file's path is one.
    std::filesystem::remove(settings.file());
    EXPECT_EQ(settings::fileProblem(), std::nullopt) << "a missing file";
    std::filesystem::create_directory(settings.file());
    EXPECT_EQ(settings::fileProblem(), naming("The settings file FILE could not be read: it is a folder.", settings.file()));
}

// Qt parses a settings file again only when its size or modification time
// changes, and does not keep the parse's FormatError; every call still judges
// and reads the bytes as they are now.
TEST(SettingsFile, EveryCallReadsTheFileAsItIsNow)
{
    // A private runtime folder, so the check at the end can see whether the parsing copy was
    // removed.
    const test::TempDir runtime;
    const EnvironmentValue runtimeFolder("XDG_RUNTIME_DIR", runtime.str());
    const std::string valid = "[hosts]\ndirectory=/srv/a\n";
    const std::string mended = "[hosts]\ndirectory=/srv/b\n";
    struct Case {
        std::string broken;
        bool sameTime; // the modification time put back: a change Qt cannot see
    };
    const std::vector<Case> cases = {
        {valid + "no key here\n", false},
        {"[hosts]\ndirectory /srv/a\n", false},
        {"[hosts]\ndirectory /srv/a\n", true},
    };
    RawSettings settings(valid);
    const std::string notIni = naming(kNotIni, settings.file());
    for (const auto& [broken, sameTime] : cases) {
        settings.write(valid);
        ASSERT_EQ(settings::hostsDirectory(), "/srv/a");
        struct stat before {};
        ASSERT_EQ(::stat(settings.file().c_str(), &before), 0);
        // UTIME_OMIT leaves the access time alone, and the saved modification time is put back. In
        // the third case valid, broken and mended all have the same length, so neither size nor
        // time changes and only the bytes differ.
        const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        const auto rewrite = [&](const std::string& bytes) {
            settings.write(bytes);
            if (sameTime) {
                ASSERT_EQ(::utimensat(AT_FDCWD, settings.file().c_str(), times, 0), 0);
            }
        };

        rewrite(broken);
        // Three calls each, so a problem found once is found again on later calls and not lost
        // after the first parse.
        for (int call = 1; call <= 3; ++call) {
            EXPECT_EQ(settings::fileProblem(), notIni) << broken << " call " << call;
            EXPECT_EQ(settingsErrorOf(settings::hostsDirectory), notIni) << broken << " call " << call;
            EXPECT_EQ(settingsErrorOf(settings::dnsServers), notIni) << broken << " call " << call;
        }
        rewrite(mended);
        EXPECT_EQ(settings::fileProblem(), std::nullopt) << broken;
        EXPECT_EQ(settings::hostsDirectory(), "/srv/b") << broken;
        EXPECT_EQ(settings::value("hosts/directory").toString(), "/srv/b") << broken;
    }
    EXPECT_TRUE(std::filesystem::is_empty(runtime.path())) << "a copy of the settings file was left behind";
}

// The bytes are parsed in a private copy: in the runtime folder, else in the
// temporary folder; where neither takes it, the file cannot be checked.
TEST(SettingsFile, NamesAFileThatCannotBeCopiedToBeParsed)
{
    RawSettings settings("[hosts]\ndirectory=/srv/a\n");
    const std::string missing = settings.folder() + "/missing"; // as a stale runtime folder left by su
    const std::string notFolder = settings.file();
    const std::string head = naming("The settings file FILE could not be checked: a private copy could not be"
                                    " written in ", settings.file());
    // Each case changes only TMPDIR. The settings folder works, a path to a file is not a folder,
    // and a missing folder fails. The runtime folder stays missing throughout, so every case comes
    // down to TMPDIR.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {settings.folder(), std::nullopt},
        {notFolder, head + notFolder + ": Not a directory."},
        {missing, head + missing + ": No such file or directory."}, // never a copy in / instead
    };
    const EnvironmentValue runtimeFolder("XDG_RUNTIME_DIR", missing);
    for (const auto& [temporary, problem] : cases) {
        const EnvironmentValue temporaryFolder("TMPDIR", temporary);
        EXPECT_EQ(settings::fileProblem(), problem) << temporary;
        // When the file cannot be checked, value gives the default rather than the file's value.
        EXPECT_EQ(settings::value("hosts/directory", "none").toString(), problem ? "none" : "/srv/a") << temporary;
    }
    const std::filesystem::directory_iterator left(settings.folder());
    // Only korvalind.ini may remain, after the case that copied into the settings folder.
    EXPECT_EQ(std::distance(begin(left), end(left)), 1) << "a copy of the settings file was left behind";
}

TEST(SettingsFile, NamesAFileItMayNotRead)
{
    RawSettings settings("[hosts]\ndirectory=/srv/hosts\n");
    // Opening the folder and its parent to everyone means the denial can come only from the file's
    // mode 0 and, later, from the folder's own mode.
    std::filesystem::permissions(settings.folder(), std::filesystem::perms::all);
    std::filesystem::permissions(std::filesystem::path(settings.folder()).parent_path(), std::filesystem::perms::all);
    const std::string denied = naming("The settings file FILE could not be read: Permission denied.", settings.file());

    ::chmod(settings.file().c_str(), 0);
    {
        AsNobodyIfRoot nobody;
        // GTEST_SKIP returns from the test, so the steps below run only when the switch worked.
        if (!nobody.ok())
            GTEST_SKIP() << "cannot run as nobody";
        EXPECT_EQ(settings::fileProblem(), denied);
    }
    ::chmod(settings.file().c_str(), 0644);
    ::chmod(settings.folder().c_str(), 0); // the file cannot even be looked at
    {
        AsNobodyIfRoot nobody;
        // Without search permission on the folder the file cannot even be examined, yet the same
        // Permission denied message is expected.
        EXPECT_EQ(settings::fileProblem(), denied);
    }
    ::chmod(settings.folder().c_str(), 0755);
}

TEST(SettingsFile, AtStartUpABadFileIsShownAndStopsTheProgram)
{
    RawSettings settings("[hosts]\ndirectory=/srv/hosts\nno key here\n");
    test::RecordingMessageBox messages;
    // A file that is not INI returns false and shows exactly one box, whose text adds what to do.
    EXPECT_FALSE(settings::fileUsableAtStartUp(messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              naming(kNotIni, settings.file()) + "\nMend or remove it, then start Korvalind again.");

    settings.write("[hosts]\ndirectory=/srv/hosts\n");
    // A valid file and a missing one both pass, and the count staying at 1 shows neither shows a
    // box.
    EXPECT_TRUE(settings::fileUsableAtStartUp(messages));
    std::filesystem::remove(settings.file());
    EXPECT_TRUE(settings::fileUsableAtStartUp(messages));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(HostsDirectory, IsAnAbsoluteFolderOrAnError)
{
    const std::string why = " It has to name the folder that holds the hosts file, such as /etc.";
    struct Case {
        std::string ini;
        std::string directory; // "" when an error
        std::string error;
    };
    // Cases: no hosts section or an empty file gives /etc, a trailing slash is dropped, and a
    // quoted value keeps its comma. Empty, relative and ~ paths are errors. A file that is not
    // text gives the file's own error instead.
    const std::vector<Case> cases = {
        {"[dns]\nservers=\n", "/etc", ""},
        {"", "/etc", ""},
        {"[hosts]\ndirectory=/srv/hosts/\n", "/srv/hosts", ""},
        {"[hosts]\ndirectory=\"/srv/a,b\"\n", "/srv/a,b", ""},
        {"[hosts]\ndirectory=\n", "", "The setting hosts/directory in FILE is empty." + why},
        {"[hosts]\ndirectory=etc\n", "",
         "The setting hosts/directory in FILE is \"etc\", which is not an absolute path." + why},
        {"[hosts]\ndirectory=~/hosts\n", "",
         "The setting hosts/directory in FILE is \"~/hosts\", which is not an absolute path." + why},
        {"[hosts]\ndirectory=/srv/hosts\n\x01\n", "", kNotText + "3 holds bytes that are not text."},
    };
    RawSettings settings("");
    for (const auto& [ini, directory, error] : cases) {
        settings.write(ini);
        if (error.empty()) {
            // GetWinDir returns the hosts folder here and throws SettingsError for the error
            // cases.
            EXPECT_EQ(GetWinDir(), directory) << ini;
            continue;
        }
        try {
            GetWinDir();
            ADD_FAILURE() << ini << " gave a folder";
        } catch (const SettingsError& e) {
            EXPECT_EQ(e.what(), naming(error, settings.file())) << ini;
        }
    }
}

TEST(DnsServers, AreAddressesWithPortsInRangeOrAnError)
{
    // Spaces after commas are dropped, ports stay as written, and an address without a port is
    // kept without one.
    RawSettings settings("[dns]\nservers=127.0.0.1:5353, [::1]:53,192.0.2.1\n");
    EXPECT_EQ(settings::dnsServers(), "127.0.0.1:5353,[::1]:53,192.0.2.1");
    settings.write("[dns]\nservers=\n");
    EXPECT_EQ(settings::dnsServers(), "");

    // The first entry is valid; the error quotes only the entry whose port is above 65535.
    settings.write("[dns]\nservers=127.0.0.1, 127.0.0.1:99999\n");
    const std::string error = naming("The setting dns/servers in FILE holds \"127.0.0.1:99999\", whose port is"
                                     " not a number from 1 to 65535.",
                                     settings.file());
    try {
        settings::dnsServers();
        ADD_FAILURE() << "a port out of range was taken";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.what(), error);
    }

    // The lookup lets the error through as it is, not as a failed lookup.
    CaresLookup lookup(settings::dnsServers);
    try {
        hostLookup(lookup, "alpha.test");
        ADD_FAILURE() << "the lookup went ahead";
    } catch (const LookupError& e) {
        ADD_FAILURE() << "a LookupError: " << e.what();
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.what(), error);
    }

    settings.write("[dns]\nservers=dns.example\n");
    try {
        settings::dnsServers();
        ADD_FAILURE() << "a name was taken";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.what(), naming("The setting dns/servers in FILE holds \"dns.example\", which is not an IPv4 or"
                                   " IPv6 address with or without a port.",
                                   settings.file()));
    }
}

} // namespace
} // namespace korv
