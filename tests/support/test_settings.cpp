/*
 * Gives one test its own settings folder: the constructor points XDG_CONFIG_HOME at a temporary
 * folder and writes the keys there as an INI file. Each set rewrites that whole file, and the
 * destructor points the variable away again.
 */
#include "test_settings.h"

#include "file_bytes.h"

#include <cstdlib>
#include <filesystem>

namespace korv::test {

TestSettings::TestSettings(const std::map<std::string, std::string>& keys) : keys_(keys)
{
    // emplace keeps a hosts/directory the caller passed, so the temporary hosts folder is used
    // only when the keys name none.
    keys_.emplace("hosts/directory", hosts_.str());
    ::setenv("XDG_CONFIG_HOME", config_.str().c_str(), 1);
    write();
}

TestSettings::~TestSettings()
{
    // Leave nothing pointing at a folder that is about to go.
    ::setenv("XDG_CONFIG_HOME", "/nonexistent-korvalind-test-config", 1);
}

void TestSettings::set(const std::string& key, const std::string& value)
{
    keys_[key] = value;
    write();
}

std::string TestSettings::hostsPath() const
{
    return keys_.at("hosts/directory") + "/hosts";
}

void TestSettings::write()
{
    // Keys are "group/name"; written as INI sections.
    std::map<std::string, std::map<std::string, std::string>> groups;
    for (const auto& [key, value] : keys_) {
        const auto slash = key.find('/');
        // For a key without a slash, find gives npos and npos + 1 wraps to 0, so the whole key
        // becomes both group and name.
        groups[key.substr(0, slash)][key.substr(slash + 1)] = value;
    }
    std::string ini;
    for (const auto& [group, entries] : groups) {
        ini += "[" + group + "]\n";
        for (const auto& [name, value] : entries)
            ini += name + "=" + value + "\n";
    }
    // Creates the folder first, so the first write succeeds in a fresh temporary folder.
    std::filesystem::create_directories(config_.path() / "korvalind");
    writeBytes(config_.path() / "korvalind" / "korvalind.ini", ini);
}

} // namespace korv::test
