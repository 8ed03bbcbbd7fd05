#pragma once
// The registry kept in a file of the settings folder, registry.ini beside
// korvalind.ini. Every call reads the file anew and a call that changes a key
// writes it again whole, atomically, so the file is always either the old or
// the new content. Key handles belong to the object that gave them out.
#include "platform/win32/registry.h"
#include "platform/win32/registry_tree.h"

#include <QString>

#include <functional>
#include <map>

namespace korv {

// $XDG_CONFIG_HOME/korvalind/registry.ini
QString registryStorePath();

class FileRegistry : public Registry {
public:
    explicit FileRegistry(QString filePath = registryStorePath());

    // Beyond the codes of Registry: ERROR_INVALID_HANDLE for a handle that is
    // neither the root nor open, ERROR_BADKEY for a malformed path,
    // ERROR_INVALID_PARAMETER for another type than REG_SZ or no text,
    // ERROR_BADDB when the file cannot be read or is not in the stored form
    // (it is then left as it is), ERROR_CANTWRITE when it cannot be written.
    std::int32_t RegCreateKey(std::uint32_t hKey, const char* lpSubKey, std::uint32_t& phkResult) override;
    std::int32_t RegSetValue(std::uint32_t hKey, const char* lpSubKey, std::uint32_t dwType, const char* lpData,
                             std::uint32_t cbData) override;
    std::int32_t RegCloseKey(std::uint32_t hKey) override;

private:
    // The key below hKey's that lpSubKey names; nothing with `error` set.
    std::optional<KeyPath> keyBelow(std::uint32_t hKey, const char* lpSubKey, std::int32_t& error) const;
    // Reads the store, applies the change, and writes it when it changed.
    std::int32_t change(const std::function<void(RegistryTree&)>& edit);

    QString path_;
    std::map<std::uint32_t, KeyPath> open_;
    std::uint32_t lastHandle_ = 0x100;
};

} // namespace korv
