/*
 * Builds the about box as a frameless dialog whose grey background shows as a one-pixel border
 * round a black client area. The credits panel Mover sits inside the Frame viewport and starts at
 * CreditsScroll::kStartTop. A timer calls Timer_Timer, which advances scroll_ and moves Mover to
 * the new top, converted from twips to pixels. Ok accepts the dialog, and the update button opens
 * the update window in the main window's place.
 */
#include "info/about_form.h"

#include "info/info_services.h"
#include "info/info_settings.h"
#include "info/update_form.h"
#include "platform/ui/center_form.h"
#include "platform/ui/timer_resolution.h"
#include "platform/ui/app_look.h"
#include "platform/ui/twips.h"

#include <QPushButton>
#include <QTimer>

namespace korv {

namespace {

const QColor kTitleBlue(0, 0, 255);
const QColor kLineGrey(128, 128, 128);
constexpr int kBorder = 1; // pixels round the client area

// The font is taken by value, so the widget's own font changes only when the result is set on it.
QFont withSize(QFont font, double points)
{
    font.setPointSizeF(points);
    return font;
}

// A horizontal line one pixel high.
void line(QWidget* parent, const char* name, int left, int right, int top)
{
    auto* rule = new QWidget(parent);
    rule->setObjectName(name);
    placeInTwips(rule, left, top, right - left, 0);
    // placeInTwips was given a height of 0, so the height is set to one pixel afterwards.
    rule->resize(rule->width(), 1);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, kLineGrey);
    rule->setPalette(palette);
    rule->setAutoFillBackground(true);
}

} // namespace

AboutD::AboutD(QWidget& mainWindow, InfoServices& services)
    // No caption and no control box: a single border without a title bar,
    // which the window system does not draw, so the box draws it itself.
    : NoEscapeDialog(&mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , main_(mainWindow)
    , services_(services)
{
    setObjectName("AboutD");
    auto* client = new QWidget(this);
    client->move(kBorder, kBorder);
    fixClientSizeInTwips(client, 7050, 3435);
    setWhiteOnBlack(client, true);
    // The dialog is the client plus kBorder on each side; its own grey fill, set next, shows only
    // in that margin.
    setFixedSize(client->size() + QSize(2 * kBorder, 2 * kBorder));
    QPalette border = palette();
    border.setColor(QPalette::Window, kLineGrey);
    setPalette(border);
    setAutoFillBackground(true);

    Frame = new QWidget(client);
    Frame->setObjectName("Frame");
    placeInTwips(Frame, 0, 0, 7035, 2895);
    setWhiteOnBlack(Frame, true);
    Mover = new QWidget(Frame);
    Mover->setObjectName("Mover");
    // Mover starts where CreditsScroll starts, so the first tick moves on from the place already
    // shown.
    placeInTwips(Mover, 180, static_cast<int>(CreditsScroll::kStartTop), 6630, 4605);
    setWhiteOnBlack(Mover, true);
    buildCredits();
    fitLabelsToTheirWidth(*this);

    // Made in tab order: Ok first, so it has the focus at the opening.
    Ok = commandButton(client, "Ok", "Ok", 4725, 2970, 1320, 375);
    update = commandButton(client, "update", "Check for Update", 585, 2970, 2415, 375);
    Ok->setDefault(true);
    Ok->setFocus();
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(update, &QPushButton::clicked, this, &AboutD::update_Click);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // Each timeout is one scroll step, so the scrolling speed follows the interval timerInterval
    // returns.
    Timer->setInterval(timerInterval(std::chrono::milliseconds(1)));
    connect(Timer, &QTimer::timeout, this, &AboutD::Timer_Timer);
    Timer->start();
}

void AboutD::buildCredits()
{
    const auto centred = Qt::AlignHCenter;
    QLabel* title = formLabel(Mover, "Label1", "Korvalind 4.00", 945, 90, 4560, 465, kTitleBlue, centred);
    QFont arial = withSize(title->font(), 18);
    // Liberation Sans is the second family, used where Arial is not installed.
    arial.setFamilies({"Arial", "Liberation Sans"});
    arial.setBold(true);
    title->setFont(arial);
    QLabel* by = formLabel(Mover, "Label2", "by", 2835, 540, 780, 375, Qt::white, centred);
    by->setFont(withSize(by->font(), 13.5));

    auto* logo = new QLabel(Mover);
    logo->setObjectName("Image1");
    logo->setPixmap(QPixmap(":/pelmarsh-logo.png"));
    placeInTwips(logo, 720, 945, 5250, 900);

    formLabel(Mover, "Label3", "Copyright \u00a9 Pelmarsh Software", 1485, 1935, 3795, 285);
    formLabel(Mover, "Label4", "Korvalind is a trademark of Pelmarsh.", 1665, 2160, 3345, 285);
    line(Mover, "Line1", 0, 6615, 2520);
    formLabel(Mover, "Label5", "We would like to thank:", 0, 2655, 6630, 330, Qt::white, centred);

    struct Credit {
        const char* name;
        const char* text;
        int left, top, width, height;
    };
    // Each entry places one centred white label on Mover, in twips.
    static const Credit thanks[] = {
        {"Label6", "Edda Marrow", 0, 2925, 1770, 195},
        {"Label7", "Tomas Quillane", 2430, 2925, 1725, 240},
        {"Label8", "Ines Varga-Holt", 4680, 2925, 1725, 240},
        {"Label9", "Ravi Oduya", 90, 3150, 1500, 240},
        {"Label10", "Brightfen Labs", 2565, 3150, 1455, 240},
        {"Label11", "Maud Keswick", 4815, 3150, 1455, 240},
        {"Label12", "All our Beta Testers", 135, 3375, 1500, 240},
        {"Label13", "The users of Korvalind", 2385, 3375, 1905, 240},
        {"Label14", "Northmarsh Net", 4680, 3375, 1770, 285},
    };
    for (const Credit& c : thanks)
        formLabel(Mover, c.name, c.text, c.left, c.top, c.width, c.height, Qt::white, centred);

    line(Mover, "Line2", 0, 6615, 3735);
    formLabel(Mover, "Label15", "You can always get the latest version of Korvalind from our web site at:", 135,
              3960, 5820, 330, Qt::white, centred);
    QLabel* address = formLabel(Mover, "Label16", webSiteAddress(), 1215, 4185, 4065, 285, kLinkCyan, centred);
    QFont underlined = address->font();
    underlined.setUnderline(true);
    address->setFont(underlined);
}

void AboutD::Timer_Timer()
{
    // From 2835 in steps of 10, the top first reaches -4410 or below on tick 725 (2835 - 7250 =
    // -4415) and jumps back to 2835, so a cycle is 725 ticks.
    scroll_.tick();
    // Only the vertical place changes; x stays as set when the box was built.
    Mover->move(Mover->x(), twipsToPixelsY(scroll_.top()));
}

void AboutD::update_Click()
{
    // The update window gets the main window and a fresh session from services_.newFtpSession.
    auto* window = new FTPControl(main_, services_.messages, services_.newFtpSession());
    CenterForm(*window);
    main_.hide();
    hide();
    // done(QDialog::Accepted) ends this box's exec with an accepted result; the update window is
    // shown only after that.
    done(QDialog::Accepted);
    window->show();
}

} // namespace korv
