#include "platform/ui/qt_message_box.h"

#include "platform/ui/ansi_text.h"

#include <QGridLayout>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>

namespace korv {

namespace {

bool programEnding = false;

// Standard error reaches the terminal that sent SIGINT, and the session's log
// when the system sent SIGTERM or SIGHUP; it needs no disk space, which a
// failed write may well have lacked. One line a message keeps that log readable.
void writeToStandardError(const std::string& text)
{
    std::string line = kApplicationTitle;
    const char* separator = ": ";
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start) {
            line.append(separator).append(text, start, end - start);
            separator = "; ";
        }
        start = end + 1;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

void QtMessageBox::setProgramEnding(bool ending) { programEnding = ending; }

void QtMessageBox::show(const std::string& text, MessageIcon icon)
{
    if (programEnding) {
        writeToStandardError(text);
        return;
    }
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
