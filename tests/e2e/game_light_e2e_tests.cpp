// Kestro.exe against simhid.exe with a keyboard, and this test as the game's companion program: it posts
// "Game_Start" and "Game_Kill" to the main window; the keyboard's profile and settings block take the
// game's light modes, and five seconds after the last message the keyboard is back in its own mode.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-gamelight";
constexpr DWORD k5820QX = 5;
constexpr int kLightModeByte = 1;  // of device profile 0's settings block
constexpr DWORD kReturnDelayMs = 5000;
// Game light modes of the keyboard's list; the keyboard's modes 1-20 go to the device as their own numbers.
constexpr int kSnake = 3;
constexpr int kSpectrum = 4;

// The keyboard's light-mode code as simhid reports it; -1 when it cannot be read.
int DeviceModeCode()
{
    std::string output;
    if (!e2e::Control(kPipe, L"mem keyboard settings " + std::to_wstring(kLightModeByte) + L" 1", &output)) return -1;
    const size_t at = output.find("ok ");
    return at == std::string::npos ? -1 : static_cast<int>(std::strtol(output.c_str() + at + 3, nullptr, 16));
}

// The light mode of the keyboard's selected profile file; -1 when it cannot be read.
int ProfileMode(const std::wstring& folder)
{
    const std::wstring path = e2e::SelectedProfilePath(folder);
    if (path.empty()) return -1;
    const Json::Value profile = ReadJsonFile(path.c_str());
    const Json::Value& mode = profile["Device"][0]["LightInfo"]["SelectItem"];
    return mode.isInt() ? mode.asInt() : -1;
}

TEST(KestroGameLight, GameMessagesSwitchTheKeyboardUntilFiveSecondsAfterTheLast)
{
    e2e::SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    HWND window = e2e::StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX, folder));
    const int own = ProfileMode(folder);
    ASSERT_GE(own, 0);
    // The run remembers a mode of 1-20; any other returns to the first.
    const int expectedReturn = own >= 1 && own <= 20 ? own : 1;
    ASSERT_NE(kSnake, expectedReturn);
    const int ownCode = DeviceModeCode();

    const UINT gameStart = RegisterWindowMessageW(L"Game_Start");
    const UINT gameKill = RegisterWindowMessageW(L"Game_Kill");
    // A start with a mode past the keyboard's list changes nothing, in the profile or on the keyboard.
    ASSERT_TRUE(PostMessageW(window, gameStart, 0, 200));
    EXPECT_FALSE(e2e::WaitFor([&] { return ProfileMode(folder) != own || DeviceModeCode() != ownCode; }, 1500))
        << "mode " << ProfileMode(folder) << ", device code " << DeviceModeCode();
    // Then snake (3), on the keyboard as its own number.
    ASSERT_TRUE(PostMessageW(window, gameStart, 0, kSnake));
    ASSERT_TRUE(e2e::WaitFor([&] { return ProfileMode(folder) == kSnake; }, 10000));
    EXPECT_TRUE(e2e::WaitFor([&] { return DeviceModeCode() == kSnake; }, 5000)) << DeviceModeCode();

    // A kill while the start still shows switches to spectrum (4) and starts the five seconds afresh.
    ASSERT_TRUE(PostMessageW(window, gameKill, 1, kSpectrum));
    const ULONGLONG lastEvent = GetTickCount64();
    ASSERT_TRUE(e2e::WaitFor([&] { return ProfileMode(folder) == kSpectrum; }, 10000));
    EXPECT_TRUE(e2e::WaitFor([&] { return DeviceModeCode() == kSpectrum; }, 5000)) << DeviceModeCode();

    // Back to the mode the start remembered, in the profile and on the keyboard, not before five seconds.
    ASSERT_TRUE(e2e::WaitFor([&] { return ProfileMode(folder) == expectedReturn; }, 30000));
    EXPECT_GE(GetTickCount64() - lastEvent, kReturnDelayMs - 100);
    EXPECT_TRUE(e2e::WaitFor([&] { return DeviceModeCode() == expectedReturn; }, 5000)) << DeviceModeCode();
}

}  // namespace
