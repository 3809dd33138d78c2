// How a device that answers late is read, and how long the window waits meanwhile: Kestro.exe is started with
// simhid.exe; a keyboard or mouse whose every reply comes a set time late is plugged by cable or receiver while
// the program runs, and a thread of this bench sends the main window WM_NULL over and over, timing each
// answer. Each row prints the time from the plug to the page being shown, the window's longest and mean wait,
// and whether the page holds the device's own values (the mouse's first DPI stage is set to a value only the
// mouse holds, 2400 DPI; for the keyboard, that its profile was written from a complete read; a keyboard in its
// custom-colour mode also has its colours sent back by the connect). Then: a DPI stage
// clicked on a mouse that answers 100 ms late (the user's own write, waited for on the window's thread), a key
// set to Default while a keyboard answering 300 ms late is read at its connect (written after that read, on the
// channel's worker), and four products unplugged and plugged ten times in quick succession while the tabs are clicked.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder.
#include "ProgramUnderBench.h"
#include "StallWatch.h"
#include "../support/MacroFiles.h"
#include "../../tests/e2e/KestroRegistry.h"
#include "../../tests/e2e/ProfileFiles.h"
#include "link/JsonFile.h"

#include <shlobj.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace benchprogram;

namespace {

constexpr double kWorstGoalMs = 200;
constexpr DWORD kKeyboardModel = 5;  // 5820 QX
constexpr DWORD kMouseModel = 7;     // T4416
// How long a row waits for the page: a connect takes some 150 exchanges at the most (a keyboard through its
// receiver), each waiting for one late reply.
DWORD PageWaitMs(int lateMs) { return 20000 + 150u * static_cast<DWORD>(lateMs); }

struct LateRow {
    bool mouse;
    bool receiver;
    int lateMs;
    bool customColours = false;  // the keyboard in its custom-colour mode: the connect sends the colours back
};

const LateRow kRows[] = {
    {false, false, 0},   {false, false, 20},  {false, false, 60},   {false, false, 120}, {false, false, 300},
    {false, false, 900}, {false, true, 300},  {false, true, 1500},  {true, false, 0},    {true, false, 20},
    {true, false, 60},   {true, false, 120},  {true, false, 300},   {true, false, 900},  {true, true, 300},
    {true, true, 1500},
    {false, false, 100, true}, {false, false, 300, true}, {false, true, 100, true}, {false, true, 300, true},
};

// Where the mouse page's DPI tab and second stage are drawn, in the main window's client area.
constexpr POINT kDpiTab = {24 + 144 + 70, 125 + 18};
constexpr POINT kStage2 = {24 + 20 + 2 * 96 + 44, 125 + 84};
// The first four device tabs.
POINT DeviceTab(int index) { return {24 + 40 + 100 * index, 80}; }

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

// The data folder of a device model, as Kestro names it.
std::wstring DeviceDataFolder(const wchar_t* dataFolderName)
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\" + dataFolderName + L"\\";
}

// The first DPI stage of the mouse's selected profile; -1 when there is none.
int ProfileFirstStage(const std::wstring& folder)
{
    const std::wstring path = e2e::SelectedProfilePath(folder);
    if (path.empty()) return -1;
    const Json::Value stage = ReadJsonFile(path.c_str())["Device"][0]["DPIStages"]["StageDPIs"][0]["StageDPIX"];
    return stage.isInt() ? stage.asInt() : -1;
}

// Whether a profile file of the folder was written since the time.
bool ProfileWrittenSince(const std::wstring& folder, const FILETIME& since)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool written = false;
    do {
        written = written || CompareFileTime(&found.ftLastWriteTime, &since) >= 0;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return written;
}

// The simulator's control answer with its "ok " taken off.
std::string Answer(const sim::SimhidProcess& simulator, const std::string& command)
{
    const std::string answer = simulator.control(command);
    return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : answer;
}

// Simhid and Kestro with no device, ready for the row's product to be added and plugged.
struct BenchSession {
    explicit BenchSession(const char* figure)
    {
        const std::wstring config = TempFile(L"kestro-bench-connect-late.txt");
        bench::WriteTextFile(config, "");
        ForgetSelectedDevice();
        program = std::make_unique<ProgramUnderBench>(figure, L"--empty --config \"" + config + L"\"");
        DeleteFileW(config.c_str());
    }
    std::unique_ptr<ProgramUnderBench> program;
};

bool WaitUntil(DWORD timeoutMs, const std::function<bool()>& done)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

// Whether the simulator's trace (since its last clear) shows the program writing a frame of the command to the
// device: "<seq> <ms> <device> <interface> <event> <error> <bytes>", the bytes starting with report 4.
bool ProgramSent(const sim::SimhidProcess& simulator, const std::string& device, int command)
{
    std::istringstream lines(Answer(simulator, "trace device=" + device));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string sequence, ms, name, interfaceIndex, event, error, bytes;
        if (!(fields >> sequence >> ms >> name >> interfaceIndex >> event >> error >> bytes)) continue;
        if (event == "write" && bytes.size() >= 8 && bytes.compare(0, 2, "04") == 0 &&
            std::strtol(bytes.substr(6, 2).c_str(), nullptr, 16) == command)
            return true;
    }
    return false;
}

