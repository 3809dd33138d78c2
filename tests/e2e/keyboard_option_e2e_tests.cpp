// Kestro.exe against simhid.exe with a keyboard: the user clicks the Windows-key lock of the keyboard
// page, and the keyboard's settings block and the keyboard's profile file both carry it.
#include "KestroRegistry.h"
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-keyboard";
constexpr int k5820QX = 5;
constexpr int kWinFlagByte = 21;
// Where the page draws "winlockflag_option" in the main window's client area: the page's origin (left
// margin 24 + page inset 12; title bar 56 + margin 12 + tab row 56 + rule 1 + page inset 8), below the
// keyboard picture (273) and the polling-rate row (28), with 8 between rows; the middle of the option.
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};
// The keyboard page's "Other" tab below the page (the third tab the page shows), which holds the options.
constexpr POINT kOtherTab = {36 + 2 * 90 + 42, 614 + 17};

std::wstring KeyboardDataFolder()
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\5820 QX\\";
}

// The keyboard's settings byte as simhid reports it ("ok 01"); -1 when it cannot be read.
int DeviceSettingsByte(int offset)
{
    std::string output;
    if (!e2e::Control(kPipe, L"mem keyboard settings " + std::to_wstring(offset) + L" 1", &output)) return -1;
    const size_t at = output.find("ok ");
    return at == std::string::npos ? -1 : static_cast<int>(std::strtol(output.c_str() + at + 3, nullptr, 16));
}

// The program's shown top-level windows other than the main one, by class and title: what may have taken a
// click meant for the main window (a box, a prompt).
struct WindowList {
    DWORD processId;
    HWND main;
    std::wstring found;
};

BOOL CALLBACK ListOtherWindow(HWND hwnd, LPARAM param)
{
    auto* list = reinterpret_cast<WindowList*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != list->processId || hwnd == list->main || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t className[64] = {};
    wchar_t title[128] = {};
    GetClassNameW(hwnd, className, 64);
    GetWindowTextW(hwnd, title, 128);
    list->found += std::wstring(L"[") + className + L" \"" + title + L"\"] ";
    return TRUE;
}

std::wstring OtherShownWindows(DWORD processId, HWND main)
{
    WindowList list{processId, main, L""};
    EnumWindows(ListOtherWindow, reinterpret_cast<LPARAM>(&list));
    return list.found.empty() ? L"none" : list.found;
}

using e2e::ProfileWinFlag;
using e2e::RemoveProfiles;
using e2e::WaitFor;

void ClickAt(HWND window, POINT at)
{
    const LPARAM position = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, position);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, position);
    PostMessageW(window, WM_LBUTTONUP, 0, position);
}

TEST(KestroKeyboardPage, WindowsKeyLockClickedInTheWindowReachesTheKeyboardAndItsProfile)
{
    e2e::SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ForgetSelectedDevice();
    const std::wstring folder = KeyboardDataFolder();
    RemoveProfiles(folder);
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", kPipe);
    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe"));
    HWND window = kestro.WaitForWindow(20000);
    ASSERT_NE(nullptr, window);

    ASSERT_TRUE(e2e::Control(kPipe, L"add keyboard keyboard model=5 receiver=0"));
    ASSERT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
    // Connected: the page read the keyboard into a new profile file.
    ASSERT_TRUE(WaitFor([&] { return ProfileWinFlag(folder) == 0; }, 10000));
    ASSERT_EQ(0, DeviceSettingsByte(kWinFlagByte));

    ClickAt(window, kOtherTab);
    // The page lays the tab's controls out when it paints: the next click is placed only after that, however
    // loaded the machine (a posted click is handled before a pending paint).
    SendMessageW(window, WM_NULL, 0, 0);
    UpdateWindow(window);
    Sleep(300);
    ClickAt(window, kWinLockOption);

    EXPECT_TRUE(WaitFor([&] { return DeviceSettingsByte(kWinFlagByte) == 1; }, 5000))
        << "other windows of the program: " << OtherShownWindows(kestro.Id(), window).c_str();
    EXPECT_TRUE(WaitFor([&] { return ProfileWinFlag(folder) == 1; }, 5000));
}

}  // namespace
