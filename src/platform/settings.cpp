#include "platform/settings.h"

#include "platform/ui/ansi_text.h"
#include "platform/net/dns_server_list.h"
#include "platform/ui/message_box.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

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

std::string where(const char* key)
{
    return std::string("The setting ") + key + " in " + toAnsi(filePath());
}

// Qt keeps one parse of an INI file per path and parses it again only when
// the file's size or modification time changes, without keeping the parse's
// FormatError: an unchanged broken file would pass its second check, and an
// edit that keeps both would go unseen. So the bytes are parsed under a path
// Qt has never seen in this process: a private copy (0600, in the user's
// runtime folder when there is one), removed as soon as it is parsed, since
// the file may hold the update password; the values stay in memory.
struct Parsed {
    std::unique_ptr<QSettings> settings; // null when no copy could be made
    std::string error;                   // why not
};

Parsed parseIni(const QByteArray& bytes)
{
    static std::atomic<quint64> copies = 0;
    const QString name = "/korvalind-settings-" + QString::number(copies++) + "-XXXXXX";
    QStringList folders;
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); QDir::isAbsolutePath(runtime))
        folders << runtime; // one that cannot be written, as su leaves it, falls to the next
    if (const QString temporary = QDir::tempPath(); !temporary.isEmpty()) // empty when TMPDIR names no folder
        folders << temporary;
    Parsed parsed{nullptr, "there is no runtime or temporary folder to hold a private copy"};
    for (const QString& folder : folders) {
        QByteArray path = QFile::encodeName(folder + name);
        const int descriptor = ::mkostemp(path.data(), O_CLOEXEC); // 0600, and no child of ours inherits it
        if (descriptor < 0) {
            parsed.error = "a private copy could not be written in " + toAnsi(folder) + ": " + std::strerror(errno);
            continue;
        }
        const auto removeCopy = qScopeGuard([&path] { ::unlink(path.constData()); });
        QFile copy;
        copy.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        if (copy.write(bytes) != bytes.size() || !copy.flush()) {
            parsed.error = "a private copy could not be written in " + toAnsi(folder) + ": " + toAnsi(copy.errorString());
            continue;
        }
        copy.close();
        parsed.settings = std::make_unique<QSettings>(QFile::decodeName(path), QSettings::IniFormat);
        parsed.settings->allKeys(); // the file is parsed at the first read
        return parsed;
    }
    return parsed;
}

// The settings file as its bytes are now: what is wrong with it, and the
// values read from those same bytes (null when there were none to read).
struct FileNow {
    std::optional<std::string> problem;
    std::unique_ptr<QSettings> settings;
};

FileNow readFileNow()
{
    const QString path = filePath();
    const std::string head = "The settings file " + toAnsi(path);
    // stat, not QFileInfo: a folder on the way that may not be searched hides
    // the file without its being missing.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return {};
        return {head + " could not be read: " + std::strerror(errno) + ".", nullptr};
    }
    if (S_ISDIR(status.st_mode))
        return {head + " could not be read: it is a folder.", nullptr};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {head + " could not be read: " + toAnsi(file.errorString()) + ".", nullptr};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {head + " could not be read: " + toAnsi(file.errorString()) + ".", nullptr};

    // Values are read even from bytes that are not text or not all INI, as
    // QSettings reads them; the problem is the callers' to weigh.
    Parsed parsed = parseIni(bytes);
    FileNow now{std::nullopt, std::move(parsed.settings)};
    if (const std::optional<int> line = firstLineNotText(bytes))
        now.problem = head + " is not a text file: line " + std::to_string(*line) + " holds bytes that are not text.";
    else if (!now.settings)
        now.problem = head + " could not be checked: " + parsed.error + ".";
    else if (now.settings->status() == QSettings::AccessError)
        now.problem = head + " could not be read.";
    else if (now.settings->status() == QSettings::FormatError)
        now.problem = head + " is not a valid INI file: every line has to be a [section], a key=value line, a"
                             " comment starting with ; or blank.";
    return now;
}

// The settings file as it is now; throws its problem, if it has one, as a
// SettingsError.
FileNow usableFileNow()
{
    FileNow now = readFileNow();
    if (now.problem)
        throw SettingsError(*now.problem);
    return now;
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
    const FileNow now = readFileNow();
    return now.settings ? now.settings->value(key, fallback) : fallback;
}

std::optional<std::string> fileProblem()
{
    return readFileNow().problem;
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
    const FileNow now = usableFileNow();
    if (!now.settings || !now.settings->contains("hosts/directory"))
        return "/etc";
    QString directory = textOf(now.settings->value("hosts/directory"));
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
    const FileNow now = usableFileNow();
    const std::string servers
        = now.settings ? textOf(now.settings->value("dns/servers")).trimmed().toStdString() : std::string();
    try {
        parseDnsServerList(servers);
    } catch (const BadDnsServerEntry& error) {
        throw SettingsError(where("dns/servers") + " holds " + error.what() + ".");
    }
    return servers;
}

} // namespace korv::settings
