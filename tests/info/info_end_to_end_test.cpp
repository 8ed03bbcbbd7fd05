// The real program under a private X server with a window manager, driven
// with xdotool: quick help (centred in its frame) and its links, the about
// box's scrolling credits (and what they cost), and the update window in the
// main window's place. Screenshots go to build/screenshots/.
#include "child_process.h"
#include "desktop_session.h"
#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

constexpr const char* kSite = "https://www.korvalind.example/e2e";
constexpr double kTwipsPerPixel = 15; // the X server's 96 dpi

class InfoEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "convert"})
            if (findProgram(tool).empty())
                GTEST_SKIP() << tool << " is not installed";
        desktop_.emplace(std::map<std::string, std::string>{{"web/site", kSite}});
        desktop_->startWindowManager(); // the windows as users see them, in their frames
        // Our own xdg-open, first on PATH, writes down what it is asked to open.
        writeBytes(bin_.path() / "xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (bin_.path() / "opened").string() + "'\n");
        std::filesystem::permissions(bin_.path() / "xdg-open", std::filesystem::perms::owner_all);

        desktop_->startProgram(KORV_BINARY, {{"PATH", bin_.str() + ":" + std::getenv("PATH")}});
        ASSERT_TRUE(waitUntil([&] { return window("^Korvalind$").has_value(); }, 10s));
        main_ = desktop_->geometryOf(*window("^Korvalind$"));
        ASSERT_EQ(main_.width, 469); // 7035 twips at 96 dpi: the clicks below count on it
    }

    std::optional<std::string> window(const std::string& name)
    {
        const auto found = desktop_->windows(name);
        return found.size() == 1 ? std::optional(found[0]) : std::nullopt;
    }

    // The program's visible window of this size (the about box has no title).
    std::optional<Geometry> windowOfSize(int width, int height)
    {
        for (const auto& id : desktop_->windows("^korvalind$", "--classname"))
            if (const Geometry g = desktop_->geometryOf(id); g.width == width && g.height == height)
                return g;
        return std::nullopt;
    }

    // Clicks the point (in twips) of a window's client area.
    void clickAt(const Geometry& window, int twipsX, int twipsY)
    {
        ASSERT_TRUE(desktop_->click(window.x + static_cast<int>(std::lround(twipsX / kTwipsPerPixel)),
                                    window.y + static_cast<int>(std::lround(twipsY / kTwipsPerPixel))));
    }

    void screenshot(const std::string& name) { EXPECT_TRUE(desktop_->screenshot(KORV_SCREENSHOT_DIR, name)); }

    // The raw pixels of a part of the screen, as they are now.
    std::string pixels(const Geometry& area)
    {
        desktop_->screenshot(probes_.str(), "probe.png");
        const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+"
                               + std::to_string(area.x) + "+" + std::to_string(area.y);
        return runCommand({"convert", probes_.str() + "/probe.png", "-crop", crop, "+repage", "rgb:-"}).output;
    }

    std::vector<std::string> opened()
    {
        const auto file = bin_.path() / "opened";
        std::vector<std::string> lines;
        if (!std::filesystem::exists(file))
            return lines;
        std::istringstream text(readBytes(file));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // The about box, opened from the main window, and its viewport on screen.
    Geometry openAbout(Geometry& viewport)
    {
        clickAt(main_, 5940 + 525, 2250 + 187);
        std::optional<Geometry> about;
        EXPECT_TRUE(waitUntil([&] { return (about = windowOfSize(472, 231)).has_value(); }, 10s));
        const Geometry box = about.value_or(Geometry{});
        viewport = {box.x + 1, box.y + 1, 469, 193}; // 7035 x 2895 twips inside the border
        return box;
    }

    // CPU time the program has used so far, in seconds.
    double cpuSeconds()
    {
        std::ifstream stat("/proc/" + std::to_string(desktop_->program().pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14)
                ticks += std::stol(field); // utime, stime
        return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    TempDir bin_, probes_;
    std::optional<DesktopSession> desktop_;
    Geometry main_;
};

} // namespace

TEST_F(InfoEndToEnd, QuickHelpLinksAndTheWebSiteButtonOpenThePages)
{
    clickAt(main_, 3690 + 525, 2250 + 187); // Help
    std::optional<std::string> help;
    ASSERT_TRUE(waitUntil([&] { return (help = window("^Korvalind Quick Help$")).has_value(); }, 10s));
    const Geometry box = desktop_->geometryOf(*help);
    // The whole window, caption and borders included, in the middle of the screen.
    Geometry frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = desktop_->frameOf(*help)).height > box.height; }, 10s));
    const Geometry area = desktop_->workArea();
    EXPECT_NEAR(frame.x + frame.width / 2.0, area.x + area.width / 2.0, 1);
    EXPECT_NEAR(frame.y + frame.height / 2.0, area.y + area.height / 2.0, 1);
    screenshot("quick-help.png");

    clickAt(box, 2775, 1665 + 127); // the link "Bug Reporting Page"
    ASSERT_TRUE(waitUntil([&] { return opened().size() == 1; }, 10s));
    clickAt(box, 3360 + 487, 2160 + 187); // More Help
    ASSERT_TRUE(waitUntil([&] { return opened().size() == 2; }, 10s));
    EXPECT_TRUE(window("^Korvalind Quick Help$"));
    clickAt(box, 4440 + 487, 2160 + 187); // Ok
    ASSERT_TRUE(waitUntil([&] { return desktop_->windows("^Korvalind Quick Help$").empty(); }, 10s));

    clickAt(main_, 3690 + 525, 2700 + 187); // Web Site
    ASSERT_TRUE(waitUntil([&] { return opened().size() == 3; }, 10s));
    const std::string site = kSite;
    EXPECT_EQ(opened(), (std::vector<std::string>{site, site + "/helpdesk", site}));
}

