/*
 * Carries out the program's registry calls on a text file. keyBelow turns a handle and subkey into
 * a full key path; change reads the file, parses it into a RegistryTree, applies an edit and
 * writes the file back only when its text differs. Open handles are numbers mapped to key paths in
 * open_, while the classes root needs no entry. RegCreateKey gives out a handle only after the
 * file change has succeeded.
 */
#include "platform/win32/file_registry.h"

#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korv {

QString registryStorePath()
{
    return QFileInfo(settings::filePath()).absolutePath() + "/registry.ini";
}

FileRegistry::FileRegistry(QString filePath) : path_(std::move(filePath)) {}

std::optional<KeyPath> FileRegistry::keyBelow(std::uint32_t hKey, const char* lpSubKey, std::int32_t& error) const
{
    KeyPath key;
    // The classes root starts from an empty path; any other handle must be one this object gave
    // out and has not closed.
    if (hKey != HKEY_CLASSES_ROOT) {
        const auto open = open_.find(hKey);
        if (open == open_.end()) {
            error = ERROR_INVALID_HANDLE;
            return std::nullopt;
        }
        key = open->second;
    }
    const std::optional<KeyPath> below = parseKeyPath(lpSubKey);
    if (!below) {
        error = ERROR_BADKEY;
        return std::nullopt;
    }
    // The subkey's parts follow the handle's: a handle on [A, B] and a subkey parsed to [C] give
    // [A, B, C].
    key.insert(key.end(), below->begin(), below->end());
    return key;
}

std::int32_t FileRegistry::change(const std::function<void(RegistryTree&)>& edit)
{
    std::string before;
    QFile file(path_);
    // A missing file is read as empty text.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return ERROR_BADDB;
        before = file.readAll().toStdString();
    }
    std::optional<RegistryTree> tree = RegistryTree::fromText(before);
    // An unreadable or malformed file gets no edit and is not overwritten.
    if (!tree)
        return ERROR_BADDB;
    edit(*tree);
    const std::string after = tree->toText();
    // An edit that leaves the text as it was skips the write, so the file is not touched.
    if (after == before)
        return ERROR_SUCCESS;

    QSaveFile out(path_);
    // The folder is made first; QSaveFile writes a temporary file and commit puts it in the
    // store's place, so a failure at any step leaves the old file and gives ERROR_CANTWRITE.
    const bool written = QDir().mkpath(QFileInfo(path_).absolutePath()) && out.open(QIODevice::WriteOnly)
                      && out.write(after.data(), static_cast<qint64>(after.size())) == static_cast<qint64>(after.size())
                      && out.commit();
    return written ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

std::int32_t FileRegistry::RegCreateKey(std::uint32_t hKey, const char* lpSubKey, std::uint32_t& phkResult)
{
    phkResult = 0;
    std::int32_t error = ERROR_SUCCESS;
    const std::optional<KeyPath> key = keyBelow(hKey, lpSubKey, error);
    if (!key)
        return error;
    error = change([&](RegistryTree& tree) { tree.createKey(*key); });
    if (error != ERROR_SUCCESS)
        return error;
    // Handles step by 4 from 0x100, so the first is 0x104; a key created twice gets two handles.
    lastHandle_ += 4;
    open_[lastHandle_] = *key;
    phkResult = lastHandle_;
    return ERROR_SUCCESS;
}

std::int32_t FileRegistry::RegSetValue(std::uint32_t hKey, const char* lpSubKey, std::uint32_t dwType,
                                       const char* lpData, std::uint32_t /*cbData: the text ends at its NUL*/)
{
    std::int32_t error = ERROR_SUCCESS;
    const std::optional<KeyPath> key = keyBelow(hKey, lpSubKey, error);
    if (!key)
        return error;
    if (dwType != REG_SZ || !lpData)
        return ERROR_INVALID_PARAMETER;
    return change([&](RegistryTree& tree) { tree.setValue(*key, lpData); });
}

std::int32_t FileRegistry::RegCloseKey(std::uint32_t hKey)
{
    // Closing the root is accepted and changes nothing; closing a handle a second time fails.
    if (hKey == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    return open_.erase(hKey) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace korv
