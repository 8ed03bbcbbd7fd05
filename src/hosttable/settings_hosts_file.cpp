/*
 * Returns the hosts file path in the directory GetWinDir gives, asked anew at every call.
 */
#include "hosttable/settings_hosts_file.h"

#include "hosttable/hosts_file.h"
#include "platform/win32/windows_directory.h"

namespace korv {

std::string settingsHostsFilePath()
{
    return hostsFilePath(GetWinDir());
}

} // namespace korv
