/*
 * Writes the options as default text values of keys below the program's base key in the classes
 * root, one key for each value. Each key is created, set and closed in turn.
 */
#include "tray/options_save.h"

#include <string>

namespace korv {

namespace {

const std::string kKeyBase = "\\software\\Pelmarsh\\";

void writeKey(Registry& registry, const std::string& keyName, const char* subKey, const std::string& text,
              std::uint32_t length)
{
    std::uint32_t key = 0;
    registry.RegCreateKey(HKEY_CLASSES_ROOT, (kKeyBase + keyName).c_str(), key);
    // An empty subKey sets the opened key's own value. The handle is closed only when the create
    // gave one.
    registry.RegSetValue(key, subKey, REG_SZ, text.c_str(), length);
    if (key != 0)
        registry.RegCloseKey(key);
}

std::string digit(std::int16_t value)
{
    return std::to_string(value);
}

} // namespace

void saveOptions(Registry& registry, std::int16_t check1, std::int16_t check2)
{
    writeKey(registry, "Korvalind", "", "Korvalind", 0);
    // For example, check1 1 and check2 0 write "1" to Start and "0" to
    // StartMin\shell\open\command.
    writeKey(registry, "Start", "", digit(check1), 0);
    writeKey(registry, "StartMin", "shell\\open\\command", digit(check2), 256);
}

} // namespace korv
