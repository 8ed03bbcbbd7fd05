#pragma once
#include "platform/win32/notify_icon.h"

#include <set>
#include <utility>
#include <vector>

namespace korv::test {

// A notification area that records every call with a copy of its record and
// keeps the icons it holds; with `answer` 0 it refuses everything, as a
// desktop without a notification area does.
class RecordingShell : public NotifyIconShell {
public:
    struct Call {
        std::uint32_t message;
        NOTIFYICONDATAA record;
    };
    std::int32_t Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATAA* lpData) override
    {
        calls.push_back({dwMessage, *lpData});
        if (answer == 0)
            return 0;
        const std::pair key{lpData->hWnd, lpData->uID};
        if (dwMessage == NIM_ADD)
            return icons.insert(key).second ? 1 : 0;
        if (dwMessage == NIM_DELETE)
            return icons.erase(key) == 1 ? 1 : 0;
        return 1;
    }

    std::int32_t answer = 1;
    std::vector<Call> calls;
    std::set<std::pair<std::uint32_t, std::uint32_t>> icons; // hWnd, uID
};

} // namespace korv::test
