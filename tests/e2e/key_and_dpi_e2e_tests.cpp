// Kestro.exe against simhid.exe, driven by the user's pointer and keys on the drawn window and checked in the
// simulated devices' memory and the profile files: "Default" on a keyboard key, and Default then Save or
// Apply on a mouse key, put the key's own function back, a DPI typed into the mouse's stage edit and
// confirmed with Enter is stored in X and Y, the mouse's three report-rate controls agree with the mouse
// after a change through any of them, and a profile added from the panel keeps its defaults while the stored
// selection stays the one on screen, also after a restart. A key set to "Default" while a late keyboard's
// connect read is under way reaches the keyboard when the tray's exit comes before that read is taken.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "SimulatorTrace.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

using e2e::WaitFor;

constexpr const wchar_t* kPipe = L"kestro-e2e-key-dpi";
constexpr int k5820QX = 5;
constexpr int kT4416 = 7;

// The memory area's bytes as lower-case hex without spaces.
std::string Memory(const wchar_t* product, const wchar_t* area, int offset, int length)
{
    std::string hex = e2e::MemoryHex(kPipe, product, area, offset, length);
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hex;
}

Json::Value SelectedProfileEntry(const std::wstring& folder)
{
    const std::wstring path = e2e::SelectedProfilePath(folder);
    return path.empty() ? Json::Value() : ReadJsonFile(path.c_str())["Device"][0];
}

// ---- keyboard: "Default" on a key ----

// The keyboard page's picture starts at (36, 133) of the client area; a key's middle from its float position.
POINT KeyOnPicture(int left, int top) { return {36 + left + 15, 133 + top + 15}; }
// The key-assignment panel's row of buttons (76 apart, 68 wide) at the bottom, right of the shrunken
// keyboard column (840 wide) and the panel's inset (8); "Default" is the first.
constexpr POINT kDefaultButton = {24 + 840 + 8 + 34, 724 - 12 - 15};

struct KeyCase {
    const char* name;
    int index;           // the key's place in the profile's key list ("key_<index>")
    POINT at;            // on the keyboard picture
    const char* code;    // the key's own function, as the keyboard holds it
};

const KeyCase kKeys[] = {
    {"A", 64, KeyOnPicture(106, 126), "200004"},
    {"N", 90, KeyOnPicture(288, 159), "200011"},
};

// The key's slot in the keyboard's function table: where its own code sits in the key-code table.
int SlotOfCode(const std::string& codes, const std::string& code)
{
    for (size_t at = 0; at + 6 <= codes.size(); at += 6)
        if (codes.compare(at, 6, code) == 0) return static_cast<int>(at / 6);
    return -1;
}

// Kestro on the simulator's bus, the keyboard's profiles removed; the keyboard is plugged by the test.
class KestroKeyDefault : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        e2e::RemoveProfiles(folder);
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
    }

    e2e::SimulatorProcess simulator{kPipe};
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    ProgramProcess kestro;
    HWND window = nullptr;
};

TEST_F(KestroKeyDefault, DefaultOnAKeyboardKeyPutsItsOwnFunctionBackOnTheKeyboardAndInTheProfile)
{
    ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX, folder));

    const std::string codes = Memory(L"keyboard", L"keycodes", 0, 384);
    for (const KeyCase& key : kKeys) {
        SCOPED_TRACE(key.name);
        const int slot = SlotOfCode(codes, key.code);
        ASSERT_GE(slot, 0) << "the keyboard has no key " << key.name;
        // The key does something else (B) on the keyboard, as another program may have left it.
        ASSERT_TRUE(e2e::Control(kPipe, L"poke keyboard keyfunctions " + std::to_wstring(3 * slot) + L" 200005"));

        ASSERT_TRUE(e2e::ClickIn(window, key.at)) << "xdotool could not be started";
        ASSERT_TRUE(e2e::ClickIn(window, kDefaultButton));
        EXPECT_TRUE(WaitFor([&] { return Memory(L"keyboard", L"keyfunctions", 3 * slot, 3) == key.code; }, 5000))
            << "the keyboard holds " << Memory(L"keyboard", L"keyfunctions", 3 * slot, 3);
        EXPECT_TRUE(WaitFor(
            [&] {
                const Json::Value entry = SelectedProfileEntry(folder)["KeyList"][key.index];
                return entry.isObject() && entry["Assignment"] == entry["DefaultAssignment"];
            },
            5000))
            << SelectedProfileEntry(folder)["KeyList"][key.index].toStyledString();
    }
}

