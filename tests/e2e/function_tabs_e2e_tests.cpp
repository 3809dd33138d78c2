// Kestro.exe against simhid.exe: every tab below a device page shows its page, and what the user does there
// reaches the files and the registry. On a mouse: "System" with the pointer-speed slider (the profile), the
// about page's "Start with Windows" box (the Run value; the box shows its state), "Macros" with a new macro
// (the macro list). On a keyboard: "Other" with the options below the picture (the keyboard's settings
// block), and "Keys" takes them away again.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

using e2e::ClickIn;
using e2e::WaitFor;

constexpr const wchar_t* kPipe = L"kestro-e2e-function-tabs";
constexpr int k5820QX = 5;
constexpr int kT4416 = 7;

// The profile panel's tab row, one 84-pixel tab every 90 of the tabs the page shows: on the mouse page
// (at (24, 125)) the panel floats 487 below the page's top, on the keyboard page (at (36, 133)) it follows
// the 431 of the function pages and 8 between; the tab row is 42 below the panel's top.
POINT MouseTab(int shown) { return {24 + 90 * shown + 42, 125 + 487 + 42 + 17}; }
POINT KeyboardTab(int shown) { return {36 + 90 * shown + 42, 133 + 431 + 8 + 42 + 17}; }
enum MouseTabs { kMouseKeys, kMouseSystem, kMouseMacros, kMouseAbout };
enum KeyboardTabs { kKeyboardKeys, kKeyboardMacros, kKeyboardOther };

// Mouse pages (skin XML\DeviceXml\T4416.xml), from the page's origin: the system page's pointer-speed slider
// (inset 20, label 160 and 12 between, 300 wide, 16 high 6 below the row's top); the about page's panel
// (inset 20; its own inset 12 and 8, the picture 120 and 16 between) with the check box after the name,
// firmware and program lines (24, 22, 22 and 6 between), its box 18 high 5 below the box's top; the macro
// editor's "+" (inset 12 and 8, as the keyboard's macro test finds it).
constexpr POINT kPointerSpeedAt80 = {24 + 20 + 172 + 240, 125 + 20 + 14};
constexpr int kAboutColumn = 24 + 20 + 12 + 120 + 16;
constexpr int kStartOnBootTop = 125 + 20 + 8 + 24 + 6 + 22 + 6 + 22 + 6;
constexpr POINT kStartOnBoot = {kAboutColumn + 60, kStartOnBootTop + 14};
constexpr POINT kStartOnBootBox = {kAboutColumn + 3, kStartOnBootTop + 5 + 14};
constexpr POINT kAddMacro = {24 + 12 + 236, 125 + 8 + 18};
constexpr COLORREF kAccent = RGB(0xE4, 0x57, 0x2E);

// The keyboard's Windows-key lock below the picture and the rate row (as the keyboard option test finds it).
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};
constexpr int kWinFlagByte = 21;

bool StartsWithWindows()
{
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof(path);
    return RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"Ivra",
                        RRF_RT_REG_SZ, nullptr, path, &size) == ERROR_SUCCESS;
}

void ForgetStartWithWindows()
{
    HKEY run = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_SET_VALUE,
                      &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, L"Ivra");
        RegCloseKey(run);
    }
}

int MacroCount(const std::wstring& folder)
{
    const Json::Value macros = ReadJsonFile((folder + L"macro.config").c_str())["MacroInfo"];
    return macros.isArray() ? static_cast<int>(macros.size()) : 0;
}

int SelectedProfileSetting(const std::wstring& folder, const char* key)
{
    const std::wstring path = e2e::SelectedProfilePath(folder);
    const Json::Value value = ReadJsonFile(path.c_str())["Device"][0]["SystemStages"][key];
    return value.isInt() ? value.asInt() : -1;
}

int KeyboardSettingsByte(int offset)
{
    const std::string hex = e2e::MemoryHex(kPipe, L"keyboard", L"settings", offset, 1);
    return hex.size() >= 2 ? std::stoi(hex.substr(0, 2), nullptr, 16) : -1;
}

// Kestro with one device plugged in and its page shown, its profiles made afresh; null when that fails.
HWND StartWithDevice(ProgramProcess& kestro, const std::wstring& folder, const wchar_t* addCommand, int model)
{
    e2e::RemoveProfiles(folder);
    const HWND window = e2e::StartKestro(kestro, kPipe);
    return window != nullptr && e2e::PlugAndWaitForPage(kPipe, addCommand, model, folder) ? window : nullptr;
}

