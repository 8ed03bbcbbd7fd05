#include "maintenance/site_lists.h"

#include "hosttable/hosts_file_lock.h"
#include "hosttable/name_search.h"
#include "hosttable/sorted_host_list.h"
#include "platform/settings_error.h"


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

FailureText loadSiteNames(const HostsPath& hostsPath, HostLines& names)
{
    try {
        const std::string path = hostsPath();
        const HostsFileLock lock(path);
        HostLines read;
        if (const FileOutcome outcome = readHostsFile(path, read); !outcome.ok)
            return hostsReadFailureMessage(path, outcome);
        names = listedNames(std::move(read));
    } catch (const SettingsError& error) {
        return error.what();
    }
    return std::nullopt;
}

FailureText deleteSite(std::string_view name, const HostsPath& hostsPath)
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
    } catch (const SettingsError& error) {
        return error.what();
    }
    return std::nullopt;
}

} // namespace korv
