// The firmware road with three processes: Kestro.exe, simhid.exe and the updater copy Kestro starts. A mouse
// with old cable firmware is plugged in; Kestro's firmware check opens the update window; the user clicks its
// update button; the hidden updater copy updates the simulated CFU device while the window's progress bar
// fills, and the window ends on its success page. The device then holds the new firmware. The settings
// window's update list takes the same road for a device the user ticks there, and its row tells the result.
#include "KestroRegistry.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "ScreenPixels.h"
#include "FirmwareRoad.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-firmware";
constexpr DWORD kUpdateTimeoutMs = 240000;

// The update window's page 1: the progress bar (16 high) lies below the 60-high text and a 24 gap.
constexpr int kProgressLeft = 60;
constexpr int kProgressWidth = 680;
constexpr int kProgressY = 213;

using e2e::CloseByCaption;
using e2e::CloseResultPage;
using e2e::CfuCount;
using e2e::FindUpdateWindow;
using e2e::InkOf;
using e2e::kFinishButton;
using e2e::kUpdateButton;
using e2e::TextWidthOn;
using e2e::WaitFor;

COLORREF PixelAt(HWND window, int x, int y)
{
    POINT at = {x, y};
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The skin's accent colour (#E4572E) that fills the progress bar and the buttons.
bool IsAccent(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 140 && GetBValue(c) < 100; }

bool ProgressFilledTo(HWND window, int percent)
{
    return IsAccent(PixelAt(window, kProgressLeft + kProgressWidth * percent / 100, kProgressY));
}

// What Kestro's log holds now.
std::string KestroLog()
{
    std::ifstream in((e2e::DeviceDataFolder(L"") + L"Kestro.log").c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The visible settings window of the Kestro process, or null.
HWND FindSettingsWindow(DWORD processId) { return e2e::FindProcessWindow(L"SetWnd", processId); }

// Waits until the update window has left its first page for a result: the finish button carries text.
bool WaitForResultPage(HWND updateWindow)
{
    return WaitFor([&] { return !IsWindow(updateWindow) || TextWidthOn(updateWindow, kFinishButton) > 0; },
                   kUpdateTimeoutMs) &&
           IsWindow(updateWindow);
}

std::string CfuState() { return e2e::CfuState(kPipe, L"mouse-cfu"); }

class FirmwareUpdate : public e2e::FirmwareSession {
protected:
    FirmwareUpdate() : FirmwareSession(kPipe) {}
};

TEST_F(FirmwareUpdate, OldMouseFirmwareIsUpdatedFromTheUpdateWindow)
{

    // A T4416 (model 7) on its cable with firmware 0105, below the model's minimum 0109, and the CFU
    // collection its updater copy looks for; a finished update gives the cable the version 0109.
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0 version=0105"));
    ASSERT_TRUE(e2e::Control(kPipe, L"add cfu mouse-cfu vid=38EE pid=0010 product=mouse after=0109"));

    HWND updateWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (updateWindow = FindUpdateWindow(kestro.Id())) != nullptr; }, 20000))
        << "no update window opened for the old firmware";
    EXPECT_NE(CfuState().find("completed=0"), std::string::npos) << "the update ran before the user asked";

    // The user starts the update.
    Sleep(300);  // the window's first paint
    SetForegroundWindow(updateWindow);
    ASSERT_TRUE(e2e::ClickIn(updateWindow, kUpdateButton));

    // The progress bar fills part way while the updater writes the firmware ...
    bool sawPartialProgress = false;
    const bool finished = WaitFor(
        [&] {
            if (!IsWindow(updateWindow)) return true;
            sawPartialProgress = sawPartialProgress || (ProgressFilledTo(updateWindow, 30) && !ProgressFilledTo(updateWindow, 90));
            return CfuState().find("completed=1") != std::string::npos && TextWidthOn(updateWindow, kFinishButton) > 0;
        },
        kUpdateTimeoutMs);
    ASSERT_TRUE(finished) << "the update did not finish: " << CfuState();
    ASSERT_TRUE(IsWindow(updateWindow)) << "the update window closed by itself";
    EXPECT_TRUE(sawPartialProgress) << "the progress bar never showed the update under way";

    // ... and the window ends on its success page: the finish button carries the short "Done".
    const int textWidth = TextWidthOn(updateWindow, kFinishButton);
    EXPECT_GT(textWidth, 0);
    EXPECT_LT(textWidth, 80) << "the finish button does not say the update succeeded";

    // The device took the new firmware (the version of the "T4416-T4406-3395" copy), which runs once it resets.
    std::string state = CfuState();
    EXPECT_NE(state.find("swappending=1"), std::string::npos) << state;
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu reset"));
    state = CfuState();
    EXPECT_NE(state.find("fw=10009001"), std::string::npos) << state;

    // The finish button closes the window.
    ASSERT_TRUE(e2e::ClickIn(updateWindow, {(kFinishButton.left + kFinishButton.right) / 2,
                                            (kFinishButton.top + kFinishButton.bottom) / 2}));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(updateWindow); }, 5000));
}

