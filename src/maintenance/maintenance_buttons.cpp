#include "maintenance/maintenance_buttons.h"

#include "hosttable/main_form.h"
#include "maintenance/verify_all_form.h"
#include "maintenance/view_sites_form.h"
#include "platform/net/cares_lookup.h"
#include "platform/settings.h"
#include "platform/ui/center_form.h"

#include <QPointer>
#include <QPushButton>

namespace korv {

std::unique_ptr<HostLookup> settingsDnsLookup()
{
    return std::make_unique<CaresLookup>(settings::dnsServers);
}

void connectMaintenanceButtons(MainForm& main, MessageBox& messages, LookupFactory makeLookup)
{
    // One Verify All window at a time: while it lives, opening it again only
    // brings it back (the load runs once per window).
    auto verifyAll = std::make_shared<QPointer<VerifyAllForm>>();
    QObject::connect(main.Verify, &QPushButton::clicked, &main, [&main, &messages, makeLookup, verifyAll] {
        if (!*verifyAll) {
            *verifyAll = new VerifyAllForm(main, makeLookup(), messages);
            if (!(*verifyAll)->Form_Load()) {
                (*verifyAll)->close(); // Main stays: the run never started
                return;
            }
        }
        CenterForm(**verifyAll);
        (*verifyAll)->show();
        main.hide();
    });

    QObject::connect(main.View, &QPushButton::clicked, &main, [&main, &messages] {
        ViewSitesForm viewSites(main, messages);
        viewSites.Form_Load();
        CenterForm(viewSites);
        viewSites.exec();
    });
}

} // namespace korv
