#pragma once
// The program's settings: one INI file in the user's config folder,
// $XDG_CONFIG_HOME/korvalind/korvalind.ini (~/.config/korvalind/korvalind.ini).
#include "platform/settings_error.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>

namespace korv {
class MessageBox;
} // namespace korv

namespace korv::settings {

QString filePath();
QVariant value(const QString& key, const QVariant& fallback = {});

// What is wrong with a settings file that exists but cannot be read or
// parsed, as a text for the user naming the file; nullopt when the file is
// fine or missing (every key then has its default).
std::optional<std::string> fileProblem();
// At start-up: shows fileProblem() in the message box when there is one and
// returns false, so the program can end before it touches anything.
bool fileUsableAtStartUp(MessageBox& messages);

// hosts/directory: where the hosts file lies, without a trailing slash; /etc
// when the key is not set. Read anew at every call. Throws SettingsError
// when the file has a problem or the value is empty or not an absolute path.
std::string hostsDirectory();
// dns/servers: comma-separated "address" or "address:port" (see
// parseDnsServerList); empty means the system's resolver configuration.
// Read anew at every call. Throws SettingsError when the file has a problem
// or an entry is not a server's address.
std::string dnsServers();

} // namespace korv::settings
