/*
 * Converts the address with toAnsi and passes it to the shell's "open" verb, owned by Frm's native
 * window handle.
 */
#include "info/navigate.h"

#include "platform/ui/ansi_text.h"
#include "platform/win32/shell_execute.h"

#include <QWidget>

namespace korv {

void Navigate(Shell& shell, QWidget& Frm, QString WebPageURL)
{
    const auto owner = static_cast<WindowHandle>(Frm.winId());
    shell.ShellExecuteA(owner, "open", toAnsi(WebPageURL), "", "", SW_SHOWNORMAL);
}

} // namespace korv
