// The real program started with no graphical session: one line on standard
// error and exit status 1, at once, instead of Qt's abort.
#include "child_process.h"
#include "file_bytes.h"
#include "temp_dir.h"
#include "test_settings.h"

#include <gtest/gtest.h>

#include <string>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

TEST(NoDisplayEndToEnd, SaysAGraphicalSessionIsNeededAndEndsWithStatusOne)
{
    const TestSettings settings; // XDG_CONFIG_HOME: a folder of the test's own
    const TempDir state;
    const TempDir runtime;
    const TempDir logs;
    const std::string log = logs.str() + "/output";
    // env drops what the test's own environment sets (QT_QPA_PLATFORM=offscreen).
    ChildProcess program({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", KORV_BINARY},
                         {{"XDG_STATE_HOME", state.str()}, {"XDG_RUNTIME_DIR", runtime.str()}}, log);
    EXPECT_EQ(program.waitForExit(5s), 1);
    EXPECT_EQ(readBytes(log),
              "Korvalind needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY names a display.\n");
}

} // namespace
