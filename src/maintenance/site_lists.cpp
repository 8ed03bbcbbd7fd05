#include "maintenance/site_lists.h"

#include "hosttable/hosts_file_lock.h"
#include "hosttable/name_search.h"
#include "hosttable/sorted_host_list.h"
#include "platform/settings_error.h"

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

FailureText deleteSite(const std::string& name, const HostsPath& hostsPath, HostLines& hosts)
{
    try {
        const std::string path = hostsPath();
        const HostsFileLock lock(path);
        HostLines lines;
        if (const FileOutcome outcome = readHostsFile(path, lines); !outcome.ok)
            return hostsReadFailureMessage(path, outcome);
        if (const auto found = findLineByName(lines, name))
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*found));
        if (const FileOutcome outcome = rewriteHostsFile(path, lines); !outcome.ok)
            return hostsWriteFailureMessage(path, outcome);
        hosts = std::move(lines);
    } catch (const SettingsError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace korv
