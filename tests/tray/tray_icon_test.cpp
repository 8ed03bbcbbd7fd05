// The tray form driven through its icon's messages, delivered the way the
// notification area delivers them: posted to the window its record names.
#include "tray/tray_icon.h"

#include "platform/ui/app_look.h"
#include "platform/win32/system_tray_shell.h"
#include "platform/win32/window_handles.h"
#include "platform/win32/window_messages.h"
#include "recording_shell.h"
#include "started_main_window.h"
#include "tray/picture_box.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace korv;

namespace {

// Runs `inside` from within the menu's own loop once it is open.
void whenMenuOpens(QMenu* menu, std::function<void()> inside)
{
    // The connection sits in a shared pointer so the lambda, which holds a copy of that pointer,
    // can disconnect itself; `inside` is thus scheduled on the first aboutToShow only, and later
    // openings of the same menu run nothing.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(menu, &QMenu::aboutToShow, menu, [=] {
        QObject::disconnect(*once);
        // A zero timer defers `inside` past aboutToShow, so it runs once the menu is shown and its
        // loop is turning.
        QTimer::singleShot(0, menu, inside);
        // Both timers take the menu as context, so neither fires if the menu is destroyed first.
        QTimer::singleShot(10000, menu, &QMenu::close); // never leave a test hanging
    });
}

} // namespace

// Each test builds its own Fixture, so the shell's recordings, the end count and the tray form
// start fresh in every case.
class TrayIconTest : public QObject {
    Q_OBJECT

    struct Fixture : test::StartedMainWindow {
        // Keeps every call made through it: `calls` holds each message with its record, `icons`
        // the ones still added, and `answer` what it returns (0 below makes it refuse).
        test::RecordingShell shell;
        // Counts runs of the callback the TrayIcon takes as its third argument; the Exit test
        // expects exactly one.
        int ended = 0;
        // Declared after `shell` and `ended` because members are built in order, and the tray
        // needs both to exist when it is constructed.
        TrayIcon tray{main, shell, [this] { ++ended; }};

        // A mouse click on main's Tray button thus runs Tray_Click, as in the program.
        Fixture() { QObject::connect(main.Tray, &QPushButton::clicked, &tray, &TrayIcon::Tray_Click); }
        // The first recorded call; at() throws if the shell was never called.
        const NOTIFYICONDATAA& added() const { return shell.calls.at(0).record; }
        // The icon reports a mouse message for the record last added.
        void notify(std::uint32_t mouseMessage)
        {
            // Scanning every call keeps the last NIM_ADD, so after a second trip to the tray the
            // message reaches the new form's window rather than the first one.
            NOTIFYICONDATAA record{};
            for (const auto& call : shell.calls)
                if (call.message == NIM_ADD)
                    record = call.record;
            // Posted with uID as the first parameter and the mouse code as the second;
            // processEvents then runs the handler before notify returns, and when that handler
            // opens the menu, notify returns only after the menu closes.
            postWindowMessage(record.hWnd, record.uCallbackMessage, record.uID, mouseMessage);
            QCoreApplication::processEvents();
        }
        // False after a restore, since the form is then gone.
        bool inTray() const { return !main.isVisible() && tray.window() && !tray.window()->isVisible(); }
    };

    // Runs pending deleteLater requests now, so QPointers to the form or its picture box turn null
    // at a known point.
    static void processDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase() { applyApplicationLook(*qApp); }

    // Expects exactly one shell call, the add, and focus in main left on Site.
    void trayHandsTheIconRecordToTheShellAndHidesMain()
    {
        Fixture f;
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);

        QVERIFY(f.inTray());
        QCOMPARE(f.shell.calls.size(), std::size_t{1});
        QCOMPARE(f.shell.calls[0].message, NIM_ADD);
        const NOTIFYICONDATAA& r = f.added();
        QCOMPARE(r.cbSize, 88u);
        // The record names the pichook picture box, not the form itself, so the icon's messages
        // are delivered to that widget.
        QCOMPARE(windowFromHandle(r.hWnd), static_cast<QWidget*>(f.tray.window()->pichook));
        QCOMPARE(r.uID, 1u);
        QCOMPARE(r.uFlags, 7u);
        QCOMPARE(r.uCallbackMessage, 512u);
        // Equal cache keys tie the handle to the form's own window icon; the next line rules out
        // both being null.
        QCOMPARE(iconFromHandle(r.hIcon).cacheKey(), f.tray.window()->windowIcon().cacheKey());
        QVERIFY(!iconFromHandle(r.hIcon).isNull());
        QCOMPARE(tipOf(r), std::string("Korvalind 4.00"));
        QCOMPARE(f.main.focusWidget(), static_cast<QWidget*>(f.main.Site));

