#pragma once
#include "temp_dir.h"

#include <map>
#include <string>

namespace korv::test {

// A private settings folder for one test: XDG_CONFIG_HOME points at a
// temporary folder whose korvalind.ini holds the given keys, and the hosts
// directory is a temporary folder of its own unless the keys name one.
class TestSettings {
public:
    explicit TestSettings(const std::map<std::string, std::string>& keys = {});
    ~TestSettings();
    void set(const std::string& key, const std::string& value);
    std::string hostsPath() const;
    const TempDir& hostsDir() const { return hosts_; }
    std::string configHome() const { return config_.str(); }

private:
    void write();
    TempDir config_;
    TempDir hosts_;
    std::map<std::string, std::string> keys_;
};

} // namespace korv::test
