#include "platform/ui/ansi_text.h"

#include <QStringDecoder>

namespace korv {

std::string toAnsi(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

QString fromAnsi(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString fromAnsiStart(std::string_view bytes)
{
    // A decoder that keeps its state holds back the bytes of a character
    // not yet whole, where a one-off conversion would show a broken one.
    QStringDecoder decoder(QStringDecoder::System);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace korv
