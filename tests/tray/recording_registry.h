#pragma once
#include "platform/win32/registry.h"

#include <string>
#include <vector>

namespace korv::test {

// Records every registry call as text, e.g. RegSetValue(4, "", 1, "0", 0).
// Handles count up from 4; with `fail` set every call fails and
// RegCreateKey gives no handle.
class RecordingRegistry : public Registry {
public:
    std::int32_t RegCreateKey(std::uint32_t hKey, const char* lpSubKey, std::uint32_t& phkResult) override
    {
        calls.push_back("RegCreateKey(" + std::to_string(hKey) + ", \"" + lpSubKey + "\")");
        if (fail)
            return ERROR_CANTWRITE;
        phkResult = nextHandle++;
        return ERROR_SUCCESS;
    }
    std::int32_t RegSetValue(std::uint32_t hKey, const char* lpSubKey, std::uint32_t dwType, const char* lpData,
                             std::uint32_t cbData) override
    {
        calls.push_back("RegSetValue(" + std::to_string(hKey) + ", \"" + lpSubKey + "\", " + std::to_string(dwType)
                        + ", \"" + lpData + "\", " + std::to_string(cbData) + ")");
        return fail ? ERROR_INVALID_HANDLE : ERROR_SUCCESS;
    }
    std::int32_t RegCloseKey(std::uint32_t hKey) override
    {
        calls.push_back("RegCloseKey(" + std::to_string(hKey) + ")");
        return fail ? ERROR_INVALID_HANDLE : ERROR_SUCCESS;
    }

    bool fail = false;
    std::uint32_t nextHandle = 4;
    std::vector<std::string> calls;
};

// The calls of one Save with these texts for Start and StartMin, when every
// call succeeds and handles start at 4.
inline std::vector<std::string> saveCalls(const std::string& start, const std::string& startMin)
{
    return {
        R"(RegCreateKey(1, "\software\Pelmarsh\Korvalind"))",
        R"(RegSetValue(4, "", 1, "Korvalind", 0))",
        R"(RegCloseKey(4))",
        R"(RegCreateKey(1, "\software\Pelmarsh\Start"))",
        R"(RegSetValue(5, "", 1, ")" + start + R"(", 0))",
        R"(RegCloseKey(5))",
        R"(RegCreateKey(1, "\software\Pelmarsh\StartMin"))",
        R"(RegSetValue(6, "shell\open\command", 1, ")" + startMin + R"(", 256))",
        R"(RegCloseKey(6))",
    };
}

} // namespace korv::test
