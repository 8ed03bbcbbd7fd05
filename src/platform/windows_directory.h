#pragma once
#include <string>

namespace korv {

// The directory that holds the hosts file (the setting hosts/directory,
// /etc by default), without a trailing slash; read anew at every call.
std::string GetWinDir();

} // namespace korv
