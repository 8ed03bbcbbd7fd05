// The registry store: key paths, the stored text, and the result codes of
// the file-backed registry in a private settings folder.
#include "file_bytes.h"
#include "platform/win32/file_registry.h"
#include "platform/win32/registry_tree.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace korv {
namespace {

TEST(KeyPath, SplitsAtSingleBackslashes)
{
    // A leading or trailing single backslash adds no part. Empty text and null give the empty
    // path. A doubled backslash anywhere, or a newline, makes the path invalid. Spaces and
    // brackets are kept as part of a name.
    const std::pair<const char*, std::optional<KeyPath>> cases[] = {
        {"\\software\\Pelmarsh\\Korvalind", KeyPath{"software", "Pelmarsh", "Korvalind"}},
        {"shell\\open\\command", KeyPath{"shell", "open", "command"}},
        {"software\\", KeyPath{"software"}},
        {"\\", KeyPath{}},
        {"", KeyPath{}},
        {nullptr, KeyPath{}},
        {"a b\\[x]", KeyPath{"a b", "[x]"}},
        {"\\\\software", std::nullopt},
        {"software\\\\Pelmarsh", std::nullopt},
        {"software\\\\", std::nullopt},
        {"soft\nware", std::nullopt},
    };
    for (const auto& [text, path] : cases)
        EXPECT_EQ(parseKeyPath(text), path) << (text ? text : "(null)");
}

TEST(RegistryTree, KeepsNamesAsFirstWrittenAndMatchesThemWithoutCase)
{
    // Later calls spelled "SOFTWARE", "software" and "B" reach the keys first written as
    // "Software" and "b", and "B" replaces the value "two".
    RegistryTree tree;
    tree.setValue({"Software", "b"}, "two");
    tree.createKey({"SOFTWARE", "A"});
    tree.setValue({"software", "B"}, "line\r\nwith \\ in it");
    tree.setValue({}, "root");
    // Each key has its own header. A value follows its key as "@=", and CR, LF and backslash are
    // written as escapes. The root's value sits under a bare [HKEY_CLASSES_ROOT].
    const std::string text = "[HKEY_CLASSES_ROOT]\n@=root\n"
                             "[HKEY_CLASSES_ROOT\\Software]\n"
                             "[HKEY_CLASSES_ROOT\\Software\\A]\n"
                             "[HKEY_CLASSES_ROOT\\Software\\b]\n"
                             "@=line\\r\\nwith \\\\ in it\n";
    EXPECT_EQ(tree.toText(), text);
    // Reading the written text and writing it again must give the same text.
    const auto read = RegistryTree::fromText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toText(), text);
}

TEST(RegistryTree, ReadsOnlyTheStoredForm)
{
    EXPECT_TRUE(RegistryTree::fromText(""));
    // Comment lines starting with ';', CRLF line ends, blank lines and an empty value are all
    // accepted.
    EXPECT_TRUE(RegistryTree::fromText("; a comment\r\n\r\n[HKEY_CLASSES_ROOT\\a]\r\n@=\r\n"));
    // Refused inputs are another hive, no backslash after the root, a value before any key, a
    // named value, an unknown escape and a doubled backslash in a path.
    for (const char* text : {"[HKEY_LOCAL_MACHINE\\a]\n", "[HKEY_CLASSES_ROOTa]\n", "@=before any key\n",
                             "[HKEY_CLASSES_ROOT\\a]\nname=value\n", "[HKEY_CLASSES_ROOT\\a]\n@=bad \\t\n",
                             "[HKEY_CLASSES_ROOT\\a\\\\b]\n"})
        EXPECT_FALSE(RegistryTree::fromText(text)) << text;
}

// settings is declared first, so it is constructed before registry and destroyed after it.
class FileRegistryTest : public ::testing::Test {
protected:
    std::string store() const { return settings.configHome() + "/korvalind/registry.ini"; }
    std::string stored() const { return test::readBytes(store()); }
    test::TestSettings settings;
    FileRegistry registry;
};

