#pragma once
// The program keeps texts as 8-bit bytes in the locale's code page; widgets
// show Unicode. Convert only at the widget.
#include <QString>

#include <string>
#include <string_view>

namespace korv {

std::string toAnsi(const QString& text);
QString fromAnsi(std::string_view bytes);
// The text of bytes cut from the front of a longer text: a character whose
// bytes the cut split is left out rather than shown as a broken one.
QString fromAnsiStart(std::string_view bytes);

} // namespace korv
