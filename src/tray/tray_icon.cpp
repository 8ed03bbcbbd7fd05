#include "tray/tray_icon.h"

#include "hosttable/main_form.h"
#include "platform/win32/task_list.h"
#include "platform/ui/twips.h"
#include "platform/win32/window_handles.h"
#include "tray/picture_box.h"
#include "tray/tray_icon_record.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace korv {

TrayIconWindow::TrayIconWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("TrayIcon");
    fixClientSizeInTwips(this, 2880, 735);

    pichook = new PictureBox(this);
    pichook->setObjectName("pichook");
    placeInTwips(pichook, 2205, 135, 555, 465);

    Label1 = new QLabel("Tray Icon.  If you see this, please let us know!!!", this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    placeInTwips(Label1, 180, 135, 1950, 465);

    m = new QMenu("menu", this);
    m->setObjectName("m");
    Restore = m->addAction("&Restore");
    Restore->setObjectName("Restore");
    Exit = m->addAction("E&xit");
    Exit->setObjectName("Exit");
}

TrayIcon::TrayIcon(MainForm& main, NotifyIconShell& shell, std::function<void()> endProgram, QObject* parent)
    : QObject(parent)
    , main_(main)
    , shell_(shell)
    , endProgram_(std::move(endProgram))
    , callback_({[this] { showMainAndUnload(); }, [this] { popUpMenu(); }})
{
}

void TrayIcon::Tray_Click()
{
    Load();
    window_->hide();
    main_.Site->setFocus();
    if (iconShown_)
        main_.hide();
    else
        Unload(); // no icon to come back by: Main stays where the user can reach it
}

void TrayIcon::Load()
{
    if (window_)
        return;
    window_ = std::make_unique<TrayIconWindow>();
    connect(window_->pichook, &PictureBox::MouseMove, this, &TrayIcon::pichook_MouseMove);
    connect(window_->Restore, &QAction::triggered, this, &TrayIcon::Restore_Click);
    connect(window_->Exit, &QAction::triggered, this, &TrayIcon::Exit_Click);
    Form_Load();
}

void TrayIcon::Form_Load()
{
    record_ = trayIconRecord(windowHandle(*window_->pichook), iconHandle(window_->windowIcon()));
    iconShown_ = shell_.Shell_NotifyIconA(NIM_ADD, &record_) != 0;
    window_->hide();
    setTaskVisible(false);
}

void TrayIcon::Unload()
{
    if (!window_)
        return;
    // No icon stays behind, and the program is back on the task list.
    shell_.Shell_NotifyIconA(NIM_DELETE, &record_);
    setTaskVisible(true);
    window_->hide();
    for (QObject* source : {static_cast<QObject*>(window_->pichook), static_cast<QObject*>(window_->Restore),
                            static_cast<QObject*>(window_->Exit)})
        source->disconnect(this);
    // The window may be running the handler that unloads it (the picture
    // box's mouse move, with the pop-up menu open): it goes once that is over.
    retired_.emplace_back(window_.release());
    if (!callback_.busy())
        deleteRetiredWindows();
}

void TrayIcon::deleteRetiredWindows()
{
    for (const QPointer<TrayIconWindow>& window : retired_)
        if (window)
            window->deleteLater();
    retired_.clear();
}

void TrayIcon::pichook_MouseMove(short /*Button*/, short /*Shift*/, float X, float /*Y*/)
{
    callback_.MouseMove(X, twipsPerPixelX());
    if (!callback_.busy())
        deleteRetiredWindows();
}

void TrayIcon::showMainAndUnload()
{
    // Main comes back as Tray left it, with the focus in the name box. An
    // activation that reached Main after it was hidden found the name box
    // invisible and moved the focus on, to Exit, where Enter would end the
    // program.
    main_.Site->setFocus();
    main_.show();
    Unload();
}

void TrayIcon::popUpMenu()
{
    window_->m->exec(QCursor::pos());
}

void TrayIcon::Restore_Click()
{
    showMainAndUnload();
}

void TrayIcon::Exit_Click()
{
    main_.hide(); // Main's window closes; the form itself ends with the program
    Unload();
    endProgram_();
}

} // namespace korv
