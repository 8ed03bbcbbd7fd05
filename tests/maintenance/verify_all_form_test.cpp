// The Verify All window: its layout, a run driven tick by tick, Cancel, the
// close box, a failing rewrite, the real 1.5-second timer, and Main's button.
#include "maintenance/verify_all_form.h"

#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "hosttable/main_form.h"
#include "maintenance/maintenance_buttons.h"
#include "platform/net/cares_lookup.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "test_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace korv;
using korv::test::kFixedHead;

namespace {

// alpha's stored address differs from the scripted answer, so it gets corrected. beta's matches,
// so it counts as correct. gone.test has no scripted answer and ends as invalid.
const std::string kEntries = "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gone.test\r\n";

QString shown(const QLineEdit* box) { return box->text(); }

// The window owns its lookup control and goes when it closes; this one
// answers from a script that the test keeps, and runs `whileLooking` as the
// lookup waits for its answer.
class BorrowedLookup : public HostLookup {
public:
    // Holds references only, so the script and `whileLooking` must outlive the window; the Fixture
    // declares both before the window and deletes the window in its destructor body.
    BorrowedLookup(HostLookup& script, std::function<void()>& whileLooking)
        : script_(script), whileLooking_(whileLooking) {}
    void LookupName(const std::string& name) override { script_.LookupName(name); }
    void LookupFlag(bool flag) override { script_.LookupFlag(flag); }
    void LookupMode(std::int16_t mode) override { script_.LookupMode(mode); }
    // Runs the hook before answering, so a test sees what the window shows while a lookup is in
    // progress. An empty function is skipped.
    std::string LookupResult() override
    {
        if (whileLooking_)
            whileLooking_();
        return script_.LookupResult();
    }

private:
    HostLookup& script_;
    // A reference to the function object itself, so assigning Fixture::whileLooking after the
    // window exists still takes effect.
    std::function<void()>& whileLooking_;
};

} // namespace

class VerifyAllFormTest : public QObject {
    Q_OBJECT

    // A window on a file of three entries, as Main's button leaves it; its
    // timer is slowed so that only the test's ticks run.
    struct Fixture {
        test::TestSettings settings;
        // Stands in for Main: the window hides it and shows it again when it closes, which the
        // tests check through isVisible.
        QWidget main;
        test::RecordingMessageBox box;
        test::ScriptedLookup lookup;
        std::function<void()> whileLooking;
        // QPointer turns null once the window deletes itself after closing, which is what
        // QTRY_VERIFY(form.isNull()) waits for.
        QPointer<VerifyAllForm> form;
        explicit Fixture(const std::string& file = kFixedHead + kEntries, bool slowTimer = true)
        {
            test::writeBytes(settings.hostsPath(), file);
            lookup.answers = {{"alpha.test", "192.0.2.7"}, {"beta.test", "10.0.0.2"}};
            // Created with new, since the window deletes itself on close; the lookup's ownership
            // passes to the window.
            form = new VerifyAllForm(main, std::make_unique<BorrowedLookup>(lookup, whileLooking), box);
            // qFatal, because no check in any test can run on a window that failed to open.
            if (!form->Form_Load())
                qFatal("the opening failed");
            // An hour-long interval, so the timer never fires during a test and only explicit
            // tick() calls advance the run.
            if (slowTimer)
                form->Timer->setInterval(3600 * 1000);
            form->show();
        }
        // If the window has already deleted itself, the QPointer is null and this delete does
        // nothing.
        ~Fixture() { delete form.data(); }
        std::string hosts() const { return test::readBytes(settings.hostsPath()); }
        QStringList counts() const
        {
            // Read in the order total, correct, corrected, invalid, matching the expected lists
            // below.
            return {form->TotalEntries->text(), form->CorrectEntries->text(), form->CorrectedEntries->text(),
                    form->Invalid->text()};
        }
    };

    // Main with the maintenance buttons wired, as the program starts it.
    struct WiredMain {
        test::ScriptedLookup lookup;
        test::RecordingMessageBox box;
        // The lookup and the box are declared above, so they are constructed before MainForm,
        // which takes them by reference.
        MainForm main{lookup, box};
        WiredMain()
        {
            // Wires the buttons before Form_Load, so Verify is live once Main is loaded.
            connectMaintenanceButtons(main, box);
            main.Form_Load();
        }
    };

private slots:
    void everyControlStandsInItsPlace()
    {
        Fixture f;
        VerifyAllForm& w = *f.form;
        QCOMPARE(w.windowTitle(), QString("Korvalind - Verify All"));
        // 6675 / 15 = 445 and 1755 / 15 = 117.
        QCOMPARE(w.size(), QSize(445, 117)); // 6675 x 1755 twips at 96 dpi
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));

        struct Place {
            QWidget* control;
            QRect pixels; // its place in twips, at 15 twips a pixel
            const char* caption;
        };
        // After loading, the counts read 3 (every entry counted up front) and 0 for the rest.
        const Place places[] = {
            {w.Label1, {9, 12, 112, 22}, "Current Server:"},
            {w.CServer, {84, 9, 133, 19}, ""},
            {w.Label2, {9, 36, 73, 19}, "Database IP:"},
            {w.DIP, {84, 33, 133, 19}, ""},
            {w.Label3, {228, 36, 64, 19}, "Resolved IP:"},
            {w.RIP, {294, 33, 133, 19}, ""},
            {w.Label4, {6, 66, 88, 19}, "Statistics (So Far):"},
            {w.Label6, {21, 84, 67, 16}, "Total Entries:"},
            {w.TotalEntries, {114, 84, 52, 16}, "3"},
            {w.Label5, {180, 84, 76, 16}, "Correct Entries:"},
            {w.CorrectEntries, {273, 81, 52, 16}, "0"},
            {w.Label7, {21, 99, 88, 16}, "Corrected Entries:"},
            {w.CorrectedEntries, {114, 99, 52, 16}, "0"},
            {w.Label10, {180, 99, 76, 13}, "Invalid Entries:"},
            {w.Invalid, {273, 99, 52, 16}, "0"},
            {w.Cancel, {348, 66, 85, 43}, "Cancel"},
            {w.Line1, {0, 60, 444, 1}, nullptr},
            {w.Line2, {330, 60, 1, 57}, nullptr},
        };
        for (const Place& p : places) {
            const QString name = p.control->objectName();
            // Labels are checked loosely, by position, height and a minimum width; every other
            // control must match its rectangle exactly.
            if (auto* label = qobject_cast<QLabel*>(p.control)) {
                // A label may grow to the right to show its whole caption.
                QCOMPARE(label->text(), QString(p.caption));
                QCOMPARE(label->pos(), p.pixels.topLeft());
                QCOMPARE(label->height(), p.pixels.height());
                QVERIFY2(label->width() >= p.pixels.width(), qPrintable(name));
                // A label must be at least as wide as its size hint, so its caption is never
                // clipped.
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
                QVERIFY(!label->autoFillBackground());
            } else {
                QCOMPARE(p.control->geometry(), p.pixels);
            }
        }
        for (QLabel* count : {w.TotalEntries, w.CorrectEntries, w.CorrectedEntries, w.Invalid})
            QVERIFY(count->alignment() & Qt::AlignRight);
        for (QLineEdit* box : {w.CServer, w.DIP, w.RIP}) {
            QVERIFY(!box->isEnabled());
            // The boxes are disabled so they cannot be edited; their disabled palette keeps them
            // white on black, so the text still shows.
            QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::white));
            QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::black));
        }
        for (QFrame* line : {w.Line1, w.Line2})
            QCOMPARE(line->palette().color(QPalette::Window), QColor(128, 128, 128));
        // The timer starts as soon as the window opens.
        QCOMPARE(w.Timer->isActive(), true);
    }

    void cancelHoldsTheFocusAndEscapeDoesNothing()
    {
        Fixture f;
        QApplication::setActiveWindow(f.form);
        QVERIFY(QTest::qWaitForWindowActive(f.form));
        QCOMPARE(QApplication::focusWidget(), f.form->Cancel);
        QVERIFY(!f.form->Cancel->isDefault());
        // Tab finds no other control to move to, so the focus stays on Cancel.
        QTest::keyClick(f.form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.form->Cancel);
        // Escape must not close the window, since Cancel is not a default button.
        QTest::keyClick(f.form, Qt::Key_Escape);
        QVERIFY(f.form->isVisible());
    }

    void eachTickChecksOneEntryAndTheLastEndsTheRun()
    {
        Fixture f;
        f.main.hide();
        // Opening the window leaves the file unchanged: no line goes before its own check.
        QCOMPARE(f.hosts(), kFixedHead + kEntries); // every line stays in the file
        QCOMPARE(f.counts(), QStringList({"3", "0", "0", "0"}));

        // The entry in hand is on the screen while its lookup runs.
        QStringList duringLookup;
        // During the first lookup RIP is still empty; during the second it still shows alpha's
        // result. The resolved address appears only after the answer.
        f.whileLooking = [&] { duringLookup = {shown(f.form->CServer), shown(f.form->DIP), shown(f.form->RIP)}; };
        f.form->tick();
        QCOMPARE(duringLookup, QStringList({"alpha.test", "192.0.2.1", ""}));
        QCOMPARE(QStringList({shown(f.form->CServer), shown(f.form->DIP), shown(f.form->RIP)}),
                 QStringList({"alpha.test", "192.0.2.1", "192.0.2.7"}));
        QCOMPARE(f.counts(), QStringList({"3", "0", "1", "0"}));
        // A checked line is rewritten with the resolved address. The checked lines, sorted as
        // text, come ahead of the unchecked ones in file order.
        QCOMPARE(f.hosts(), kFixedHead + "192.0.2.7 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gone.test\r\n");
        QVERIFY(f.form->Timer->isActive());

        f.form->tick();
        QCOMPARE(duringLookup, QStringList({"beta.test", "10.0.0.2", "192.0.2.7"}));
        QCOMPARE(f.counts(), QStringList({"3", "1", "1", "0"}));
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n10.0.0.3 gone.test\r\n");

        // While "Verify Complete!" is open the window shows the last check.
        QStringList atTheMessage;
        // Captures the window's state at the moment the completion message opens.
        f.box.onShow = [&](const std::string&) {
            atTheMessage = QStringList({shown(f.form->CServer), shown(f.form->RIP)}) + f.counts();
            atTheMessage << (f.form->Timer->isActive() ? "running" : "stopped");
        };
        f.form->tick();
        QCOMPARE(f.box.shown.size(), std::size_t{1});
        QCOMPARE(f.box.shown[0].text, std::string("Verify Complete!"));
        QCOMPARE(f.box.shown[0].icon, MessageIcon::Information);
        // gone.test shows "Invalid!" and counts as both corrected and invalid, which gives
        // corrected 2 and invalid 1. The timer is already stopped when the message opens.
        QCOMPARE(atTheMessage, QStringList({"gone.test", "Invalid!", "3", "1", "2", "1", "stopped"}));
        // The invalid line is dropped from the file.
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n");
        QVERIFY(f.main.isVisible());
        QTRY_VERIFY(f.form.isNull()); // unloaded: the next opening starts afresh
    }

    void cancelAndTheCloseBoxPutTheRestBackAsRead()
    {
        // Each way of closing gets a fresh window, so every pass starts after exactly one tick.
        for (const std::string way : {"click", "Enter", "close box"}) {
            Fixture f;
            f.main.hide();
            f.form->tick();
            if (way == "close box")
                f.form->close();
            else if (way == "Enter") // on Cancel, which holds the focus
                QTest::keyClick(f.form->Cancel, Qt::Key_Return);
            else
                QTest::mouseClick(f.form->Cancel, Qt::LeftButton);
            // Closing mid-run shows no message.
            QVERIFY(f.box.shown.empty());
            QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n10.0.0.3 gone.test\r\n192.0.2.7 alpha.test\r\n");
            // Only alpha was looked up, so closing checks none of the remaining entries.
            QCOMPARE(f.lookup.looked_up.size(), std::size_t{1});
            QVERIFY(f.main.isVisible());
            QTRY_VERIFY(f.form.isNull());
        }
    }

    // A rewrite that fails stops the run and says so. The file still holds
    // every line from the last write that worked, so Cancel and the close
    // box say so again and let the user go.
    void aFailedRewriteStopsTheRunAndTheWindowStillCloses()
    {
        for (const bool byCloseBox : {false, true}) {
            Fixture f;
            f.main.hide();
            f.form->tick();
            const std::string hostsPath = f.settings.hostsPath();
            // The file as the first tick left it, for comparing once the window is gone.
            const std::string lastWritten = f.hosts();
            const std::string missing = f.settings.hostsDir().str() + "/gone";
            // Points the hosts folder at a path that does not exist, so the next rewrite fails;
            // the setting is read again on each rewrite.
            f.settings.set("hosts/directory", missing);

            f.form->tick();
            const std::string failure = "The folder " + missing + " that holds the hosts file " + missing
                                        + "/hosts could not be opened: No such file or directory. Korvalind left"
                                          " the file as it is.";
            QCOMPARE(f.box.shown.size(), std::size_t{1});
            QCOMPARE(f.box.shown[0].text, failure);
            // The failure stops the timer, so no further tick runs.
            QVERIFY(!f.form->Timer->isActive());

            if (byCloseBox)
                f.form->close();
            else
                QTest::mouseClick(f.form->Cancel, Qt::LeftButton);
            // Closing reports the same failure a second time, but the window still goes.
            QCOMPARE(f.box.shown.size(), std::size_t{2});
            QCOMPARE(f.box.shown[1].text, failure);
            QVERIFY(f.main.isVisible());
            QTRY_VERIFY(f.form.isNull());
            QCOMPARE(lastWritten, kFixedHead + "192.0.2.7 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 gone.test\r\n");
            // The file at the original path keeps exactly what the last successful write left in
            // it.
            QCOMPARE(test::readBytes(hostsPath), lastWritten);
        }
    }

    // A file that cannot be read: Main's button says why, and Main stays
    // with the file as it was.
    void anOpeningThatFailsLeavesMainInPlace()
    {
        test::TestSettings settings;
        // A directory at the hosts path makes the opening read fail.
        std::filesystem::create_directory(settings.hostsPath());
        WiredMain wired;
        auto& [lookup, box, main] = wired;
        QTest::mouseClick(main.Verify, Qt::LeftButton);
        QCOMPARE(box.shown.size(), std::size_t{1});
        QCOMPARE(box.shown[0].text, "The hosts file " + settings.hostsPath() + " could not be read: Is a directory");
        QVERIFY(main.isVisible());
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<VerifyAllForm*>(window) || !window->isVisible());
        QVERIFY(std::filesystem::is_directory(settings.hostsPath()));
    }

    // A DNS servers setting that cannot be used is named at the opening,
    // before anything is written: the file keeps its lines and their order.
    void aBadServerSettingStopsTheOpeningBeforeItWrites()
    {
        test::TestSettings settings;
        settings.set("dns/servers", "not-an-address");
        // One line ahead of the fixed head, with LF endings, so any rewrite would change the
        // bytes; comparing the bytes proves nothing was written.
        const std::string before = "10.0.0.9 z.test\n" + kFixedHead;
        test::writeBytes(settings.hostsPath(), before);
        WiredMain wired;
        auto& [lookup, box, main] = wired;
        QTest::mouseClick(main.Verify, Qt::LeftButton);
        QCOMPARE(box.shown.size(), std::size_t{1});
        // Only checks that the message names the setting's key.
        QVERIFY2(box.shown[0].text.find("dns/servers") != std::string::npos, box.shown[0].text.c_str());
        QVERIFY(main.isVisible());
        QCOMPARE(test::readBytes(settings.hostsPath()), before);
    }

    void aTableWithoutEntriesEndsAtOnce()
    {
        // The real timer runs here. The file has no entries, so completion must come within the 1
        // s timeout, before the first 1.5 s tick could fire.
        Fixture f(kFixedHead + "# only a note\r\n", false);
        QTRY_COMPARE_WITH_TIMEOUT(f.box.shown.size(), std::size_t{1}, 1000);
        QCOMPARE(f.box.shown[0].text, std::string("Verify Complete!"));
        QCOMPARE(f.hosts(), kFixedHead + "# only a note\r\n");
        // No lookup happens for a table without entries.
        QVERIFY(f.lookup.calls.empty());
        QTRY_VERIFY(f.form.isNull());
    }

    void theRealTimerChecksOneEntryEveryOneAndAHalfSeconds()
    {
        Fixture f(kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n", false);
        QElapsedTimer clock;
        clock.start();
        // Two entries take two ticks; the second tick checks the last entry and ends the run.
        QTRY_COMPARE_WITH_TIMEOUT(f.box.shown.size(), std::size_t{1}, 10000);
        // Two waits of 1.5 s, less the coarse timer's leeway of 5%.
        QVERIFY2(clock.elapsed() >= 2850, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(f.box.shown[0].text, std::string("Verify Complete!"));
        QCOMPARE(f.lookup.looked_up, (std::vector<std::string>{"alpha.test", "beta.test"}));
        QCOMPARE(f.hosts(), kFixedHead + "10.0.0.2 beta.test\r\n192.0.2.7 alpha.test\r\n");
    }

    // Main's button opens the window on a lookup of its own (here through a
    // real DNS server named by the settings), centres it and hides Main.
    void mainsButtonOpensItWithItsOwnLookup()
    {
        if (!test::DnsmasqServer::available())
            QSKIP("dnsmasq is not installed");
        test::DnsmasqServer server;
        // Points the DNS servers setting at the local test server, so Main's button builds a real
        // lookup from it.
        test::TestSettings settings({{"dns/servers", server.serverAddress()}});
        test::writeBytes(settings.hostsPath(), kFixedHead + "192.0.2.1 alpha.test\r\n10.0.0.3 nosuch.test\r\n");
        WiredMain wired;
        auto& [mainLookup, box, main] = wired;

        // Collects every top-level VerifyAllForm, hidden or not, so a second window would be
        // counted.
        auto verifyWindows = [] {
            QList<VerifyAllForm*> found;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* verify = qobject_cast<VerifyAllForm*>(window))
                    found << verify;
            }
            return found;
        };
        QTest::mouseClick(main.Verify, Qt::LeftButton);
        QCOMPARE(verifyWindows().size(), 1);
        QPointer<VerifyAllForm> form = verifyWindows().at(0);
        // While it lives, the button brings the same window back, not a second one.
        main.Verify->click();
        QCOMPARE(verifyWindows(), QList<VerifyAllForm*>{form.data()});
        QVERIFY(form->isVisible());
        QVERIFY(!main.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window is centred on the primary screen to within 3 pixels.
        QVERIFY(qAbs(form->geometry().center().x() - screen.center().x()) <= 3);
        QVERIFY(qAbs(form->geometry().center().y() - screen.center().y()) <= 3);
        // The window's lookup is a CaresLookup built from the settings, not Main's scripted one.
        QVERIFY(dynamic_cast<CaresLookup*>(form->GetHst1.get()));

        // Slows the real timer so only the two explicit ticks run: one for alpha and one for
        // nosuch.test, which ends the run.
        form->Timer->setInterval(3600 * 1000);
        form->tick();
        form->tick();
        QCOMPARE(box.shown.size(), std::size_t{1});
        QCOMPARE(box.shown[0].text, std::string("Verify Complete!"));
        // alpha is corrected by the server, and nosuch.test, which gets no address, is dropped.
        QCOMPARE(test::readBytes(settings.hostsPath()), kFixedHead + "192.0.2.7 alpha.test\r\n");
        QVERIFY(main.isVisible());
        QTRY_VERIFY(form.isNull());
        // Main's own lookup is never used by the Verify run.
        QVERIFY(mainLookup.calls.empty());
    }
};

QTEST_MAIN(VerifyAllFormTest)
#include "verify_all_form_test.moc"
