// The termination signals end the program through the windows' own close
// handling; a window that will not close keeps the program running.
#include "platform/termination_signals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>

using namespace korv;

namespace {

class CountingWindow : public QWidget {
public:
    int closes = 0;
    int refusals = 0; // closes to refuse before accepting
protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        if (refusals > 0) {
            --refusals;
            event->ignore();
        }
    }
};

// Counts the requests to end the event loop (QCoreApplication::quit sends one).
class QuitWatcher : public QObject {
public:
    QuitWatcher() { qApp->installEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            ++quits;
        return false;
    }
};

// Runs the event loop until it ends, or for `limit` at most.
bool runUntilQuit(int limitMs)
{
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    limit.start(limitMs);
    QApplication::exec();
    return !timedOut;
}

} // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void eachSignalClosesTheShownWindowsAndQuits_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void eachSignalClosesTheShownWindowsAndQuits()
    {
        QFETCH(int, signal);
        TerminationSignals handler;
        CountingWindow shown;
        CountingWindow hidden;
        shown.show();
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QVERIFY(runUntilQuit(5000));
        QCOMPARE(shown.closes, 1);
        QVERIFY(!shown.isVisible());
        QCOMPARE(hidden.closes, 0);
    }

    void aWindowThatWillNotCloseKeepsTheProgramRunning()
    {
        TerminationSignals handler;
        QuitWatcher watcher;
        CountingWindow stubborn;
        stubborn.refusals = 1;
        CountingWindow willing;
        stubborn.show();
        willing.show();
        int quitsAfterRefusal = -1;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitFor([&] { return stubborn.closes == 1; }, 5000))
                quitsAfterRefusal = watcher.quits;
            std::raise(SIGTERM); // the window gives in this time
        });
        QVERIFY(runUntilQuit(5000));
        QCOMPARE(quitsAfterRefusal, 0);
        QCOMPARE(willing.closes, 1);
        QCOMPARE(stubborn.closes, 2);
        QVERIFY(watcher.quits >= 1);
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
