/*
 * Builds the main window from fixed positions in twips and runs Go on this thread. Go takes the
 * name from Site and disables the window's controls. It then hands the name, the mode the radio
 * buttons choose, the Hosts list and the hosts file's path to goTableWork, and enables the
 * controls again once it returns. Exit and closing the window both end the application.
 */
#include "hosttable/main_form.h"

#include "hosttable/go_table_work.h"
#include "hosttable/settings_hosts_file.h"
#include "platform/ui/ansi_text.h"
#include "platform/ui/app_look.h"
#include "platform/ui/center_form.h"
#include "platform/ui/form_controls.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace korv {

// Title bar, system menu, minimise and close; no maximise hint is given.
MainForm::MainForm(HostLookup& lookup, MessageBox& messages, QWidget* parent)
    : NoEscapeDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , lookup_(lookup)
    , messages_(messages)
    , background_(":/main-background.png")
{
    setObjectName("Main");
    setWindowTitle("Korvalind");
    fixClientSizeInTwips(this, 7035, 3135);
    setWhiteOnBlack(this, true);
    buildControls();
    setTabOrder();
    // Exit ends the event loop with code 0.
    connect(Go, &QPushButton::clicked, this, &MainForm::runGo);
    connect(ExitB, &QPushButton::clicked, qApp, [] { QCoreApplication::exit(0); });
}

void MainForm::buildControls()
{
    Site = new QLineEdit(this);
    Site->setObjectName("Site");
    placeInTwips(Site, 2160, 1035, 3345, 285);

    // As the default button, Go is pressed by Enter while Site has the focus.
    Go = commandButton(this, "Go", "&Go", 5625, 990, 735, 375);
    Go->setDefault(true);
    QFont bold = Go->font();
    bold.setBold(true);
    Go->setFont(bold);
    // Dark grey with a white caption; while Go runs, a dimmer caption shows
    // it disabled, as the other buttons' greyed captions do, still legible.
    QPalette grey = Go->palette();
    grey.setColor(QPalette::Button, QColor(64, 64, 64));
    grey.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
    grey.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
    grey.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    Go->setPalette(grey);

    Function = new QGroupBox("Function", this);
    Function->setObjectName("Function");
    placeInTwips(Function, 315, 765, 1635, 870);
    setWhiteOnBlack(Function, true);
    AddC = new QRadioButton("&Add / Fix Server", Function);
    AddC->setObjectName("AddC");
    placeInTwips(AddC, 90, 225, 1500, 285);
    // Both radio buttons share the group box, so one excludes the other; Go adds or fixes unless
    // Delete is chosen.
    AddC->setChecked(true);
    DeleteC = new QRadioButton("&Delete Server", Function);
    DeleteC->setObjectName("DeleteC");
    placeInTwips(DeleteC, 90, 495, 1500, 285);

    Label2 = new QLabel(
        "Do not add hosts under dyn.example: they are given new addresses all "
        "the time, and a fixed entry would stop you reaching them.",
        this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeInTwips(Label2, 2250, 1395, 3210, 735);
    setWhiteOnBlack(Label2, false);

    Help = commandButton(this, "Help", "&Help", 3690, 2250, 1050, 375);
    View = commandButton(this, "View", "&View Sites", 4815, 2250, 1050, 375);
    About = commandButton(this, "About", "About", 5940, 2250, 1050, 375);
    website = commandButton(this, "website", "&Web Site", 3690, 2700, 1050, 375);
    Verify = commandButton(this, "Verify", "Verify &All", 4815, 2700, 1050, 375);
    ExitB = commandButton(this, "ExitB", "E&xit", 5940, 2700, 1050, 375);
    Tray = commandButton(this, "Tray", "Tray", 6525, 0, 495, 240);
}

void MainForm::setTabOrder()
{
    // Each widget is linked to the next: eleven widgets give ten links, from Go through Site to
    // Tray.
    const QWidget* order[] = {Go, Site, ExitB, About, View, Verify, Help, website, AddC, DeleteC, Tray};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

void MainForm::Form_Load()
{
    // Centred before it is shown, so it does not appear first elsewhere.
    CenterForm(*this);
    show();
    Site->setFocus();
}

void MainForm::setGoControlsEnabled(bool enabled)
{
    // The radio buttons and their group are not in the list and stay enabled.
    for (QWidget* control : {static_cast<QWidget*>(About), static_cast<QWidget*>(Verify),
                             static_cast<QWidget*>(View), static_cast<QWidget*>(Help),
                             static_cast<QWidget*>(ExitB), static_cast<QWidget*>(website),
                             static_cast<QWidget*>(Go), static_cast<QWidget*>(Tray),
                             static_cast<QWidget*>(Site)})
        control->setEnabled(enabled);
}

void MainForm::runGo()
{
    // With no name only a message is shown; the box is still cleared and focused below.
    if (Site->text().isEmpty()) {
        messages_.show("No Site Entered!");
    } else {
        const std::string name = toAnsi(Site->text());
        setGoControlsEnabled(false);
        // goTableWork blocks this thread, so without an immediate repaint the disabled state would
        // not appear until it returned.
        repaint(); // the lookup may take seconds: show the user the window is busy
        // Each run gets a fresh context over the shared lookup, message box and settings path.
        GoContext context{lookup_, messages_, settingsHostsFilePath};
        goTableWork(name, AddC->isChecked() ? GoMode::AddFix : GoMode::Delete, Hosts, context);
        setGoControlsEnabled(true);
    }
    // After either branch the box is emptied and focused for the next name.
    Site->setFocus();
    Site->clear();
}

void MainForm::paintEvent(QPaintEvent* event)
{
    // The base paint runs first and the background is drawn over it at the top left; child widgets
    // paint on top.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // The application keeps running when its last window closes, so closing this one quits
    // explicitly.
    event->accept();
    QCoreApplication::quit();
}

} // namespace korv
