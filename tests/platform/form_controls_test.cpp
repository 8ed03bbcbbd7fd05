// Command buttons and Enter: the focused button takes it; elsewhere it goes
// to the window's default button, if the window has one. Escape closes none.
#include "platform/ui/form_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace korv;

class FormControlsTest : public QObject {
    Q_OBJECT

    // A window with a text box and three command buttons, the second of
    // them the default button when asked for.
    struct Window {
        NoEscapeDialog dialog;
        QLineEdit* box = new QLineEdit(&dialog);
        QPushButton* buttons[3] = {commandButton(&dialog, "first", "First", 0, 600, 900, 375),
                                   commandButton(&dialog, "second", "Second", 1000, 600, 900, 375),
                                   commandButton(&dialog, "third", "Third", 2000, 600, 900, 375)};
        explicit Window(bool withDefault)
        {
            buttons[1]->setDefault(withDefault);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
        }
    };

private slots:
    void enterPressesTheFocusedButtonElseTheDefault_data()
    {
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<int>("focused"); // a button, or -1 for the text box
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("pressed"); // -1 for none
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            const QByteArray k = key == Qt::Key_Return ? " Return" : " Enter";
            QTest::newRow("no default, on a button" + k) << false << 2 << key << 2;
            QTest::newRow("no default, in the text box" + k) << false << -1 << key << -1;
            QTest::newRow("default, on another button" + k) << true << 0 << key << 0;
            QTest::newRow("default, on the default" + k) << true << 1 << key << 1;
            QTest::newRow("default, in the text box" + k) << true << -1 << key << 1;
        }
        QTest::newRow("no default, Space on a button") << false << 0 << int(Qt::Key_Space) << 0;
        QTest::newRow("no default, Escape on a button") << false << 0 << int(Qt::Key_Escape) << -1;
        QTest::newRow("default, Escape in the text box") << true << -1 << int(Qt::Key_Escape) << -1;
    }
    void enterPressesTheFocusedButtonElseTheDefault()
    {
        QFETCH(bool, withDefault);
        QFETCH(int, focused);
        QFETCH(int, key);
        QFETCH(int, pressed);
        Window w(withDefault);
        // Every button has had the focus before: that makes none of them the default.
        for (QPushButton* b : w.buttons)
            b->setFocus();
        QWidget* focus = focused < 0 ? static_cast<QWidget*>(w.box) : w.buttons[focused];
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QPushButton* b : w.buttons)
            spies.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));

        QTest::keyClick(focus, Qt::Key(key));

        for (int i = 0; i < 3; ++i)
            QCOMPARE(spies[i]->count(), i == pressed ? 1 : 0);
        QVERIFY(w.dialog.isVisible());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w.buttons[i]->isDefault(), withDefault && i == 1);
    }
};

QTEST_MAIN(FormControlsTest)
#include "form_controls_test.moc"
