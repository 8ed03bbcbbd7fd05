// The View Sites window: its layout, the list as the user sees and picks it,
// Delete with and without a chosen name, a failing rewrite, and Main's button.
#include "maintenance/view_sites_form.h"

#include "file_bytes.h"
#include "fixed_head.h"
#include "hosttable/main_form.h"
#include "maintenance/maintenance_buttons.h"
#include "maintenance/site_list_model.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "test_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace korv;
using korv::test::kFixedHead;

namespace {

// Listed as: "", alpha.test, Beta.test, caf\xe9.test, zeta.test
const std::string kEntries =
    "10.0.0.9 zeta.test\r\n10.0.0.1 alpha.test\r\n10.0.0.2  blank.test\r\n10.0.0.3 Beta.test\r\n"
    "10.0.0.4\ttab.test\r\n10.0.0.5 caf\xe9.test\r\n";

} // namespace

// Qt Test runs each private slot below as its own test. Each test builds its own Fixture, so each
// one starts from a newly written hosts file and a new window.
class ViewSitesFormTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in the order they are declared. The settings, the parent widget and
        // the message box must therefore be declared before the form, which takes the parent and
        // the box by reference.
        test::TestSettings settings;
        QWidget main;
        test::RecordingMessageBox box;
        ViewSitesForm form{main, box};
        // The file is written before Form_Load so that the load reads it. The window is then shown
        // and made active, and the wait lets focus checks and simulated clicks reach it.
        explicit Fixture(const std::string& file = kFixedHead + kEntries)
        {
            test::writeBytes(settings.hostsPath(), file);
            form.Form_Load();
            form.show();
            QApplication::setActiveWindow(&form);
            QVERIFY(QTest::qWaitForWindowActive(&form));
        }
        // Reads the bytes again on each call, so a comparison sees whatever the form has written
        // since.
        std::string hosts() const { return test::readBytes(settings.hostsPath()); }
        // Collects the display text of every model row in model order, which is the sorted list as
        // the user sees it.
        QStringList rows() const
        {
            QStringList texts;
            for (int row = 0; row < form.siteNames()->rowCount(); ++row)
                texts << form.siteNames()->index(row).data().toString();
            return texts;
        }
        // Clicks the centre of the row's rectangle in viewport coordinates. With
        // Qt::ControlModifier this adds a row to the selection, because the list allows extended
        // selection.
        void click(int row, Qt::KeyboardModifiers modifiers = {})
        {
            const QRect place = form.Sitelist->visualRect(form.siteNames()->index(row));
            QTest::mouseClick(form.Sitelist->viewport(), Qt::LeftButton, modifiers, place.center());
        }
        // Presses the button with the mouse, so the form reacts as it would to a user click.
        void pressDelete() { QTest::mouseClick(form.Delete, Qt::LeftButton); }
    };

