#pragma once
// The registration service: keys under a root, each with a default text
// value. Keys are named by paths of names separated by backslashes; names
// are matched without regard to ASCII letter case and keep the case they
// were created with. Texts are 8-bit ANSI bytes, zero-terminated.
#include <cstdint>

namespace korv {

// The one root key: the classes root of the 16-bit registration interface.
inline constexpr std::uint32_t HKEY_CLASSES_ROOT = 1;
// Value type: text.
inline constexpr std::uint32_t REG_SZ = 1;

// Result codes.
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::int32_t ERROR_BADDB = 1009;   // the store cannot be read
inline constexpr std::int32_t ERROR_BADKEY = 1010;  // a key path that names no key
inline constexpr std::int32_t ERROR_CANTWRITE = 1013;

class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key at lpSubKey below hKey (the root or an open key),
    // creating it and every key on the way. One leading and one trailing
    // backslash are allowed; an empty path opens hKey's own key. On success
    // phkResult receives a new open handle, otherwise 0.
    virtual std::int32_t RegCreateKey(std::uint32_t hKey, const char* lpSubKey, std::uint32_t& phkResult) = 0;
    // Sets the default value of lpSubKey below hKey (created if missing; null
    // or empty for hKey's own key) to lpData up to its terminator. Only REG_SZ
    // is taken; cbData is not looked at.
    virtual std::int32_t RegSetValue(std::uint32_t hKey, const char* lpSubKey, std::uint32_t dwType,
                                     const char* lpData, std::uint32_t cbData) = 0;
    // Closes an open handle.
    virtual std::int32_t RegCloseKey(std::uint32_t hKey) = 0;
};

} // namespace korv
