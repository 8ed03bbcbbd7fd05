#pragma once
// The FTP control of the update window: log on to the update server with the
// control's own settings, change directory, log off. Each call returns when
// its work is done; a call that fails raises FtpError, whose text is fit to
// show the user (it never holds the password).
#include <stdexcept>
#include <string>

namespace korv {

class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FtpControl {
public:
    virtual ~FtpControl() = default;
    virtual void FtpLogOn() = 0;
    virtual void FtpChangeDir(const std::string& directory) = 0;
    virtual void FtpLogOff() = 0;
};

} // namespace korv
