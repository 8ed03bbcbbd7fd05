#pragma once
// The View Sites window: the host names of the hosts file, and Delete, which
// takes the chosen name's line out of the file. Shown modally over Main.
#include "platform/ui/form_controls.h"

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

    // Reads the hosts file and lists its names; every opening runs it anew.
    void Form_Load();

    QLabel* Label1;
    QListView* Sitelist;
    QLabel* Label2;
    QPushButton* Delete; // object name "delete": a C++ keyword cannot be the member's name
    QPushButton* Fix;    // does nothing
    QPushButton* ok;

    SiteListModel* siteNames() const { return siteNames_; }

private:
    void buildControls();
    void deleteChosenName();

    MessageBox& messages_;
    SiteListModel* siteNames_;
};

} // namespace korv
