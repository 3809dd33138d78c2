// Kestro.exe against simhid.exe with a device reached only through its receiver: the device goes out of the
// receiver's reach and, before the page's next presence check, the user changes a setting on the drawn window.
// The write cannot reach the device: the user is told with the write-failure box, the device keeps what it
// held, and once it is back the page reads it again, so device and profile file agree on the value the device
// kept.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "SimulatorTrace.h"
#include "UserInput.h"
#include "WriteFailureBox.h"

#include "link/JsonFile.h"
#include "panels/DeviceTabTimers.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-link-loss";

// The selected profile's device entry, as the page last wrote it.
Json::Value ProfileEntry(const std::wstring& folder)
{
    const std::wstring path = SelectedProfilePath(folder);
    return path.empty() ? Json::Value() : ReadJsonFile(path.c_str())["Device"][0];
}

// -1 when the file does not hold the value (or could not be read).
int IntOr(const Json::Value& value) { return value.isInt() ? value.asInt() : -1; }
int MouseActiveStage(const Json::Value& entry) { return IntOr(entry["DPIStages"]["StageActive"]); }
int KeyboardWinFlag(const Json::Value& entry) { return IntOr(entry["SystemStages"]["WinFlag"]); }

struct LinkLossCase {
    const char* name;
    const wchar_t* product;
    const wchar_t* addCommand;  // the product on its receiver only
    int model;
    const wchar_t* dataFolder;
    POINT settingsTab;  // client coordinates: the page's tab that holds the control
    POINT control;      // the control whose click writes the settings block
    int settingsByte;   // what the click changes in the device's settings block
    int (*stored)(const Json::Value& entry);
};

const LinkLossCase kCases[] = {
    // The mouse page's DPI tab and its stage 2 (skin XML\DeviceXml\T4416.xml); settings byte 12 = active stage.
    {"MouseDpiStage", L"mouse", L"add mouse mouse model=7 cable=0", 7, L"T4416", {24 + 144 + 70, 125 + 18},
     {24 + 20 + 2 * 96 + 44, 125 + 84}, 12, MouseActiveStage},
    // The keyboard page's "Other" tab and its Windows-key lock (as the keyboard option test finds them).
    {"KeyboardWinLock", L"keyboard", L"add keyboard keyboard model=5 cable=0", 5, L"5820 QX",
     {36 + 2 * 90 + 42, 614 + 17}, {36 + 75, 133 + 273 + 8 + 28 + 8 + 14}, 21, KeyboardWinFlag},
};

class KestroLinkLoss : public ::testing::TestWithParam<LinkLossCase> {};

TEST_P(KestroLinkLoss, AClickAsTheDeviceGoesOutOfReachIsToldAndTheDeviceKeepsItsValue)
{
    const LinkLossCase& c = GetParam();
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    const std::wstring folder = DeviceDataFolder(c.dataFolder);
    RemoveProfiles(folder);
    ASSERT_TRUE(PlugAndWaitForPage(kPipe, c.addCommand, c.model, folder));
    const auto deviceValue = [&] {
        const std::string hex = MemoryHex(kPipe, c.product, L"settings", c.settingsByte, 1);
        return hex.size() == 2 ? std::stoi(hex, nullptr, 16) : -1;
    };
    const int before = deviceValue();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(ClickIn(window, c.settingsTab)) << "xdotool could not be started";
    HeldInput click(ClickArguments(window, c.control));

    // Both steps come right after a presence check found the device: the page stays drawn until the next one.
    // That check finds the device gone and takes the page, and the box with it.
    TraceFollower receiver(kPipe, std::wstring(c.product) + L":rx");
    TraceEntry check;
    ASSERT_TRUE(WaitForLinkedAnswer(receiver, 10000, &check)) << "no presence check found the device";
    ASSERT_TRUE(Control(kPipe, std::wstring(L"link ") + c.product + L" off"));
    ASSERT_TRUE(WaitForDrawn(window, 1000));
    ASSERT_FALSE(NoDeviceViewShows(window)) << "the page went before the click";
    ASSERT_TRUE(click.Release()) << "xdotool could not be started";

    const HWND box = WaitForWriteFailureBox(6000);
    // The click's exchange (a link test of its own or the write) was the first the receiver refused, and came
    // before the next presence check was due.
    TraceEntry refused;
    ASSERT_TRUE(WaitForNotLinkedAnswer(receiver, 5000, &refused)) << "the click sent the device nothing";
    ASSERT_LT(refused.ms - check.ms, kPresenceMs) << "the click came after the next presence check";
    EXPECT_NE(nullptr, box) << "the failed write was not told";
    EXPECT_EQ(before, deviceValue());
    if (box != nullptr) PostMessageW(box, WM_CLOSE, 0, 0);

    // Back in reach: the page reads the device again, and the file holds what the device kept.
    ASSERT_TRUE(Control(kPipe, std::wstring(L"link ") + c.product + L" on"));
    EXPECT_TRUE(WaitFor([&] { return c.stored(ProfileEntry(folder)) == before; }, 15000))
        << "the profile holds " << c.stored(ProfileEntry(folder)) << ", the device " << deviceValue();
    EXPECT_EQ(before, deviceValue());
}

INSTANTIATE_TEST_SUITE_P(Pages, KestroLinkLoss, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkLossCase>& info) { return info.param.name; });

}  // namespace
