#pragma once
#include "platform/net/host_lookup.h"

#include <map>
#include <string>
#include <vector>

namespace korv::test {

// A lookup control whose answers come from a table. A name mapped to
// kFail makes LookupResult raise LookupError; a name not in the table has no
// address. Records every call so the order of the exchange can be checked.
class ScriptedLookup : public HostLookup {
public:
    static constexpr const char* kFail = "<fail>";

    void LookupName(const std::string& name) override;
    void LookupFlag(bool flag) override;
    void LookupMode(std::int16_t mode) override;
    std::string LookupResult() override;

    std::map<std::string, std::string> answers;
    std::vector<std::string> calls;
    std::vector<std::string> looked_up;

private:
    std::string name_;
};

} // namespace korv::test
