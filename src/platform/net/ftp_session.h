#pragma once
// The update window's FTP session with the update server: log on with the
// session's own settings, change directory, log off. Each call returns when
// its work is done; a call that fails raises FtpError, whose text is fit to
// show the user (it never holds the password).
#include <stdexcept>
#include <string>

namespace korv {

class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FtpSession {
public:
    virtual ~FtpSession() = default;
    virtual void FtpLogOn() = 0;
    virtual void FtpChangeDir(const std::string& directory) = 0;
    virtual void FtpLogOff() = 0;
};

} // namespace korv
