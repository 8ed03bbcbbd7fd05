// The tray's logic apart from any window: the icon record, the callback code
// worked out of a mouse move, the handler's actions, and what Save writes.
#include "platform/win32/notify_icon.h"
#include "recording_registry.h"
#include "tray/options_save.h"
#include "tray/tray_callback.h"
#include "tray/tray_icon_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korv {
namespace {

// Builds a little-endian 32-bit value whatever the host byte order; the top byte is cast first
// because a byte promoted to int and shifted by 24 could overflow into the sign bit.
std::uint32_t wordAt(const unsigned char* bytes, std::size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
         | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

TEST(TrayIconRecord, HoldsTheFieldsAtTheirPlacesIn88Bytes)
{
    // Distinct hWnd and hIcon values, so each can be recognised at its byte offset.
    const NOTIFYICONDATAA record = trayIconRecord(0x12345678, 0x9abc);
    unsigned char bytes[sizeof record];
    // Copied into raw bytes, so the layout is checked by offset rather than through the field
    // names.
    std::memcpy(bytes, &record, sizeof record);

    ASSERT_EQ(sizeof bytes, 88u);
    EXPECT_EQ(wordAt(bytes, 0), 88u);          // cbSize
    EXPECT_EQ(wordAt(bytes, 4), 0x12345678u);  // hWnd
    EXPECT_EQ(wordAt(bytes, 8), 1u);           // uID
    EXPECT_EQ(wordAt(bytes, 12), 7u);          // NIF_ICON | NIF_TIP | NIF_MESSAGE
    EXPECT_EQ(wordAt(bytes, 16), 512u);        // WM_MOUSEMOVE
    EXPECT_EQ(wordAt(bytes, 20), 0x9abcu);     // hIcon
    const std::string tip(reinterpret_cast<const char*>(bytes + 24), 64);
    // The tip text is 14 bytes, followed by one terminator and 49 spaces: 14 + 1 + 49 = 64 bytes.
    EXPECT_EQ(tip, std::string("Korvalind 4.00") + '\0' + std::string(49, ' '));
    EXPECT_EQ(tipOf(record), "Korvalind 4.00");
}

TEST(NotifyIcon, TipWithoutTerminatorIsAll64Bytes)
{
    NOTIFYICONDATAA record{};
    // No terminator anywhere, so tipOf has to stop at the end of the 64-byte array.
    std::memset(record.szTip, 'a', sizeof record.szTip);
    EXPECT_EQ(tipOf(record), std::string(64, 'a'));
}

TEST(NotifyIcon, EachButtonEventGivesItsMouseMessage)
{
    struct Case {
        MouseButton button;
        ButtonEvent event;
        std::uint32_t message;
    };
    const Case cases[] = {
        {MouseButton::Left, ButtonEvent::Press, 513},
        {MouseButton::Left, ButtonEvent::Release, 514},
        {MouseButton::Left, ButtonEvent::DoubleClick, 515},
        {MouseButton::Right, ButtonEvent::Press, 516},
        {MouseButton::Right, ButtonEvent::Release, 517},
        {MouseButton::Right, ButtonEvent::DoubleClick, 518},
        {MouseButton::Middle, ButtonEvent::Press, 519},
        {MouseButton::Middle, ButtonEvent::Release, 520},
        {MouseButton::Middle, ButtonEvent::DoubleClick, 521},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseMessageFor(c.button, c.event), c.message)
            << static_cast<int>(c.button) << " " << static_cast<int>(c.event);
}

TEST(NotifyIcon, EachActivationGivesTheShellsMouseMessages)
{
    // A click gives press then release, while a double click gives the double-click message
    // followed by release, e.g. 515 then 514 for the left button.
    const std::pair<TrayActivation, std::vector<std::uint32_t>> cases[] = {
        {TrayActivation::Click, {513, 514}},
        {TrayActivation::DoubleClick, {515, 514}},
        {TrayActivation::RightClick, {516, 517}},
        {TrayActivation::MiddleClick, {519, 520}},
    };
    for (const auto& [activation, messages] : cases)
        EXPECT_EQ(mouseMessagesFor(activation), messages) << static_cast<int>(activation);
}

TEST(TrayCallbackCode, IsXInPixelsToTheNearestWholeNumberHalvesToEven)
{
    struct Case {
        float x;
        double twipsPerPixel;
        std::int32_t code;
    };
    // The code is x / twipsPerPixel rounded half to even: 7732 / 15 = 515.47 gives 515, 7732.5 /
    // 15 = 515.5 gives 516, 7717.5 / 15 = 514.5 gives 514, and -22.5 / 15 = -1.5 gives -2.
    const Case cases[] = {
        {7725, 15, 515},      // 96 dpi, exact
        {7416, 14.4, 515},    // 100 dpi
        {6180, 12, 515},      // 120 dpi
        {7732, 15, 515},      // 515.47
        {7733, 15, 516},      // 515.53
        {7732.5f, 15, 516},   // 515.5: to the even 516
        {7717.5f, 15, 514},   // 514.5: to the even 514
        {7747.5f, 15, 516},   // 516.5: to the even 516
        {7.5f, 15, 0},        // 0.5
        {22.5f, 15, 2},       // 1.5
        {-7.5f, 15, 0},       // -0.5
        {-22.5f, 15, -2},     // -1.5
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayCallbackCode(c.x, c.twipsPerPixel), c.code) << c.x << " / " << c.twipsPerPixel;
}

// Records the name of each action and whether the callback reported busy while it ran; insideMenu
// lets a test send more notifications from inside the menu action.
struct Handler {
    std::vector<std::string> done;
    std::vector<bool> busyDuring;
    std::function<void()> insideMenu;
    TrayCallback callback{{[this] {
                               done.push_back("restore");
                               busyDuring.push_back(callback.busy());
                           },
                           [this] {
                               done.push_back("menu");
                               busyDuring.push_back(callback.busy());
                               if (insideMenu)
                                   insideMenu();
                           }}};
    // Sends code * 15 as x at 15 twips a pixel, so the division gives the code back exactly: 517
    // becomes 7755, then 517.
    void notify(std::uint32_t code) { callback.MouseMove(static_cast<float>(code * 15), 15); }
};

TEST(TrayCallback, ActsOnTheDoubleClickAndTheRightButtonsReleaseOnly)
{
    // Only 515 (left double click in the table above) restores, and only 517 (right release) opens
    // the menu; every other code, 512 and 0 included, does nothing.
    const std::pair<std::uint32_t, std::vector<std::string>> cases[] = {
        {515, {"restore"}}, {517, {"menu"}}, {512, {}}, {513, {}}, {514, {}},
        {516, {}},          {518, {}},       {519, {}}, {520, {}}, {0, {}},
    };
    for (const auto& [code, expected] : cases) {
        // A fresh Handler for each case, so no busy state or recorded action carries over.
        Handler h;
        h.notify(code);
        EXPECT_EQ(h.done, expected) << code;
        EXPECT_FALSE(h.callback.busy());
    }
}

TEST(TrayCallback, IsBusyWhileActingAndDropsWhatComesMeanwhile)
{
    Handler h;
    h.insideMenu = [&] {
        h.notify(515); // a double click while the menu is open
        h.notify(517);
    };
    h.notify(517);
    // Both nested notifications arrived while busy and were dropped, leaving one menu action
    // during which busy was true.
    EXPECT_EQ(h.done, std::vector<std::string>{"menu"});
    EXPECT_EQ(h.busyDuring, std::vector<bool>{true});
    EXPECT_FALSE(h.callback.busy());

    h.notify(515); // and acts again afterwards
    EXPECT_EQ(h.done, (std::vector<std::string>{"menu", "restore"}));
}

TEST(SaveOptions, WritesTheThreeKeysInOrderWithTheBoxesAsDigits)
{
    const std::tuple<std::int16_t, std::int16_t, std::string, std::string> cases[] = {
        {0, 0, "0", "0"}, {1, 0, "1", "0"}, {0, 1, "0", "1"}, {1, 1, "1", "1"}};
    // The check box values 0 and 1 become the digits written for Start and StartMin.
    for (const auto& [check1, check2, start, startMin] : cases) {
        test::RecordingRegistry registry;
        saveOptions(registry, check1, check2);
        EXPECT_EQ(registry.calls, test::saveCalls(start, startMin));
    }
}

TEST(SaveOptions, MakesEveryWriteEvenWhenTheRegistryRefusesAll)
{
    test::RecordingRegistry registry;
    registry.fail = true;
    saveOptions(registry, 1, 0);
    // With every call refused, each RegSetValue still runs, on handle 0, and no RegCloseKey
    // follows.
    EXPECT_EQ(registry.calls, (std::vector<std::string>{
                                  R"(RegCreateKey(1, "\software\Pelmarsh\Korvalind"))",
                                  R"(RegSetValue(0, "", 1, "Korvalind", 0))",
                                  R"(RegCreateKey(1, "\software\Pelmarsh\Start"))",
                                  R"(RegSetValue(0, "", 1, "1", 0))",
                                  R"(RegCreateKey(1, "\software\Pelmarsh\StartMin"))",
                                  R"(RegSetValue(0, "shell\open\command", 1, "0", 256))",
                              }));
}

} // namespace
} // namespace korv
