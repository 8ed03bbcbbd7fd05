#pragma once
// View Sites' work on the table, apart from its window: the names it lists and
// the lines it keeps, and the deletion of a name's line.
#include "hosttable/hosts_file.h"
#include "maintenance/failure_text.h"

#include <functional>
#include <string>
#include <string_view>

namespace korv {

struct SiteLists {
    HostLines names; // the host name of every line from the fourth on that has one, sorted
    HostLines hosts; // every line of the file, in file order
};

// Gives the hosts file's path; may raise SettingsError.
using HostsPath = std::function<std::string()>;

// The host names of the lines from the fourth on (their second blank-separated
// piece, which may be empty), in the order of a sorted list box. Lines without
// a second piece are not listed.
HostLines listedNames(const HostLines& fileLines);

// The opening: both lists from one read of the file. On a failure the lists
// stay empty.
FailureText loadSiteLists(const HostsPath& hostsPath, SiteLists& lists);

// Reads the file again, so that lines others added meanwhile stay, takes its
// first line, searched from the file's first line, whose host name equals
// `name` exactly out, and writes the file again in its own order. `hosts`
// then holds what the file holds; on a failure it and the file stay as they
// were.
FailureText deleteSite(std::string_view name, const HostsPath& hostsPath, HostLines& hosts);

} // namespace korv
