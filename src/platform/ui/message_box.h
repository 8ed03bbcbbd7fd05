#pragma once
// The program's message box: a fixed text, an OK button alone, the
// application title as caption. Windows reach it through this interface so
// tests can record what would have been shown.
#include <string>

namespace korv {

enum class MessageIcon { None, Information };

inline constexpr const char* kApplicationTitle = "Korvalind";

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Shows the text (8-bit bytes as the program keeps them) and returns when
    // the user has closed the box.
    virtual void show(const std::string& text, MessageIcon icon = MessageIcon::None) = 0;
};

} // namespace korv
