#pragma once
// Go's work on the table, apart from the window: look the name up (Add/Fix),
// then change the hosts file: read it into the sorted list, take the name's
// entry out, add its new entry and write the file again.
#include "hosttable/hosts_file_change.h"
#include "hosttable/sorted_host_list.h"
#include "platform/net/host_lookup.h"
#include "platform/ui/message_box.h"

#include <string>

namespace korv {

enum class GoMode { AddFix, Delete };

struct GoContext {
    HostLookup& lookup;
    MessageBox& messages;
    // Asked anew at every run.
    HostsPath hostsPath;
};

// Runs with a name that is not empty. `hosts` is the window's sorted list,
// filled anew here and emptied again when the run is done: the next run
// reads the file again. The name is looked up before the file is read, so a
// slow lookup leaves no stale copy of the file to write back. A name that
// does not resolve gives "Could not resolve <name>"; a lookup that failed
// adds the reason on a second line. Whatever keeps the file from being
// changed is reported, after the lock on it has been let go; the file then
// stays as it was.
void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context);

} // namespace korv