// The row of device tabs in the main window (150 wide, 8 apart, from (24, 68)).
POINT DeviceTab(int index) { return {24 + index * 158 + 24, 68 + 28}; }
// The update window's page area, where its pages differ.
constexpr RECT kPageArea = {60, 121, 740, 512};
constexpr int k5820QX = 5;
constexpr int kT4416 = 7;

// The prompt is for the device that announced itself, even when another device's page is shown, and it comes
// once: clicking that device's tab afterwards does not ask again. While it is open, a "finished" status that
// another program broadcasts does not change it: no update was started from it.
TEST_F(FirmwareUpdate, OldMousePluggedBesideTheKeyboardIsOfferedOnceAndStrangersStatusIsIgnored)
{
    ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX,
                                        e2e::DeviceDataFolder(L"5820 QX")));

    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0 version=0105"));
    HWND updateWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (updateWindow = FindUpdateWindow(kestro.Id())) != nullptr; }, 20000))
        << "no update window for the old mouse while the keyboard is shown";
    EXPECT_EQ(SelectedDeviceIndex(), static_cast<DWORD>(k5820QX)) << "the keyboard's page stays in front";

    ASSERT_TRUE(e2e::WaitForDrawn(updateWindow, 5000));
    Sleep(300);
    const std::vector<std::string> offer = e2e::InkOf(updateWindow, kPageArea);
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients,
                            RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"), 1, 0);
    Sleep(1000);
    EXPECT_EQ(offer, e2e::InkOf(updateWindow, kPageArea)) << "another program's status changed the window";

    // The user closes it without updating; the mouse's tab then shows the mouse and asks nothing again.
    ASSERT_TRUE(CloseByCaption(updateWindow));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(e2e::ClickIn(mainWindow, DeviceTab(1)));
        ASSERT_TRUE(e2e::WaitForSelectedDevice(kT4416, 5000));
        EXPECT_FALSE(WaitFor([&] { return FindUpdateWindow(kestro.Id()) != nullptr; }, 3000))
            << "the mouse's tab asked again, click " << round;
        if (HWND again = FindUpdateWindow(kestro.Id())) PostMessageW(again, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(e2e::ClickIn(mainWindow, DeviceTab(0)));
        ASSERT_TRUE(e2e::WaitForSelectedDevice(k5820QX, 5000));
    }
}

