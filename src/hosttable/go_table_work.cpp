#include "hosttable/go_table_work.h"

#include "hosttable/name_search.h"

namespace korv {

namespace {

void removeEntryOf(const std::string& name, SortedHostList& hosts)
{
    if (const auto index = findLineByName(hosts.lines(), name))
        hosts.removeAt(*index);
}

void writeBack(const SortedHostList& hosts, GoContext& context)
{
    const std::string path = context.hostsPath();
    const WriteOutcome outcome = rewriteHostsFile(path, hosts.lines());
    if (!outcome.ok)
        context.messages.show(hostsWriteFailureMessage(path, outcome));
}

} // namespace

void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context)
{
    HostLines read;
    readHostsFile(context.hostsPath(), read); // a missing file reads as an empty one
    hosts.assign(std::move(read));

    removeEntryOf(name, hosts);
    if (mode == GoMode::Delete) {
        writeBack(hosts, context);
        return;
    }

    std::string address;
    try {
        address = hostLookup(context.lookup, name);
    } catch (const LookupError&) {
        address.clear(); // no answer is no address: never write a made-up one
    }
    if (address.empty()) {
        context.messages.show("Could not resolve " + name);
        return;
    }
    hosts.add(address + " " + name);
    writeBack(hosts, context);
}

} // namespace korv
