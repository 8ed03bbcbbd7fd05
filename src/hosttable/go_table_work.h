#pragma once
// Go's work on the table, apart from the window: look the name up (Add/Fix),
// then, holding the hosts lock, read the hosts file into the sorted list,
// take the name's entry out, add its new entry and write the file again.
#include "hosttable/sorted_host_list.h"
#include "platform/net/host_lookup.h"
#include "platform/ui/message_box.h"

#include <functional>
#include <string>

namespace korv {

enum class GoMode { AddFix, Delete };

struct GoContext {
    HostLookup& lookup;
    MessageBox& messages;
    // Gives the hosts file's path; asked anew at every run. May raise
    // SettingsError.
    std::function<std::string()> hostsPath;
};

// Runs with a name that is not empty. `hosts` is the window's sorted list,
// emptied and filled anew here. The name is looked up before the file is
// read, so a slow lookup leaves no stale copy of the file to write back. A
// name that does not resolve gives "Could not resolve <name>"; a lookup that
// failed adds the reason on a second line. A file that cannot be read, a
// rewrite that fails and a setting that cannot be used are reported. In each
// of these cases the file stays as it was.
void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context);

} // namespace korv