// The settings window (skin setwnd.xml, 630 x 500 at 96 DPI): the first row of its update list (40 high at
// (30, 144)) with the device's name after its check box and, after the versions, its status text; the
// button at the right end of the row below the list ("Update now"), and on the confirm page the one below
// its 60-high text ("OK").
constexpr POINT kGearButton = {1200 - 8 - 2 * 44 - 20, 28};
constexpr RECT kFirstRowName = {30 + 12 + 26, 144 + 8, 30 + 12 + 200, 144 + 32};
constexpr RECT kFirstRowStatus = {30 + 12 + 200 + 8 + 80 + 8, 144 + 8, 30 + 12 + 200 + 8 + 80 + 8 + 140, 144 + 32};
constexpr POINT kFirstRowCheck = {30 + 12 + 60, 144 + 20};
constexpr POINT kUpdateNowButton = {630 - 30 - 80, 500 - 24 - 32 - 20 - 16};
constexpr POINT kConfirmButton = {630 - 30 - 55, 144 + 60 + 12 + 16};

// The strongest blue of the row's name: the name is bright blue (#0099FF) while it can be ticked for an
// update, a darker blue while its update waits or runs, grey once it is up to date.
int NameBlue(HWND settings)
{
    int strongest = 0;
    for (int y = kFirstRowName.top; y < kFirstRowName.bottom; ++y)
        for (int x = kFirstRowName.left; x < kFirstRowName.right; ++x) {
            const COLORREF c = e2e::PixelOf(settings, {x, y});
            strongest = std::max(strongest, static_cast<int>(GetBValue(c)) - static_cast<int>(GetRValue(c)));
        }
    return strongest;
}

// How wide the row's status text is drawn.
int StatusWidth(HWND settings)
{
    int first = -1;
    int last = -1;
    const std::vector<std::string> ink = InkOf(settings, kFirstRowStatus);
    for (const std::string& row : ink)
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '1') {
                first = first < 0 ? static_cast<int>(x) : std::min(first, static_cast<int>(x));
                last = std::max(last, static_cast<int>(x));
            }
    return first < 0 ? 0 : last - first + 1;
}

// Whether a button of the skin's accent colour is drawn around a point: "Update now" shows only while a ticked
// row can be updated, OK only on the confirm page. The button's middle may be its white text, so the points
// looked at lie above, below and beside the text, inside both buttons (32 high, 110 or 160 wide).
bool AccentButtonAt(HWND window, POINT at)
{
    const POINT around[] = {{at.x, at.y - 12}, {at.x, at.y + 12}, {at.x - 45, at.y}, {at.x + 45, at.y}};
    for (const POINT& point : around)
        if (IsAccent(e2e::PixelOf(window, point))) return true;
    return false;
}

// The user ticks the old mouse in the settings window, presses "Update now" and OK, and presses the update
// button of the update window that opens. Each click waits for what it needs to be drawn. The update window
// comes back in *updateWindow; the step that failed comes back, empty when none did.
std::string StartUpdateFromSettings(HWND settings, DWORD processId, bool tick, HWND* updateWindow)
{
    if (tick && !e2e::ClickIn(settings, kFirstRowCheck)) return "the click on the row's check box";
    if (!WaitFor([&] { return AccentButtonAt(settings, kUpdateNowButton); }, 10000))
        return IsWindow(settings) ? "\"Update now\" was never shown" : "the settings window closed";
    if (!e2e::ClickIn(settings, kUpdateNowButton)) return "the click on \"Update now\"";
    if (!WaitFor([&] { return AccentButtonAt(settings, kConfirmButton); }, 10000))
        return "the confirm page was never shown";
    if (!e2e::ClickIn(settings, kConfirmButton)) return "the click on OK";
    if (!WaitFor([&] { return (*updateWindow = FindUpdateWindow(processId)) != nullptr; }, 10000))
        return "no update window opened";
    if (!e2e::WaitForDrawn(*updateWindow, 5000)) return "the update window was never drawn";
    Sleep(300);
    SetForegroundWindow(*updateWindow);
    if (!e2e::ClickIn(*updateWindow, kUpdateButton)) return "the click on the update button";
    return std::string();
}

