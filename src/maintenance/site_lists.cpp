#include "maintenance/site_lists.h"

#include "hosttable/name_search.h"
#include "hosttable/sorted_host_list.h"

#include <algorithm>

namespace korv {

HostLines listedNames(const HostLines& fileLines)
{
    HostLines names;
    for (std::size_t i = 3; i < fileLines.size(); ++i) {
        if (auto name = hostNameOf(fileLines[i]))
            names.push_back(std::move(*name));
    }
    // Filled in one batch, sorted once, as a sorted list box would place each.
    std::stable_sort(names.begin(), names.end(), hostLineLess);
    return names;
}

SiteLists loadSiteLists(const std::string& path)
{
    SiteLists lists;
    HostLines firstRead;
    readHostsFile(path, firstRead);
    lists.names = listedNames(firstRead);
    readHostsFile(path, lists.hosts);
    return lists;
}

WriteFailure deleteSite(HostLines& hosts, const std::string& name, const std::string& path)
{
    const auto found = findLineByName(hosts, name);
    std::string removed;
    if (found) {
        removed = std::move(hosts[*found]);
        hosts.erase(hosts.begin() + static_cast<std::ptrdiff_t>(*found));
    }
    const WriteOutcome outcome = rewriteHostsFile(path, hosts);
    if (outcome.ok)
        return std::nullopt;
    if (found)
        hosts.insert(hosts.begin() + static_cast<std::ptrdiff_t>(*found), std::move(removed));
    return hostsWriteFailureMessage(path, outcome);
}

} // namespace korv
