#pragma once
#include <string>

namespace korv {

// The hosts file inside the directory the settings name now (hosts/directory,
// /etc by default); read anew at every call, so a window always works on the
// file the settings give at that moment. Throws SettingsError when the
// setting cannot be used.
std::string settingsHostsFilePath();

} // namespace korv
