#pragma once
// The registry's keys in memory, and the text they are stored as:
//
//   [HKEY_CLASSES_ROOT\software\Pelmarsh\Korvalind]
//   @=Korvalind
//
// one section a key, parents before children, subkeys in name order without
// regard to case, and "@=" with the default value where the key has one (a
// backslash, CR and LF in it written as \\, \r and \n).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

using KeyPath = std::vector<std::string>;

// A key path as the registry functions take it: names separated by single
// backslashes, one leading and one trailing backslash allowed; null or ""
// is the empty path. Nothing for an empty name or a name with a control
// character in it.
std::optional<KeyPath> parseKeyPath(const char* text);

class RegistryTree {
public:
    // Creates the key and every missing key above it.
    void createKey(const KeyPath& path);
    // Creates the key if need be and sets its default value.
    void setValue(const KeyPath& path, const std::string& text);

    std::string toText() const;
    // Nothing when the text is not in the stored form.
    static std::optional<RegistryTree> fromText(std::string_view text);

private:
    struct Key {
        std::string name; // as first created
        std::optional<std::string> value;
        std::map<std::string, Key> subkeys; // by name in lower case
    };
    Key& key(const KeyPath& path);
    static void write(const Key& key, const std::string& path, std::string& out);

    Key root_;
};

} // namespace korv