TEST(KestroFunctionTabs, EveryTabBelowTheMousePageShowsItsPageAndWhatIsDoneThereIsKept)
{
    e2e::SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ForgetStartWithWindows();
    const std::wstring folder = e2e::DeviceDataFolder(L"T4416");
    ProgramProcess kestro;
    const HWND window = StartWithDevice(kestro, folder, L"add mouse mouse model=7 receiver=0", kT4416);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(10, SelectedProfileSetting(folder, "MouseSpeed")) << "the shipped profile's pointer speed";

    // System: the slider shows the stored speed and a click on it stores the new one.
    ASSERT_TRUE(ClickIn(window, MouseTab(kMouseSystem))) << "xdotool could not be started";
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kPointerSpeedAt80));
    EXPECT_TRUE(WaitFor([&] { return SelectedProfileSetting(folder, "MouseSpeed") >= 14; }, 5000))
        << "the profile holds the pointer speed " << SelectedProfileSetting(folder, "MouseSpeed");

    // About: the box starts the program with Windows and shows that it does; a second click undoes both.
    ASSERT_TRUE(ClickIn(window, MouseTab(kMouseAbout)));
    Sleep(300);
    EXPECT_NE(kAccent, e2e::PixelOf(window, kStartOnBootBox));
    ASSERT_TRUE(ClickIn(window, kStartOnBoot));
    EXPECT_TRUE(WaitFor(StartsWithWindows, 5000)) << "no Run value";
    EXPECT_TRUE(WaitFor([&] { return e2e::PixelOf(window, kStartOnBootBox) == kAccent; }, 2000))
        << "the box does not show that it is checked";
    ASSERT_TRUE(ClickIn(window, kStartOnBoot));
    EXPECT_TRUE(WaitFor([] { return !StartsWithWindows(); }, 5000)) << "the Run value stays";
    EXPECT_TRUE(WaitFor([&] { return e2e::PixelOf(window, kStartOnBootBox) != kAccent; }, 2000));

    // Macros: "+" adds a macro to the list.
    const int macros = MacroCount(folder);
    ASSERT_TRUE(ClickIn(window, MouseTab(kMouseMacros)));
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kAddMacro));
    EXPECT_TRUE(WaitFor([&] { return MacroCount(folder) == macros + 1; }, 5000)) << MacroCount(folder) << " macros";

    // Keys: back on the settings pages, the system slider is no longer where it was.
    ASSERT_TRUE(ClickIn(window, MouseTab(kMouseKeys)));
    Sleep(300);
    const int speed = SelectedProfileSetting(folder, "MouseSpeed");
    ASSERT_TRUE(ClickIn(window, {kPointerSpeedAt80.x - 200, kPointerSpeedAt80.y}));
    Sleep(500);
    EXPECT_EQ(speed, SelectedProfileSetting(folder, "MouseSpeed"));
    ForgetStartWithWindows();
}

TEST(KestroFunctionTabs, TheKeyboardsOtherTabShowsItsOptionsAndKeysTakesThemAway)
{
    e2e::SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    ProgramProcess kestro;
    const HWND window = StartWithDevice(kestro, folder, L"add keyboard keyboard model=5 receiver=0", k5820QX);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(0, KeyboardSettingsByte(kWinFlagByte));

    // On the key page the place below the picture holds no options: a click there changes nothing.
    ASSERT_TRUE(ClickIn(window, kWinLockOption)) << "xdotool could not be started";
    Sleep(500);
    EXPECT_EQ(0, KeyboardSettingsByte(kWinFlagByte));

    ASSERT_TRUE(ClickIn(window, KeyboardTab(kKeyboardOther)));
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kWinLockOption));
    EXPECT_TRUE(WaitFor([] { return KeyboardSettingsByte(kWinFlagByte) == 1; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return e2e::ProfileWinFlag(folder) == 1; }, 5000));

    ASSERT_TRUE(ClickIn(window, KeyboardTab(kKeyboardKeys)));
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kWinLockOption));
    Sleep(500);
    EXPECT_EQ(1, KeyboardSettingsByte(kWinFlagByte));
}

}  // namespace
