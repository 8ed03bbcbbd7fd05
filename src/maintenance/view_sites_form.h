#pragma once
// The View Sites window: the host names of the hosts file, and Delete, which
// takes the chosen name's line out of the file. Shown modally over Main.
#include "hosttable/hosts_file.h"

#include "platform/form_controls.h"

class QLabel;
class QListView;
class QPushButton;

namespace korv {

class MessageBox;
class SiteListModel;

class ViewSitesForm : public NoEscapeDialog {
    Q_OBJECT
public:
    ViewSitesForm(QWidget& main, MessageBox& messages);

    // Reads the hosts file into both lists; every opening runs it anew.
    void Form_Load();

    QLabel* Label1;
    QListView* Sitelist;
    QLabel* Label2;
    QPushButton* Delete; // the design's `delete`
    QPushButton* Fix;    // does nothing
    QPushButton* ok;

    // The window's host list: every line of the file, in file order.
    HostLines hosts;
    SiteListModel* siteNames() const { return siteNames_; }

protected:

private:
    void buildControls();
    void deleteChosenName();

    MessageBox& messages_;
    SiteListModel* siteNames_;
};

} // namespace korv
