/*
 * Maps Shell_NotifyIconA calls onto Qt tray icons keyed by window handle and icon id. NIM_ADD
 * creates a shown QSystemTrayIcon with the given icon and tip. When a callback message was given,
 * clicks on it post that message to the owning window. NIM_DELETE destroys the icon; every other
 * message returns 0.
 */
#include "platform/system_tray_shell.h"

#include "platform/ansi_text.h"
#include "platform/window_handles.h"
#include "platform/window_messages.h"

#include <QSystemTrayIcon>

#include <optional>

namespace korv {

namespace {

// An unknown reason gives nothing, so no message is posted for it.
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

} // namespace

struct SystemTrayShell::Icon {
    QSystemTrayIcon tray;
    std::uint32_t callbackMessage = 0;
    bool reports = false; // NIF_MESSAGE was given
};

SystemTrayShell::SystemTrayShell(QObject* parent) : QObject(parent) {}

SystemTrayShell::~SystemTrayShell() = default;

std::int32_t SystemTrayShell::Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATAA* lpData)
{
    // A structure of any other size is refused with 0.
    if (!lpData || lpData->cbSize != sizeof(NOTIFYICONDATAA))
        return 0;
    const Key key{lpData->hWnd, lpData->uID};
    const auto found = icons_.find(key);
    switch (dwMessage) {
    case NIM_ADD: {
        // A second add for the same key fails and leaves the existing icon untouched.
        if (found != icons_.end() || !QSystemTrayIcon::isSystemTrayAvailable())
            return 0;
        auto icon = std::make_unique<Icon>();
        Icon& added = *icon;
        // The lambda keeps a reference to the heap Icon, which stays in place when its unique_ptr
        // moves into icons_. Destroying the Icon destroys the tray, and that removes the
        // connection.
        connect(&added.tray, &QSystemTrayIcon::activated, this, [&added, key](QSystemTrayIcon::ActivationReason reason) {
            const auto activation = activationOf(reason);
            if (!added.reports || !activation)
                return;
            // One activation can map to several mouse messages; each is posted in order with the
            // icon's id.
            for (const std::uint32_t mouseMessage : mouseMessagesFor(*activation))
                postWindowMessage(key.first, added.callbackMessage, key.second, mouseMessage);
        });
        if (lpData->uFlags & NIF_ICON)
            added.tray.setIcon(iconFromHandle(lpData->hIcon));
        if (lpData->uFlags & NIF_TIP)
            added.tray.setToolTip(fromAnsi(tipOf(*lpData)));
        if (lpData->uFlags & NIF_MESSAGE) {
            added.callbackMessage = lpData->uCallbackMessage;
            added.reports = true;
        }
        added.tray.show();
        icons_.emplace(key, std::move(icon));
        return 1;
    }
    case NIM_DELETE:
        if (found == icons_.end())
            return 0;
        // Erasing destroys the Icon and with it the tray icon.
        icons_.erase(found);
        return 1;
    default:
        return 0;
    }
}

} // namespace korv
