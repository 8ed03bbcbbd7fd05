#include "platform/settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace korv::settings {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
         + "/korvalind/korvalind.ini";
}

QVariant value(const QString& key, const QVariant& fallback)
{
    // Read afresh each time: a setting changed on disk counts at the next use.
    const QSettings file(filePath(), QSettings::IniFormat);
    return file.value(key, fallback);
}

std::string hostsDirectory()
{
    QString directory = value("hosts/directory", "/etc").toString();
    while (directory.endsWith('/'))
        directory.chop(1);
    return directory.toLocal8Bit().toStdString();
}

std::string dnsServers()
{
    // QSettings reads an unquoted list with commas as a string list.
    const QVariant servers = value("dns/servers");
    const QString text = servers.typeId() == QMetaType::QStringList
        ? servers.toStringList().join(',')
        : servers.toString();
    return text.trimmed().toStdString();
}

} // namespace korv::settings
