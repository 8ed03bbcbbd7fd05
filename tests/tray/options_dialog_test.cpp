// The options dialog opened by ShowOptions, driven from inside its modal
// loop, with a registry that records the calls and once with the real store.
#include "tray/options_dialog.h"

#include "file_bytes.h"
#include "platform/ui/app_look.h"
#include "recording_registry.h"
#include "started_main_window.h"
#include "tray/show_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace korv;

// Each test opens the dialog with ShowOptions, which blocks in the dialog's modal loop, and drives
// it from a timer that fires inside that loop.
class OptionsDialogTest : public QObject {
    Q_OBJECT

    struct Fixture : test::StartedMainWindow {
        // Each Fixture has its own registry, so recorded handles start at 4 in every test.
        test::RecordingRegistry registry;
    };

    // Opens the dialog with ShowOptions and runs `use` inside its modal loop
    // once it is shown; true when ShowOptions has returned, the dialog gone.
    template <typename Open>
    static bool whileOpen(Open open, const std::function<void(OptionsD&)>& use)
    {
        bool used = false;
        // Repeats every 5 ms because ShowOptions does not return while the dialog is open; the
        // timeouts run inside the modal loop, where the dialog is the active modal widget.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<OptionsD*>(QApplication::activeModalWidget());
            // Once used is set, later ticks return at once, so `use` runs a single time per call
            // even while the dialog is still closing.
            if (!dialog || used)
                return;
            used = true;
            use(*dialog);
            // A failed QVERIFY returns out of `use` early with the dialog still up; rejecting it
            // ends the modal loop so open() can return.
            if (dialog->isVisible() && QApplication::activeModalWidget() == dialog
                && QTest::currentTestFailed())
                dialog->reject(); // never leave a failed test hanging
        });
        poll.start(5);
        // Blocks until the dialog closes; the timer stops when poll is destroyed on return.
        open();
        // False when the timer never found a dialog or a modal widget is still active after
        // ShowOptions returned.
        return used && !QApplication::activeModalWidget();
    }
    static bool whileOpen(Fixture& f, const std::function<void(OptionsD&)>& use)
    {
        return whileOpen([&] { ShowOptions(f.main, f.registry); }, use);
    }

