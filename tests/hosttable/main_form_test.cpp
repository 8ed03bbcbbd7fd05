// The main window driven as a user would: typing, Go, Enter, the modes.
#include "hosttable/main_form.h"

#include "file_bytes.h"
#include "fixed_head.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "test_settings.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace korv;
using korv::test::kFixedHead;

// Each test builds its own window through Fixture or by hand, and drives it only with key clicks,
// mouse clicks and focus, as a user would.
class MainFormTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::TestSettings settings;
        test::ScriptedLookup lookup;
        test::RecordingMessageBox box;
        // Members are built in declaration order, so lookup and box exist before form takes them
        // by reference; moving form above them would hand it unbuilt objects.
        MainForm form{lookup, box};
        Fixture()
        {
            // Only alpha.test gets a scripted address; nosuch.test, typed later, ends in the
            // "Could not resolve" message.
            lookup.answers["alpha.test"] = "192.0.2.7";
            // The hosts file starts as the fixed head plus one CRLF-ended beta line, and the tests
            // compare against those exact bytes.
            test::writeBytes(settings.hostsPath(), kFixedHead + "10.0.0.2 beta.test\r\n");
            form.Form_Load();
            QApplication::setActiveWindow(&form);
            // The focus checks below, such as Site->hasFocus(), depend on the window being active.
            QVERIFY(QTest::qWaitForWindowActive(&form));
        }
        // Reads raw bytes, so line endings and locale-encoded names are compared exactly as
        // written.
        std::string hosts() const { return test::readBytes(settings.hostsPath()); }
    };

