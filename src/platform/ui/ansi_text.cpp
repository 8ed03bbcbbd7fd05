#include "platform/ui/ansi_text.h"

namespace korv {

std::string toAnsi(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

QString fromAnsi(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace korv
