// Kestro.exe's secondary windows as a user meets them, with the real pointer and keys on the drawn windows:
// the music-light window's edited styles end in "AudioFile.json", the skin frame's choices change the
// background and "main.ini", the tray menu's items open the settings window (whose language choice reaches
// the registry and its texts) and the about window, and the about panel's check box writes the quoted Run
// value.
#include "KestroRegistry.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "app/log/AppLog.h"
#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::ClickIn;
using e2e::InkOf;
using e2e::PixelOf;
using e2e::WaitFor;

constexpr const wchar_t* kPipe = L"kestro-e2e-secondary";
constexpr UINT kTrayIconMessage = WM_USER + 1;

// Main window (skin main.xml, 1200 x 768): the status bar's music button at the right end (the firmware
// buttons beside it stay hidden for a keyboard), and the caption's skin button, third from the right.
constexpr POINT kMusicButton = {1200 - 24 - 55, 768 - 22};
constexpr POINT kSkinButton = {1200 - 8 - 3 * 44 - 20, 28};
// A place of the main window's background: left of the device page.
constexpr POINT kBackgroundSpot = {10, 400};

// Music-light window (skin music.xml, 369 x 276): the tabs and name edits are columns of 80 + 8 from 12, the
// sliders run from 42 to 357.
POINT StyleColumn(int style, int y) { return {12 + style * 88 + 40, y}; }
constexpr int kTabY = 37 + 12 + 14;
constexpr int kNameY = 37 + 12 + 28 + 8 + 13;
constexpr int kRedSliderY = 37 + 12 + 28 + 8 + 26 + 8 + 12;
constexpr POINT kMusicTitle = {60, 18};
constexpr POINT kMusicOk = {184, 276 - 12 - 15};

// Skin frame (skin skin.xml, 300 x 196): the tab buttons, the tab page's grid of 80 x 50 buttons 10 apart,
// and the default button.
constexpr POINT kColourTab = {10 + 86 + 40, 8 + 14};
POINT SkinPick(int row, int column) { return {10 + column * 90 + 40, 44 + row * 58 + 25}; }
constexpr POINT kSkinReset = {10 + 67, 160 + 14};
// The tick on the chosen picture or colour: the orange of its face, near its top right corner.
POINT SkinPickMark(int row, int column) { return {10 + column * 90 + 61, 44 + row * 58 + 7}; }
constexpr COLORREF kMarkColour = RGB(0xE4, 0x57, 0x2E);

// Settings window (skin setwnd.xml): the title label, and the language combo whose list opens below it with
// one row per language of "Language.config" (Chinese, then English), the current one in the selected colour.
constexpr RECT kSettingsTitle = {16, 8, 16 + 120, 32};
constexpr POINT kLanguageCombo = {206 + 110, 41 + 30 + 16};
constexpr COLORREF kSelectedRow = RGB(0x3A, 0x40, 0x4C);
constexpr DWORD kLanguageOfRow[] = {2052, 1033};
// The caption's gear, second from the right; the language opener left of the skin button and, in the list it
// opens below itself, its items (20 high, 3 apart) in the same order.
constexpr POINT kGearButton = {1200 - 8 - 2 * 44 - 20, 28};
constexpr POINT kTitleLanguageOption = {960, 27};
POINT TitleLanguageItem(int index) { return {857, 66 + 23 * index}; }

POINT LanguageRow(HWND list, int row, int x)
{
    RECT rc = {};
    GetClientRect(list, &rc);
    return {x, 1 + (2 * row + 1) * (rc.bottom - 2) / 4};
}

bool HasInk(const std::vector<std::string>& ink)
{
    for (const std::string& row : ink)
        if (row.find('1') != std::string::npos) return true;
    return false;
}

// The row the list draws as the current language; -1 until the list shows on the screen, painted.
int DrawnSelectedRow(HWND list)
{
    for (int row = 0; row < 2; ++row)
        if (PixelOf(list, LanguageRow(list, row, 4)) == kSelectedRow) return row;
    return -1;
}