// The program's end does not lose a key change saved while the keyboard was being read: the window waits for
// that read and the keyboard takes the table before the process ends, as the profile holds it.
TEST_F(KestroKeyDefault, DefaultDuringALateKeyboardsConnectReachesItWhenTheTrayExitComesBeforeTheReadIsTaken)
{
    constexpr UINT kTrayIconMessage = WM_USER + 1;
    constexpr int kExitRow = 2;  // the tray menu's rows: settings, about, exit
    const KeyCase& key = kKeys[0];
    ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX, folder));
    const int slot = SlotOfCode(Memory(L"keyboard", L"keycodes", 0, 384), key.code);
    ASSERT_GE(slot, 0) << "the keyboard has no key " << key.name;
    // Unplugged; meanwhile the key came to do something else (B), as another program may have left it, and the
    // keyboard answers 300 ms late: its next connect read takes seconds.
    ASSERT_TRUE(e2e::Control(kPipe, L"unplug keyboard"));
    ASSERT_TRUE(WaitFor([&] { return e2e::NoDeviceViewShows(window); }, 10000)) << "the keyboard's page stayed";
    ASSERT_TRUE(e2e::Control(kPipe, L"poke keyboard keyfunctions " + std::to_wstring(3 * slot) + L" 200005"));
    ASSERT_TRUE(e2e::Control(kPipe, L"delay keyboard 300"));
    e2e::TraceFollower trace(kPipe, L"keyboard");
    ASSERT_TRUE(e2e::Control(kPipe, L"plug keyboard"));
    // The connect read has begun: its key-code read went out. Its page shows at the cable's arrival.
    ASSERT_TRUE(trace.Next([](const e2e::TraceEntry& e) { return e.IsFrame("write", 0x07); }, 20000));
    ASSERT_TRUE(e2e::WaitForSelectedDevice(k5820QX, 10000));
    ASSERT_TRUE(e2e::WaitForDrawn(window, 5000));

    ASSERT_TRUE(e2e::ClickIn(window, key.at)) << "xdotool could not be started";
    ASSERT_TRUE(e2e::ClickIn(window, kDefaultButton));
    ASSERT_TRUE(e2e::WaitForIdle(window));
    // Still inside the read: its settings block has not been answered yet.
    ASSERT_FALSE(trace.Next([](const e2e::TraceEntry& e) { return e.IsFrame("input", 0x05); }, 50))
        << "the connect read was taken before the click: nothing of this test ran";

    bool clicked = false;
    for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
        PostMessageW(window, kTrayIconMessage, 0, WM_RBUTTONUP);
        const HWND menu = kestro.WaitForClassWindow(5000, L"DuiMenuWnd");
        if (menu == nullptr || !e2e::WaitForDrawn(menu, 5000)) continue;
        RECT rc = {};
        GetClientRect(menu, &rc);
        clicked = e2e::ClickIn(menu, {rc.right / 2, rc.bottom * (2 * kExitRow + 1) / 6});
    }
    ASSERT_TRUE(clicked) << "the tray menu's exit could not be clicked";
    ASSERT_NE(static_cast<DWORD>(STILL_ACTIVE), kestro.WaitForExit(60000)) << "the program did not end";

    EXPECT_EQ(key.code, Memory(L"keyboard", L"keyfunctions", 3 * slot, 3)) << "the key never reached the keyboard";
    const Json::Value entry = SelectedProfileEntry(folder)["KeyList"][key.index];
    EXPECT_TRUE(entry.isObject() && entry["Assignment"] == entry["DefaultAssignment"]) << entry.toStyledString();
}

