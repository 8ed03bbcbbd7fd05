#pragma once
// View Sites' work on the table, apart from its window: the names it lists and
// the lines it keeps, and the deletion of a name's line.
#include "hosttable/hosts_file.h"
#include "maintenance/write_failure.h"

#include <string>

namespace korv {

struct SiteLists {
    HostLines names; // the host name of every line from the fourth on that has one, sorted
    HostLines hosts; // every line of the file, in file order
};

// The host names of the lines from the fourth on (their second blank-separated
// piece, which may be empty), in the order of a sorted list box. Lines without
// a second piece are not listed.
HostLines listedNames(const HostLines& fileLines);

// The opening: the names from one read of the file, the lines from a second.
// A file that cannot be read gives two empty lists.
SiteLists loadSiteLists(const std::string& path);

// Takes the first line, searched from the file's first line, whose host name
// equals `name` exactly out of `hosts` and writes the file again from `hosts`
// in its own order. When the write fails `hosts` is left as it was.
WriteFailure deleteSite(HostLines& hosts, const std::string& name, const std::string& path);

} // namespace korv