void RunLateRow(const LateRow& row)
{
    BenchSession session("connect late");
    const HWND window = session.program->Window();
    char what[112];
    std::snprintf(what, sizeof what, "%s on its %s, every reply %d ms late%s", row.mouse ? "mouse" : "keyboard",
                  row.receiver ? "receiver" : "cable", row.lateMs, row.customColours ? ", custom colours" : "");
    if (window == nullptr) {
        std::printf("  %s: Kestro did not start\n", what);
        return;
    }
    const sim::SimhidProcess& simulator = session.program->Simulator();
    const std::wstring mouseFolder = DeviceDataFolder(L"T4416");
    const std::wstring keyboardFolder = DeviceDataFolder(L"5820 QX");
    e2e::RemoveProfiles(mouseFolder);
    const std::string product = row.mouse ? "mouse" : "keyboard";
    simulator.control("add " + product + " " + product + (row.mouse ? " model=7" : " model=5") +
                      (row.receiver ? " cable=0 receiverplugged=0" : " receiver=0 cableplugged=0") +
                      " delay=" + std::to_string(row.lateMs));
    if (row.mouse) simulator.control("poke mouse settings 16 6009");  // stage 0 at 2400 DPI
    if (row.customColours) simulator.control("poke keyboard settings 1 13");  // light mode 19
    Sleep(3000);  // the program settles with no device
    StallWatch watch(window);
    watch.Take();
    const ULONGLONG plugged = GetTickCount64();
    FILETIME pluggedAt;
    GetSystemTimeAsFileTime(&pluggedAt);
    simulator.control("plug " + product + (row.receiver ? ":rx" : ""));
    const DWORD model = row.mouse ? kMouseModel : kKeyboardModel;
    // Shown with what the device holds: the mouse's own first stage, the keyboard's profile saved by its connect.
    const auto read = [&] {
        return row.mouse ? ProfileFirstStage(mouseFolder) == 2400 : ProfileWrittenSince(keyboardFolder, pluggedAt);
    };
    const bool shown = WaitUntil(PageWaitMs(row.lateMs), [&] { return SelectedDeviceIndex() == model && read(); });
    const double toPage = (GetTickCount64() - plugged) / 1000.0;
    Sleep(3000);  // the page's timers after the connect: light frames, battery, presence
    const Answers answers = watch.Take();
    const char* values = !shown ? "" : row.mouse ? "with its values (stage 0 at 2400 DPI)" : "read and saved";
    if (shown) std::printf("  %-70s page shown after %6.1f s, %s\n", what, toPage, values);
    else std::printf("  %-70s page NOT SHOWN with its values within %.0f s\n", what, toPage);
    ReportStalls("    window's longest wait from plug to page + 3 s", answers, kWorstGoalMs);
}

void RunStageClick()
{
    BenchSession session("stage click on a late mouse");
    const HWND window = session.program->Window();
    if (window == nullptr) return;
    const sim::SimhidProcess& simulator = session.program->Simulator();
    simulator.control("add mouse mouse model=7 receiver=0");
    if (!WaitUntil(30000, [] { return SelectedDeviceIndex() == kMouseModel; })) {
        std::printf("  stage click: the mouse page was not shown\n");
        return;
    }
    Sleep(3000);
    ClickAt(window, kDpiTab);
    Sleep(1000);
    simulator.control("delay mouse 100");
    Sleep(1000);
    StallWatch watch(window);
    watch.Take();
    ClickAt(window, kStage2);
    const bool reached = WaitUntil(20000, [&] { return Answer(simulator, "mem mouse settings 12 1") == "02"; });
    Sleep(2000);
    std::printf("  a DPI stage clicked on a cable mouse answering 100 ms late: %s\n",
                reached ? "reached the mouse" : "DID NOT reach the mouse");
    ReportStalls("    window's longest wait (the click's writes wait on it)", watch.Take(), kWorstGoalMs);
}

// Key A on the keyboard's picture and the key panel's "Default" button, in the main window's client area.
constexpr POINT kKeyA = {36 + 106 + 15, 133 + 126 + 15};
constexpr POINT kDefaultButton = {24 + 840 + 8 + 34, 724 - 12 - 15};

// A click handled to its end: the window's thread runs its handler inside the sends.
void ClickAndWait(HWND window, POINT at)
{
    const LPARAM where = MAKELPARAM(at.x, at.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, where);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(window, WM_LBUTTONUP, 0, where);
}

