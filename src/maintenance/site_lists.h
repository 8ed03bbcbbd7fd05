#pragma once
// View Sites' work on the table, apart from its window: the names it lists,
// and the deletion of a name's line.
#include "hosttable/hosts_file_change.h"

#include <string>
#include <string_view>

namespace korv {

// The host names of the lines from the fourth on (their second blank-separated
// piece, which may be empty), in the order of a sorted list box. Lines without
// a second piece are not listed. The names share the text of the lines; the
// list of lines itself is let go before the names are sorted.
HostLines listedNames(HostLines fileLines);

// The opening: the names of the file as it is. On a failure the list stays
// empty.
HostsChangeOutcome loadSiteNames(const HostsPath& hostsPath, HostLines& names);

// Reads the file as it is at the click, so that lines others added since the
// opening stay, takes its first line, searched from the file's first line,
// whose host name equals `name` exactly out, and writes the file again in its
// own order. On a failure the file stays as it was.
HostsChangeOutcome deleteSite(std::string_view name, const HostsPath& hostsPath);

} // namespace korv
