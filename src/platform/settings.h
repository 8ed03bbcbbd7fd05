#pragma once
// The program's settings: one INI file in the user's config folder,
// $XDG_CONFIG_HOME/korvalind/korvalind.ini (~/.config/korvalind/korvalind.ini).
#include "platform/settings_error.h"

#include <QString>
#include <QVariant>

#include <string>

namespace korv::settings {

QString filePath();
QVariant value(const QString& key, const QVariant& fallback = {});

// hosts/directory: where the hosts file lies, without a trailing slash.
std::string hostsDirectory();
// dns/servers: comma-separated "address" or "address:port"; empty means the
// system's resolver configuration.
std::string dnsServers();

} // namespace korv::settings