// Key A set to "Default" while the connect read of a keyboard answering 300 ms late is under way: the key table
// is written once that read is taken, by the channel's worker, the window waiting for none of it. The keyboard
// was read once before, as a user's keyboard plugged in again: a keyboard never read has no keys to set yet.
void RunKeyDefaultInConnectRead()
{
    BenchSession session("key default during a late keyboard's connect");
    const HWND window = session.program->Window();
    if (window == nullptr) return;
    const sim::SimhidProcess& simulator = session.program->Simulator();
    const std::wstring folder = DeviceDataFolder(L"5820 QX");
    e2e::RemoveProfiles(folder);
    FILETIME addedAt;
    GetSystemTimeAsFileTime(&addedAt);
    simulator.control("add keyboard keyboard model=5 receiver=0");
    const auto read = [&] { return SelectedDeviceIndex() == kKeyboardModel && ProfileWrittenSince(folder, addedAt); };
    if (!WaitUntil(PageWaitMs(0), read)) {
        std::printf("  key default during the connect read: the keyboard's first connect was not seen\n");
        return;
    }
    simulator.control("unplug keyboard");
    // Key A's slot is where its own code (20 00 04) sits in the key-code table; it types B (20 00 05) for now.
    const std::string codes = Answer(simulator, "mem keyboard keycodes 0 384");
    int slot = -1;
    for (size_t at = 0; at + 6 <= codes.size() && slot < 0; at += 6)
        if (codes.compare(at, 6, "200004") == 0) slot = static_cast<int>(at / 6);
    if (slot < 0) {
        std::printf("  key default during the connect read: the keyboard has no key A\n");
        return;
    }
    const std::string keyA = "keyboard keyfunctions " + std::to_string(3 * slot);
    simulator.control("poke " + keyA + " 200005");
    simulator.control("delay keyboard 300");
    Sleep(3000);  // the program settles with the keyboard gone
    simulator.control("cleartrace");
    simulator.control("plug keyboard");
    // The page shows as its connect read starts; the read takes some 7 s at 300 ms a reply. The click goes once
    // the read asks for the key codes (the key layout the key table is built on), well before it is taken.
    constexpr int kReadKeyCodes = 0x07;
    if (!WaitUntil(20000, [] { return SelectedDeviceIndex() == kKeyboardModel; }) ||
        !WaitUntil(PageWaitMs(300), [&] { return ProgramSent(simulator, "keyboard", kReadKeyCodes); })) {
        std::printf("  key default during the connect read: the keyboard's page or its connect read was not seen\n");
        return;
    }
    // The UI library lays controls out when it paints them: a click before that meets none, on the page as on
    // the key panel the key's click opens.
    const auto drawn = [&] {
        return WaitUntil(5000, [&] { return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE); });
    };
    drawn();
    ClickAndWait(window, kKeyA);
    drawn();
    ClickAndWait(window, kDefaultButton);
    StallWatch watch(window);
    watch.Take();
    const bool reached = WaitUntil(PageWaitMs(300), [&] { return Answer(simulator, "mem " + keyA + " 3") == "200004"; });
    Sleep(10000);
    std::printf("  key A set to Default during the connect read of a keyboard answering 300 ms late: %s\n",
                reached ? "reached the keyboard" : "DID NOT reach the keyboard");
    ReportStalls("    window's longest wait from the click's end to 10 s after the keyboard took it", watch.Take(),
                 kWorstGoalMs);
}

void RunChurn()
{
    BenchSession session("plug churn");
    const HWND window = session.program->Window();
    if (window == nullptr) return;
    const sim::SimhidProcess& simulator = session.program->Simulator();
    const char* const products[] = {"kb1", "ms1", "kb2", "ms2"};
    simulator.control("add keyboard kb1 model=5 receiver=0");
    simulator.control("add mouse ms1 model=7 receiver=0");
    simulator.control("add keyboard kb2 model=4 receiver=0");
    simulator.control("add mouse ms2 model=6 receiver=0");
    Sleep(8000);  // all four read
    StallWatch watch(window);
    watch.Take();
    for (int round = 0; round < 10; ++round) {
        for (const char* product : products) simulator.control(std::string("unplug ") + product);
        Sleep(150);
        for (const char* product : products) simulator.control(std::string("plug ") + product);
        for (int tab = 0; tab < 4; ++tab) {
            ClickAt(window, DeviceTab(tab));
            Sleep(60);
        }
        Sleep(200);
    }
    Sleep(8000);  // the last connects
    ReportStalls("four products replugged ten times, tabs clicked", watch.Take(), kWorstGoalMs);
    if (watch.WindowGone()) std::printf("  the main window went away during the bench\n");
}

}  // namespace

// "colours" as the argument runs the custom-colour rows only, "keys" the key set during the connect read only.
int wmain(int argc, wchar_t** argv)
{
    const bool coloursOnly = argc > 1 && std::wstring(argv[1]) == L"colours";
    if (argc > 1 && std::wstring(argv[1]) == L"keys") {
        RunKeyDefaultInConnectRead();
        return 0;
    }
    std::printf("a device answering late at its connect, plugged while Kestro runs; the main window answering "
                "WM_NULL:\n");
    for (const LateRow& row : kRows)
        if (!coloursOnly || row.customColours) RunLateRow(row);
    if (coloursOnly) return 0;
    RunStageClick();
    RunKeyDefaultInConnectRead();
    RunChurn();
    return 0;
}
