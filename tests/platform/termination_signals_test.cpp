// The termination signals end the program through the windows' own close
// handling; a window that will not close keeps the program running. A message
// raised while they close goes to standard error: no box waits for a click.
#include "platform/termination_signals.h"
#include "platform/ui/qt_message_box.h"

#include "file_bytes.h"
#include "temp_dir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

using namespace korv;
using namespace korv::test;

namespace {

class CountingWindow : public QWidget {
public:
    int closes = 0;
    int refusals = 0;   // closes to refuse before accepting
    std::string report; // shown in a message box at the first close, when set
protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (++closes == 1 && !report.empty())
            QtMessageBox(this).show(report);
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

// Standard error goes to a file while the object lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() : saved_(::dup(STDERR_FILENO))
    {
        const int file = ::open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QString text() const
    {
        std::fflush(stderr);
        return QString::fromStdString(readBytes(path()));
    }

private:
    std::string path() const { return (dir_.path() / "stderr").string(); }

    TempDir dir_;
    int saved_;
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

    // Verify All's failed write has its message open when the signal comes;
    // closing the window fails to write again.
    void aMessageRaisedWhileClosingGoesToStandardErrorAndTheProgramEnds_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << "The hosts file /t/hosts could not be written: File too large"
                                  << "Korvalind: The hosts file /t/hosts could not be written: File too large\n";
        QTest::newRow("lines joined")
            << "The hosts file /t/hosts could not be written: Permission denied\n"
               "Changing it needs root's rights: start Korvalind with sudo -E."
            << "Korvalind: The hosts file /t/hosts could not be written: Permission denied; "
               "Changing it needs root's rights: start Korvalind with sudo -E.\n";
    }
    void aMessageRaisedWhileClosingGoesToStandardErrorAndTheProgramEnds()
    {
        QFETCH(QString, report);
        QFETCH(QString, line);
        TerminationSignals handler;
        CountingWindow window;
        window.report = report.toStdString();
        window.show();
        StandardErrorCapture errors;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { std::raise(SIGTERM); }); // runs while the box below is open
            QtMessageBox(&window).show("The hosts file /t/hosts could not be written: File too large");
        });
        QVERIFY(runUntilQuit(5000));
        QCOMPARE(window.closes, 1);
        QVERIFY(!window.isVisible());
        QVERIFY2(errors.text().contains(line), qPrintable(errors.text()));
    }

    // Once the program goes on, its messages are boxes again.
    void aWindowThatRefusesAfterAMessageKeepsTheProgramRunningWithItsBoxes()
    {
        TerminationSignals handler;
        QuitWatcher watcher;
        CountingWindow stubborn;
        stubborn.refusals = 1;
        stubborn.report = "Korvalind stays open: the hosts file could not be written.";
        stubborn.show();
        StandardErrorCapture errors;
        int quitsAfterRefusal = -1;
        QString laterBox;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([&] { return stubborn.closes == 1; }, 5000))
                return;
            quitsAfterRefusal = watcher.quits;
            QTimer::singleShot(0, [&] { // runs while the box below is open, if it shows
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    laterBox = box->text();
                    box->close();
                }
            });
            QtMessageBox(&stubborn).show("Shown as a box.");
            QCoreApplication::quit();
        });
        QVERIFY(runUntilQuit(5000));
        QCOMPARE(quitsAfterRefusal, 0);
        QVERIFY(errors.text().contains("Korvalind: Korvalind stays open: the hosts file could not be written.\n"));
        QCOMPARE(laterBox, QString("Shown as a box."));
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