// As StartUpdateFromSettings, then waits for the update window's result page.
std::string UpdateFromSettings(HWND settings, DWORD processId, bool tick, HWND* updateWindow)
{
    const std::string failed = StartUpdateFromSettings(settings, processId, tick, updateWindow);
    if (!failed.empty()) return failed;
    return WaitForResultPage(*updateWindow) ? std::string() : "no result page";
}

// The user closes the firmware check's prompt for the old mouse and opens the settings window with the gear;
// the drawn settings window, or null.
HWND SettingsAfterThePrompt(DWORD processId, HWND mainWindow)
{
    HWND prompt = nullptr;
    if (!WaitFor([&] { return (prompt = FindUpdateWindow(processId)) != nullptr; }, 20000)) return nullptr;
    if (!e2e::WaitForDrawn(prompt, 5000)) return nullptr;
    Sleep(300);
    if (!CloseByCaption(prompt) || !e2e::WaitForSelectedDevice(kT4416, 5000)) return nullptr;
    if (!e2e::ClickIn(mainWindow, kGearButton)) return nullptr;
    HWND settings = nullptr;
    if (!WaitFor([&] { return (settings = FindSettingsWindow(processId)) != nullptr; }, 5000)) return nullptr;
    if (!e2e::WaitForDrawn(settings, 5000)) return nullptr;
    Sleep(300);
    return settings;
}

// The settings window offers the old mouse an update. The device refuses the first one: the update window
// says it failed and the row says so, ready to be tried again. Tried again once the device takes it, the
// update runs, the device ends on the new firmware and the row says the mouse is updated.
TEST_F(FirmwareUpdate, OldMouseTickedInTheSettingsWindowIsUpdatedAndARefusedUpdateFails)
{
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0 version=0105"));
    ASSERT_TRUE(e2e::Control(kPipe, L"add cfu mouse-cfu vid=38EE pid=0010 product=mouse after=0109"));
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu default-offer reject"));

    // The firmware check's own prompt comes first; the user closes it and opens the settings window.
    const HWND settings = SettingsAfterThePrompt(kestro.Id(), mainWindow);
    ASSERT_NE(nullptr, settings) << "no settings window after the firmware prompt";
    const int offeredWidth = StatusWidth(settings);  // "Update available"
    ASSERT_GT(offeredWidth, 0) << "the mouse's row shows no status";
    ASSERT_GE(NameBlue(settings), 200) << "the old mouse's row cannot be ticked";

    // The refused update: the update window's result page says it failed, and so does the row.
    HWND updateWindow = nullptr;
    std::string failed = UpdateFromSettings(settings, kestro.Id(), true, &updateWindow);
    ASSERT_EQ("", failed) << "no update ran from the settings window: " << CfuState();
    EXPECT_GT(TextWidthOn(updateWindow, kFinishButton), 80) << "the update window does not say the update failed";
    EXPECT_NE(CfuState().find("completed=0"), std::string::npos) << CfuState();
    ASSERT_TRUE(CloseResultPage(updateWindow));
    Sleep(500);
    const int failedWidth = StatusWidth(settings);  // "Update failed"
    EXPECT_GT(failedWidth, 0);
    EXPECT_LT(failedWidth, offeredWidth) << "the row does not say the update failed";
    EXPECT_GE(NameBlue(settings), 200) << "the failed row cannot be tried again";

    // Tried again, with the row still ticked, once the device takes the update.
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu default-offer accept"));
    failed = UpdateFromSettings(settings, kestro.Id(), false, &updateWindow);
    ASSERT_EQ("", failed) << "the second update did not run: " << CfuState();
    const int resultWidth = TextWidthOn(updateWindow, kFinishButton);
    EXPECT_GT(resultWidth, 0);
    EXPECT_LT(resultWidth, 80) << "the update window does not say the update succeeded";
    ASSERT_TRUE(CloseResultPage(updateWindow));
    Sleep(500);
    const int updatedWidth = StatusWidth(settings);  // "Updated"
    EXPECT_GT(updatedWidth, 0);
    EXPECT_LT(updatedWidth, failedWidth) << "the row does not say the mouse is updated";
    EXPECT_LT(NameBlue(settings), 40) << "the updated row is still offered";

    // The device took the new firmware, which runs once it resets.
    EXPECT_NE(CfuState().find("completed=1"), std::string::npos) << CfuState();
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu reset"));
    EXPECT_NE(CfuState().find("fw=10009001"), std::string::npos) << CfuState();
    PostMessageW(settings, WM_CLOSE, 0, 0);
}

