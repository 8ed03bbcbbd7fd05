#pragma once
// The notification area of the desktop, reached through Qt's system tray
// icon: an added record shows an icon with the record's icon and tip, and the
// user's clicks on it come back to the record's window as the mouse messages
// the shell would send, each posted as the record's callback message with uID
// as wParam and the mouse message as lParam. On an X11 notification area each
// press, release and double click is posted as it happens (mouseMessageFor);
// where the desktop tells only whole clicks (a notification area reached over
// D-Bus), a click's messages are posted together (mouseMessagesFor).
#include "platform/win32/notify_icon.h"

#include <QObject>

#include <map>
#include <memory>
#include <utility>

namespace korv {

class SystemTrayShell : public QObject, public NotifyIconShell {
    Q_OBJECT
public:
    explicit SystemTrayShell(QObject* parent = nullptr);
    ~SystemTrayShell() override;

    // NIM_ADD and NIM_DELETE. An add fails where the desktop has no
    // notification area, for a record that is not 88 bytes, and for an icon
    // (hWnd, uID) already added; a delete fails for an icon not added.
    std::int32_t Shell_NotifyIconA(std::uint32_t dwMessage, const NOTIFYICONDATAA* lpData) override;

protected:
    // The mouse buttons on an icon's own window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Icon;
    using Key = std::pair<std::uint32_t, std::uint32_t>; // hWnd, uID

    std::map<Key, std::unique_ptr<Icon>> icons_;
};

} // namespace korv
