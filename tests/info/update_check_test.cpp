// The update check's twelve steps, in order, when every call works and when
// one of the FTP session's calls fails.
#include "info/update_check.h"

#include "recording_message_box.h"
#include "scripted_ftp_session.h"

#include <gtest/gtest.h>

using namespace korv;

namespace {

// Writes each window call into the shared journal, so a test sees window steps interleaved with
// FTP calls and boxes in one sequence; setStatus also keeps the latest text in `status`.
class RecordingWindow : public UpdateCheckWindow {
public:
    explicit RecordingWindow(std::vector<std::string>& journal) : journal_(journal) {}
    void disableCheckButton() override { journal_.push_back("disable"); }
    void setStatus(const std::string& text) override
    {
        status = text;
        journal_.push_back("status " + text);
    }
    void repaintStatus() override { journal_.push_back("repaint"); }
    void showMainWindow() override { journal_.push_back("show main"); }
    void unload() override { journal_.push_back("unload"); }
    // The check never sets this text, so a box shown before any setStatus would capture it.
    std::string status = "Not Yet Implemented...";

private:
    std::vector<std::string>& journal_;
};

// Members are built in declaration order, so journal exists before window and ftp, which hold
// references to it, are constructed.
struct CheckRun {
    std::vector<std::string> journal;
    RecordingWindow window{journal};
    test::ScriptedFtpSession ftp{journal};
    test::RecordingMessageBox boxes;
    std::vector<std::string> statusWhileBoxOpen;

    void go()
    {
        // The hook adds each box's text to the journal and copies the status line at that moment,
        // which is how the tests see what the user reads while a box is open.
        boxes.onShow = [this](const std::string& text) {
            journal.push_back("box " + text);
            statusWhileBoxOpen.push_back(window.status);
        };
        runUpdateCheck(window, ftp, boxes);
    }
};

} // namespace

TEST(UpdateCheck, TakesItsStepsInOrder)
{
    CheckRun run;
    run.go();
    const std::vector<std::string> expected = {
        "disable",
        "status Connecting and logging on to Server...",
        "ftp LogOn",
        "status Changing to correct Directory...",
        "repaint",
        "ftp ChangeDir korvupdate",
        "status Looking for Updates...",
        "repaint",
        "box Click OK to disconnect.",
        "status Disconnecting...",
        "repaint",
        "ftp LogOff",
        "box Done!",
        "show main",
        "unload",
    };
    EXPECT_EQ(run.journal, expected);
    // Every box shown must carry no icon.
    for (const auto& box : run.boxes.shown)
        EXPECT_EQ(box.icon, MessageIcon::None);
}

// A failing call neither stops the check nor skips a step; its reason stays
// in the status line while the two boxes are open.
TEST(UpdateCheck, AFailingCallShowsWhyAndTheCheckGoesOn)
{
    // In the LogOff case the first box opens before LogOff runs, so it still sees the normal
    // status, and only the Done! box sees the reason.
    const struct {
        const char* failing;
        const char* reason;
        std::vector<std::string> statusWhileBoxOpen;
    } cases[] = {
        {"LogOn", "Log-on refused (530)", {"Log-on refused (530)", "Log-on refused (530)"}},
        {"ChangeDir", "Cannot change to korvupdate (550)",
         {"Cannot change to korvupdate (550)", "Cannot change to korvupdate (550)"}},
        {"LogOff", "Update server did not answer", {"Looking for Updates...", "Update server did not answer"}},
    };
    for (const auto& c : cases) {
        CheckRun run;
        // Only the named call fails and the others succeed, so each case tests one failure on its
        // own.
        run.ftp.failures[c.failing] = c.reason;
        run.go();
        EXPECT_EQ(run.statusWhileBoxOpen, c.statusWhileBoxOpen) << c.failing;
        std::vector<std::string> calls;
        // Status and repaint entries vary with the failure, so only the FTP calls, the boxes and
        // the closing steps are compared.
        for (const auto& entry : run.journal)
            if (entry.starts_with("ftp ") || entry.starts_with("box ") || entry == "show main" || entry == "unload")
                calls.push_back(entry);
        EXPECT_EQ(calls, (std::vector<std::string>{"ftp LogOn", "ftp ChangeDir korvupdate",
                                                   "box Click OK to disconnect.", "ftp LogOff", "box Done!",
                                                   "show main", "unload"}))
            << c.failing;
    }
}

// Only the first failure is kept: a refused log-on also makes the change of
// directory fail, and the status line still says why it began.
TEST(UpdateCheck, TheFirstFailureIsTheOneShown)
{
    CheckRun run;
    // ChangeDir fails too, so its later reason must not replace the log-on reason.
    run.ftp.failures["LogOn"] = "Update server not reachable";
    run.ftp.failures["ChangeDir"] = "Not logged on";
    run.go();
    EXPECT_EQ(run.statusWhileBoxOpen,
              (std::vector<std::string>{"Update server not reachable", "Update server not reachable"}));
}
