#include "maintenance/verify_all_form.h"

#include "hosttable/settings_hosts_file.h"
#include "platform/ui/ansi_text.h"
#include "platform/ui/app_look.h"
#include "platform/ui/form_controls.h"
#include "platform/net/host_lookup.h"
#include "platform/ui/message_box.h"
#include "platform/settings.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace korv {

namespace {

constexpr int kCheckIntervalMs = 1500;

// A disabled text box that the program fills: white on black, never greyed,
// in a grey frame that sets it off from the black window.
QLineEdit* textBox(QWidget* parent, const char* name, int left, int top)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEnabled(false);
    setTextBoxColours(box);
    placeInTwips(box, left, top, 1995, 285);
    return box;
}

// A grey line one pixel wide from (x1, y1) to (x2, y2) in twips, level or upright.
QFrame* line(QWidget* parent, const char* name, int x1, int y1, int x2, int y2)
{
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    l->setPalette(palette);
    l->setAutoFillBackground(true);
    l->setGeometry(twipsToPixelsX(x1), twipsToPixelsY(y1), std::max(1, twipsToPixelsX(x2 - x1)),
                   std::max(1, twipsToPixelsY(y2 - y1)));
    return l;
}

} // namespace

VerifyAllForm::VerifyAllForm(QWidget& main, std::unique_ptr<HostLookup> lookup, MessageBox& messages)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
    , Timer(new QTimer(this))
    , GetHst1(std::move(lookup))
    , main_(main)
    , messages_(messages)
    , run_(settingsHostsFilePath, [] { settings::dnsServers(); })
{
    setObjectName("VerifyAll");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Korvalind - Verify All");
    fixClientSizeInTwips(this, 6675, 1755);
    setWhiteOnBlack(this, true);
    buildControls();
    Timer->setObjectName("Timer");
    Timer->setInterval(kCheckIntervalMs);
    connect(Timer, &QTimer::timeout, this, &VerifyAllForm::tick);
    connect(Cancel, &QPushButton::clicked, this, &VerifyAllForm::close);
}

VerifyAllForm::~VerifyAllForm() = default;

void VerifyAllForm::buildControls()
{
    // Labels first: a text box drawn over a label's long caption area hides it.
    Label1 = formLabel(this, "Label1", "Current Server:", 135, 180, 1680, 330);
    Label2 = formLabel(this, "Label2", "Database IP:", 135, 540, 1095, 285);
    Label3 = formLabel(this, "Label3", "Resolved IP:", 3420, 540, 960, 285);
    Label4 = formLabel(this, "Label4", "Statistics (So Far):", 90, 990, 1320, 285);
    Label6 = formLabel(this, "Label6", "Total Entries:", 315, 1260, 1005, 240);
    TotalEntries = formLabel(this, "TotalEntries", "", 1710, 1260, 780, 240, Qt::white, Qt::AlignRight);
    Label5 = formLabel(this, "Label5", "Correct Entries:", 2700, 1260, 1140, 240);
    CorrectEntries = formLabel(this, "CorrectEntries", "", 4095, 1215, 780, 240, Qt::white, Qt::AlignRight);
    Label7 = formLabel(this, "Label7", "Corrected Entries:", 315, 1485, 1320, 240);
    CorrectedEntries = formLabel(this, "CorrectedEntries", "", 1710, 1485, 780, 240, Qt::white, Qt::AlignRight);
    Label10 = formLabel(this, "Label10", "Invalid Entries:", 2700, 1485, 1140, 195);
    Invalid = formLabel(this, "Invalid", "", 4095, 1485, 780, 240, Qt::white, Qt::AlignRight);

    CServer = textBox(this, "CServer", 1260, 135);
    DIP = textBox(this, "DIP", 1260, 495);
    RIP = textBox(this, "RIP", 4410, 495);

    Line1 = line(this, "Line1", 0, 900, 6660, 900);
    Line2 = line(this, "Line2", 4950, 900, 4950, 1755);

    // The only control that takes the focus; neither default nor Escape's button.
    Cancel = commandButton(this, "Cancel", "Cancel", 5220, 990, 1275, 645);
    setFocusProxy(Cancel);
}

bool VerifyAllForm::Form_Load()
{
    const HostsChangeOutcome opened = run_.load();
    showOutcome(messages_, opened);
    if (!opened.ok()) {
        unloaded_ = true; // nothing to carry back: the file is as it was
        return false;
    }
    // A table without entries has nothing to wait for: it ends at once.
    if (run_.entriesLeft() == 0)
        Timer->setInterval(0);
    Timer->start();
    showCounts();
    return true;
}

void VerifyAllForm::showCounts()
{
    const VerifyCounts& counts = run_.counts();
    TotalEntries->setText(QString::number(counts.total));
    CorrectEntries->setText(QString::number(counts.correct));
    Invalid->setText(QString::number(counts.invalid));
    CorrectedEntries->setText(QString::number(counts.corrected));
}

void VerifyAllForm::tick()
{
    Timer->stop();
    const CheckOutcome outcome = run_.checkNext(*GetHst1, [this](const CheckedEntry& next) {
        DIP->setText(fromAnsi(next.storedAddress));
        CServer->setText(fromAnsi(next.server));
        repaint(); // the user sees what is being looked up while the lookup runs
    });
    if (outcome.entry)
        RIP->setText(fromAnsi(outcome.entry->resolved));
    showCounts();

    // The message boxes below run their own event loop, in which the system
    // may close (and delete) this window; touch nothing after them unless it lives.
    QPointer<VerifyAllForm> alive(this);
    MessageBox& messages = messages_;
    if (outcome.file.notice) {
        messages.show(*outcome.file.notice);
        if (!alive)
            return;
    }
    if (outcome.file.failure) {
        messages.show(*outcome.file.failure); // the run stays stopped; the file holds every line
        return;
    }
    if (outcome.complete) {
        messages.show(run_.closingMessage(), MessageIcon::Information);
        if (alive)
            close();
        return;
    }
    Timer->start();
}

void VerifyAllForm::closeEvent(QCloseEvent* event)
{
    if (!unloaded_) {
        // Cancel, the close box or the system before the run ended: the lines
        // still to verify go back into the file, as Cancel puts them. Should
        // that write fail, the file still holds every line from the last
        // write that worked, so the window goes all the same.
        unloaded_ = true;
        Timer->stop();
        if (!run_.settled())
            showOutcome(messages_, run_.cancel());
        main_.show();
    }
    event->accept();
}

} // namespace korv
