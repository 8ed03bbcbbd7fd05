#include "tray/tray_button.h"

#include "hosttable/main_form.h"
#include "platform/win32/system_tray_shell.h"
#include "tray/tray_icon.h"

#include <QCoreApplication>
#include <QPushButton>

namespace korv {

void connectTrayButton(MainForm& main)
{
    // Both live as long as Main; the tray form's own destructor does not call
    // the shell, so the order they go in does not matter.
    auto* shell = new SystemTrayShell(&main);
    auto* tray = new TrayIcon(main, *shell, [] { QCoreApplication::exit(0); }, &main);
    QObject::connect(main.Tray, &QPushButton::clicked, tray, &TrayIcon::Tray_Click);
}

} // namespace korv
