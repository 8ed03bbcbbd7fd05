#pragma once
#include "platform/ui/message_box.h"

class QWidget;

namespace korv {

// The message box as a modal Qt dialog over the given window.
class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    void show(const std::string& text, MessageIcon icon = MessageIcon::None) override;

    // While the program ends on the system's word no one may be there to
    // click OK, and a box waiting for it would keep the program from ending.
    // Until this is called again with false, every box's text goes to
    // standard error as one line instead, and show returns at once.
    static void setProgramEnding(bool ending);

private:
    QWidget* owner_;
};

} // namespace korv