        // The form itself, as it would look if it were ever shown.
        TrayIconWindow* w = f.tray.window();
        QCOMPARE(w->size(), QSize(192, 49)); // 2880 x 735 twips
        QCOMPARE(w->pichook->geometry(), QRect(147, 9, 37, 31));
        QCOMPARE(w->Label1->text(), QString("Tray Icon.  If you see this, please let us know!!!"));
        QCOMPARE(w->m->title(), QString("menu"));
        QCOMPARE(w->m->actions(), (QList<QAction*>{w->Restore, w->Exit}));
        QCOMPARE(w->Restore->text(), QString("&Restore"));
        QCOMPARE(w->Exit->text(), QString("E&xit"));
    }

    void doubleClickBringsMainBackAsItWas()
    {
        Fixture f;
        f.main.DeleteC->click();
        f.main.Site->setText("kept.test");
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        QPointer<PictureBox> pichook = f.tray.window()->pichook;
        const NOTIFYICONDATAA added = f.added();

        f.notify(513); // the press and release that come with a double click
        f.notify(514);
        // A lone press and release leave the form in the tray; only 515 restores.
        QVERIFY(f.inTray());
        // The 514 after the restore arrives when the form is already detached and must change
        // nothing.
        f.notify(515);
        f.notify(514);

        QVERIFY(f.main.isVisible());
        QVERIFY(!f.tray.window());
        QVERIFY(!f.tray.busy());
        // DeleteC's check, Site's text and focus survive the trip, and Go is again the default
        // button rather than ExitB.
        QVERIFY(f.main.DeleteC->isChecked());
        QCOMPARE(f.main.Site->text(), QString("kept.test"));
        QCOMPARE(f.main.focusWidget(), static_cast<QWidget*>(f.main.Site));
        QVERIFY(f.main.Go->isDefault());
        QVERIFY(!f.main.ExitB->isDefault());
        QCOMPARE(f.shell.calls.size(), std::size_t{2});
        QCOMPARE(f.shell.calls[1].message, NIM_DELETE);
        // The remove uses the same window handle the add used, leaving the shell with no icons.
        QCOMPARE(f.shell.calls[1].record.hWnd, added.hWnd);
        QVERIFY(f.shell.icons.empty());
        processDeferredDeletes();
        // The picture box disappears only once deferred deletes run.
        QVERIFY(!pichook);
    }

    void otherCodesDoNothing()
    {
        Fixture f;
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        // None of these codes restores the form or opens the menu, 513, 514 and 516 included, and
        // no further shell call is made.
        for (std::uint32_t code : {0u, 512u, 513u, 514u, 516u, 518u, 519u, 520u, 1027u}) {
            f.notify(code);
            QVERIFY2(f.inTray(), qPrintable(QString::number(code)));
        }
        QCOMPARE(f.shell.calls.size(), std::size_t{1});
    }

    void rightButtonOpensTheMenuAtThePointerAndIgnoresNotificationsMeanwhile()
    {
        Fixture f;
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        QMenu* menu = f.tray.window()->m;
        // The menu is expected at the pointer, so the cursor is placed first.
        QCursor::setPos(200, 150);
        bool ranInside = false;
        whenMenuOpens(menu, [&] {
            ranInside = true;
            QVERIFY(menu->isVisible());
            QCOMPARE(menu->pos(), QPoint(200, 150));
            // busy() holds while the handler that opened the menu runs; a double click arriving
            // then is ignored.
            QVERIFY(f.tray.busy());
            f.notify(515); // a double click while the menu is open
            f.notify(517);
            QVERIFY(f.inTray());
            QVERIFY(menu->isVisible());
            QTest::keyClick(menu, Qt::Key_Escape); // dismissed without a choice
        });
        // 516 does nothing; 517 opens the menu, so notify blocks here until Escape closes it.
        f.notify(516);
        f.notify(517);
        QVERIFY(ranInside);
        QVERIFY(f.inTray());
        QVERIFY(!f.tray.busy());

        f.notify(515); // the next double click acts again
        QVERIFY(f.main.isVisible());
    }

    // Tests that Restore can run while the handler that opened the menu is still running.
    void restoreRunsInsideTheHandlerThatOpenedTheMenu()
    {
        Fixture f;
        f.main.Site->setText("kept.test");
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        QPointer<TrayIconWindow> window = f.tray.window();
        bool ranInside = false;
        whenMenuOpens(window->m, [&] {
            // Key_R picks Restore by its & mnemonic.
            QTest::keyClick(window->m, Qt::Key_R);
            ranInside = true;
            // Restore has run; the handler that opened the menu has not ended.
            QVERIFY(f.main.isVisible());
            QVERIFY(!f.tray.window());
            QVERIFY(f.tray.busy());
            // The form object outlives Restore until the opening handler ends and deferred deletes
            // run.
            QVERIFY(window);
        });
        f.notify(517);
        QVERIFY(ranInside);
        QVERIFY(!f.tray.busy());
        QCOMPARE(f.main.Site->text(), QString("kept.test"));
        QCOMPARE(f.main.focusWidget(), static_cast<QWidget*>(f.main.Site));
        QCOMPARE(f.shell.calls.back().message, NIM_DELETE);
        processDeferredDeletes();
        QVERIFY(!window);

        // A second trip to the tray works as the first did, with one icon.
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        QVERIFY(f.inTray());
        QCOMPARE(f.shell.calls.back().message, NIM_ADD);
        // A second trip makes a new form with a new handle; notify picks the latest add, so 515
        // reaches it.
        QVERIFY(f.shell.calls.back().record.hWnd != f.added().hWnd);
        // One icon means the first trip's remove really took it away.
        QCOMPARE(f.shell.icons.size(), std::size_t{1});
        f.notify(515);
        QVERIFY(f.main.isVisible());
        QVERIFY(f.shell.icons.empty());
    }

    void exitUnloadsBothAndEndsTheProgram()
    {
        Fixture f;
        QTest::mouseClick(f.main.Tray, Qt::LeftButton);
        QMenu* menu = f.tray.window()->m;
        int endedInside = -1;
        whenMenuOpens(menu, [&] {
            // Key_X picks Exit; endedInside shows the end callback ran before the opening handler
            // returned.
            QTest::keyClick(menu, Qt::Key_X);
            endedInside = f.ended;
        });
        f.notify(517);
        QCOMPARE(endedInside, 1);
        QCOMPARE(f.ended, 1);
        QVERIFY(!f.main.isVisible());
        QVERIFY(!f.tray.window());
        QVERIFY(f.shell.icons.empty());
    }

    // Where the desktop has no notification area, Main stays shown.
    void withoutANotificationAreaMainStays_data()
    {
        QTest::addColumn<bool>("realShell");
        QTest::newRow("a shell that refuses") << false;
        QTest::newRow("the desktop's, offscreen") << true;
    }
    void withoutANotificationAreaMainStays()
    {
        QFETCH(bool, realShell);
        Fixture f;
        // Makes the recording shell refuse; only the first row uses that shell.
        f.shell.answer = 0;
        SystemTrayShell desktop;
        // A second TrayIcon on the same main; the fixture's own tray is never clicked in this
        // test.
        TrayIcon tray(f.main, realShell ? static_cast<NotifyIconShell&>(desktop) : f.shell, [] {});
        f.main.Site->setText("kept.test");
        // Focus is moved to Go first, yet must end on Site after Tray_Click.
        f.main.Go->setFocus();
        tray.Tray_Click();

        QVERIFY(f.main.isVisible());
        QVERIFY(!tray.window());
        QCOMPARE(f.main.focusWidget(), static_cast<QWidget*>(f.main.Site));
        QCOMPARE(f.main.Site->text(), QString("kept.test"));
        // Only the recording shell's calls can be checked: a refused add is still followed by a
        // remove.
        if (!realShell) {
            QCOMPARE(f.shell.calls.size(), std::size_t{2});
            QCOMPARE(f.shell.calls[0].message, NIM_ADD);
            QCOMPARE(f.shell.calls[1].message, NIM_DELETE);
        }
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because this Q_OBJECT class is defined in the .cpp.
QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
