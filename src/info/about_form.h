#pragma once
// The about box: the program's name and version, and credits that scroll up
// through a black viewport for as long as the box is open.
#include "info/credits_scroll.h"
#include "info/info_controls.h"

class QPushButton;
class QTimer;

namespace korv {

struct InfoServices;

class AboutD : public NoEscapeDialog {
    Q_OBJECT
public:
    // mainWindow is the window the update window takes the place of.
    AboutD(QWidget& mainWindow, InfoServices& services);

    QWidget* Frame;  // the viewport
    QWidget* Mover;  // the panel with every credit
    QTimer* Timer;
    QPushButton* update;
    QPushButton* Ok;

    // One scrolling step.
    void Timer_Timer();
    // Opens the update window in the main window's place and closes the box.
    void update_Click();

    float moverTop() const { return scroll_.top(); }

private:
    void buildCredits();

    QWidget& main_;
    InfoServices& services_;
    CreditsScroll scroll_;
};

} // namespace korv