TEST_F(FileRegistryTest, CreatesKeysAndSetsTheirValuesInTheSettingsFolder)
{
    EXPECT_EQ(registryStorePath().toStdString(), store());
    std::uint32_t key = 0;
    // A leading backslash is accepted, and success gives a non-zero handle.
    ASSERT_EQ(registry.RegCreateKey(HKEY_CLASSES_ROOT, "\\software\\Pelmarsh\\StartMin", key), ERROR_SUCCESS);
    EXPECT_NE(key, 0u);
    // A subkey path creates each missing key on the way and sets the last key's own value. The
    // stored value is "1" for a length of 256 and "own" for a length of 0.
    EXPECT_EQ(registry.RegSetValue(key, "shell\\open\\command", REG_SZ, "1", 256), ERROR_SUCCESS);
    EXPECT_EQ(registry.RegSetValue(key, "", REG_SZ, "own", 0), ERROR_SUCCESS);
    EXPECT_EQ(registry.RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(stored(), "[HKEY_CLASSES_ROOT\\software]\n"
                        "[HKEY_CLASSES_ROOT\\software\\Pelmarsh]\n"
                        "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin]\n"
                        "@=own\n"
                        "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell]\n"
                        "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell\\open]\n"
                        "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell\\open\\command]\n"
                        "@=1\n");

    // Another registry, later: the same keys, whatever the letter case.
    FileRegistry again;
    // The second registry finds the existing keys even though this path uses other letter cases.
    ASSERT_EQ(again.RegCreateKey(HKEY_CLASSES_ROOT, "SOFTWARE\\pelmarsh\\startmin", key), ERROR_SUCCESS);
    // A null subkey sets the key's own value, like "".
    EXPECT_EQ(again.RegSetValue(key, nullptr, REG_SZ, "changed", 0), ERROR_SUCCESS);
    // The first spelling is kept in the file.
    EXPECT_NE(stored().find("[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin]\n@=changed\n"), std::string::npos);
}

TEST_F(FileRegistryTest, RefusesBadHandlesPathsAndTypes)
{
    // The handle is preset to a non-zero value so that each failure can be seen resetting it to 0.
    std::uint32_t key = 7;
    EXPECT_EQ(registry.RegCreateKey(0x80000000, "a", key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry.RegCreateKey(HKEY_CLASSES_ROOT, "a\\\\b", key), ERROR_BADKEY);
    EXPECT_EQ(registry.RegSetValue(0, "", REG_SZ, "x", 0), ERROR_INVALID_HANDLE);

    ASSERT_EQ(registry.RegCreateKey(HKEY_CLASSES_ROOT, "a", key), ERROR_SUCCESS);
    // Type 4 is not REG_SZ, so it is refused, as is null data below.
    EXPECT_EQ(registry.RegSetValue(key, "", 4, "x", 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry.RegSetValue(key, "", REG_SZ, nullptr, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(registry.RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle stays invalid for closing and for setting values.
    EXPECT_EQ(registry.RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(registry.RegSetValue(key, "", REG_SZ, "x", 0), ERROR_INVALID_HANDLE);
    // None of the refused calls wrote anything, so only key "a" is in the file.
    EXPECT_EQ(stored(), "[HKEY_CLASSES_ROOT\\a]\n");
}

TEST_F(FileRegistryTest, LeavesAStoreItCannotReadAsItIs)
{
    std::filesystem::create_directories(settings.configHome() + "/korvalind");
    test::writeBytes(store(), "not a registry\n");
    std::uint32_t key = 0;
    // An unreadable store is refused with ERROR_BADDB and is not replaced.
    EXPECT_EQ(registry.RegCreateKey(HKEY_CLASSES_ROOT, "a", key), ERROR_BADDB);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(stored(), "not a registry\n");
}

TEST_F(FileRegistryTest, ReportsAStoreItCannotWrite)
{
    // A file where the settings folder should be: nothing can be written there.
    std::filesystem::remove_all(settings.configHome() + "/korvalind");
    // A plain file where the folder belongs makes the store impossible to write, so
    // ERROR_CANTWRITE is expected and the handle is reset to 0.
    test::writeBytes(settings.configHome() + "/korvalind", "");
    std::uint32_t key = 7;
    EXPECT_EQ(registry.RegCreateKey(HKEY_CLASSES_ROOT, "a", key), ERROR_CANTWRITE);
    EXPECT_EQ(key, 0u);
}

} // namespace
} // namespace korv
