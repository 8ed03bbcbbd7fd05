#pragma once
// The tray form: while the program is in the notification area, a hidden
// window whose picture box `pichook` gets the icon's mouse messages. A double
// click on the icon, or Restore in its menu, shows the main window again;
// Exit ends the program.
#include "platform/win32/notify_icon.h"
#include "tray/tray_callback.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace korv {

class MainForm;
class PictureBox;

// The tray form's windows: made when the form loads, gone when it unloads.
class TrayIconWindow : public QWidget {
    Q_OBJECT
public:
    TrayIconWindow();

    PictureBox* pichook;
    QLabel* Label1;
    QMenu* m;
    QAction* Restore;
    QAction* Exit;
};

// The form object, which lives as long as the program: the icon record and
// the busy flag outlast the windows, so the form can unload from inside its
// own handlers.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The shell shows the icon; endProgram ends the program (Exit in the
    // icon's menu).
    TrayIcon(MainForm& main, NotifyIconShell& shell, std::function<void()> endProgram, QObject* parent = nullptr);

    // Click of Main's Tray button: to the tray, or, where the desktop has no
    // notification area to show the icon in, nowhere (Main stays shown).
    void Tray_Click();

    // The form's windows while it is loaded, nullptr when it is not.
    TrayIconWindow* window() const { return window_.get(); }
    bool busy() const { return callback_.busy(); }

private:
    void Load();
    void Form_Load();
    void Unload();
    void deleteRetiredWindows();
    void pichook_MouseMove(short Button, short Shift, float X, float Y);
    void Restore_Click();
    void Exit_Click();
    void showMainAndUnload();
    void popUpMenu();

    MainForm& main_;
    NotifyIconShell& shell_;
    std::function<void()> endProgram_;
    NOTIFYICONDATAA record_{};
    bool iconShown_ = false;
    TrayCallback callback_;
    std::unique_ptr<TrayIconWindow> window_;
    // Unloaded while one of its own handlers ran; deleted once that is over.
    std::vector<QPointer<TrayIconWindow>> retired_;
};

} // namespace korv
