#pragma once
#include "child_process.h"
#include "temp_dir.h"

#include <memory>
#include <string>

namespace korv::test {

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, with one
// account whose home holds the update directory "korvupdate" unless told
// otherwise. It runs until stop() or the object goes.
class FtpTestServer {
public:
    static constexpr const char* kUser = "korv";
    static constexpr const char* kPassword = "s3cret-pass";

    static bool available();

    explicit FtpTestServer(bool withUpdateDirectory = true);
    int port() const { return port_; }
    void stop();
    // What the server has logged so far, commands included.
    std::string log() const;

private:
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

} // namespace korv::test