private slots:
    void everyControlStandsInItsPlace()
    {
        Fixture f;
        ViewSitesForm& w = f.form;
        QCOMPARE(w.windowTitle(), QString("Korvalind - View Sites"));
        QCOMPARE(w.size(), QSize(279, 272)); // 4185 x 4080 twips at 96 dpi
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(w.Sitelist->geometry(), QRect(8, 24, 201, 238));
        QCOMPARE(w.Sitelist->selectionMode(), QAbstractItemView::ExtendedSelection);
        // A label may grow to the right to show its whole caption.
        const std::tuple<QLabel*, QString, QRect> labels[] = {
            {w.Label1, "Current Servers:", {72, 8, 89, 17}},
            {w.Label2, "Functions", {216, 8, 57, 17}},
        };
        // Position and height must match exactly. The width is only a lower bound, since a label
        // may widen to fit its caption.
        for (const auto& [label, caption, place] : labels) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->pos(), place.topLeft());
            QCOMPARE(label->height(), place.height());
            QVERIFY(label->width() >= place.width());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        }
        QVERIFY(w.Label2->alignment() & Qt::AlignHCenter);
        const std::pair<QPushButton*, QString> buttons[] = {{w.Delete, "Delete"}, {w.Fix, "Fix"}, {w.ok, "Ok"}};
        // The buttons stack 32 pixels apart from y = 32: Delete at 32, Fix at 64 and Ok at 96.
        int top = 32;
        for (const auto& [button, caption] : buttons) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->geometry(), QRect(216, top, 57, 25));
            QVERIFY(!button->isDefault());
            top += 32;
        }
        // The focus opens in the list; the tab order then runs down the buttons.
        QCOMPARE(QApplication::focusWidget(), w.Sitelist);
        // Each Tab press starts from whichever widget holds the focus now. The last expected stop
        // is Sitelist again, which shows that the chain wraps around.
        for (QWidget* next : {static_cast<QWidget*>(w.Delete), static_cast<QWidget*>(w.Fix),
                              static_cast<QWidget*>(w.ok), static_cast<QWidget*>(w.Sitelist)}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Neither Escape nor Return in the list may close the window or show a message, because no
        // button is the default or cancel button.
        QTest::keyClick(w.Sitelist, Qt::Key_Escape);
        QTest::keyClick(w.Sitelist, Qt::Key_Return);
        QVERIFY(w.isVisible());
        QVERIFY(f.box.shown.empty());
    }

    // No button is the default: Enter in the list presses none (layout test),
    // Enter on a button with the focus presses that button.
    void enterPressesTheFocusedButton()
    {
        Fixture f;
        f.form.Delete->setFocus();
        // No row is current yet, so Enter on Delete only shows the message.
        QTest::keyClick(f.form.Delete, Qt::Key_Return);
        QCOMPARE(f.box.shown.size(), std::size_t{1});
        QCOMPARE(f.box.shown[0].text, std::string("Must select and entry to delete!"));
        // Row 1 is alpha.test. Key_Enter, the keypad key, deletes it just as Return would.
        f.click(1);
        f.form.Delete->setFocus();
        QTest::keyClick(f.form.Delete, Qt::Key_Enter);
        QCOMPARE(f.rows(), QStringList({"", "Beta.test", QString::fromLocal8Bit("caf\xe9.test"), "zeta.test"}));
        f.form.Fix->setFocus();
        // Fix with the focus takes Return but adds no message and removes no row.
        QTest::keyClick(f.form.Fix, Qt::Key_Return);
        QCOMPARE(f.rows().size(), 4);
        QCOMPARE(f.box.shown.size(), std::size_t{1});
        f.form.ok->setFocus();
        QTest::keyClick(f.form.ok, Qt::Key_Return);
        QVERIFY(!f.form.isVisible());
    }

    void listsTheNamesSortedWithTheirBytes()
    {
        Fixture f;
        // kEntries has six lines but only five rows. The line with two blanks lists an empty name,
        // and the tab-separated line is not listed.
        QCOMPARE(f.rows().size(), 5);
        // alpha.test sorts before Beta.test even though the byte 'B' (0x42) is below 'a' (0x61),
        // so the order is not plain byte order.
        QCOMPARE(f.rows().mid(0, 3), QStringList({"", "alpha.test", "Beta.test"}));
        QCOMPARE(f.rows().at(4), QString("zeta.test"));
        // Qt::UserRole carries the name's raw bytes, whatever the display text turns into.
        QCOMPARE(f.form.siteNames()->index(3).data(Qt::UserRole).toByteArray(), QByteArray("caf\xe9.test"));
    }

    void deleteTakesTheChosenNamesLineOut()
    {
        Fixture f;
        f.click(1);
        f.pressDelete();
        QVERIFY(f.box.shown.empty());
        QCOMPARE(f.rows(), QStringList({"", "Beta.test", QString::fromLocal8Bit("caf\xe9.test"), "zeta.test"}));
        // Only alpha's line is gone. Every other line keeps its place, including the tab line that
        // the list never showed.
        QCOMPARE(f.hosts(), kFixedHead +
                                "10.0.0.9 zeta.test\r\n10.0.0.2  blank.test\r\n10.0.0.3 Beta.test\r\n"
                                "10.0.0.4\ttab.test\r\n10.0.0.5 caf\xe9.test\r\n");
    }

    // A name that is no valid text here still finds its line by its bytes.
    void aNameOutsideTheLocaleMatchesByItsBytes()
    {
        Fixture f;
        // Row 3 holds the name with the byte \xe9.
        f.click(3);
        f.pressDelete();
        QVERIFY(f.box.shown.empty());
        QCOMPARE(f.hosts(), kFixedHead +
                                "10.0.0.9 zeta.test\r\n10.0.0.1 alpha.test\r\n10.0.0.2  blank.test\r\n"
                                "10.0.0.3 Beta.test\r\n10.0.0.4\ttab.test\r\n");
    }

    // The list shows no more of a name than a host name can hold; the row
    // keeps all the name's bytes, which Delete matches.
    void aNameLongerThanAnyHostNameIsShownCutShort()
    {
        std::string accented;
        for (int i = 0; i < 200; ++i)
            accented += "\xc3\xa9"; // the cut after byte 253 splits the 127th character
        const QString cut = QString(1, QChar(0x2026));
        // A name of 253 bytes is shown whole. At 254 bytes or more, only 253 are shown, followed
        // by one trailing mark character. NUL bytes are shown as QChar(0) and do not end the text.
        // For the accented name, 253 bytes give 126 whole two-byte characters (252 bytes), and the
        // split character's lone byte is dropped.
        const std::pair<std::string, QString> cases[] = {
            {std::string(253, 'a'), QString(253, 'a')},
            {std::string(254, 'a'), QString(253, 'a') + cut},
            {std::string(10'000'000, 'a'), QString(253, 'a') + cut},
            {std::string(10'000'000, '\0'), QString(253, QChar(0)) + cut},
            {accented, QString(126, QChar(0xe9)) + cut},
        };
        for (const auto& [name, shown] : cases) {
            // The model is used alone, without a window, fed directly through setNames.
            SiteListModel model;
            model.setNames(HostLines{name});
            QCOMPARE(model.index(0).data().toString(), shown);
            QCOMPARE(model.index(0).data(Qt::UserRole).toByteArray(),
                     QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        }
    }

    // A line whose name is megabytes long, of letters or of NUL bytes: the
    // window opens with its list painted at once, and Delete takes out
    // exactly that line. Measuring and painting the whole name took 15 s and
    // more.
    void aHugeNameOpensQuicklyAndDeletesOnlyItsLine()
    {
        for (const char fill : {'a', '\0'}) {
            const std::string others = "10.0.0.1 alpha.test\r\n10.0.0.2 zeta.test\r\n";
            const std::string file = kFixedHead + "10.0.0.3 " + std::string(10'000'000, fill) + "\r\n" + others;
            QElapsedTimer clock;
            clock.start();
            Fixture f(file);
            f.form.grab(); // paints the whole window, whatever the window system asked for yet
            // The time covers writing the file, loading, showing, waiting for activation and the
            // full paint.
            const qint64 openingMs = clock.elapsed();
            QVERIFY2(openingMs < 4000, qPrintable(QString("opening took %1 ms").arg(openingMs)));

            const QString shown = QString(253, QChar(fill)) + QChar(0x2026);
            // The cut name sorts first: "aaa…" meets "alpha" at the second byte, where 'a' < 'l',
            // and NUL is below every letter.
            QCOMPARE(f.rows(), QStringList({shown, "alpha.test", "zeta.test"}));
            f.click(0);
            f.pressDelete();
            QVERIFY(f.box.shown.empty());
            QCOMPARE(f.rows(), QStringList({"alpha.test", "zeta.test"}));
            // Only the ten-megabyte line was matched by its bytes and removed; the two short lines
            // remain.
            QCOMPARE(f.hosts(), kFixedHead + others);
        }
    }

    void withSeveralSelectedOnlyTheCurrentRowGoes()
    {
        Fixture f;
        // Clicking row 4 chooses zeta.test. The Ctrl-click then adds alpha.test and makes it the
        // current row, which Delete acts on.
        f.click(4);
        f.click(1, Qt::ControlModifier);
        f.pressDelete();
        QCOMPARE(f.rows().size(), 4);
        QVERIFY(f.hosts().find("alpha.test") == std::string::npos);
        QVERIFY(f.hosts().find("zeta.test") != std::string::npos);
        // The other selected row stays selected; no row is current after a Delete.
        const QModelIndexList selected = f.form.Sitelist->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].data().toString(), QString("zeta.test"));
        QVERIFY(!f.form.Sitelist->currentIndex().isValid());
    }

    // No chosen name: the list just holding the focus, a Delete just done, or
    // an empty row. Nothing is written.
    void withoutAChosenNameDeleteOnlySays()
    {
        const std::string message = "Must select and entry to delete!";
        {
            // The list holds the focus, but no row has been made current.
            Fixture f(kFixedHead + "10.0.0.1 alpha.test\r\n");
            QCOMPARE(QApplication::focusWidget(), f.form.Sitelist);
            f.pressDelete();
            QCOMPARE(f.box.shown.size(), std::size_t{1});
            QCOMPARE(f.box.shown[0].text, message);
            QCOMPARE(f.hosts(), kFixedHead + "10.0.0.1 alpha.test\r\n");
        }
        Fixture f;
        const std::string before = f.hosts();
        // Four presses: one before any choice, one after choosing zeta.test, which deletes it, one
        // right after that Delete, and one on the empty-name row. Only the second press writes, so
        // three messages appear.
        f.pressDelete();
        f.click(4);
        f.pressDelete();
        const std::string afterOne = f.hosts();
        f.pressDelete();
        f.click(0); // the empty row of "10.0.0.2  blank.test"
        f.pressDelete();
        QCOMPARE(f.box.shown.size(), std::size_t{3});
        for (const auto& shown : f.box.shown) {
            QCOMPARE(shown.text, message);
            QCOMPARE(shown.icon, MessageIcon::None);
        }
        QVERIFY(afterOne != before);
        // None of the presses that showed the message changed the file.
        QCOMPARE(f.hosts(), afterOne);
        QCOMPARE(f.rows().size(), 4);
    }

    void aFailedRewriteSaysSoAndChangesNothing()
    {
        Fixture f;
        const std::string before = f.hosts();
        const std::string hostsPath = f.settings.hostsPath();
        const std::string missing = f.settings.hostsDir().str() + "/gone";
        // Pointing the hosts directory setting at a folder that does not exist makes Delete's
        // rewrite fail. The file at the old path must stay byte for byte.
        f.settings.set("hosts/directory", missing);
        const QStringList rows = f.rows();
        f.click(1);
        f.pressDelete();
        QCOMPARE(f.box.shown.size(), std::size_t{1});
        QCOMPARE(f.box.shown[0].text, "The folder " + missing + " that holds the hosts file " + missing
                                          + "/hosts could not be opened: No such file or directory. Korvalind"
                                            " left the file as it is.");
        QCOMPARE(f.rows(), rows);
        QCOMPARE(test::readBytes(hostsPath), before);
        // Row 1 stays current after the failure, so the same Delete can be tried again.
        QCOMPARE(f.form.Sitelist->currentIndex().row(), 1);
    }

    // Fix changes neither the file nor the list, keeps the window open and shows no message.
    void fixDoesNothing()
    {
        Fixture f;
        const std::string before = f.hosts();
        f.click(1);
        QTest::mouseClick(f.form.Fix, Qt::LeftButton);
        QCOMPARE(f.hosts(), before);
        QCOMPARE(f.rows().size(), 5);
        QVERIFY(f.form.isVisible());
        QVERIFY(f.box.shown.empty());
    }

    // Main's button centres the window and shows it modally; Ok and the close
    // box end it, and every opening reads the file as it then is.
    void mainsButtonOpensItModallyAndAfresh()
    {
        test::TestSettings settings;
        test::writeBytes(settings.hostsPath(), kFixedHead + "10.0.0.1 alpha.test\r\n10.0.0.2 beta.test\r\n");
        test::ScriptedLookup lookup;
        test::RecordingMessageBox box;
        MainForm main(lookup, box);
        // Wires Main's View button to open this window through the recording box, so any message
        // is recorded rather than shown.
        connectMaintenanceButtons(main, box);
        main.Form_Load();

        struct Seen {
            QStringList rows;
            bool centred = false;
            bool modal = false;
            bool closedAfter = false;
        };
        // The zero-delay timer is queued before View is clicked. The click opens the window
        // modally, so the timer fires inside the modal loop, where the active modal widget is the
        // form. The end callback then closes the form, which lets mouseClick return.
        auto openAndEnd = [&](const std::function<void(ViewSitesForm&)>& end) -> Seen {
            Seen seen;
            QTimer::singleShot(0, [&] {
                auto* form = qobject_cast<ViewSitesForm*>(QApplication::activeModalWidget());
                QVERIFY(form);
                for (int row = 0; row < form->siteNames()->rowCount(); ++row)
                    seen.rows << form->siteNames()->index(row).data().toString();
                const QRect screen = QGuiApplication::primaryScreen()->geometry();
                // Centred means within 3 pixels of the primary screen's centre on both axes.
                seen.centred = qAbs(form->geometry().center().x() - screen.center().x()) <= 3
                            && qAbs(form->geometry().center().y() - screen.center().y()) <= 3;
                // The form must be modal while Main stays visible behind it.
                seen.modal = form->isModal() && main.isVisible();
                end(*form);
            });
            QTest::mouseClick(main.View, Qt::LeftButton); // returns when the window has closed
            seen.closedAfter = !QApplication::activeModalWidget();
            return seen;
        };

        // The first opening deletes row 0 (alpha.test) and then ends through Ok.
        const Seen first = openAndEnd([](ViewSitesForm& form) {
            form.Sitelist->setCurrentIndex(form.siteNames()->index(0));
            QTest::mouseClick(form.Delete, Qt::LeftButton);
            QTest::mouseClick(form.ok, Qt::LeftButton);
        });
        QCOMPARE(first.rows, QStringList({"alpha.test", "beta.test"}));
        QVERIFY(first.centred);
        QVERIFY(first.modal);
        QVERIFY(first.closedAfter);

        // The second opening lists only beta.test, so it read the file as Delete left it. This
        // time it ends through close(), as the close box would.
        const Seen second = openAndEnd([](ViewSitesForm& form) { form.close(); });
        QCOMPARE(second.rows, QStringList({"beta.test"}));
        QVERIFY(second.closedAfter);
        QCOMPARE(test::readBytes(settings.hostsPath()), kFixedHead + "10.0.0.2 beta.test\r\n");
    }
};

// QTEST_MAIN creates the application and runs each slot. The included moc file provides the
// meta-object code that Q_OBJECT needs for a class defined in this .cpp.
QTEST_MAIN(ViewSitesFormTest)
#include "view_sites_form_test.moc"