// Mouse page (skin XML\DeviceXml\T4416.xml) at (24, 125) in the main window: the about tab of its profile
// panel (fourth of the tabs, one 84-pixel tab every 90, the row 42 below the panel that floats 487 below the
// page's top) and, on that page, the about panel's start-with-Windows check box (inset 20; the panel's own
// inset 12 and 8, the picture 120 and 16 between, after the name, firmware and program lines).
constexpr POINT kPageOrigin = {24, 125};
constexpr POINT kAboutTab = {90 * 3 + 42, 487 + 42 + 17};
constexpr POINT kStartOnBoot = {20 + 12 + 120 + 16 + 60, 20 + 8 + 24 + 6 + 22 + 6 + 22 + 6 + 14};
constexpr int kT4416 = 7;
constexpr DWORD kKeyboard5820QX = 5;

POINT OnPage(POINT at) { return {kPageOrigin.x + at.x, kPageOrigin.y + at.y}; }

std::wstring AppData() { return GetAppDataPath(); }

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// Puts a file back as it was before the test (or removes it when there was none).
class KeptFile {
public:
    explicit KeptFile(std::wstring path) : m_path(std::move(path)), m_bytes(FileBytes(m_path)),
        m_existed(GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES) {}
    ~KeptFile()
    {
        if (!m_existed) {
            DeleteFileW(m_path.c_str());
            return;
        }
        std::ofstream out(m_path.c_str(), std::ios::binary);
        out << m_bytes;
    }

private:
    std::wstring m_path;
    std::string m_bytes;
    bool m_existed;
};

std::wstring IniValue(const std::wstring& file, const wchar_t* key)
{
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(L"SKINIMAGE", key, L"", value, MAX_PATH, file.c_str());
    return value;
}

constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

bool RunValue(std::wstring* value)
{
    wchar_t data[1024] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    const bool found = RegQueryValueExW(key, L"Ivra", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
                           ERROR_SUCCESS && type == REG_SZ;
    RegCloseKey(key);
    *value = data;
    return found;
}

void RemoveRunValue()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Ivra");
        RegCloseKey(key);
    }
}

class KestroSecondaryWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
        kestro.WaitForExit(10000);
    }

    // A keyboard plugged in: the program shows its window with the keyboard's page.
    void ShowWithKeyboard()
    {
        ASSERT_TRUE(e2e::Control(kPipe, L"add keyboard keyboard model=5 receiver=0"));
        ASSERT_TRUE(e2e::WaitForSelectedDevice(kKeyboard5820QX, 10000));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 5000));
        Sleep(500);
    }

    // A tray menu item by its row (the menu's three rows are of equal height: settings, about, exit).
    HWND OpenFromTrayMenu(int row, const wchar_t* windowClass)
    {
        HWND opened = nullptr;
        for (int attempt = 0; attempt < 3 && opened == nullptr; ++attempt) {
            PostMessageW(window, kTrayIconMessage, 0, WM_RBUTTONUP);
            HWND menu = kestro.WaitForClassWindow(5000, L"DuiMenuWnd");
            if (menu == nullptr || !e2e::WaitForDrawn(menu, 5000)) continue;
            RECT rc = {};
            GetClientRect(menu, &rc);
            ClickIn(menu, {rc.right / 2, rc.bottom * (2 * row + 1) / 6});
            opened = kestro.WaitForClassWindow(3000, windowClass);
        }
        return opened;
    }

    e2e::SimulatorProcess simulator{kPipe};
    ProgramProcess kestro;
    HWND window = nullptr;
};

