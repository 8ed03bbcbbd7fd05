// Korvalind: keeps web sites' addresses in the hosts file.
#include "hosttable/main_form.h"
#include "platform/app_look.h"
#include "platform/cares_lookup.h"
#include "platform/qt_message_box.h"
#include "platform/settings.h"
#include "tray/tray_button.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvalind");
    QApplication::setQuitOnLastWindowClosed(false); // hidden windows keep the program alive
    korv::applyApplicationLook(app);

    korv::CaresLookup lookup(korv::settings::dnsServers());
    korv::QtMessageBox messages;
    korv::MainForm mainForm(lookup, messages);
    korv::connectTrayButton(mainForm);
    mainForm.Form_Load();
    return QApplication::exec();
}
