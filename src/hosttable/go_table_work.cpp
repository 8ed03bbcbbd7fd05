#include "hosttable/go_table_work.h"

#include "hosttable/hosts_file_lock.h"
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
    }
    if (address.empty()) {
        context.messages.show("Could not resolve " + name);
        return std::nullopt;
    }
    return address + " " + name;
}

void changeTheFile(const std::string& name, const std::optional<std::string>& entry, SortedHostList& hosts,
                   GoContext& context)
{
    const std::string path = context.hostsPath();
    const HostsFileLock lock(path);
    HostLines read;
    if (const FileOutcome outcome = readHostsFile(path, read); !outcome.ok) {
        context.messages.show(hostsReadFailureMessage(path, outcome));
        return;
    }
    hosts.assign(std::move(read));
    if (const auto index = findLineByName(hosts.lines(), name))
        hosts.removeAt(*index);
    if (entry)
        hosts.add(*entry);
    if (const FileOutcome outcome = rewriteHostsFile(path, hosts.lines()); !outcome.ok)
        context.messages.show(hostsWriteFailureMessage(path, outcome));
}

} // namespace

void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context)
{
    try {
        std::optional<std::string> entry;
        if (mode == GoMode::AddFix) {
            entry = resolvedEntry(name, context);
            if (!entry)
                return;
        }
        changeTheFile(name, entry, hosts, context);
    } catch (const SettingsError& error) {
        context.messages.show(error.what());
    }
}

} // namespace korv
