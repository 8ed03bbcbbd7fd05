#include "platform/ui/qt_message_box.h"

#include "platform/ui/ansi_text.h"

#include <QGridLayout>
#include <QMessageBox>

namespace korv {

void QtMessageBox::show(const std::string& text, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                    kApplicationTitle, fromAnsi(text), QMessageBox::Ok, owner_);
    box.setTextFormat(Qt::PlainText);
    // Wide enough for its caption: a short text would leave a box so narrow
    // that the title bar cuts "Korvalind" short.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(200, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace korv
