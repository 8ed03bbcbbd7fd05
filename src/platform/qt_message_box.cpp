#include "platform/qt_message_box.h"

#include "platform/ansi_text.h"

#include <QMessageBox>

namespace korv {

void QtMessageBox::show(const std::string& text, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                    kApplicationTitle, fromAnsi(text), QMessageBox::Ok, owner_);
    // Plain text, so anything in the message that looks like markup is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace korv