private slots:
    void startsCentredWithTheNameBoxFocused()
    {
        Fixture f;
        QCOMPARE(f.form.windowTitle(), QString("Korvalind"));
        // 7035 / 15 = 469 and 3135 / 15 = 209, at 15 twips per pixel.
        QCOMPARE(f.form.size(), QSize(469, 209)); // 7035 x 3135 twips at 96 dpi
        QCOMPARE(f.form.Site->geometry(), QRect(144, 69, 223, 19));
        // Being the default button is what lets Enter in the name box run Go.
        QVERIFY(f.form.Go->isDefault());
        // The form opens in add mode.
        QVERIFY(f.form.AddC->isChecked());
        QVERIFY(f.form.Site->hasFocus());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centred before it was shown, so the frame added by showing it may
        // shift it by the frame's width.
        QVERIFY(qAbs(f.form.geometry().center().x() - screen.center().x()) <= 3);
        // Both axes get the same 3-pixel tolerance.
        QVERIFY(qAbs(f.form.geometry().center().y() - screen.center().y()) <= 3);
    }

    // Go is dark grey with a white caption; disabled, as while it runs, its
    // caption dims as the other buttons' do, and stays legible on the grey.
    void goLooksDisabledWhileDisabled()
    {
        Fixture f;
        // Grabs afresh on each call, so it reflects the button's current state; since the
        // background is dark, the brightest grey is the caption's.
        const auto brightest = [&] {
            const QImage image = f.form.Go->grab().toImage();
            int most = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    most = std::max(most, qGray(image.pixel(x, y)));
            return most;
        };
        // The palette's Button colour, expected to be grey 64.
        const int background = qGray(f.form.Go->palette().color(QPalette::Button).rgb());
        const QImage enabled = f.form.Go->grab().toImage();
        const int enabledCaption = brightest();
        f.form.Go->setEnabled(false);
        const QImage disabled = f.form.Go->grab().toImage();
        const int disabledCaption = brightest();
        QCOMPARE(background, 64);
        QCOMPARE(enabledCaption, 255);
        QVERIFY(disabled != enabled);
        QVERIFY2(disabledCaption <= 200, qPrintable(QString::number(disabledCaption)));
        // Together with the previous check, the dimmed caption must lie between 124 (64 + 60) and
        // 200.
        QVERIFY2(disabledCaption - background >= 60, qPrintable(QString::number(disabledCaption)));
    }

    void tabOrderFollowsTheLayout()
    {
        Fixture f;
        // The two mode buttons are one stop, at the chosen one.
        QWidget* expected[] = {f.form.Go,     f.form.Site, f.form.ExitB,   f.form.About, f.form.View,
                               f.form.Verify, f.form.Help, f.form.website, f.form.AddC,  f.form.Tray};
        // Starting from Go, ten Tabs must visit the list in order and then wrap back to Go; only
        // AddC of the mode buttons appears because it is the checked one.
        f.form.Go->setFocus();
        for (QWidget* next : expected) {
            QCOMPARE(QApplication::focusWidget(), next);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), f.form.Go);
    }

    void goAddsThenDeleteRemoves()
    {
        Fixture f;
        QTest::keyClicks(f.form.Site, "alpha.test");
        QTest::mouseClick(f.form.Go, Qt::LeftButton);
        // The new line's address comes from the scripted lookup.
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n");
        QVERIFY(f.form.Site->text().isEmpty());
        // A successful Go empties the name box and hands it the focus again.
        QVERIFY(f.form.Site->hasFocus());

        // Switches to delete mode.
        f.form.DeleteC->click();
        QTest::keyClicks(f.form.Site, "beta.test");
        QTest::mouseClick(f.form.Go, Qt::LeftButton);
        QCOMPARE(f.hosts(), kFixedHead + "192.0.2.7 alpha.test\r\n");
        // Deleting never consults the lookup, so only the added name was looked up.
        QCOMPARE(f.lookup.looked_up, std::vector<std::string>{"alpha.test"});
        // Success shows no message at all.
        QVERIFY(f.box.shown.empty());
    }

    void enterInTheNameBoxRunsGo()
    {
        Fixture f;
        QTest::keyClicks(f.form.Site, "alpha.test");
        // Return reaches Go because Go is the default button.
        QTest::keyClick(f.form.Site, Qt::Key_Return);
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n");
    }

    // Go stays the default button; another button with the focus takes Enter itself.
    void enterOnAFocusedButtonPressesThatButton()
    {
        Fixture f;
        f.form.ExitB->disconnect(qApp); // its click would end the test's event loops
        QSignalSpy go(f.form.Go, &QPushButton::clicked);
        // Every button except Go; Site is not a button.
        for (QPushButton* button : {f.form.ExitB, f.form.About, f.form.View, f.form.Verify, f.form.Help,
                                    f.form.website, f.form.Tray}) {
            QSignalSpy pressed(button, &QPushButton::clicked);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            QCOMPARE(pressed.count(), 1);
        }
        // Enter on each focused button pressed only that button, never the default.
        QCOMPARE(go.count(), 0);
        QVERIFY(f.box.shown.empty());
        QVERIFY(f.form.Go->isDefault());
        QTest::keyClicks(f.form.Site, "alpha.test");
        QTest::keyClick(f.form.Site, Qt::Key_Return);
        QCOMPARE(go.count(), 1);
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n");
    }

    void emptyNameIsRefusedAndNothingIsTouched()
    {
        Fixture f;
        bool disabledAny = false;
        // Records Go's state while the message is open; staying enabled shows the empty-name check
        // comes before anything is disabled.
        f.box.onShow = [&](const std::string&) { disabledAny = !f.form.Go->isEnabled(); };
        QTest::mouseClick(f.form.Go, Qt::LeftButton);
        QCOMPARE(f.box.shown.size(), std::size_t{1});
        QCOMPARE(f.box.shown[0].text, std::string("No Site Entered!"));
        QVERIFY(!disabledAny);
        // The file keeps its starting bytes.
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n");
        QVERIFY(f.form.Site->hasFocus());
    }

    // While "Could not resolve" is open the nine controls stay disabled and
    // the mode buttons do not; all come back when it closes.
    void controlsStayDisabledWhileTheMessageIsOpen()
    {
        Fixture f;
        QWidget* disabled[] = {f.form.About, f.form.Verify, f.form.View, f.form.Help, f.form.ExitB,
                               f.form.website, f.form.Go, f.form.Tray, f.form.Site};
        QWidget* untouched[] = {f.form.Function, f.form.AddC, f.form.DeleteC};
        // Each entry is true only for a widget in the wrong state, so a vector that is all false
        // means every widget behaved.
        std::vector<bool> whileOpen;
        f.box.onShow = [&](const std::string&) {
            for (QWidget* w : disabled)
                whileOpen.push_back(w->isEnabled());
            for (QWidget* w : untouched)
                whileOpen.push_back(!w->isEnabled());
        };
        QTest::keyClicks(f.form.Site, "nosuch.test");
        QTest::mouseClick(f.form.Go, Qt::LeftButton);
        QCOMPARE(f.box.shown.at(0).text, std::string("Could not resolve nosuch.test"));
        // 9 disabled plus 3 untouched gives 12 entries.
        QCOMPARE(whileOpen, std::vector<bool>(12, false));
        // Once the box closes, every disabled control is enabled again.
        for (QWidget* w : disabled)
            QVERIFY(w->isEnabled());
        // The name box is emptied even when the lookup fails.
        QVERIFY(f.form.Site->text().isEmpty());
    }

    // The lookup may take seconds; the disabled controls are on the screen
    // before it starts, not only after Go has ended.
    void theBusyStateIsDrawnBeforeTheLookup()
    {
        // Counts paint events that arrive while the watched widget is disabled.
        struct DisabledPaints : QObject {
            int count = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                count += event->type() == QEvent::Paint && !static_cast<QWidget*>(watched)->isEnabled();
                // Returning false lets the paint go through.
                return false;
            }
        };
        // Takes a snapshot of Go's disabled paints at the moment the lookup starts.
        struct DrawnCheckingLookup : test::ScriptedLookup {
            DisabledPaints* goPaints = nullptr;
            int drawnDisabled = 0;
            std::string LookupResult() override
            {
                drawnDisabled = goPaints->count;
                return ScriptedLookup::LookupResult();
            }
        };
        // Built by hand instead of with Fixture, so the form gets the snapshotting lookup
        // subclass.
        test::TestSettings settings;
        DrawnCheckingLookup lookup;
        test::RecordingMessageBox box;
        MainForm form{lookup, box};
        form.Form_Load();
        // The window must be exposed before paint events can reach Go.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        DisabledPaints goPaints;
        form.Go->installEventFilter(&goPaints);
        lookup.goPaints = &goPaints;
        lookup.answers["alpha.test"] = "192.0.2.7";
        QTest::keyClicks(form.Site, "alpha.test");
        QTest::mouseClick(form.Go, Qt::LeftButton);
        // At least one paint of Go disabled happened before the lookup ran.
        QVERIFY(lookup.drawnDisabled > 0);
    }

    void textOutsideAsciiReachesTheFileAsLocaleBytes()
    {
        Fixture f;
        // Delete mode: the line must be matched by its name bytes.
        f.form.DeleteC->click();
        const QString name = QString::fromUtf8("caf\u00e9");
        f.form.Site->insert(name);
        // Rewrites the file so its only entry carries the name in the local 8-bit encoding.
        test::writeBytes(f.settings.hostsPath(),
                         kFixedHead + "10.0.0.1 " + name.toLocal8Bit().toStdString() + "\r\n");
        QTest::mouseClick(f.form.Go, Qt::LeftButton);
        // Removing that line shows the typed text was converted with the same encoding before
        // matching.
        QCOMPARE(f.hosts(), kFixedHead);
    }
};

// Generates the main function, which creates the QApplication the widgets need.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
