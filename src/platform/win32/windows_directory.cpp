/*
 * Forwards to the hosts-directory setting; whatever it throws passes through.
 */
#include "platform/win32/windows_directory.h"

#include "platform/settings.h"

namespace korv {

std::string GetWinDir()
{
    return settings::hostsDirectory();
}

} // namespace korv
