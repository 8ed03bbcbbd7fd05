#include "info/info_settings.h"

#include "platform/settings.h"

#include <QStringList>

namespace korv {

namespace {

// The INI reader turns an unquoted value with commas into a list; the text
// as written is the list joined again.
QString text(const QString& key, const QString& fallback = {})
{
    const QVariant value = settings::value(key, fallback);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
}

} // namespace

QString webSiteAddress()
{
    return text("web/site", kDefaultWebSite);
}

QString helpDeskAddress()
{
    return webSiteAddress() + "/helpdesk";
}

FtpAccount updateServerAccount()
{
    bool isNumber = false;
    const int port = settings::value("update/port", 21).toInt(&isNumber);
    return {text("update/host").toStdString(), isNumber ? port : 0, text("update/user").toStdString(),
            text("update/password").toStdString()};
}

} // namespace korv
