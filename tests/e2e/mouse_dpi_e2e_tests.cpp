// Kestro.exe with a mouse that is reached only through its receiver: the user opens the page's DPI settings,
// picks a stage and moves the DPI slider, all with mouse clicks on the drawn window, and the new value ends
// in the mouse (its settings block in simhid) and in the profile file.
#include "MouseT4416Session.h"
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-mouse-dpi";

// Where the page's controls are drawn, in client coordinates of the main window: the device page starts
// below the title bar and the row of device tabs (skin main.xml), the controls are placed by the model's
// page layout (skin XML\DeviceXml\T4416.xml).
constexpr POINT kPageOrigin = {24, 125};
constexpr POINT kDpiTab = {144 + 70, 18};             // mouse_device_seting_option_1
constexpr POINT kStage2 = {20 + 2 * 96 + 44, 84};     // dpi_option_item_2
constexpr int kValueSliderLeft = 20 + 90 + 12;        // DPI_value_slider
constexpr int kValueSliderWidth = 420;
constexpr int kValueSliderY = 44 + 20 + 72 + 6 + 24 + 6 + 8;

void ClickAt(HWND window, POINT onPage)
{
    const LPARAM at = MAKELPARAM(kPageOrigin.x + onPage.x, kPageOrigin.y + onPage.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    Sleep(400);
}

int HexByte(const std::string& hex, int index) { return std::stoi(hex.substr(2 * index, 2), nullptr, 16); }

// The selected profile's device entry, as the page last wrote it.
Json::Value ProfileEntry(const std::wstring& folder)
{
    const std::wstring path = SelectedProfilePath(folder);
    return path.empty() ? Json::Value() : ReadJsonFile(path.c_str())["Device"][0];
}

using e2e::WaitFor;

class KestroMouseDpi : public MouseT4416Session {
protected:
    KestroMouseDpi() : MouseT4416Session(kPipe, L"add mouse mouse model=7 cable=0") {}
};

TEST_F(KestroMouseDpi, StageChangedOnTheWindowReachesTheMouseThroughItsReceiverAndTheFile)
{
    // The eight stages as the mouse holds them (400, 800, 1600, 3200 DPI first: the value is the DPI here).
    const std::string stagesBefore = MemoryHex(kPipe, L"mouse", L"settings", 14, 9 * 8);
    ASSERT_EQ(9u * 8 * 2, stagesBefore.size());
    EXPECT_EQ(400, HexByte(stagesBefore, 2) | HexByte(stagesBefore, 3) << 8);

    ClickAt(window, kDpiTab);
    ClickAt(window, kStage2);
    ASSERT_TRUE(WaitFor([] { return HexByte(MemoryHex(kPipe, L"mouse", L"settings", 12, 1), 0) == 2; }, 5000))
        << "stage 2 did not become the active stage";
    // Choosing a stage writes no stage value back: every stage is as the mouse held it.
    EXPECT_EQ(stagesBefore, MemoryHex(kPipe, L"mouse", L"settings", 14, 9 * 8));

    const std::string before = MemoryHex(kPipe, L"mouse", L"settings", 14 + 9 * 2 + 2, 2);
    ClickAt(window, {kValueSliderLeft + kValueSliderWidth / 4, kValueSliderY});
    int value = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string now = MemoryHex(kPipe, L"mouse", L"settings", 14 + 9 * 2 + 2, 2);
            value = HexByte(now, 0) | HexByte(now, 1) << 8;
            return !now.empty() && now != before;
        },
        5000))
        << "the DPI value of stage 2 did not change on the mouse";
    // About a quarter of the sensor's 40000: the slider's value is the DPI for this sensor.
    EXPECT_GT(value, 5000);
    EXPECT_LT(value, 15000);
    EXPECT_TRUE(WaitFor([&] { return ProfileEntry(folder)["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt() == value; },
                        5000));
    EXPECT_EQ(2, ProfileEntry(folder)["DPIStages"]["StageActive"].asInt());
}

// A mouse whose every reply comes 300 ms late, well within its receiver's time-outs: its page is read and shown
// with the values it holds, and a DPI stage clicked on the drawn window reaches its memory.
TEST(KestroLateMouse, MouseAnswering300MsLateIsShownWithItsValuesAndTakesAStageClick)
{
    constexpr const wchar_t* kLatePipe = L"kestro-e2e-late-mouse";
    constexpr int kT4416 = 7;
    e2e::SimulatorProcess simulator(kLatePipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = e2e::StartKestro(kestro, kLatePipe);
    ASSERT_NE(nullptr, window);
    const std::wstring folder = e2e::DeviceDataFolder(L"T4416");
    ASSERT_TRUE(e2e::Control(kLatePipe, L"add mouse mouse model=7 cable=0 receiverplugged=0 delay=300"));
    // Stage 0 at 2400 DPI: a value only the mouse holds.
    ASSERT_TRUE(e2e::Control(kLatePipe, L"poke mouse settings 16 6009"));
    const FILETIME plugged = e2e::FileTimeNow();
    ASSERT_TRUE(e2e::Control(kLatePipe, L"plug mouse:rx"));
    // Its connect takes a few dozen exchanges, each answered 300 ms late.
    ASSERT_TRUE(e2e::WaitForProfileWrite(folder, plugged, 60000));
    EXPECT_TRUE(WaitFor([&] { return ProfileEntry(folder)["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt() == 2400; },
                        60000))
        << "the page does not hold the mouse's own stage: the profile has "
        << ProfileEntry(folder)["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt() << ", the mouse "
        << MemoryHex(kLatePipe, L"mouse", L"settings", 12, 8);
    ASSERT_TRUE(e2e::WaitForSelectedDevice(kT4416, 10000)) << "the late mouse was never shown";

    // The user's own clicks, through the X display.
    const auto click = [&](POINT onPage) {
        ASSERT_TRUE(e2e::ClickIn(window, {kPageOrigin.x + onPage.x, kPageOrigin.y + onPage.y}))
            << "xdotool could not be started";
        Sleep(400);
    };
    click(kDpiTab);
    click(kStage2);
    EXPECT_TRUE(WaitFor([] { return HexByte(MemoryHex(kLatePipe, L"mouse", L"settings", 12, 1), 0) == 2; }, 15000))
        << "stage 2 did not become the mouse's active stage";
}

}  // namespace
