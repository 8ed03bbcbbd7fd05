// Times the program's own windows on a copy of a large hosts file, offscreen,
// through their real handlers, and prints the result as "key value" lines:
//   window_timings go FILE          Enter in Main's name box, to the file written
//   window_timings view FILE        the click of View Sites, to its list painted,
//                                   and the peak memory's growth with it open
//   window_timings verify FILE      the first Verify All checks (the timer's handler);
//                                   fewer on a file of fewer entries
//   window_timings verify-late FILE checks late in a run, Verified nearly whole
// Settings and the hosts file live in temporary folders of their own.
#include "hosttable/main_form.h"
#include "maintenance/maintenance_buttons.h"
#include "maintenance/verify_all_form.h"
#include "platform/ui/app_look.h"
#include "platform/settings.h"

#include "fixed_answer_lookup.h"
#include "generated_hosts.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"
#include "test_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace korv;

namespace {

constexpr int kChecks = 5;

double millisecondsOf(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The process's peak resident memory so far, in KiB.
long peakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

// Stops the clock at the first paint of View Sites' list, notes the peak
// memory then, and closes the window, which ends its modal loop.
class FirstListPaint : public QObject {
public:
    explicit FirstListPaint(const QElapsedTimer& clock) : clock_(clock) {}
    double milliseconds = -1;
    long peakKiB = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (milliseconds < 0 && event->type() == QEvent::Paint && widget && widget->parentWidget()
            && widget->parentWidget()->objectName() == "Sitelist") {
            milliseconds = millisecondsOf(clock_);
            peakKiB = peakMemoryKiB();
            QTimer::singleShot(0, widget->window(), &QWidget::close);
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

bool timeGo(MainForm& main, const std::string& path)
{
    QTest::keyClicks(main.Site, bench::kNewName);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(main.Site, Qt::Key_Return);
    const double ms = millisecondsOf(clock);
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::string added = std::string(bench::kLookupAddress) + " " + bench::kNewName + "\r\n";
    file.seekg(-static_cast<std::streamoff>(added.size()), std::ios::end);
    std::string tail(added.size(), '\0');
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (tail != added) {
        std::fprintf(stderr, "Go did not write the new line\n");
        return false;
    }
    std::printf("go_ms %.1f\n", ms);
    return true;
}

bool timeViewSites(MainForm& main)
{
    QElapsedTimer clock;
    FirstListPaint painted(clock);
    qApp->installEventFilter(&painted);
    QTimer::singleShot(60000, qApp, [] {
        std::fprintf(stderr, "View Sites never painted its list\n");
        std::exit(1);
    });
    const long before = peakMemoryKiB();
    clock.start();
    QTest::mouseClick(main.View, Qt::LeftButton);
    qApp->removeEventFilter(&painted);
    if (painted.milliseconds < 0)
        return false;
    std::printf("view_ms %.1f\nview_peak_growth_kib %ld\n", painted.milliseconds, painted.peakKiB - before);
    return true;
}

// Times up to kChecks ticks. A file with fewer entries ends the run sooner:
// the window then closes (and deletes) itself after its closing message,
// which is the run's own and no fault, and fewer timings are taken.
bool timeVerifyChecks(MainForm& main, test::RecordingMessageBox& box, const char* key)
{
    QTest::mouseClick(main.Verify, Qt::LeftButton);
    QPointer<VerifyAllForm> form;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "VerifyAll")
            form = qobject_cast<VerifyAllForm*>(window);
    if (!form || !form->isVisible())
        return false; // the run never started: its message says why
    form->Timer->stop(); // only the ticks below run
    if (!QTest::qWaitForWindowExposed(form))
        return false;
    std::vector<double> ms;
    while (form && form->isVisible() && ms.size() < kChecks) {
        form->Timer->stop();
        QElapsedTimer clock;
        clock.start();
        form->tick();
        ms.push_back(millisecondsOf(clock));
        QCoreApplication::processEvents();
    }
    if (form && form->isVisible()) {
        form->Timer->stop();
        delete form.data(); // closing it would write the file once more
    } else {
        std::fprintf(stderr, "the run ended after %zu of %d checks\n", ms.size(), kChecks);
        if (!box.shown.empty() && box.shown.back().text == "Verify Complete!")
            box.shown.pop_back();
    }
    if (ms.empty())
        return false;
    std::sort(ms.begin(), ms.end());
    std::printf("%s %.1f\n", key, ms[ms.size() / 2]);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "go" && mode != "view" && mode != "verify" && mode != "verify-late") {
        std::fprintf(stderr, "usage: window_timings go|view|verify|verify-late FILE\n");
        return 2;
    }
    // First and last: every window below reads its hosts file's place from here.
    test::TestSettings settings;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvalind");
    QApplication::setQuitOnLastWindowClosed(false);
    applyApplicationLook(app);
    if (settings::hostsDirectory() != settings.hostsDir().str()) {
        std::fprintf(stderr, "the settings do not point at the temporary hosts folder\n");
        return 1;
    }

    const std::string path = settings.hostsPath();
    if (mode == "verify-late") {
        HostLines lines;
        readHostsFile(argv[2], lines);
        rewriteHostsFile(path, bench::commentedOutButLast(std::move(lines), 1000));
    } else {
        std::filesystem::copy_file(argv[2], path);
    }

    test::ScriptedLookup lookup;
    lookup.answers[bench::kNewName] = bench::kLookupAddress;
    test::RecordingMessageBox box;
    MainForm main(lookup, box);
    connectMaintenanceButtons(main, box, [] { return std::make_unique<bench::FixedAnswerLookup>(); });
    main.Form_Load();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;

    bool ok;
    if (mode == "go")
        ok = timeGo(main, path);
    else if (mode == "view")
        ok = timeViewSites(main);
    else
        ok = timeVerifyChecks(main, box, mode == "verify" ? "first_check_ms" : "late_check_ms");
    for (const auto& message : box.shown)
        std::fprintf(stderr, "message: %s\n", message.text.c_str());
    return ok && box.shown.empty() ? 0 : 1;
}
