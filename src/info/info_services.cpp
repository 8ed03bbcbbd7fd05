/*
 * Wires the main window's buttons to the quick help, web site and about windows. It also makes FTP
 * sessions for the update server from its current account settings.
 */
#include "info/info_services.h"

#include "hosttable/main_form.h"
#include "info/about_form.h"
#include "info/info_settings.h"
#include "info/navigate.h"
#include "info/quickhelp_form.h"
#include "platform/net/ftp_client.h"
#include "platform/ui/center_form.h"

#include <QPushButton>

namespace korv {

std::unique_ptr<FtpSession> newUpdateServerSession()
{
    return std::make_unique<FtpClient>(updateServerAccount());
}

void connectInfoButtons(MainForm& main, InfoServices& services)
{
    // The help and about boxes live on the lambda's stack and run modally, so each is destroyed
    // once exec returns.
    QObject::connect(main.Help, &QPushButton::clicked, &main, [&main, &services] {
        Quickhelp help(services.shell, &main);
        CenterForm(help);
        help.exec();
    });
    QObject::connect(main.website, &QPushButton::clicked, &main,
                     [&main, &services] { Navigate(services.shell, main, webSiteAddress()); });
    // The main window is the context object, so these connections end when it is destroyed.
    QObject::connect(main.About, &QPushButton::clicked, &main, [&main, &services] {
        AboutD about(main, services);
        CenterForm(about);
        about.exec();
    });
}

} // namespace korv