// ---- mouse: a DPI typed into the stage's edit ----

// The mouse page's DPI tab (client coordinates: the page at (24, 125)), a stage and the value edit right
// of the slider and its two labels.
constexpr POINT kPageOrigin = {24, 125};
constexpr POINT kDpiTab = {24 + 144 + 70, 125 + 18};
POINT StageOption(int stage) { return {kPageOrigin.x + 20 + stage * 96 + 44, kPageOrigin.y + 84}; }
constexpr POINT kValueEdit = {24 + 20 + 90 + 12 + 420 + 12 + 100 + 12 + 45, 125 + 180};

int Little16(const std::string& hex, int byte)
{
    return std::stoi(hex.substr(2 * byte, 2), nullptr, 16) | std::stoi(hex.substr(2 * byte + 2, 2), nullptr, 16) << 8;
}

// Kestro started with a T4416 on its cable, whose page is shown.
class KestroWithCabledMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add mouse mouse model=7 cable=0", kT4416, folder));
    }

    e2e::SimulatorProcess simulator{kPipe};
    const std::wstring folder = e2e::DeviceDataFolder(L"T4416");
    ProgramProcess kestro;
    HWND window = nullptr;
};

TEST_F(KestroWithCabledMouse, ADpiTypedIntoTheStageEditAndConfirmedWithEnterIsStoredInXAndY)
{

    const int stage = 1;
    const int stageOffset = 14 + 9 * stage;
    ASSERT_TRUE(e2e::ClickIn(window, kDpiTab)) << "xdotool could not be started";
    ASSERT_TRUE(e2e::ClickIn(window, StageOption(stage)));
    ASSERT_TRUE(WaitFor([] { return Memory(L"mouse", L"settings", 12, 1) == "01"; }, 5000))
        << "stage 1 did not become the active stage";
    const std::string before = Memory(L"mouse", L"settings", stageOffset, 9);
    const std::string firstStage = Memory(L"mouse", L"settings", 14, 9);
    ASSERT_NE(1700, Little16(before, 2));

    ASSERT_TRUE(e2e::ReplaceEditText(window, kValueEdit, L"1700"));

    std::string after;
    EXPECT_TRUE(WaitFor(
        [&] {
            after = Memory(L"mouse", L"settings", stageOffset, 9);
            return after.size() == 18 && Little16(after, 2) == 1700 && Little16(after, 4) == 1700;
        },
        5000))
        << "stage " << stage << " holds " << after << " (was " << before << ")";
    EXPECT_TRUE(WaitFor(
        [&] {
            const Json::Value stored = SelectedProfileEntry(folder)["DPIStages"]["StageDPIs"][stage];
            return stored["StageDPIX"].asInt() == 1700 && stored["StageDPIY"].asInt() == 1700;
        },
        5000))
        << SelectedProfileEntry(folder)["DPIStages"].toStyledString();
    // The other stages keep what the mouse held.
    EXPECT_EQ(firstStage, Memory(L"mouse", L"settings", 14, 9));
}

// ---- mouse: "Default" on a key set to another function ----

// The mouse page's forward button on the picture, and on the key-assignment panel beside it the "Default"
// and "DPI" rows of the function list, the DPI page's "DPI cycle" option and the row of buttons at the
// bottom (Default, Cancel, Apply, Save).
constexpr POINT kForwardButton = {24 + 30 + 75, 125 + 44 + 151 + 13};
constexpr POINT kDefaultRow = {877, 186};
constexpr POINT kDpiRow = {877, 322};
constexpr POINT kDpiCycleOption = {1050, 253};
constexpr POINT kMouseDefaultButton = {866, 697};
constexpr POINT kMouseApplyButton = {1040, 697};
constexpr POINT kMouseSaveButton = {1128, 697};
constexpr int kForwardKey = 3;

