#pragma once
// The program keeps texts as 8-bit bytes in the locale's code page; widgets
// show Unicode. Convert only at the widget.
#include <QString>

#include <string>

namespace korv {

std::string toAnsi(const QString& text);
QString fromAnsi(const std::string& bytes);

} // namespace korv
