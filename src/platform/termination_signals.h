#pragma once
// The system ends a program with SIGTERM, and with SIGHUP when the session
// ends; SIGINT comes from a terminal. On each, every shown window is closed
// through its own close handling, as if the user had closed it, so a window
// with work in hand saves it; then the event loop ends. A window that refuses
// to close (it could not save) keeps the program running. While they close
// no message box waits for a click: its text goes to standard error.
#include <QObject>

class QSocketNotifier;

namespace korv {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // One instance, made after the QApplication; the handlers go with it.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void closeWindowsAndQuit();

    QSocketNotifier* notifier_;
    bool closing_ = false;
};

} // namespace korv
