// The real program under a real X server, started with a settings file of
// garbage: it names the file in a message box and, once the box is closed,
// ends with exit status 1 having written nothing.
#include "child_process.h"
#include "desktop_session.h"
#include "file_bytes.h"
#include "xvfb_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

// Every file under the folders with its bytes and time of change.
std::map<std::string, std::string> snapshot(const std::vector<std::filesystem::path>& folders)
{
    std::map<std::string, std::string> files;
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const auto changed = entry.last_write_time().time_since_epoch().count();
            files[entry.path().string()] = std::to_string(changed) + ":" + readBytes(entry.path());
        }
    }
    return files;
}

TEST(BadSettingsEndToEnd, AFileOfGarbageIsNamedAndTheProgramEndsHavingWrittenNothing)
{
    if (!XvfbDisplay::available() || findProgram("xdotool").empty())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    DesktopSession desktop;
    const std::filesystem::path hosts = desktop.hostsPath();
    writeBytes(hosts, "127.0.0.1 localhost\n10.0.0.9 alpha.test\n");
    // Garbage after a line that names the test's own hosts folder, so that
    // nothing outside the test is at stake however the file were read.
    std::string garbage = "[hosts]\ndirectory=" + hosts.parent_path().string() + "\n";
    for (int i = 0; i < 2048; ++i)
        garbage += static_cast<char>((i * 151) % 256);
    writeBytes(desktop.settingsFile(), garbage);
    const std::filesystem::path settingsFolder = std::filesystem::path(desktop.settingsFile()).parent_path();
    const auto before = snapshot({hosts.parent_path(), settingsFolder});

    ChildProcess& program = desktop.startProgram(KORV_BINARY);
    const std::string box = desktop.waitForWindow("^Korvalind$", 15s);
    ASSERT_FALSE(box.empty());
    EXPECT_TRUE(desktop.screenshot(KORV_SCREENSHOT_DIR, "bad-settings.png"));
    EXPECT_EQ(desktop.windows("^Korvalind$").size(), 1u) << "only the box, no main window";
    EXPECT_TRUE(program.running());

    desktop.xdotool({"windowfocus", "--sync", box});
    desktop.xdotool({"key", "Return"});
    EXPECT_EQ(program.waitForExit(10s), 1);
    EXPECT_EQ(snapshot({hosts.parent_path(), settingsFolder}), before);
}

} // namespace