TEST_F(InfoEndToEnd, AboutBoxCreditsScroll)
{
    Geometry viewport;
    openAbout(viewport);
    const std::string first = pixels(viewport);
    screenshot("about-opened.png");
    // The credits rise into the viewport from below and keep moving.
    std::string later;
    ASSERT_TRUE(waitUntil([&] { return (later = pixels(viewport)).find_first_not_of('\0') != std::string::npos; },
                          10s));
    ASSERT_TRUE(waitUntil([&] { return pixels(viewport) != later; }, 5s));
    screenshot("about-scrolling.png");
    EXPECT_NE(first, later);
}

// Ten seconds with the box open: what the scrolling costs the program.
TEST_F(InfoEndToEnd, AboutBoxScrollingIsCheap)
{
    Geometry viewport;
    openAbout(viewport);
    const double before = cpuSeconds();
    for (int shot = 1; shot <= 4; ++shot) {
        std::this_thread::sleep_for(2500ms); // the measured span, not a wait for a condition
        screenshot("about-credits-" + std::to_string(shot) + ".png");
    }
    const double share = (cpuSeconds() - before) / 10.0 * 100.0;
    std::cout << "about box open 10 s: program used " << share << " % of one core\n";
    RecordProperty("cpu_percent", std::to_string(share));
    EXPECT_LT(share, 10.0);
}

TEST_F(InfoEndToEnd, UpdateWindowTakesTheMainWindowsPlace)
{
    Geometry viewport;
    const Geometry about = openAbout(viewport);
    clickAt(about, 15 + 585 + 1207, 15 + 2970 + 187); // Check for Update, inside the border
    std::optional<std::string> update;
    ASSERT_TRUE(waitUntil([&] {
        return (update = window("^Freshwick $")).has_value() && desktop_->windows("^Korvalind$").empty();
    }, 10s));
    EXPECT_FALSE(windowOfSize(472, 231));
    screenshot("update-window.png");

    clickAt(desktop_->geometryOf(*update), 3840 + 547, 2280 + 187); // Exit
    ASSERT_TRUE(waitUntil([&] { return desktop_->windows("^Freshwick $").empty() && window("^Korvalind$"); }, 10s));
    EXPECT_FALSE(windowOfSize(472, 231));
}