TEST_F(KestroSecondaryWindows, MusicLightStylesEditedInTheWindowEndInTheAudioFile)
{
    const std::wstring audioFile = AppData() + L"AudioFile.json";
    KeptFile kept(audioFile);
    ShowWithKeyboard();
    ASSERT_TRUE(ClickIn(window, kMusicButton));
    HWND music = kestro.WaitForClassWindow(5000, L"MusicWnd");
    ASSERT_NE(music, nullptr) << "the music-light window did not open";
    EXPECT_EQ(GetWindow(music, GW_OWNER), window);
    ASSERT_TRUE(e2e::WaitForDrawn(music, 5000)) << "the music-light window was not drawn";

    ASSERT_TRUE(ClickIn(music, StyleColumn(2, kTabY)));
    ASSERT_TRUE(ClickIn(music, StyleColumn(2, kNameY)));
    Sleep(300);
    ASSERT_TRUE(e2e::XdoTool(L"key ctrl+a"));
    ASSERT_TRUE(e2e::TypeText(L"Bass7"));
    ASSERT_TRUE(ClickIn(music, kMusicTitle));
    ASSERT_TRUE(ClickIn(music, {42 + 315 * 95 / 100, kRedSliderY}));
    ASSERT_TRUE(ClickIn(music, kMusicOk));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(music); }, 5000)) << "OK did not close the window";

    Json::Value styles;
    ASSERT_TRUE(WaitFor(
        [&] {
            styles = ReadJsonFile(audioFile.c_str())["Device"]["AudioLightInfo"];
            return styles["nStyleName3"].asString() == "Bass7";
        },
        5000))
        << "the file holds " << styles.toStyledString();
    EXPECT_EQ(2, styles["nAudioStyle"].asInt());
    EXPECT_EQ(9, styles["nStyleR2"].asInt());
}

TEST_F(KestroSecondaryWindows, SkinFrameChoicesChangeTheBackgroundAndMainIni)
{
    const std::wstring mainIni = AppData() + L"main.ini";
    KeptFile kept(mainIni);
    DeleteFileW(mainIni.c_str());
    ShowWithKeyboard();

    ASSERT_TRUE(ClickIn(window, kSkinButton));
    HWND frame = kestro.WaitForClassWindow(5000, L"UISkinFrame");
    ASSERT_NE(frame, nullptr) << "the skin frame did not open";
    ASSERT_TRUE(e2e::WaitForDrawn(frame, 5000)) << "the skin frame was not drawn";
    RECT placed = {};
    GetWindowRect(frame, &placed);
    POINT buttonCorner = {kSkinButton.x + 20, kSkinButton.y + 20};
    ClientToScreen(window, &buttonCorner);
    EXPECT_EQ(buttonCorner.x, placed.right);
    EXPECT_EQ(buttonCorner.y, placed.top);

    ASSERT_TRUE(ClickIn(frame, SkinPick(0, 1)));
    EXPECT_TRUE(WaitFor([&] { return IniValue(mainIni, L"IMAGE") == L"common/background_blue.png"; }, 5000));
    EXPECT_EQ(L"1", IniValue(mainIni, L"FLAGS"));

    // A colour: the background takes it at once; the file keeps the image.
    ASSERT_TRUE(ClickIn(frame, kColourTab));
    ASSERT_TRUE(ClickIn(frame, SkinPick(0, 2)));
    EXPECT_TRUE(WaitFor([&] { return PixelOf(window, kBackgroundSpot) == RGB(0x2B, 0x1D, 0x1A); }, 5000))
        << std::hex << PixelOf(window, kBackgroundSpot);
    EXPECT_EQ(L"common/background_blue.png", IniValue(mainIni, L"IMAGE"));

    ASSERT_TRUE(ClickIn(frame, kSkinReset));
    EXPECT_TRUE(WaitFor([&] { return IniValue(mainIni, L"FLAGS") == L"0"; }, 5000));
    EXPECT_EQ(L"common/background.png", IniValue(mainIni, L"IMAGE"));
    EXPECT_TRUE(WaitFor([&] { return PixelOf(window, kBackgroundSpot) != RGB(0x2B, 0x1D, 0x1A); }, 5000));

    // A click elsewhere takes the focus from the frame, which closes.
    ASSERT_TRUE(ClickIn(window, kBackgroundSpot));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(frame); }, 5000)) << "the frame stayed open";
}

