// Quick help, the about box and the update window driven as a user would,
// from the main window's buttons, with a recording shell and FTP session.
#include "hosttable/main_form.h"
#include "info/about_form.h"
#include "info/info_services.h"
#include "info/info_settings.h"
#include "info/quickhelp_form.h"
#include "info/update_form.h"
#include "platform/ui/app_look.h"

#include "file_bytes.h"
#include "recording_message_box.h"
#include "recording_shell.h"
#include "scripted_ftp_session.h"
#include "scripted_lookup.h"
#include "temp_dir.h"
#include "test_settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <filesystem>
#include <functional>

using namespace korv;

namespace {

// Set as the "web/site" setting in every Fixture; the shell requests below are expected to carry
// it, alone or with "/helpdesk" appended.
const char* kSite = "https://site.test/korv";

// Twips to pixels at 15 twips per pixel, rounded to the nearest: 5580 gives 372, and 2835 gives
// 189.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
QRect pxRect(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

template <typename T>
T* child(QWidget* window, const char* name)
{
    // qFatal ends the whole test run when a control is missing, instead of handing later steps a
    // null pointer.
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Returns the first visible top-level widget with that object name. Tests use nullptr as proof
// that a window was closed or hidden.
QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Records the showing and hiding of the program's windows, in order.
class WindowJournal : public QObject {
public:
    // Installed on the application, so it sees every object's events; the destructor removes it
    // again.
    WindowJournal() { qApp->installEventFilter(this); }
    ~WindowJournal() override { qApp->removeEventFilter(this); }
    QStringList entries;

protected:
    // Returns false so every event still reaches its target. Only windows' Show and Hide events
    // are written, as "show Name" or "hide Name".
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->isWindow() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            entries << QString(event->type() == QEvent::Show ? "show " : "hide ") + widget->objectName();
        return false;
    }
};

} // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in declaration order: services needs shell and box above it, and each
        // call of its factory makes a fresh scripted session that appends to the same ftpJournal.
        test::TestSettings settings{{{"web/site", kSite}}};
        test::ScriptedLookup lookup;
        test::RecordingMessageBox box;
        test::RecordingShell shell;
        std::vector<std::string> ftpJournal;
        InfoServices services{shell, box, [this] { return std::make_unique<test::ScriptedFtpSession>(ftpJournal); }};
        MainForm main{lookup, box};
        Fixture()
        {
            // The info buttons are wired before Form_Load runs, as a user would find the main
            // window.
            connectInfoButtons(main, services);
            main.Form_Load();
        }
    };

    // Clicks `opener`; while the modal window it opens runs its own loop,
    // hands that window to `whileOpen`, which must close it.
    static void whileModal(QPushButton* opener, const std::function<void(QDialog&)>& whileOpen)
    {
        // singleShot(0) queues the lambda. The click below opens the modal window, whose nested
        // event loop then runs the lambda, and mouseClick returns only after that window closes.
        bool closed = true;
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(modal);
            QVERIFY(QTest::qWaitForWindowActive(modal));
            whileOpen(*modal);
            // A failed QVERIFY inside whileOpen returns from the lambda only, which can leave the
            // window up; rejecting it ends the nested loop so the test reports instead of hanging.
            if (modal->isVisible()) { // never leave the test stuck in the box
                closed = false;
                modal->reject();
            }
        });
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY2(closed, "the modal window was left open");
    }

    static bool allBlack(QWidget* widget)
    {
        // Compares every pixel of the widget's rendering to black; a frame that is all black means
        // no credits are in view.
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::black)
                    return false;
        return true;
    }

