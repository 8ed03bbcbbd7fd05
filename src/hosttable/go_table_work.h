#pragma once
// Go's work on the table, apart from the window: read the hosts file into the
// sorted list, take the name's entry out, look the name up (Add/Fix) and add
// its new entry, and write the file again.
#include "hosttable/sorted_host_list.h"
#include "platform/host_lookup.h"
#include "platform/message_box.h"

#include <functional>
#include <string>

namespace korv {

enum class GoMode { AddFix, Delete };

struct GoContext {
    HostLookup& lookup;
    MessageBox& messages;
    // Gives the hosts file's path; asked anew for every open of the file.
    std::function<std::string()> hostsPath;
};

// Runs with a name that is not empty. `hosts` is the window's sorted list,
// emptied and filled anew here. A name that does not resolve, or whose lookup
// fails, gives "Could not resolve <name>" and leaves the file as it was; a
// rewrite that fails is reported and leaves the file as it was.
void goTableWork(const std::string& name, GoMode mode, SortedHostList& hosts, GoContext& context);

} // namespace korv
