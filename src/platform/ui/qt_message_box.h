#pragma once
#include "platform/ui/message_box.h"

class QWidget;

namespace korv {

// The message box as a modal Qt dialog over the given window.
class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    void show(const std::string& text, MessageIcon icon = MessageIcon::None) override;

private:
    QWidget* owner_;
};

} // namespace korv
