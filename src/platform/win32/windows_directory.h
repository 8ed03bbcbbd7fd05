#pragma once
#include <string>

namespace korv {

// The directory that holds the hosts file (the setting hosts/directory,
// /etc by default), without a trailing slash; read anew at every call.
// Throws SettingsError when the setting cannot be used (see
// settings::hostsDirectory).
std::string GetWinDir();

} // namespace korv
