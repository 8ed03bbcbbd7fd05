#pragma once
#include "platform/net/ftp_session.h"

#include <map>
#include <string>
#include <vector>

namespace korv::test {

// An FTP session whose calls succeed unless `failures` names them ("LogOn",
// "ChangeDir", "LogOff"), in which case they raise FtpError with that text.
// Every call is written to the journal it is given.
class ScriptedFtpSession : public FtpSession {
public:
    explicit ScriptedFtpSession(std::vector<std::string>& journal) : journal_(journal) {}
    void FtpLogOn() override { call("LogOn"); }
    void FtpChangeDir(const std::string& directory) override { call("ChangeDir " + directory, "ChangeDir"); }
    void FtpLogOff() override { call("LogOff"); }

    std::map<std::string, std::string> failures;

private:
    void call(const std::string& entry, const std::string& name = {})
    {
        journal_.push_back("ftp " + entry);
        const auto failure = failures.find(name.empty() ? entry : name);
        if (failure != failures.end())
            throw FtpError(failure->second);
    }
    std::vector<std::string>& journal_;
};

} // namespace korv::test