// The user closes the update window while the updater writes the firmware: the run goes on and is still the
// one update under way. The shown mouse leaves meanwhile, as a device does when it restarts, and the settings
// window stays; a second old mouse plugged in meanwhile is checked, and not offered an update until the run is
// over and the settings window closed. The mouse comes back on the new firmware and its row says it is updated.
TEST_F(FirmwareUpdate, UpdateWindowClosedMidRunStillEndsUpdatedInTheSettingsRow)
{
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0 version=0105"));
    // A slow device, so that the run lasts while the test plugs and unplugs.
    ASSERT_TRUE(e2e::Control(kPipe, L"add cfu mouse-cfu vid=38EE pid=0010 product=mouse after=0109 delay=8"));

    const HWND settings = SettingsAfterThePrompt(kestro.Id(), mainWindow);
    ASSERT_NE(nullptr, settings) << "no settings window after the firmware prompt";

    // The update starts from the settings window; its window is closed once the firmware is on its way.
    HWND updateWindow = nullptr;
    ASSERT_EQ("", StartUpdateFromSettings(settings, kestro.Id(), true, &updateWindow));
    ASSERT_TRUE(WaitFor([] { return CfuCount(CfuState(), "packets") > 0; }, 60000)) << CfuState();
    ASSERT_TRUE(CloseByCaption(updateWindow));

    // A second old mouse comes; the shown one leaves. The settings window stays, no update is offered.
    const size_t logBefore = KestroLog().size();
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse second model=13 receiver=0 version=0101"));
    Sleep(2000);
    ASSERT_TRUE(e2e::Control(kPipe, L"unplug mouse"));
    ASSERT_TRUE(e2e::WaitForSelectedDevice(13, 20000)) << "the second mouse's page did not come";
    // The check of the second mouse has run once it says that it waits; no window may have come of it.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string log = KestroLog();
            return log.size() > logBefore &&
                   log.find("Firmware check of model 13 waits for the update under way", logBefore) != std::string::npos;
        },
        20000))
        << "the second mouse's firmware was never checked";
    EXPECT_EQ(nullptr, FindUpdateWindow(kestro.Id())) << "an update was offered while another one runs";
    ASSERT_EQ(CfuCount(CfuState(), "completed"), 0) << "the run ended before the test was done with it";
    ASSERT_TRUE(IsWindow(settings)) << "the settings window closed in the middle of the run";
    EXPECT_GE(NameBlue(settings), 150) << "the row does not show the update under way";

    // The firmware arrives; the mouse restarts on it and comes back, and its row says it is updated.
    ASSERT_TRUE(WaitFor([] { return CfuCount(CfuState(), "completed") == 1; }, kUpdateTimeoutMs)) << CfuState();
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu reset"));
    ASSERT_TRUE(e2e::Control(kPipe, L"plug mouse"));
    EXPECT_NE(CfuState().find("fw=10009001"), std::string::npos) << CfuState();
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings) || NameBlue(settings) < 40; }, 20000))
        << "the row does not say the mouse is updated";
    ASSERT_TRUE(IsWindow(settings)) << "the settings window closed before the run's result";

    // The prompt waits while the settings window's modal loop runs; once the user has closed that window, the
    // second mouse is offered its update.
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }, 5000));
    HWND offered = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (offered = FindUpdateWindow(kestro.Id())) != nullptr; }, 20000))
        << "the second mouse's update was dropped, not deferred";
    if (offered != nullptr) PostMessageW(offered, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace
