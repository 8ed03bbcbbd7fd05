/*
 * Stands in for a name lookup: every call is appended to calls, LookupName remembers the name, and
 * LookupResult answers for the last name given.
 */
#include "scripted_lookup.h"

namespace korv::test {

void ScriptedLookup::LookupName(const std::string& name)
{
    calls.push_back("LookupName=" + name);
    name_ = name;
}

void ScriptedLookup::LookupFlag(bool flag)
{
    calls.push_back(std::string("LookupFlag=") + (flag ? "true" : "false"));
}

void ScriptedLookup::LookupMode(std::int16_t mode)
{
    calls.push_back("LookupMode=" + std::to_string(mode));
}

std::string ScriptedLookup::LookupResult()
{
    calls.push_back("LookupResult");
    // looked_up records the remembered name even when no answer follows or the lookup throws.
    looked_up.push_back(name_);
    auto found = answers.find(name_);
    if (found == answers.end())
        return "";
    if (found->second == kFail)
        throw LookupError("scripted failure for " + name_);
    return found->second;
}

} // namespace korv::test
