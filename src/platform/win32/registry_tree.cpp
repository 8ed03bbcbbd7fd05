/*
 * Holds the classes-root key tree in memory and turns it into the stored text and back.
 * parseKeyPath and splitNames cut a backslash path into names. key() walks that path from the root
 * and creates any key that is missing. toText writes the keys depth-first through write, escaping
 * their values. fromText reads the lines back: each section header is resolved through key(), and
 * the "@=" lines after it go to that key. Paths are always relative to the root, whose name
 * appears only in the text.
 */
#include "platform/win32/registry_tree.h"

#include <algorithm>

namespace korv {

namespace {

const std::string kRootName = "HKEY_CLASSES_ROOT";

// Names match without regard to ASCII letter case; other bytes match exactly.
std::string folded(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The text is cut at every backslash, so "a\\b" gives {"a","b"} and "a\\\\b" fails on its empty
// middle name. Empty text is the empty path, which is the root.
std::optional<KeyPath> splitNames(std::string_view text)
{
    KeyPath names;
    if (text.empty())
        return names;
    std::size_t start = 0;
    while (true) {
        // find gives npos after the last backslash; clamping it to the size makes the last name
        // run to the end.
        const std::size_t end = std::min(text.find('\\', start), text.size());
        const std::string_view name = text.substr(start, end - start);
        const bool control =
            std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
        if (name.empty() || control)
            return std::nullopt;
        names.emplace_back(name);
        if (end == text.size())
            return names;
        start = end + 1;
    }
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape and fails the whole value.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<KeyPath> parseKeyPath(const char* text)
{
    std::string_view path = text ? std::string_view(text) : std::string_view();
    // At most one backslash is stripped from each end, so "\\" gives the root and "\\\\a" keeps a
    // leading empty name and fails.
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return splitNames(path);
}

RegistryTree::Key& RegistryTree::key(const KeyPath& path)
{
    Key* at = &root_;
    for (const std::string& name : path) {
        // operator[] creates any missing key. splitNames never yields an empty name, so an empty
        // name marks a key made just now. That key takes this spelling: "Software" then "SOFTWARE"
        // share one key named "Software".
        Key& sub = at->subkeys[folded(name)];
        if (sub.name.empty())
            sub.name = name;
        at = &sub;
    }
    return *at;
}

void RegistryTree::createKey(const KeyPath& path)
{
    key(path);
}

void RegistryTree::setValue(const KeyPath& path, const std::string& text)
{
    key(path).value = text;
}

void RegistryTree::write(const Key& key, const std::string& path, std::string& out)
{
    out += "[" + path + "]\n";
    if (key.value)
        out += "@=" + escaped(*key.value) + "\n";
    for (const auto& entry : key.subkeys)
        write(entry.second, path + "\\" + entry.second.name, out);
}

std::string RegistryTree::toText() const
{
    std::string out;
    // The root gets a section only when it has a value. A subkey with neither value nor subkeys
    // still gets a header, so an empty key survives the round trip.
    if (root_.value)
        out += "[" + kRootName + "]\n@=" + escaped(*root_.value) + "\n";
    for (const auto& entry : root_.subkeys)
        write(entry.second, kRootName + "\\" + entry.second.name, out);
    return out;
}

std::optional<RegistryTree> RegistryTree::fromText(std::string_view text)
{
    RegistryTree tree;
    Key* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Clamping keeps a last line with no newline from stepping past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string_view full = line.substr(1, line.size() - 2);
            // The root name must match exactly, case included. "HKEY_CLASSES_ROOTX" passes this
            // check and is then refused for lacking a backslash.
            if (full.substr(0, kRootName.size()) != kRootName)
                return std::nullopt;
            std::string_view rest = full.substr(kRootName.size());
            if (!rest.empty() && rest.front() != '\\')
                return std::nullopt;
            if (!rest.empty())
                rest.remove_prefix(1);
            const std::optional<KeyPath> path = splitNames(rest);
            if (!path)
                return std::nullopt;
            // A repeated header, or one that differs only in case, lands on the same key, and a
            // later "@=" overwrites the earlier one.
            current = &tree.key(*path);
        } else if (line.substr(0, 2) == "@=" && current) {
            const std::optional<std::string> value = unescaped(line.substr(2));
            if (!value)
                return std::nullopt;
            current->value = *value;
        } else {
            return std::nullopt;
        }
    }
    return tree;
}

} // namespace korv
