#pragma once
// The program's settings: one INI file in the user's config folder,
// $XDG_CONFIG_HOME/korvalind/korvalind.ini (~/.config/korvalind/korvalind.ini).
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

namespace korv {

// A setting the program cannot use; what() is the whole text to show the user.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace korv

namespace korv::settings {

QString filePath();
QVariant value(const QString& key, const QVariant& fallback = {});

// hosts/directory: where the hosts file lies, without a trailing slash.
std::string hostsDirectory();
// dns/servers: comma-separated "address" or "address:port"; empty means the
// system's resolver configuration.
std::string dnsServers();

} // namespace korv::settings