private slots:
    // The program's font, which the windows were fitted to.
    void initTestCase() { applyApplicationLook(*qApp); }

    void quickHelpHasEveryControlInItsPlace()
    {
        Fixture f;
        whileModal(f.main.Help, [&](QDialog& help) {
            QCOMPARE(help.objectName(), QString("Quickhelp"));
            QCOMPARE(help.windowTitle(), QString("Korvalind Quick Help"));
            // The window's size and every place below are given in twips and converted with px, as
            // the window was laid out.
            QCOMPARE(help.size(), QSize(px(5580), px(2685)));
            // Neither a close button nor a system menu, so only Ok closes quick help.
            QVERIFY(!(help.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
            const struct {
                const char* name;
                const char* text;
                QRect place;
                QColor colour;
                bool bold, underline;
                Qt::Alignment alignment;
            } labels[] = {
                {"AddServer", "Add Server - Insert a new server into the Korvalind Database",
                 pxRect(120, 120, 5295, 255), Qt::white, false, false, Qt::AlignLeft},
                {"fixserver", "Fix Server - Fix an incorrect server entry in the Korvalind Database.",
                 pxRect(120, 360, 5415, 255), Qt::white, false, false, Qt::AlignLeft},
                {"DeleteServer", "Delete Server - Delete a server from the Korvalind Database.",
                 pxRect(120, 600, 5415, 255), Qt::white, false, false, Qt::AlignLeft},
                {"BugReports", "Submitting Bug Reports", pxRect(240, 1185, 2055, 255), Qt::white, true, false,
                 Qt::AlignLeft},
                {"pleasesubmit", "Please submit any bug reports or problems by visiting the:",
                 pxRect(90, 1425, 5370, 255), Qt::white, false, false, Qt::AlignHCenter},
                {"buglink", "Bug Reporting Page", pxRect(0, 1665, 5550, 255), QColor(0, 255, 255), true, true,
                 Qt::AlignHCenter},
                {"clickhere", "Click here for our Web Help Archive --->", pxRect(405, 2205, 2895, 255),
                 Qt::white, false, false, Qt::AlignLeft},
            };
            for (const auto& l : labels) {
                auto* label = child<QLabel>(&help, l.name);
                QCOMPARE(label->text(), QString(l.text));
                QCOMPARE(label->geometry(), l.place);
                QCOMPARE(label->palette().color(QPalette::WindowText), l.colour);
                QCOMPARE(label->font().bold(), l.bold);
                QCOMPARE(label->font().underline(), l.underline);
                QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, l.alignment);
                QVERIFY(!label->autoFillBackground());
                // The text must fit its label in the font set in initTestCase; with another font
                // this check could fail.
                QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            }
            auto* ok = child<QPushButton>(&help, "Ok");
            auto* more = child<QPushButton>(&help, "morehelp");
            QCOMPARE(ok->text(), QString("Ok"));
            QCOMPARE(ok->geometry(), pxRect(4440, 2160, 975, 375));
            QCOMPARE(more->text(), QString("More Help"));
            QCOMPARE(more->geometry(), pxRect(3360, 2160, 975, 375));
            QCOMPARE(help.palette().color(QPalette::Window), QColor(Qt::black));

            // Focus on Ok; Tab goes to More Help and back; Escape closes
            // nothing. No button is the default: Enter presses the one with
            // the focus.
            QVERIFY(ok->hasFocus());
            QTest::keyClick(&help, Qt::Key_Tab);
            QVERIFY(more->hasFocus());
            // Return on More Help sends exactly one shell request and leaves quick help open.
            QTest::keyClick(more, Qt::Key_Return); // where the key goes: the focused button
            QCOMPARE(f.shell.requests.size(), std::size_t{1});
            QVERIFY(help.isVisible());
            QTest::keyClick(&help, Qt::Key_Tab);
            QVERIFY(ok->hasFocus());
            QTest::keyClick(&help, Qt::Key_Escape);
            QVERIFY(help.isVisible());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    }

    void linksAndWebSiteAskTheShellToOpenThePages()
    {
        Fixture f;
        WindowHandle helpWindow = 0;
        whileModal(f.main.Help, [&](QDialog& help) {
            helpWindow = help.winId();
            auto* link = child<QLabel>(&help, "buglink");
            QTest::mouseClick(link, Qt::LeftButton);
            QTest::mouseClick(link, Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&help, "morehelp"), Qt::LeftButton);
            // Plain text, not a link: the expected list below has no request for this click.
            QTest::mouseClick(child<QLabel>(&help, "clickhere"), Qt::LeftButton); // plain text
            QVERIFY(help.isVisible());
            QTest::mouseClick(child<QPushButton>(&help, "Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(f.main.website, Qt::LeftButton);

        using Request = test::RecordingShell::Request;
        const std::string site = kSite;
        // Exactly four requests: the link twice, More Help once, and the Web Site button; the help
        // requests carry quick help's window handle, and the last carries the main window's.
        const std::vector<Request> expected = {
            {helpWindow, "open", site, "", "", 1},
            {helpWindow, "open", site, "", "", 1},
            {helpWindow, "open", site + "/helpdesk", "", "", 1},
            {static_cast<WindowHandle>(f.main.winId()), "open", site, "", "", 1},
        };
        QVERIFY(f.shell.requests == expected);
    }

    void aShellThatFailsChangesNothing()
    {
        Fixture f;
        // Sets the recording shell's answer to 2 for every request.
        f.shell.answer = 2;
        whileModal(f.main.Help, [&](QDialog& help) {
            QTest::mouseClick(child<QLabel>(&help, "buglink"), Qt::LeftButton);
            QVERIFY(help.isVisible());
            QTest::mouseClick(child<QPushButton>(&help, "Ok"), Qt::LeftButton);
        });
        QCOMPARE(f.shell.requests.size(), std::size_t{1});
        // The request is still recorded, quick help stays open, and no message box is shown.
        QVERIFY(f.box.shown.empty());
    }

    void quickHelpOpensCentredEveryTime()
    {
        Fixture f;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (int opening = 0; opening < 2; ++opening)
            whileModal(f.main.Help, [&](QDialog& help) {
                QVERIFY(qAbs(help.geometry().center().x() - screen.center().x()) <= 3);
                QVERIFY(qAbs(help.geometry().center().y() - screen.center().y()) <= 3);
                QVERIFY(child<QPushButton>(&help, "Ok")->hasFocus());
                // Moved away before closing, so the second opening must centre the window again
                // instead of keeping the old place; 3 px is the tolerance allowed.
                help.move(0, 0);
                QTest::mouseClick(child<QPushButton>(&help, "Ok"), Qt::LeftButton);
            });
    }

    void aboutBoxOpensWithItsCreditsBelowTheViewport()
    {
        Fixture f;
        whileModal(f.main.About, [&](QDialog& box) {
            auto& about = static_cast<AboutD&>(box);
            // A one-pixel border of its own round the client area, no title bar.
            QCOMPARE(about.size(), QSize(px(7050) + 2, px(3435) + 2));
            QCOMPARE(about.Frame->mapTo(&about, QPoint(0, 0)), QPoint(1, 1));
            QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(about.windowTitle().isEmpty());
            QCOMPARE(about.Frame->geometry(), pxRect(0, 0, 7035, 2895));
            // The credits panel starts at 2835 twips, 60 twips above the frame's lower edge at
            // 2895, with its labels lower still.
            QCOMPARE(about.Mover->geometry(), pxRect(180, 2835, 6630, 4605));
            QCOMPARE(about.Ok->geometry(), pxRect(4725, 2970, 1320, 375));
            QCOMPARE(about.update->geometry(), pxRect(585, 2970, 2415, 375));
            QCOMPARE(about.update->text(), QString("Check for Update"));
            QVERIFY(about.Ok->isDefault());
            QVERIFY(about.Ok->hasFocus());
            QVERIFY(about.Timer->isActive());
            QCOMPARE(about.Timer->interval(), 16); // 1 ms asked, at the timers' resolution
            // At opening, no credit shows in the viewport yet.
            QVERIFY(allBlack(about.Frame));

            auto* title = child<QLabel>(about.Mover, "Label1");
            QCOMPARE(title->text(), QString("Korvalind 4.00"));
            QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0, 0, 255));
            QVERIFY(title->font().bold());
            QCOMPARE(title->font().pointSizeF(), 18.0);
            // Under "by": the maker's logo.
            QCOMPARE(child<QLabel>(about.Mover, "Image1")->pixmap().toImage(), QImage(":/pelmarsh-logo.png"));
            QCOMPARE(child<QLabel>(about.Mover, "Image1")->pixmap().size(), QSize(350, 60));
            auto* address = child<QLabel>(about.Mover, "Label16");
            QCOMPARE(address->text(), QString(kSite));
            QCOMPARE(address->palette().color(QPalette::WindowText), QColor(0, 255, 255));
            QVERIFY(address->font().underline());
            for (QLabel* label : about.Mover->findChildren<QLabel*>())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->objectName()));
            QTest::mouseClick(about.Ok, Qt::LeftButton);
        });
    }

    // The ticks are driven by the test: the title enters on the 4th, and
    // 725 ticks bring the credits back to the start.
    void aboutBoxScrollsAndStartsAfreshEachOpening()
    {
        Fixture f;
        for (int opening = 0; opening < 2; ++opening)
            whileModal(f.main.About, [&](QDialog& box) {
                auto& about = static_cast<AboutD&>(box);
                // With the timer stopped, only the Timer_Timer calls below move the credits.
                about.Timer->stop();
                QCOMPARE(about.moverTop(), 2835.0f);
                auto* title = child<QLabel>(about.Mover, "Label1");
                // Works in pixels. After 3 ticks the top is at 2805 twips, 187 px, and the title 6
                // px lower at 193, not below the frame's 193; after 4 ticks it is at 186 px, so
                // 192 is in view.
                const auto titleInView = [&] { return about.Mover->y() + title->y() < about.Frame->height(); };
                for (int tick = 1; tick <= 725; ++tick) {
                    about.Timer_Timer();
                    if (tick == 3)
                        QVERIFY(!titleInView());
                    if (tick == 4)
                        QVERIFY(titleInView());
                    if (tick == 400)
                        QVERIFY(!allBlack(about.Frame));
                }
                // 725 ticks make one full cycle, back to the starting 2835 twips; the second
                // opening must also start there.
                QCOMPARE(about.moverTop(), 2835.0f);
                QCOMPARE(about.Mover->y(), px(2835));
                QTest::mouseClick(about.Ok, Qt::LeftButton);
            });
    }

    void aboutBoxTakesEnterButNotEscape()
    {
        Fixture f;
        int result = -1;
        whileModal(f.main.About, [&](QDialog& about) {
            // Escape leaves the about box open; Return presses the default Ok, which accepts it
            // and leaves the main window visible.
            QTest::keyClick(&about, Qt::Key_Escape);
            QVERIFY(about.isVisible());
            QTest::keyClick(&about, Qt::Key_Return);
            QVERIFY(!about.isVisible());
            result = about.result();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(f.main.isVisible());
    }

    // Ok stays the about box's default button; Check for Update takes Enter
    // while it has the focus, and so does the update window's Exit.
    void enterPressesTheFocusedButton()
    {
        Fixture f;
        whileModal(f.main.About, [&](QDialog& about) {
            QPushButton* update = static_cast<AboutD&>(about).update;
            // Focus on Check for Update makes Return press it rather than the default Ok; the
            // about box closes and the update window opens.
            update->setFocus();
            QTest::keyClick(update, Qt::Key_Return);
        });
        QPointer<QWidget> update = topLevel("FTPControl");
        QVERIFY(update);
        QVERIFY(QTest::qWaitForWindowActive(update));
        auto* exit = child<QPushButton>(update, "Exit");
        QVERIFY(exit->hasFocus());
        QTest::keyClick(update, Qt::Key_Escape);
        QVERIFY(update->isVisible());
        QTest::keyClick(exit, Qt::Key_Return);
        // The update window is deleted through deleteLater; running the deferred deletes now is
        // what lets the QPointer become null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!update);
        QVERIFY(f.main.isVisible());
    }

    void checkForUpdateTakesTheMainWindowsPlace()
    {
        Fixture f;
        WindowJournal journal;
        whileModal(f.main.About, [&](QDialog& about) {
            // Cleared inside the modal window, so only what the Check for Update click causes is
            // recorded: the main window hidden first, then the about box, then the update window
            // shown.
            journal.entries.clear();
            QTest::mouseClick(static_cast<AboutD&>(about).update, Qt::LeftButton);
        });
        QCOMPARE(journal.entries, QStringList({"hide Main", "hide AboutD", "show FTPControl"}));
        QVERIFY(!f.main.isVisible());
        QVERIFY(!topLevel("AboutD"));
        // No about box lingers as a child of the main window.
        QVERIFY(f.main.findChildren<AboutD*>().isEmpty());

        QPointer<QWidget> update = topLevel("FTPControl");
        QVERIFY(update);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(update->geometry().center().x() - screen.center().x()) <= 3);
        QCOMPARE(update->windowTitle(), QString("Freshwick "));
        QCOMPARE(update->size(), QSize(px(5130), px(2865)));
        QVERIFY(update->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(update->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(!update->windowIcon().isNull());
        QCOMPARE(child<QLineEdit>(update, "status")->text(), QString("Not Yet Implemented..."));
        QVERIFY(child<QLineEdit>(update, "status")->isReadOnly());
        QCOMPARE(child<QLabel>(update, "Image1")->pixmap().size(), QSize(100, 170));
        QVERIFY(QTest::qWaitForWindowActive(update));
        auto* exit = child<QPushButton>(update, "Exit");
        QVERIFY(exit->hasFocus());
        // Only the status line and Exit take focus, so two Tabs come back to Exit.
        QTest::keyClick(update, Qt::Key_Tab); // past the disabled Check for Update
        QVERIFY(child<QLineEdit>(update, "status")->hasFocus());
        QTest::keyClick(update, Qt::Key_Tab);
        QVERIFY(exit->hasFocus());
        auto* check = child<QPushButton>(update, "checkforupdate");
        QVERIFY(!check->isEnabled());
        QTest::mouseClick(check, Qt::LeftButton);
        // Clicking the disabled button starts no FTP session: nothing is journaled.
        QVERIFY(f.ftpJournal.empty());

        QTest::mouseClick(exit, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!update);
        QVERIFY(f.main.isVisible());
        QVERIFY(!topLevel("AboutD"));
    }

    void theUpdateWindowsCloseBoxShowsTheMainWindow()
    {
        Fixture f;
        whileModal(f.main.About,
                   [](QDialog& about) { QTest::mouseClick(static_cast<AboutD&>(about).update, Qt::LeftButton); });
        QPointer<QWidget> update = topLevel("FTPControl");
        QVERIFY(update);
        // The close box does what Exit does: the window is deleted and the main window comes back.
        update->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!update);
        QVERIFY(f.main.isVisible());
    }

    // The check behind the disabled button, run through the window: the
    // status line and the hand-back as the user would see them.
    void theUpdateCheckRunsThroughTheWindow()
    {
        const struct {
            const char* failing;
            QStringList statusWhileBoxOpen;
        } cases[] = {
            {"", {"Looking for Updates...", "Disconnecting..."}},
            {"LogOn", {"Log-on refused (530)", "Log-on refused (530)"}},
        };
        for (const auto& c : cases) {
            Fixture f;
            // Hidden first, so the test can see the update check show it again.
            f.main.hide();
            std::vector<std::string> journal;
            auto ftp = std::make_unique<test::ScriptedFtpSession>(journal);
            // An empty failing name leaves the scripted session without failures; otherwise the
            // named call fails with the log-on error text.
            if (*c.failing)
                ftp->failures[c.failing] = "Log-on refused (530)";
            // Built directly with its own scripted session rather than from the about box; it
            // deletes itself when the check ends, which the QPointer shows after the deferred
            // deletes.
            QPointer<FTPControl> update = new FTPControl(f.main, f.box, std::move(ftp));
            update->show();
            QStringList seen;
            f.box.onShow = [&](const std::string&) {
                seen << update->status->text();
                QVERIFY(!update->checkforupdate->isEnabled());
                QVERIFY(!f.main.isVisible());
            };
            update->checkforupdate_Click();
            QCOMPARE(seen, c.statusWhileBoxOpen);
            QCOMPARE(f.box.shown.size(), std::size_t{2});
            // Three calls are journaled in both rows.
            QCOMPARE(journal.size(), std::size_t{3});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!update);
            QVERIFY(f.main.isVisible());
        }
    }

    void updateWindowLabelsFitTheirBoxes()
    {
        Fixture f;
        // With no FTP session, the window is only laid out and never runs a check.
        FTPControl update(f.main, f.box, nullptr);
        for (QLabel* label : update.findChildren<QLabel*>())
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName()));
    }

    // The status line is a text box: white on black inside a frame that
    // stands out from the black window on all four sides.
    void theStatusLineHasATextBoxsFrame()
    {
        Fixture f;
        FTPControl update(f.main, f.box, nullptr);
        QCOMPARE(update.status->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(update.status->palette().color(QPalette::Text), QColor(Qt::white));
        const QImage shot = update.status->grab().toImage();
        const int w = shot.width(), h = shot.height();
        // Mid-left, mid-right, a quarter along the top and a quarter along the bottom must all be
        // lighter than the black window, while a point inside must stay black.
        for (const QPoint edge : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 4, 0), QPoint(w / 4, h - 1)})
            QVERIFY2(shot.pixelColor(edge).lightness() > 64, qPrintable(QString("at %1,%2").arg(edge.x()).arg(edge.y())));
        QCOMPARE(shot.pixelColor(w / 8, h / 2), QColor(Qt::black));
    }

    void settingsOfTheLinksAndTheUpdateServer()
    {
        test::TestSettings settings;
        // Without settings, the defaults apply: the program's own site, an empty account and port
        // 21.
        QCOMPARE(webSiteAddress(), QString("https://www.korvalind.example"));
        QCOMPARE(helpDeskAddress(), QString("https://www.korvalind.example/helpdesk"));
        const FtpAccount none = updateServerAccount();
        QVERIFY(none.host.empty() && none.user.empty() && none.password.empty());
        QCOMPARE(none.port, 21);

        settings.set("web/site", "https://site.test/a,b");
        settings.set("update/host", "ftp.site.test");
        settings.set("update/port", "2121");
        settings.set("update/user", "korv");
        // The quotes round the stored password are removed and the semicolon is kept; the comma in
        // the site address survives as well.
        settings.set("update/password", "\"pa;ss\"");
        QCOMPARE(helpDeskAddress(), QString("https://site.test/a,b/helpdesk"));
        const FtpAccount account = updateServerAccount();
        QCOMPARE(account.host, std::string("ftp.site.test"));
        QCOMPARE(account.port, 2121);
        QCOMPARE(account.user, std::string("korv"));
        QCOMPARE(account.password, std::string("pa;ss"));
        settings.set("update/port", "ftp");
        QCOMPARE(updateServerAccount().port, 0); // refused by the control as not valid
    }

    // The real stand-in: xdg-open (our own, first on PATH) gets the address
    // as its one argument, blanks and shell signs untouched, and nobody waits
    // for it.
    void theDesktopShellStartsXdgOpen()
    {
        test::TempDir bin;
        const auto record = bin.path() / "record";
        // The fake records how many arguments it got and the first one, then lives on for 2 s;
        // ShellExecuteA returning within 1 s shows that nothing waits for it.
        test::writeBytes(bin.path() / "xdg-open",
                         "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record.string()
                             + "'\nexec sleep 2\n");
        std::filesystem::permissions(bin.path() / "xdg-open", std::filesystem::perms::owner_all);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray(bin.str().c_str()) + ":" + path);

        const auto recorded = [&] {
            return QString::fromStdString(std::filesystem::exists(record) ? test::readBytes(record) : "");
        };
        DesktopShell shell;
        const std::string address = "https://site.test/a b?x=1&y=$(touch no);'";
        QElapsedTimer took;
        took.start();
        const auto answer = shell.ShellExecuteA(0, "open", address, "", "", SW_SHOWNORMAL);
        QVERIFY(took.elapsed() < 1000);
        QVERIFY(answer > 32);
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), QString::fromStdString("1|" + address + "\n"), 5000);
        // No file "no" exists, so the $(...) in the address was never run by a shell.
        QVERIFY(!std::filesystem::exists(bin.path() / "no"));

        // PATH names only a directory that does not exist, so no xdg-open can be found; the real
        // PATH is put back afterwards.
        qputenv("PATH", bin.str().c_str() + QByteArray("/none"));
        QCOMPARE(shell.ShellExecuteA(0, "open", address, "", "", SW_SHOWNORMAL), std::intptr_t{2});
        qputenv("PATH", path);
    }
};

// Creates the QApplication and runs the private slots in order; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
