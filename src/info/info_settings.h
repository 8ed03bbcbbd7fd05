#pragma once
// Settings of the help, about and update windows (see README, Settings):
// web/site, and the update server's update/host, update/port, update/user
// and update/password. Read anew at every use.
#include "platform/net/ftp_client.h"

#include <QString>

namespace korv {

inline constexpr const char* kDefaultWebSite = "https://www.korvalind.example";

// The maker's web site; it is also the bug-report page.
QString webSiteAddress();
// The web site followed by "/helpdesk".
QString helpDeskAddress();
// The FTP session's settings: no host, port 21, no user and no password
// unless the settings file gives them.
FtpAccount updateServerAccount();

} // namespace korv
