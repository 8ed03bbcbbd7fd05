#include "platform/win32/system_tray_shell.h"

#include "platform/ui/ansi_text.h"
#include "platform/win32/window_handles.h"
#include "platform/win32/window_messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <optional>

namespace korv {

namespace {

std::optional<TrayActivation> activationOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayActivation::Click;
    case QSystemTrayIcon::DoubleClick:
        return TrayActivation::DoubleClick;
    case QSystemTrayIcon::Context:
        return TrayActivation::RightClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayActivation::MiddleClick;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<ButtonEvent> buttonEventOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
        return ButtonEvent::Press;
    case QEvent::MouseButtonRelease:
        return ButtonEvent::Release;
    case QEvent::MouseButtonDblClick:
        return ButtonEvent::DoubleClick;
    default:
        return std::nullopt;
    }
}

std::optional<MouseButton> buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// Shows the icon, and gives the window Qt draws it in and gets the mouse in
// on an X11 notification area: a top-level widget Qt makes as it shows the
// icon. nullptr where the desktop takes the icon over D-Bus and there is none.
QWidget* showAndFindWindow(QSystemTrayIcon& tray)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    tray.show();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!before.contains(window) && window->objectName() == "QSystemTrayIconSys")
            return window;
    return nullptr;
}

} // namespace

struct SystemTrayShell::Icon {
    QSystemTrayIcon tray;
    QPointer<QWidget> window; // where the buttons are seen one by one, if anywhere
    std::uint32_t callbackMessage = 0;
    bool reports = false; // NIF_MESSAGE was given
};

SystemTrayShell::SystemTrayShell(QObject* parent) : QObject(parent) {}

SystemTrayShell::~SystemTrayShell() = default;

std::int32_t SystemTrayShell::Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATAA* lpData)
{
    if (!lpData || lpData->cbSize != sizeof(NOTIFYICONDATAA))
        return 0;
    const Key key{lpData->hWnd, lpData->uID};
    const auto found = icons_.find(key);
    switch (dwMessage) {
    case NIM_ADD: {
        if (found != icons_.end() || !QSystemTrayIcon::isSystemTrayAvailable())
            return 0;
        auto icon = std::make_unique<Icon>();
        Icon& added = *icon;
        if (lpData->uFlags & NIF_ICON)
            added.tray.setIcon(iconFromHandle(lpData->hIcon));
        if (lpData->uFlags & NIF_TIP)
            added.tray.setToolTip(fromAnsi(tipOf(*lpData)));
        if (lpData->uFlags & NIF_MESSAGE) {
            added.callbackMessage = lpData->uCallbackMessage;
            added.reports = true;
        }
        added.window = showAndFindWindow(added.tray);
        if (added.window)
            added.window->installEventFilter(this);
        // Where the desktop tells only whole clicks, a click's messages go together.
        connect(&added.tray, &QSystemTrayIcon::activated, this, [&added, key](QSystemTrayIcon::ActivationReason reason) {
            const auto activation = activationOf(reason);
            if (added.window || !added.reports || !activation)
                return;
            for (const std::uint32_t mouseMessage : mouseMessagesFor(*activation))
                postWindowMessage(key.first, added.callbackMessage, key.second, mouseMessage);
        });
        icons_.emplace(key, std::move(icon));
        return 1;
    }
    case NIM_DELETE:
        if (found == icons_.end())
            return 0;
        icons_.erase(found);
        return 1;
    default:
        return 0;
    }
}

bool SystemTrayShell::eventFilter(QObject* watched, QEvent* event)
{
    const auto buttonEvent = buttonEventOf(event->type());
    const auto button = buttonEvent ? buttonOf(static_cast<QMouseEvent*>(event)->button()) : std::nullopt;
    if (!button)
        return false;
    for (const auto& [key, icon] : icons_)
        if (icon->window == watched && icon->reports)
            postWindowMessage(key.first, icon->callbackMessage, key.second, mouseMessageFor(*button, *buttonEvent));
    return false; // Qt's icon sees the event too; it has no menu of its own to open
}

} // namespace korv