TEST_F(KestroWithCabledMouse, DefaultThenSaveOrApplyPutsAKeySetToDpiCycleBackOnTheMouseAndInTheProfile)
{
    const std::string forward = "101000";
    const int slot = SlotOfCode(Memory(L"mouse", L"keyfunctions", 0, 3 * 11), forward);
    ASSERT_GE(slot, 0) << "the mouse has no forward button";
    struct Way {
        const char* name;
        POINT reset;
        POINT take;
    };
    const Way ways[] = {{"Default button, Save", kMouseDefaultButton, kMouseSaveButton},
                        {"Default button, Apply", kMouseDefaultButton, kMouseApplyButton},
                        {"Default row, Save", kDefaultRow, kMouseSaveButton},
                        {"Default row, Apply", kDefaultRow, kMouseApplyButton}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(e2e::ClickIn(window, kForwardButton)) << "xdotool could not be started";
        ASSERT_TRUE(e2e::ClickIn(window, kDpiRow));
        ASSERT_TRUE(e2e::ClickIn(window, kDpiCycleOption));
        ASSERT_TRUE(WaitFor([&] { return Memory(L"mouse", L"keyfunctions", 3 * slot, 3) == "130300"; }, 5000))
            << "the key was not set to DPI cycle: " << Memory(L"mouse", L"keyfunctions", 3 * slot, 3);

        ASSERT_TRUE(e2e::ClickIn(window, kForwardButton));
        ASSERT_TRUE(e2e::ClickIn(window, way.reset));
        ASSERT_TRUE(e2e::ClickIn(window, way.take));
        EXPECT_TRUE(WaitFor([&] { return Memory(L"mouse", L"keyfunctions", 3 * slot, 3) == forward; }, 5000))
            << "the mouse holds " << Memory(L"mouse", L"keyfunctions", 3 * slot, 3);
        EXPECT_TRUE(WaitFor(
            [&] {
                const Json::Value entry = SelectedProfileEntry(folder)["KeyList"][kForwardKey];
                return entry.isObject() && entry["Assignment"] == entry["DefaultAssignment"];
            },
            5000))
            << SelectedProfileEntry(folder)["KeyList"][kForwardKey].toStyledString();
    }
}

// ---- keyboard: a new profile, then a restart ----

// The keyboard page's Windows-key lock below the picture and the rate row, and the profile panel's menu
// button and its "add" item (as the keyboard option and profile tests find them); the message box's confirm.
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};
// The keyboard page's "Other" tab below the page (the third tab the page shows), which holds the options.
constexpr POINT kOtherTab = {36 + 2 * 90 + 42, 614 + 17};
constexpr int kWinFlagByte = 21;
constexpr POINT kMenuButton = {36 + 474 + 20, 591};
constexpr POINT kAddButton = {36 + 40, 614 + 14};
constexpr POINT kBoxConfirm = {146, 167};

int WinFlagOf(const std::wstring& path)
{
    const Json::Value flag = ReadJsonFile(path.c_str())["Device"][0]["SystemStages"]["WinFlag"];
    return flag.isInt() ? flag.asInt() : -1;
}

std::vector<std::wstring> ProfilePaths(const std::wstring& folder)
{
    std::vector<std::wstring> paths;
    const Json::Value list = ReadJsonFile((folder + L"ProfileList.ini").c_str())["profilelist"];
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const std::string uuid = list[i]["profileUUID"].asString();
        paths.push_back(folder + std::wstring(uuid.begin(), uuid.end()) + L".Json");
    }
    return paths;
}

int KeyboardWinFlag() { return std::stoi("0" + Memory(L"keyboard", L"settings", kWinFlagByte, 1), nullptr, 16); }

