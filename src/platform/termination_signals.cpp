#include "platform/termination_signals.h"

#include "platform/ui/qt_message_box.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace korv {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot make the signal pipe");
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        closeWindowsAndQuit();
    });
    setHandler(onTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    setHandler(SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::closeWindowsAndQuit()
{
    // A window's close may open a message box whose loop lets further signals
    // in; the pass that runs answers them too.
    if (closing_)
        return;
    closing_ = true;
    // No one may be there to answer a message a close raises (Verify All's
    // write failing again), and its box would hold this pass up, deaf to
    // later signals: messages go to standard error while the program ends.
    QtMessageBox::setProgramEnding(true);

    // Modal windows first: they stand over the others. A window that a close
    // shows again (Main, when Verify All goes) was not shown at the signal:
    // the quit ends it with the program.
    QList<QPointer<QWidget>> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.append(window);
    }
    std::stable_partition(shown.begin(), shown.end(),
                          [](const QPointer<QWidget>& w) { return w->isModal(); });

    bool allClosed = true;
    for (const QPointer<QWidget>& window : shown) {
        if (window && window->isVisible() && !window->close())
            allClosed = false;
    }
    closing_ = false;
    if (allClosed)
        QCoreApplication::quit();
    else
        QtMessageBox::setProgramEnding(false); // a window stayed: the program goes on
}

} // namespace korv
