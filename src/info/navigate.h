#pragma once
// Opens a web page in the default browser on behalf of a window. This one
// routine is the Navigate of the main window, quick help and the about box.
#include <QString>

class QWidget;

namespace korv {

class Shell;

// Hands the address, as it stands, to the shell's "open" with Frm's window as
// owner; whatever the shell answers, it returns normally and shows nothing.
void Navigate(Shell& shell, QWidget& Frm, QString WebPageURL);

} // namespace korv