TEST(KestroNewProfile, ANewProfileHoldsItsDefaultsAndTheStoredSelectionIsTheOneOnScreenAcrossARestart)
{
    e2e::SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    e2e::RemoveProfiles(folder);
    DeleteFileW((folder + L"ProfileList.ini").c_str());
    {
        ProgramProcess kestro;
        const HWND window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX, folder));

        // The first profile gets the Windows-key lock.
        ASSERT_TRUE(e2e::ClickIn(window, kOtherTab)) << "xdotool could not be started";
        Sleep(300);
        ASSERT_TRUE(e2e::ClickIn(window, kWinLockOption));
        ASSERT_TRUE(WaitFor([] { return KeyboardWinFlag() == 1; }, 5000));
        const std::wstring first = e2e::SelectedProfilePath(folder);
        ASSERT_TRUE(WaitFor([&] { return WinFlagOf(first) == 1; }, 5000));

        ASSERT_TRUE(e2e::ClickIn(window, kMenuButton));
        ASSERT_TRUE(e2e::ClickIn(window, kAddButton));
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(nullptr, L"msgwnd")) != nullptr && IsWindowVisible(box); },
                            5000));
        ASSERT_TRUE(e2e::ClickIn(box, kBoxConfirm));
        ASSERT_TRUE(WaitFor([&] { return ProfilePaths(folder).size() == 2; }, 5000));
        // The window's thread has handled the add to its end, with whatever it sent the keyboard for it.
        ASSERT_TRUE(e2e::WaitForIdle(window));

        const std::wstring added = ProfilePaths(folder)[1] == first ? ProfilePaths(folder)[0] : ProfilePaths(folder)[1];
        EXPECT_EQ(0, WinFlagOf(added)) << "the new profile holds the defaults";
        // What the keyboard holds is the selected profile's setting: the list and the device agree.
        EXPECT_EQ(KeyboardWinFlag(), WinFlagOf(e2e::SelectedProfilePath(folder)));
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_EQ(0u, kestro.WaitForExit(15000));
    }

    const std::wstring selectedBefore = e2e::SelectedProfilePath(folder);
    const FILETIME started = e2e::FileTimeNow();
    ProgramProcess kestro;
    const HWND window = e2e::StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(e2e::WaitForSelectedDevice(k5820QX, 15000));
    // The page's connect read of the keyboard was taken (it saves the profile) and the window has handled it.
    ASSERT_TRUE(e2e::WaitForProfileWrite(folder, started, 15000)) << "the keyboard was not read";
    ASSERT_TRUE(e2e::WaitForIdle(window));
    EXPECT_EQ(selectedBefore, e2e::SelectedProfilePath(folder));
    EXPECT_EQ(KeyboardWinFlag(), WinFlagOf(e2e::SelectedProfilePath(folder)));
    const std::vector<std::wstring> paths = ProfilePaths(folder);
    ASSERT_EQ(2u, paths.size());
    EXPECT_NE(WinFlagOf(paths[0]), WinFlagOf(paths[1])) << "each profile keeps its own settings";
    PostMessageW(window, WM_CLOSE, 0, 0);
    kestro.WaitForExit(15000);
}

// ---- mouse: the three report-rate controls of the performance tab ----

// The performance tab (client coordinates; skin XML\DeviceXml\T4416.xml), below the page's row of settings
// tabs (36 + 8) and its own top inset (56): its first row holds the rate
// opener (140 wide) and the rate slider (300 wide, a 14-pixel thumb over positions 0 to 85, one rate every
// 14), the second row the rate buttons (70 wide, 8 apart) of the five lower rates. The opener's list opens
// 120 above the opener's bottom, left-aligned with it, one 30-pixel row per rate.
constexpr POINT kPerformanceTab = {24 + 2 * 144 + 70, 125 + 18};
constexpr int kPerformanceTop = 125 + 44 + 56;
constexpr RECT kRateOpener = {24 + 192, kPerformanceTop, 24 + 332, kPerformanceTop + 28};
constexpr int kRateSliderLeft = 24 + 344;
constexpr int kRateRowY = kPerformanceTop + 14;
POINT RateButton(int index) { return {24 + 188 + index * 78, kPerformanceTop + 32 + 14}; }
POINT RateListRow(int index) { return {kRateOpener.left + 24 + 150, 125 + kRateOpener.bottom - 120 + 15 + 30 * index}; }
int RateSliderPosition(int index) { return index >= 6 ? 85 : 14 * index; }
int RateThumbMiddle(int index) { return kRateSliderLeft + 286 * RateSliderPosition(index) / 85 + 7; }
constexpr COLORREF kAccent = RGB(0xE4, 0x57, 0x2E);
constexpr int kReportRateByte = 11;

