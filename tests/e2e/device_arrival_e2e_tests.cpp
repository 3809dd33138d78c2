// Kestro.exe against simhid.exe: a mouse plugged in gets its device tab shown and selected and its profile
// file written in the per-user data folder, and once it is unplugged its tab is gone, so the next device
// plugged in becomes the selected one.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-arrival";
constexpr int kT4416 = 7;
constexpr int k5820QX = 5;

std::wstring SimulatorPath()
{
    return ProgramProcess::SimulatorPath();
}

// Runs a command line and waits for it; the process handle when it keeps running (wait 0).
HANDLE Run(const std::wstring& commandLine, DWORD waitMs, DWORD* exitCode = nullptr)
{
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return nullptr;
    CloseHandle(info.hThread);
    if (waitMs == 0) return info.hProcess;
    WaitForSingleObject(info.hProcess, waitMs);
    if (exitCode) GetExitCodeProcess(info.hProcess, exitCode);
    CloseHandle(info.hProcess);
    return nullptr;
}

bool Control(const std::wstring& command)
{
    DWORD exitCode = 99;
    Run(L"\"" + SimulatorPath() + L"\" ctl --pipe " + kPipe + L" " + command, 20000, &exitCode);
    return exitCode == 0;
}

DWORD SelectedDeviceIndex()
{
    DWORD value = 0xFFFFFFFF;
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"IvraDeviceIndex", RRF_RT_REG_DWORD, nullptr, &value,
                 &size);
    return value;
}

void ForgetSelectedDevice()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD none = 0xFFFFFFFF;
        RegSetValueExW(key, L"IvraDeviceIndex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof(none));
        RegCloseKey(key);
    }
}

bool WaitForSelectedDevice(DWORD model, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (SelectedDeviceIndex() != model) {
        if (GetTickCount64() > deadline) return false;
        Sleep(50);
    }
    return true;
}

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

class SimulatorProcess {
public:
    bool Start()
    {
        m_process = Run(L"\"" + SimulatorPath() + L"\" --empty --pipe " + kPipe, 0);
        if (m_process == nullptr) return false;
        // The pipe exists once simhid has started; a slow start is not a failure.
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!Control(L"devices")) {
            if (GetTickCount64() > deadline || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) return false;
            Sleep(100);
        }
        return true;
    }
    ~SimulatorProcess()
    {
        if (m_process == nullptr) return;
        Control(L"quit");
        if (WaitForSingleObject(m_process, 3000) == WAIT_TIMEOUT) TerminateProcess(m_process, 1);
        CloseHandle(m_process);
    }

private:
    HANDLE m_process = nullptr;
};

TEST(KestroDeviceArrival, PluggedMouseShowsItsTabAndWritesItsProfileAndUnpluggedMouseLosesIt)
{
    SimulatorProcess simulator;
    ASSERT_TRUE(simulator.Start());
    ForgetSelectedDevice();
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", kPipe);
    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe"));
    ASSERT_NE(nullptr, kestro.WaitForWindow(20000));

    FILETIME plugged;
    GetSystemTimeAsFileTime(&plugged);
    plugged.dwLowDateTime &= ~0xFFFFFu;  // file times may be coarser than the clock
    ASSERT_TRUE(Control(L"add mouse mouse model=7 receiver=0"));
    // Shown and selected: the selected device becomes the mouse's model.
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 10000));
    // Connected: the page read the mouse and wrote its profile file.
    EXPECT_TRUE(WaitForProfileWrite(MouseDataFolder(), plugged, 10000));

    ASSERT_TRUE(Control(L"unplug mouse"));
    Sleep(1000);
    ASSERT_TRUE(Control(L"add keyboard keyboard model=5 receiver=0"));
    // A new device is selected only when no tab is visible: the mouse's tab has gone.
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
}

}  // namespace
