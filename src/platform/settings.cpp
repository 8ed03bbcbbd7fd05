#include "platform/settings.h"

#include "platform/ui/ansi_text.h"
#include "platform/net/dns_server_list.h"
#include "platform/ui/message_box.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korv::settings {

namespace {

// The number of the first line that holds a byte no text file holds: a
// control character other than tab, CR and LF, or bytes that are not UTF-8
// (QSettings reads such bytes without a complaint); nullopt when there is none.
std::optional<int> firstLineNotText(const QByteArray& bytes)
{
    int number = 1;
    for (const QByteArray& line : bytes.split('\n')) {
        const bool control = std::any_of(line.begin(), line.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7f;
        });
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(line); // the decoder looks at the bytes only when asked for text
        if (control || utf8.hasError())
            return number;
        ++number;
    }
    return std::nullopt;
}

// The setting's text; QSettings reads an unquoted value with commas as a list.
QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString();
}

// Throws the file's problem, if it has one, as a SettingsError.
void throwFileProblem()
{
    if (const std::optional<std::string> problem = fileProblem())
        throw SettingsError(*problem);
}

std::string where(const char* key)
{
    return std::string("The setting ") + key + " in " + toAnsi(filePath());
}

} // namespace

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

std::optional<std::string> fileProblem()
{
    const QString path = filePath();
    const std::string head = "The settings file " + toAnsi(path);
    // stat, not QFileInfo: a folder on the way that may not be searched hides
    // the file without its being missing.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return head + " could not be read: " + std::strerror(errno) + ".";
    }
    if (S_ISDIR(status.st_mode))
        return head + " could not be read: it is a folder.";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return head + " could not be read: " + toAnsi(file.errorString()) + ".";
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return head + " could not be read: " + toAnsi(file.errorString()) + ".";
    if (const std::optional<int> line = firstLineNotText(bytes))
        return head + " is not a text file: line " + std::to_string(*line) + " holds bytes that are not text.";

    const QSettings settings(path, QSettings::IniFormat);
    settings.allKeys(); // the file is parsed at the first read
    switch (settings.status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return head + " could not be read.";
    case QSettings::FormatError:
        break;
    }
    return head + " is not a valid INI file: every line has to be a [section], a key=value line, a comment"
                  " starting with ; or blank.";
}

bool fileUsableAtStartUp(MessageBox& messages)
{
    const std::optional<std::string> problem = fileProblem();
    if (problem)
        messages.show(*problem + "\nMend or remove it, then start " + kApplicationTitle + " again.");
    return !problem;
}

std::string hostsDirectory()
{
    throwFileProblem();
    const QSettings file(filePath(), QSettings::IniFormat);
    if (!file.contains("hosts/directory"))
        return "/etc";
    QString directory = textOf(file.value("hosts/directory"));
    if (directory.isEmpty())
        throw SettingsError(where("hosts/directory")
                            + " is empty. It has to name the folder that holds the hosts file, such as /etc.");
    if (!directory.startsWith('/'))
        throw SettingsError(where("hosts/directory") + " is \"" + toAnsi(directory)
                            + "\", which is not an absolute path. It has to name the folder that holds the"
                              " hosts file, such as /etc.");
    while (directory.endsWith('/'))
        directory.chop(1);
    return directory.toLocal8Bit().toStdString();
}

std::string dnsServers()
{
    throwFileProblem();
    const std::string servers = textOf(value("dns/servers")).trimmed().toStdString();
    try {
        parseDnsServerList(servers);
    } catch (const BadDnsServerEntry& error) {
        throw SettingsError(where("dns/servers") + " holds " + error.what() + ".");
    }
    return servers;
}

} // namespace korv::settings