// The frame marks what the background shows when it opens, and each choice moves the mark; opened again
// after a colour was chosen, it shows the colours with that one marked.
TEST_F(KestroSecondaryWindows, SkinFrameMarksTheChosenPictureOrColour)
{
    const std::wstring mainIni = AppData() + L"main.ini";
    KeptFile kept(mainIni);
    DeleteFileW(mainIni.c_str());
    ShowWithKeyboard();

    ASSERT_TRUE(ClickIn(window, kSkinButton));
    HWND frame = kestro.WaitForClassWindow(5000, L"UISkinFrame");
    ASSERT_NE(frame, nullptr) << "the skin frame did not open";
    ASSERT_TRUE(e2e::WaitForDrawn(frame, 5000)) << "the skin frame was not drawn";
    auto marked = [&](int row, int column) { return PixelOf(frame, SkinPickMark(row, column)) == kMarkColour; };
    EXPECT_TRUE(WaitFor([&] { return marked(0, 0); }, 3000)) << "the default picture is not marked";
    EXPECT_FALSE(marked(0, 1));

    ASSERT_TRUE(ClickIn(frame, SkinPick(0, 1)));
    EXPECT_TRUE(WaitFor([&] { return marked(0, 1) && !marked(0, 0); }, 3000)) << "the mark did not follow the choice";

    ASSERT_TRUE(ClickIn(frame, kColourTab));
    ASSERT_TRUE(ClickIn(frame, SkinPick(0, 2)));
    EXPECT_TRUE(WaitFor([&] { return marked(0, 2); }, 3000)) << "the chosen colour is not marked";

    ASSERT_TRUE(ClickIn(window, kBackgroundSpot));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(frame); }, 5000)) << "the frame stayed open";
    ASSERT_TRUE(ClickIn(window, kSkinButton));
    frame = kestro.WaitForClassWindow(5000, L"UISkinFrame");
    ASSERT_NE(frame, nullptr) << "the skin frame did not open again";
    ASSERT_TRUE(e2e::WaitForDrawn(frame, 5000));
    EXPECT_TRUE(WaitFor([&] { return marked(0, 2); }, 3000)) << "the shown colour is not marked on opening";
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(marked(1, column)) << column;

    ASSERT_TRUE(ClickIn(frame, kSkinReset));
    EXPECT_TRUE(WaitFor([&] { return marked(0, 0); }, 3000)) << "the default picture is not marked after a reset";
}

TEST_F(KestroSecondaryWindows, TrayItemsOpenSettingsWhoseLanguageChoiceIsKeptAndAbout)
{
    const DWORD languageBefore = LanguageSetting();
    HWND settings = OpenFromTrayMenu(0, L"SetWnd");
    ASSERT_NE(settings, nullptr) << "the settings item opened nothing";
    EXPECT_EQ(GetWindow(settings, GW_OWNER), window);

    // The user picks the language the list does not mark as current. The list window exists before the
    // screen shows it, so the click waits until its rows are drawn.
    ASSERT_TRUE(WaitFor([&] { return HasInk(InkOf(settings, kSettingsTitle)); }, 5000)) << "no title drawn";
    const std::vector<std::string> titleBefore = InkOf(settings, kSettingsTitle);
    ASSERT_TRUE(ClickIn(settings, kLanguageCombo));
    HWND list = kestro.WaitForClassWindow(5000, L"ComboWnd");
    ASSERT_NE(list, nullptr) << "the language list did not open";
    int current = -1;
    ASSERT_TRUE(WaitFor([&] { return (current = DrawnSelectedRow(list)) >= 0; }, 5000)) << "the list never showed";
    const int chosen = 1 - current;
    RECT rc = {};
    GetClientRect(list, &rc);
    ASSERT_TRUE(ClickIn(list, LanguageRow(list, chosen, rc.right / 2)));
    EXPECT_TRUE(WaitFor([&] { return LanguageSetting() == kLanguageOfRow[chosen]; }, 5000)) << LanguageSetting();
    EXPECT_TRUE(WaitFor([&] { return InkOf(settings, kSettingsTitle) != titleBefore; }, 5000))
        << "the settings window's title kept its language";
    SetLanguageSetting(languageBefore);

    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }, 5000));

    HWND about = OpenFromTrayMenu(1, L"AboutWnd");
    ASSERT_NE(about, nullptr) << "the about item opened nothing";
    EXPECT_EQ(GetWindow(about, GW_OWNER), window);
    PostMessageW(about, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }, 5000));
}

