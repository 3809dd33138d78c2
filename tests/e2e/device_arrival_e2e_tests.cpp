// Kestro.exe against simhid.exe: a mouse plugged in gets its device tab shown and selected and its profile
// file written in the per-user data folder, and once it is unplugged its tab is gone, so the next device
// plugged in becomes the selected one.
#include "ProgramProcess.h"
#include "KestroRegistry.h"
#include "SimulatorControl.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-arrival";
constexpr int kT4416 = 7;
constexpr int k5820QX = 5;

// The mouse's folder under the per-user data folder, where its page keeps its profile files.
std::wstring MouseDataFolder()
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\T4416\\";
}

// True once a profile file (*.Json) of the folder has been written at or after `since`.
bool WaitForProfileWrite(const std::wstring& folder, const FILETIME& since, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            bool written = false;
            do {
                written = written || CompareFileTime(&found.ftLastWriteTime, &since) >= 0;
            } while (!written && FindNextFileW(search, &found));
            FindClose(search);
            if (written) return true;
        }
        if (GetTickCount64() > deadline) return false;
        Sleep(100);
    }
}

TEST(KestroDeviceArrival, PluggedMouseShowsItsTabAndWritesItsProfileAndUnpluggedMouseLosesIt)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ForgetSelectedDevice();
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", kPipe);
    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe"));
    ASSERT_NE(nullptr, kestro.WaitForWindow(20000));

    FILETIME plugged;
    GetSystemTimeAsFileTime(&plugged);
    plugged.dwLowDateTime &= ~0xFFFFFu;  // file times may be coarser than the clock
    ASSERT_TRUE(simulator.Control(L"add mouse mouse model=7 receiver=0"));
    // Shown and selected: the selected device becomes the mouse's model.
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 10000));
    // Connected: the page read the mouse and wrote its profile file.
    EXPECT_TRUE(WaitForProfileWrite(MouseDataFolder(), plugged, 10000));

    ASSERT_TRUE(simulator.Control(L"unplug mouse"));
    Sleep(1000);
    ASSERT_TRUE(simulator.Control(L"add keyboard keyboard model=5 receiver=0"));
    // A new device is selected only when no tab is visible: the mouse's tab has gone.
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
}

}  // namespace
