/*
 * Carries out Go. resolvedEntry looks the name up and turns the answer into "address name",
 * reporting each failure itself. goTableWork then rewrites the hosts file inside changeHostsFile,
 * with that entry in the name's place.
 */
#include "hosttable/go_table_work.h"

#include "hosttable/name_search.h"
#include "platform/settings_error.h"

#include <optional>

namespace korv {

namespace {

// The name's new entry, or nothing when the user has been told why not.
std::optional<std::string> resolvedEntry(const std::string& name, GoContext& context)
{
    std::string address;
    try {
        address = hostLookup(context.lookup, name);
    } catch (const LookupError& error) {
        context.messages.show("Could not resolve " + name + "\n" + error.what());
        return std::nullopt;
    } catch (const SettingsError& error) {
        context.messages.show(error.what());
        return std::nullopt;
    }
    if (address.empty()) {
        context.messages.show("Could not resolve " + name);
        return std::nullopt;
    }
    return address + " " + name;
}

} // namespace

void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context)
{
    hosts = {};
    std::optional<std::string> entry;
    // Delete skips the lookup and leaves entry empty, so the change only takes the name's line
    // out.
    if (mode == GoMode::AddFix) {
        entry = resolvedEntry(name, context);
        if (!entry)
            return;
    }
    const HostsChangeOutcome outcome = changeHostsFile(context.hostsPath, [&](HostLines& read) -> LinesToWrite {
        hosts.assign(std::move(read));
        if (const auto index = findLineByName(hosts.lines(), name))
            hosts.removeAt(*index);
        if (entry)
            hosts.add(*entry);
        return std::vector{hosts.lines().run()};
    });
    // Emptied before the outcome is shown, so no copy of the file outlives the run.
    hosts = {};
    showOutcome(context.messages, outcome);
}

} // namespace korv
