#include "maintenance/site_lists.h"

#include "hosttable/name_search.h"
#include "hosttable/sorted_host_list.h"

namespace korv {

HostLines listedNames(HostLines fileLines)
{
    HostLines names;
    names.reserve(fileLines.size());
    names.appendPartsOf(fileLines, 3, hostNameOf);
    fileLines = {}; // a large file's lines need not wait for the sort
    // Filled in one batch, sorted once, as a sorted list box would place each.
    sortHostLines(names);
    return names;
}

HostsChangeOutcome loadSiteNames(const HostsPath& hostsPath, HostLines& names)
{
    return changeHostsFile(hostsPath, [&](HostLines& read) -> LinesToWrite {
        names = listedNames(std::move(read));
        return std::nullopt;
    });
}

HostsChangeOutcome deleteSite(std::string_view name, const HostsPath& hostsPath)
{
    return changeHostsFile(hostsPath, [&](HostLines& lines) -> LinesToWrite {
        if (const auto found = findLineByName(lines, name))
            lines.erase(*found);
        return std::vector{lines.run()};
    });
}

} // namespace korv
