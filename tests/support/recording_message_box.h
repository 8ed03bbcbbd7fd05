#pragma once
#include "platform/ui/message_box.h"

#include <functional>
#include <string>
#include <vector>

namespace korv::test {

// Records every box instead of showing it; onShow runs while the "box is
// open", so a test can look at the window's state at that moment.
class RecordingMessageBox : public MessageBox {
public:
    struct Shown {
        std::string text;
        MessageIcon icon;
    };
    void show(const std::string& text, MessageIcon icon) override
    {
        shown.push_back({text, icon});
        if (onShow)
            onShow(text);
    }
    std::vector<Shown> shown;
    std::function<void(const std::string&)> onShow;
};

} // namespace korv::test