int RateOnTheMouse()
{
    const std::string hex = Memory(L"mouse", L"settings", kReportRateByte, 1);
    return hex.size() == 2 ? std::stoi(hex, nullptr, 16) : -1;
}

// The rate button drawn in the accent colour; -1 when none is.
int LitRateButton(HWND window)
{
    int lit = -1;
    for (int i = 0; i < 5; ++i) {
        const POINT at = RateButton(i);
        if (e2e::PixelOf(window, {at.x + 4, at.y}) == kAccent) lit = lit < 0 ? i : 99;
    }
    return lit;
}

// Where the slider's thumb is drawn: the right end of the accent run (the filled track, then the thumb).
int SliderThumbMiddle(HWND window)
{
    int right = -1;
    for (int x = kRateSliderLeft; x < kRateSliderLeft + 300; ++x)
        if (e2e::PixelOf(window, {x, kRateRowY}) == kAccent) right = x;
    return right - 6;
}

TEST_F(KestroWithCabledMouse, TheReportRateOpenerSliderAndButtonsShowTheRateTheMouseHoldsAfterAChangeThroughEach)
{
    ASSERT_TRUE(e2e::ClickIn(window, kPerformanceTab)) << "xdotool could not be started";

    enum class Through { List, Button, Slider };
    struct Step {
        Through control;
        int rate;
    };
    // The opener's text for a rate is what it shows once that rate was picked from its own list.
    std::map<int, std::vector<std::string>> openerText;
    const Step steps[] = {{Through::List, 1}, {Through::Button, 3}, {Through::Slider, 1}, {Through::List, 3},
                          {Through::Slider, 4}, {Through::Button, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(step.control)) + " to rate " + std::to_string(step.rate));
        switch (step.control) {
        case Through::List:
            ASSERT_TRUE(e2e::ClickIn(window, {(kRateOpener.left + kRateOpener.right) / 2, kRateRowY}));
            ASSERT_TRUE(WaitFor([&] { return e2e::PixelOf(window, {RateListRow(step.rate).x - 140, RateListRow(step.rate).y}) ==
                                             RGB(0x26, 0x2A, 0x32); }, 5000))
                << "the rate list did not open";
            ASSERT_TRUE(e2e::ClickIn(window, RateListRow(step.rate)));
            break;
        case Through::Button: {
            const POINT at = RateButton(step.rate);
            ASSERT_TRUE(e2e::ClickIn(window, {at.x + 35, at.y}));
            break;
        }
        case Through::Slider:
            ASSERT_TRUE(e2e::ClickIn(window, {RateThumbMiddle(step.rate), kRateRowY}));
            break;
        }
        EXPECT_TRUE(WaitFor([&] { return RateOnTheMouse() == step.rate; }, 5000)) << "the mouse holds " << RateOnTheMouse();
        EXPECT_TRUE(WaitFor([&] { return LitRateButton(window) == step.rate; }, 3000)) << LitRateButton(window);
        EXPECT_NEAR(RateThumbMiddle(step.rate), SliderThumbMiddle(window), 3);
        const std::vector<std::string> shown = e2e::InkOf(window, kRateOpener);
        if (step.control == Through::List) {
            openerText[step.rate] = shown;
        } else if (openerText.count(step.rate) != 0) {
            EXPECT_EQ(openerText[step.rate], shown) << "the opener shows another rate";
        }
        for (const auto& [rate, text] : openerText) {
            if (rate != step.rate) {
                EXPECT_NE(text, shown) << "the opener still shows rate " << rate;
            }
        }
    }
}

}  // namespace
