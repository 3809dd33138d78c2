// The headset page as a user meets it, in a program of its own (HeadsetPageHost.exe, the page built from the
// shipped skin as the main window builds it and connected to the simulator's headset; Kestro.exe has no model
// row for a headset): the user clicks the first equaliser band slider, and the audio library stand-in loaded
// from the program folder's "SDK" holds the band's new value in its store.
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "osconflib/ConfLibStandIn.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-headset";

// Client coordinates of the page's window: the places skin XML\DeviceXml\hs7719device.xml and
// XML\CustomControlXML\Voice7719Control.xml give the first band slider (below the LED row and the preset row,
// after its label), 400 wide for -20..20.
constexpr int kSliderLeft = 8 + 60 + 8;
constexpr int kSliderWidth = 400;
constexpr int kSliderMiddle = 44 + 8 + 28 + 6 + 8;
// Three quarters along the slider: +10.
constexpr POINT kBandClick = {kSliderLeft + kSliderWidth * 3 / 4, kSliderMiddle};

// The value of one property in the store's file of the first playback endpoint, or empty.
std::string StoredValue(const std::wstring& store, const std::string& name)
{
    std::string bytes;
    HANDLE file = CreateFileW((store + L"endpoint-0-0.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char chunk[4096];
        DWORD read = 0;
        while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
        CloseHandle(file);
    }
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
    }
    return std::string();
}

std::wstring FreshStore()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring store = std::wstring(temp) + L"KestroE2eConfLib_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(store.c_str(), nullptr);
    DeleteFileW((store + L"endpoint-0-0.txt").c_str());
    DeleteFileW((store + L"endpoint-1-0.txt").c_str());
    DeleteFileW((store + osconflib::kCallLogFile).c_str());
    return store;
}

std::wstring HostPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"HeadsetPageHost.exe";
}

struct HostSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindHostWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<HostSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner != search->process || std::wstring(name) != L"KestroHeadsetPageTest" || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The page window of the host process, or null.
HWND HostWindow(HANDLE host)
{
    HostSearch search{GetProcessId(host), nullptr};
    EnumWindows(FindHostWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(KestroHeadset, AMovedEqualiserBandReachesTheAudioLibrary)
{
    const std::wstring store = FreshStore();
    // The page's program inherits the store folder; the stand-in keeps the endpoints' properties there.
    SetEnvironmentVariableW(osconflib::kStoreVariable, store.c_str());
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", kPipe);
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ASSERT_TRUE(Control(kPipe, L"add headset hs"));
    const HANDLE host = e2e::Run(L"\"" + HostPath() + L"\"", 0);
    ASSERT_NE(nullptr, host);
    HWND window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = HostWindow(host)) != nullptr; }, 20000))
        << "the page's program ended with " << (WaitForSingleObject(host, 0) == WAIT_OBJECT_0 ? "an exit" : "no window");
    // The audio start-up has given every band a value.
    EXPECT_TRUE(WaitFor([&] { return StoredValue(store, "EQ_Slider1") == "0"; }, 8000))
        << "band 1 at start-up: " << StoredValue(store, "EQ_Slider1");

    EXPECT_TRUE(ClickIn(window, kBandClick)) << "xdotool could not be started";
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string value = StoredValue(store, "EQ_Slider1");
            return !value.empty() && std::stoi(value) >= 5 && std::stoi(value) <= 15;
        },
        8000))
        << "band 1 after the click: " << StoredValue(store, "EQ_Slider1");

    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(host, 5000) == WAIT_TIMEOUT) TerminateProcess(host, 1);
    CloseHandle(host);
    SetEnvironmentVariableW(osconflib::kStoreVariable, nullptr);
}

}  // namespace