// The gear opens the settings window; a language chosen there is the one the title bar's list marks, so
// picking the former language in that list switches back.
TEST_F(KestroSecondaryWindows, GearOpensSettingsWhoseLanguageTheTitleBarListThenFollows)
{
    ShowWithKeyboard();
    const DWORD languageBefore = LanguageSetting();
    ASSERT_TRUE(languageBefore == kLanguageOfRow[0] || languageBefore == kLanguageOfRow[1]) << languageBefore;
    ASSERT_TRUE(ClickIn(window, kGearButton)) << "xdotool could not be started";
    HWND settings = kestro.WaitForClassWindow(5000, L"SetWnd");
    ASSERT_NE(settings, nullptr) << "the gear opened nothing";
    EXPECT_EQ(GetWindow(settings, GW_OWNER), window);

    ASSERT_TRUE(WaitFor([&] { return HasInk(InkOf(settings, kSettingsTitle)); }, 5000)) << "no title drawn";
    ASSERT_TRUE(ClickIn(settings, kLanguageCombo));
    HWND list = kestro.WaitForClassWindow(5000, L"ComboWnd");
    ASSERT_NE(list, nullptr) << "the language list did not open";
    int current = -1;
    ASSERT_TRUE(WaitFor([&] { return (current = DrawnSelectedRow(list)) >= 0; }, 5000)) << "the list never showed";
    EXPECT_EQ(languageBefore, kLanguageOfRow[current]);
    RECT rc = {};
    GetClientRect(list, &rc);
    ASSERT_TRUE(ClickIn(list, LanguageRow(list, 1 - current, rc.right / 2)));
    ASSERT_TRUE(WaitFor([&] { return LanguageSetting() == kLanguageOfRow[1 - current]; }, 5000)) << LanguageSetting();
    PostMessageW(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(settings); }, 5000));

    // Back in the main window the user picks the former language in the title bar's list.
    ASSERT_TRUE(ClickIn(window, kTitleLanguageOption));
    ASSERT_TRUE(ClickIn(window, TitleLanguageItem(current)));
    EXPECT_TRUE(WaitFor([&] { return LanguageSetting() == languageBefore; }, 5000))
        << "the title bar's list did not switch back: " << LanguageSetting();
}

TEST_F(KestroSecondaryWindows, AboutPanelCheckBoxWritesTheQuotedRunValueAndRemovesIt)
{
    std::wstring saved;
    const bool wasSet = RunValue(&saved);
    RemoveRunValue();
    const std::wstring folder = e2e::DeviceDataFolder(L"T4416");
    ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add mouse mouse model=7 cable=1", kT4416, folder));

    ASSERT_TRUE(ClickIn(window, OnPage(kAboutTab)));
    ASSERT_TRUE(ClickIn(window, OnPage(kStartOnBoot)));
    std::wstring value;
    EXPECT_TRUE(WaitFor([&] { return RunValue(&value); }, 5000)) << "no Run value after the check";
    const std::wstring program = ProgramProcess::ProgramFolder() + L"Kestro.exe";
    EXPECT_EQ(L"\"" + program + L"\"", value);

    ASSERT_TRUE(ClickIn(window, OnPage(kStartOnBoot)));
    EXPECT_TRUE(WaitFor([&] { return !RunValue(&value); }, 5000)) << "the Run value stayed";

    if (wasSet) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key);
        RegSetValueExW(key, L"Ivra", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved.c_str()),
                       static_cast<DWORD>((saved.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

}  // namespace
