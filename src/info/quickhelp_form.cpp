/*
 * Lays out the quick help dialog as labels and two buttons on a white-on-black client area of
 * fixed size, then wires its three actions. The bug-report link and More Help each open a page
 * through Navigate, reading the web site setting again at every click, so a changed address takes
 * effect without reopening the dialog. Ok accepts the dialog.
 */
#include "info/quickhelp_form.h"

#include "info/info_settings.h"
#include "info/navigate.h"
#include "platform/ui/app_look.h"
#include "platform/ui/twips.h"

#include <QPushButton>

namespace korv {

Quickhelp::Quickhelp(Shell& shell, QWidget* parent)
    // A title but no control box: no system menu, no close box.
    : NoEscapeDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , shell_(shell)
{
    setObjectName("Quickhelp");
    setWindowTitle("Korvalind Quick Help");
    fixClientSizeInTwips(this, 5580, 2685);
    setWhiteOnBlack(this, true);

    AddServer = formLabel(this, "AddServer", "Add Server - Insert a new server into the Korvalind Database", 120,
                          120, 5295, 255);
    fixserver = formLabel(this, "fixserver",
                          "Fix Server - Fix an incorrect server entry in the Korvalind Database.", 120, 360,
                          5415, 255);
    DeleteServer = formLabel(this, "DeleteServer", "Delete Server - Delete a server from the Korvalind Database.",
                             120, 600, 5415, 255);
    BugReports = formLabel(this, "BugReports", "Submitting Bug Reports", 240, 1185, 2055, 255);
    // The heading's bold font is later the base of the link's font, which adds an underline to it.
    QFont bold = BugReports->font();
    bold.setBold(true);
    BugReports->setFont(bold);
    pleasesubmit = formLabel(this, "pleasesubmit", "Please submit any bug reports or problems by visiting the:", 90,
                             1425, 5370, 255, Qt::white, Qt::AlignHCenter);
    buglink = formLabel<ClickLabel>(this, "buglink", "Bug Reporting Page", 0, 1665, 5550, 255, kLinkCyan,
                                    Qt::AlignHCenter);
    QFont link = bold;
    link.setUnderline(true);
    buglink->setFont(link);
    clickhere = formLabel(this, "clickhere", "Click here for our Web Help Archive --->", 405, 2205, 2895, 255);
    // Called once every label exists, since it is given the whole dialog rather than one label.
    fitLabelsToTheirWidth(*this);

    // Made in tab order: Ok first, so it has the focus at the opening.
    Ok = commandButton(this, "Ok", "Ok", 4440, 2160, 975, 375);
    morehelp = commandButton(this, "morehelp", "More Help", 3360, 2160, 975, 375);
    Ok->setFocus();

    // Connecting with this as the context object means Qt drops these connections when the dialog
    // is destroyed, so the lambdas stop running along with it.
    connect(buglink, &ClickLabel::clicked, this, [this] { Navigate(shell_, *this, webSiteAddress()); });
    connect(morehelp, &QPushButton::clicked, this, [this] { Navigate(shell_, *this, helpDeskAddress()); });
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace korv
