#pragma once
// The quick help window: one line on each of the main window's functions, a
// link to the bug-report page and a button to the help desk.
#include "info/info_controls.h"

class QPushButton;

namespace korv {

class Shell;

class Quickhelp : public NoEscapeDialog {
    Q_OBJECT
public:
    Quickhelp(Shell& shell, QWidget* parent = nullptr);

    QLabel* AddServer;
    QLabel* fixserver;
    QLabel* DeleteServer;
    QLabel* BugReports;
    QLabel* pleasesubmit;
    ClickLabel* buglink;
    QLabel* clickhere;
    QPushButton* morehelp;
    QPushButton* Ok;

private:
    Shell& shell_;
};

} // namespace korv
