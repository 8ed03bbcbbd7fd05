#include "maintenance/site_lists.h"

#include "hosttable/hosts_file_lock.h"
#include "hosttable/name_search.h"
#include "hosttable/sorted_host_list.h"
#include "platform/settings_error.h"

#include <vector>

namespace korv {

HostLines listedNames(const HostLines& fileLines)
{
    std::vector<std::string_view> found;
    found.reserve(fileLines.size());
    for (std::size_t i = 3; i < fileLines.size(); ++i) {
        if (const auto name = hostNameOf(fileLines[i]))
            found.push_back(*name);
    }
    HostLines names;
    names.appendParts(fileLines, found);
    found = {};
    // Filled in one batch, sorted once, as a sorted list box would place each.
    names.reorder(hostLineOrder(names));
    return names;
}

FailureText loadSiteLists(const HostsPath& hostsPath, SiteLists& lists)
{
    try {
        const std::string path = hostsPath();
        const HostsFileLock lock(path);
        HostLines read;
        if (const FileOutcome outcome = readHostsFile(path, read); !outcome.ok)
            return hostsReadFailureMessage(path, outcome);
        lists.names = listedNames(read);
        lists.hosts = std::move(read);
    } catch (const SettingsError& error) {
        return error.what();
    }
    return std::nullopt;
}

FailureText deleteSite(std::string_view name, const HostsPath& hostsPath, HostLines& hosts)
{
    try {
        const std::string path = hostsPath();
        const HostsFileLock lock(path);
        HostLines lines;
        if (const FileOutcome outcome = readHostsFile(path, lines); !outcome.ok)
            return hostsReadFailureMessage(path, outcome);
        if (const auto found = findLineByName(lines, name))
            lines.erase(*found);
        if (const FileOutcome outcome = rewriteHostsFile(path, lines); !outcome.ok)
            return hostsWriteFailureMessage(path, outcome);
        hosts = std::move(lines);
    } catch (const SettingsError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace korv
