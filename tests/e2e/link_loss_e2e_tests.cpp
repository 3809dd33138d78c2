// Kestro.exe against simhid.exe with a device reached only through its receiver: the device goes out of the
// receiver's reach and, half a second later, the user changes a setting on the drawn window. The write cannot
// reach the device: the user is told with the write-failure box, the device keeps what it held, and once it
// is back the page reads it again, so device and profile file agree on the value the device kept.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"
#include "WriteFailureBox.h"

#include "link/JsonFile.h"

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
    Sleep(300);

    ASSERT_TRUE(Control(kPipe, std::wstring(L"link ") + c.product + L" off"));
    Sleep(500);
    ASSERT_TRUE(ClickIn(window, c.control));

    const HWND box = WaitForWriteFailureBox(6000);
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
