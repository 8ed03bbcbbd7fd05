// Korvalind: keeps web sites' addresses in the hosts file.
#include "hosttable/hosts_file_change.h"
#include "hosttable/hosts_file_lock.h"
#include "hosttable/main_form.h"
#include "hosttable/settings_hosts_file.h"
#include "info/info_services.h"
#include "maintenance/maintenance_buttons.h"
#include "platform/graphical_session.h"
#include "platform/ui/app_look.h"
#include "platform/net/cares_lookup.h"
#include "platform/ui/qt_message_box.h"
#include "platform/settings.h"
#include "platform/win32/shell_execute.h"
#include "platform/termination_signals.h"
#include "tray/tray_button.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // A hosts file grown past the file-size limit is a write error that Go
    // and Verify All report, not the end of the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Qt would abort without a display, advising a reinstall.
    if (korv::graphicalSessionMissing(argc, argv, std::getenv)) {
        std::fputs("Korvalind needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY names a display.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvalind");
    QApplication::setQuitOnLastWindowClosed(false); // hidden windows keep the program alive
    korv::applyApplicationLook(app);

    korv::QtMessageBox messages;
    // A settings file that cannot be read must not leave the defaults (the
    // system's hosts file) in charge.
    if (!korv::settings::fileUsableAtStartUp(messages))
        return 1;
    // While a change of the hosts file waits for another program to let it
    // go, the windows keep being painted; clicks and signals wait their turn.
    korv::setLockPatience({std::chrono::seconds(3), [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    }});
    // An in-place change of the hosts file that was cut short is completed first.
    korv::showOutcome(messages, korv::finishCutShortHostsChange(korv::settingsHostsFilePath));

    korv::CaresLookup lookup(korv::settings::dnsServers); // nothing is read before a lookup
    korv::MainForm mainForm(lookup, messages);
    korv::DesktopShell shell;
    korv::InfoServices info{shell, messages, korv::newUpdateServerSession};
    korv::connectInfoButtons(mainForm, info);
    korv::connectMaintenanceButtons(mainForm, messages);
    korv::connectTrayButton(mainForm);
    korv::TerminationSignals endOnSignals; // closes the windows as the user would, then quits
    mainForm.Form_Load();
    return QApplication::exec();
}
