// Kestro.exe against simhid.exe with a keyboard whose settings block could not be read when it connected: the
// user clicks the Windows-key lock. The keyboard keeps every byte it held, the user is told the write failed,
// and the profile file keeps the user's choice.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-integrity";
constexpr int k5820QX = 5;
constexpr int kSettingsBlockSize = 34;
// "winlockflag_option" in the main window's client area, as the keyboard option test finds it.
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};
// The keyboard page's "Other" tab below the page (the third tab the page shows), which holds the options.
constexpr POINT kOtherTab = {36 + 2 * 90 + 42, 614 + 17};

HWND VisibleMessageBox()
{
    HWND box = FindWindowW(nullptr, L"msgwnd");
    return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

// The text the box shows, as it answers WM_GETTEXT.
std::wstring BoxText(HWND box)
{
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(box, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return text;
}

std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes(static_cast<size_t>(GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// The shipped translations of a text key, from the program's language files.
std::vector<std::wstring> Translations(const char* key)
{
    std::vector<std::wstring> texts;
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_DIST_DIR", folder, MAX_PATH);
    for (const wchar_t* file : {L"lan_en.xml", L"lan_cn.xml"}) {
        const std::string xml = ReadFileBytes(std::wstring(folder) + L"\\skin\\" + file);
        const std::string start = std::string("id=\"") + key + "\" value=\"";
        const size_t at = xml.find(start);
        if (at == std::string::npos) continue;
        const size_t from = at + start.size();
        const std::string value = xml.substr(from, xml.find('"', from) - from);
        const int length = MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), wide.data(), length);
        texts.push_back(wide);
    }
    return texts;
}

// How many requests of the product met a fault so far; -1 when the simulator does not say.
int FaultsTaken(const wchar_t* product)
{
    std::string answer;
    if (!Control(kPipe, std::wstring(L"counters ") + product, &answer)) return -1;
    const size_t at = answer.find("faultsTaken=");
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 12);
}

// The write-failure box ("message_text_7"), once it is shown; null when it was not within the time.
HWND WaitForWriteFailureBox()
{
    const std::vector<std::wstring> texts = Translations("message_text_7");
    EXPECT_EQ(2u, texts.size());
    HWND box = nullptr;
    WaitFor(
        [&] {
            box = VisibleMessageBox();
            return box != nullptr && std::find(texts.begin(), texts.end(), BoxText(box)) != texts.end();
        },
        5000);
    return box != nullptr && std::find(texts.begin(), texts.end(), BoxText(box)) != texts.end() ? box : nullptr;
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

    EXPECT_NE(nullptr, WaitForWriteFailureBox());
    EXPECT_EQ(before, MemoryHex(kPipe, L"keyboard", L"settings", 0, kSettingsBlockSize));
    EXPECT_TRUE(WaitFor([&] { return ProfileWinFlag(folder) == 1; }, 5000));
    if (HWND box = VisibleMessageBox()) PostMessageW(box, WM_CLOSE, 0, 0);
}

}  // namespace
