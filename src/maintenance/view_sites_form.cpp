#include "maintenance/view_sites_form.h"

#include "hosttable/settings_hosts_file.h"
#include "maintenance/site_list_model.h"
#include "maintenance/site_lists.h"
#include "platform/ui/app_look.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace korv {

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    return commandButton(parent, name, caption, left, top, 855, 375);
}

} // namespace

ViewSitesForm::ViewSitesForm(QWidget& main, MessageBox& messages)
    : NoEscapeDialog(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
    , messages_(messages)
    , siteNames_(new SiteListModel(this))
{
    setObjectName("ViewSites");
    setWindowTitle("Korvalind - View Sites");
    fixClientSizeInTwips(this, 4185, 4080);
    setWhiteOnBlack(this, true);
    buildControls();
    connect(Delete, &QPushButton::clicked, this, &ViewSitesForm::deleteChosenName);
    connect(ok, &QPushButton::clicked, this, &ViewSitesForm::close);
}

void ViewSitesForm::buildControls()
{
    Label1 = formLabel(this, "Label1", "Current Servers:", 1080, 120, 1335, 255);

    Sitelist = new QListView(this);
    Sitelist->setObjectName("Sitelist");
    Sitelist->setModel(siteNames_);
    Sitelist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Sitelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sitelist->setUniformItemSizes(true); // a long list lays out at once
    placeInTwips(Sitelist, 120, 360, 3015, 3570);

    Label2 = formLabel(this, "Label2", "Functions", 3240, 120, 855, 255, Qt::white, Qt::AlignHCenter);

    Delete = button(this, "delete", "Delete", 3240, 480);
    Fix = button(this, "Fix", "Fix", 3240, 960);
    ok = button(this, "ok", "Ok", 3240, 1440);
    // Tab order follows creation: Sitelist, delete, Fix, ok.
}

void ViewSitesForm::Form_Load()
{
    HostLines names;
    // On a failure the window opens with an empty list: nothing to delete.
    showOutcome(messages_, loadSiteNames(settingsHostsFilePath, names));
    siteNames_->setNames(std::move(names));
    // No row is chosen until the user picks one; without this the list would
    // make its first row current when it takes the focus.
    Sitelist->setCurrentIndex({});
    Sitelist->setFocus();
}

void ViewSitesForm::deleteChosenName()
{
    const QModelIndex current = Sitelist->currentIndex();
    if (!current.isValid() || siteNames_->nameAt(current.row()).empty()) {
        messages_.show("Must select and entry to delete!");
        return;
    }
    const int row = current.row();
    const HostsChangeOutcome outcome = deleteSite(siteNames_->nameAt(row), settingsHostsFilePath);
    showOutcome(messages_, outcome);
    if (!outcome.ok())
        return;
    siteNames_->removeName(row);
    // A second Delete must not take a row the user never picked.
    Sitelist->selectionModel()->clearCurrentIndex();
}

} // namespace korv