private slots:
    // The program's style and font, so the saved picture shows the dialog as users see it.
    void initTestCase() { applyApplicationLook(*qApp); }

    void opensCentredWithBothBoxesClearAndSaveFocused()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QCOMPARE(d.windowTitle(), QString("Korvalind Options"));
            QVERIFY(d.isModal());
            QCOMPARE(d.size(), QSize(318, 133)); // 4770 x 1995 twips at 96 dpi
            QCOMPARE(d.Save->geometry(), QRect(248, 16, 65, 25));
            QCOMPARE(d.Cancel->geometry(), QRect(248, 48, 65, 25));
            QCOMPARE(d.Defaults->geometry(), QRect(248, 96, 65, 25));
            QCOMPARE(d.Check1->geometry(), QRect(24, 40, 145, 17));
            QCOMPARE(d.Check2->geometry(), QRect(40, 56, 161, 17));
            QCOMPARE(d.Frame1->geometry(), QRect(8, 16, 225, 105));
            QCOMPARE(d.Check1->text(), QString("Start with Windows "));
            QCOMPARE(d.Check2->text(), QString("and minimised."));
            QCOMPARE(d.Frame1->title(), QString("Korvalind Options"));
            QVERIFY(!d.Check1->isChecked());
            QVERIFY(!d.Check2->isChecked());
            QVERIFY(!d.Check2->isEnabled());
            // Save has the focus on opening; enterPressesTheFocusedButton relies on this when it
            // presses Return.
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.Save));
            // With no default or auto-default button, Return does not press a button the focus is
            // not on.
            for (QPushButton* b : {d.Save, d.Cancel, d.Defaults})
                QVERIFY(!b->isDefault() && !b->autoDefault());
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // Allows 3 pixels either way between the dialog's centre and the primary screen's
            // centre.
            QVERIFY(qAbs(d.geometry().center().x() - screen.center().x()) <= 3);
            QVERIFY(qAbs(d.geometry().center().y() - screen.center().y()) <= 3);
            // mkpath first, since saving the image does not create missing folders.
            QDir().mkpath(KORV_SCREENSHOT_DIR);
            QVERIFY(d.grab().save(KORV_SCREENSHOT_DIR "/options-dialog.png"));
            d.reject();
        }));
    }

    void tabOrderIsSaveCancelTheBoxesDefaults()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            d.Check1->setChecked(true); // so that "and minimised." takes the focus too
            QApplication::setActiveWindow(&d);
            // Save is listed again at the end, so the last Tab, from Defaults, is checked to wrap
            // around to Save.
            QWidget* expected[] = {d.Save, d.Cancel, d.Check1, d.Check2, d.Defaults, d.Save};
            d.Save->setFocus();
            for (QWidget* next : expected) {
                QCOMPARE(QApplication::focusWidget(), next);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            d.reject();
        }));
    }

    void startWithWindowsEnablesAndMinimisedWhichKeepsItsTick()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QTest::mouseClick(d.Check1, Qt::LeftButton);
            QVERIFY(d.Check2->isEnabled());
            QTest::mouseClick(d.Check2, Qt::LeftButton);
            // Unticking Check1 disables Check2 but keeps its tick, which the next line checks.
            QTest::mouseClick(d.Check1, Qt::LeftButton);
            QVERIFY(!d.Check2->isEnabled());
            QVERIFY(d.Check2->isChecked());
            QTest::mouseClick(d.Defaults, Qt::LeftButton);
            QVERIFY(d.Check1->isChecked() && d.Check2->isChecked() && d.Check2->isEnabled());
            // A second Defaults leaves the same state, so Defaults sets both boxes rather than
            // toggling them.
            QTest::mouseClick(d.Defaults, Qt::LeftButton);
            QVERIFY(d.Check1->isChecked() && d.Check2->isChecked() && d.Check2->isEnabled());
            d.reject();
        }));
        QVERIFY(f.registry.calls.empty());
    }

    // Each row gives object names to click in order, then the digits expected for Start and
    // StartMin.
    void saveWritesWhatTheBoxesShow_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startMin");
        QTest::newRow("fresh") << QStringList{} << "0" << "0";
        QTest::newRow("start only") << QStringList{"Check1"} << "1" << "0";
        // Check2 is ticked, then disabled by unticking Check1, and still saves as 1, so Save
        // writes the tick whether or not the box is enabled.
        QTest::newRow("the disabled box's tick") << QStringList{"Check1", "Check2", "Check1"} << "0" << "1";
        QTest::newRow("defaults") << QStringList{"Defaults"} << "1" << "1";
    }
    void saveWritesWhatTheBoxesShow()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, start);
        QFETCH(QString, startMin);
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            for (const QString& name : clicks)
                QTest::mouseClick(d.findChild<QWidget*>(name), Qt::LeftButton);
            // Save closes the dialog itself; no reject follows.
            QTest::mouseClick(d.Save, Qt::LeftButton);
        }));
        // Compares the whole call sequence, handles 4, 5 and 6 included.
        QCOMPARE(f.registry.calls, test::saveCalls(start.toStdString(), startMin.toStdString()));
    }

    void cancelAndTheCloseBoxWriteNothing()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QTest::mouseClick(d.Defaults, Qt::LeftButton);
            QTest::mouseClick(d.Cancel, Qt::LeftButton);
        }));
        // A second opening in the same fixture, so the empty check below covers both Cancel and
        // the close box.
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QTest::mouseClick(d.Defaults, Qt::LeftButton);
            d.close();
        }));
        QVERIFY(f.registry.calls.empty());
    }

    void escapeAndEnterDoNotCloseIt()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QTest::mouseClick(d.Check1, Qt::LeftButton);
            // Escape and Return go to the focused box, and the dialog must still be visible after
            // both.
            QTest::keyClick(d.Check1, Qt::Key_Escape);
            QTest::keyClick(d.Check1, Qt::Key_Return);
            QVERIFY(d.isVisible());
            d.reject();
        }));
        QVERIFY(f.registry.calls.empty());
    }

    // Enter presses the button that has the focus, as Space does.
    void enterPressesTheFocusedButton()
    {
        Fixture f;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            d.Defaults->setFocus();
            // Return on the focused Defaults acts like a click and ticks both boxes.
            QTest::keyClick(d.Defaults, Qt::Key_Return);
            QVERIFY(d.Check1->isChecked() && d.Check2->isChecked());
            d.Cancel->setFocus();
            QTest::keyClick(d.Cancel, Qt::Key_Return);
        }));
        QVERIFY(f.registry.calls.empty());
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            // The new opening starts with cleared boxes and Save focused, even though Defaults
            // ticked both before Cancel, so Return on Save writes "0" and "0".
            QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.Save));
            QTest::keyClick(d.Save, Qt::Key_Return);
        }));
        QCOMPARE(f.registry.calls, test::saveCalls("0", "0"));
    }

    void saveClosesEvenWhenEveryCallFailsAndTheNextOpeningStartsAfresh()
    {
        Fixture f;
        f.registry.fail = true;
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            QTest::mouseClick(d.Defaults, Qt::LeftButton);
            QTest::mouseClick(d.Save, Qt::LeftButton);
        }));
        // Six calls: three RegCreateKey and three RegSetValue, with no RegCloseKey, because a
        // failing RegCreateKey gives no handle.
        QCOMPARE(f.registry.calls.size(), std::size_t{6});
        QVERIFY(whileOpen(f, [&](OptionsD& d) {
            // The Defaults ticks from before the failed Save do not carry over.
            QVERIFY(!d.Check1->isChecked() && !d.Check2->isChecked() && !d.Check2->isEnabled());
            d.reject();
        }));
    }

    void saveReachesTheStoreInTheSettingsFolder()
    {
        Fixture f;
        // One-argument ShowOptions, so the write goes to registry.ini under the fixture's settings
        // folder instead of the recording registry.
        QVERIFY(whileOpen([&] { ShowOptions(f.main); }, [&](OptionsD& d) {
            QTest::mouseClick(d.Check1, Qt::LeftButton);
            QTest::mouseClick(d.Save, Qt::LeftButton);
        }));
        // Each key path level is a section of its own and values are @= lines: Start holds 1 from
        // the ticked Check1, and StartMin holds 0 under its shell\open\command subkey.
        QCOMPARE(test::readBytes(f.settings.configHome() + "/korvalind/registry.ini"),
                 std::string("[HKEY_CLASSES_ROOT\\software]\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh]\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\Korvalind]\n"
                             "@=Korvalind\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\Start]\n"
                             "@=1\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin]\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell]\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell\\open]\n"
                             "[HKEY_CLASSES_ROOT\\software\\Pelmarsh\\StartMin\\shell\\open\\command]\n"
                             "@=0\n"));
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
