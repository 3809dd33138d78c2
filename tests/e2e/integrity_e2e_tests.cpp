// Kestro.exe against simhid.exe with a keyboard whose settings block could not be read when it connected: the
// user clicks the Windows-key lock. The keyboard keeps every byte it held, the user is told the write failed,
// and the profile file keeps the user's choice.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"
#include "WriteFailureBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-integrity";
constexpr int k5820QX = 5;
constexpr int kSettingsBlockSize = 34;
// "winlockflag_option" in the main window's client area, as the keyboard option test finds it.
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};
// The keyboard page's "Other" tab below the page (the third tab the page shows), which holds the options.
constexpr POINT kOtherTab = {36 + 2 * 90 + 42, 614 + 17};

// How many requests of the product met a fault so far; -1 when the simulator does not say.
int FaultsTaken(const wchar_t* product)
{
    std::string answer;
    if (!Control(kPipe, std::wstring(L"counters ") + product, &answer)) return -1;
    const size_t at = answer.find("faultsTaken=");
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 12);
}

TEST(KestroIntegrity, AKeyboardSettingsBlockNotReadAtConnectIsNeverWrittenAndTheUserIsTold)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ForgetSelectedDevice();
    const std::wstring folder = DeviceDataFolder(L"5820 QX");
    RemoveProfiles(folder);
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);

    // The keyboard refuses its settings block from the moment it is plugged in.
    ASSERT_TRUE(Control(kPipe, L"add keyboard keyboard model=5 receiver=0 cableplugged=0"));
    ASSERT_TRUE(Control(kPipe, L"fault keyboard status cmd=05"));
    ASSERT_TRUE(Control(kPipe, L"plug keyboard"));
    ASSERT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
    ASSERT_TRUE(WaitFor([&] { return ProfileWinFlag(folder) == 0; }, 10000));
    // The page asked for the block and was refused before the keyboard answers again.
    ASSERT_TRUE(WaitFor([&] { return FaultsTaken(L"keyboard") >= 1; }, 10000));
    // It answers again; the page still holds no block of this connect.
    ASSERT_TRUE(Control(kPipe, L"clearfaults keyboard"));
    const std::string before = MemoryHex(kPipe, L"keyboard", L"settings", 0, kSettingsBlockSize);
    ASSERT_EQ(static_cast<size_t>(2 * kSettingsBlockSize), before.size());

    ASSERT_TRUE(ClickIn(window, kOtherTab));
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kWinLockOption));

    EXPECT_NE(nullptr, WaitForWriteFailureBox(5000));
    EXPECT_EQ(before, MemoryHex(kPipe, L"keyboard", L"settings", 0, kSettingsBlockSize));
    EXPECT_TRUE(WaitFor([&] { return ProfileWinFlag(folder) == 1; }, 5000));
    if (HWND box = VisibleMessageBox()) PostMessageW(box, WM_CLOSE, 0, 0);
}

}  // namespace
