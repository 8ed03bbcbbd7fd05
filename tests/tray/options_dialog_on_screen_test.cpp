// The options dialog on a real X display with a window manager, as a user
// would see it: centred whole, frame included, over the main window. No
// control of the program opens it, so the test opens it through ShowOptions
// in its own process and saves a picture of the screen.
#include "tray/options_dialog.h"

#include "desktop_session.h"
#include "platform/ui/app_look.h"
#include "recording_registry.h"
#include "started_main_window.h"
#include "tray/show_options.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

using namespace korv;
using namespace std::chrono_literals;

namespace {

bool desktopToolsInstalled()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import"})
        if (test::findProgram(tool).empty())
            return false;
    return true;
}

// Waits for the condition while the program's own events go on.
bool waitWithEvents(const std::function<bool()>& condition)
{
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    }, 10s);
}

} // namespace

class OptionsDialogOnScreenTest : public QObject {
    Q_OBJECT
public:
    explicit OptionsDialogOnScreenTest(test::DesktopSession* desktop) : desktop_(desktop) {}

private slots:
    void opensCentredInItsFrame()
    {
        if (!desktop_)
            QSKIP("Xvfb, openbox, xdotool, xwininfo, xprop or ImageMagick is missing");
        test::StartedMainWindow started;
        test::RecordingRegistry registry;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<OptionsD*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            lookAt(*dialog);
            dialog->reject();
        });
        ShowOptions(started.main, registry);
        QVERIFY(seen);
        QVERIFY(registry.calls.empty());
    }

private:
    // The dialog in its frame, in the middle of the work area, and a picture of it.
    void lookAt(OptionsD& dialog)
    {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const std::string id = desktop_->waitForWindow("^Korvalind Options$", 10s); // shown already
        QVERIFY(!id.empty());
        test::Geometry frame;
        QVERIFY(waitWithEvents([&] { return (frame = desktop_->frameOf(id)).height > dialog.height(); }));
        const test::Geometry area = desktop_->workArea();
        QVERIFY(qAbs(frame.x + frame.width / 2.0 - (area.x + area.width / 2.0)) <= 1);
        QVERIFY(qAbs(frame.y + frame.height / 2.0 - (area.y + area.height / 2.0)) <= 1);
        QVERIFY(desktop_->screenshot(KORV_SCREENSHOT_DIR, "options-dialog-openbox.png"));
    }

    test::DesktopSession* desktop_;
};

int main(int argc, char* argv[])
{
    // The program's X display and window manager, before Qt connects.
    std::optional<test::DesktopSession> desktop;
    if (desktopToolsInstalled()) {
        desktop.emplace();
        desktop->startWindowManager();
        qputenv("DISPLAY", desktop->display().name().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    applyApplicationLook(app);
    OptionsDialogOnScreenTest test(desktop ? &*desktop : nullptr);
    return QTest::qExec(&test, argc, argv);
}

#include "options_dialog_on_screen_test.moc"
