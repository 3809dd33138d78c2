// Kestro.exe against simhid.exe with a keyboard, driven by a user's pointer and keys on the drawn window: the
// language follows the user's choice and the registry value another program writes, Chinese labels draw as
// real glyphs, and a profile added, renamed and deleted from the profile panel (each question answered in the
// message box) shows in "ProfileList.ini" and in the profile files beside it.
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "ProfileFiles.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using e2e::InkOf;

constexpr const wchar_t* kPipe = L"kestro-e2e-profiles";
constexpr int k5820QX = 5;
constexpr DWORD kEnglish = 1033;
constexpr DWORD kChinese = 2052;

// Where the keyboard page draws its profile panel in the main window's client area: the page's origin
// (24, 125) plus the panel's place below the picture (273) and the options (150), 8 apart after the page's
// top inset of 8, at (12, 447), and its 4-pixel inset give the first row at (36, 576): the profile combo
// (200), the name edit (160), the rename button (90) and the menu button (40), 8 apart, 30 high; the menu
// row (buttons of 80, 6 apart, 28 high) follows 8 below once the menu button has opened it.
constexpr POINT kNameEdit = {36 + 208 + 80, 591};
constexpr RECT kRenameButton = {36 + 376, 576, 36 + 466, 604};
constexpr POINT kMenuButton = {36 + 474 + 20, 591};
constexpr POINT kAddButton = {36 + 40, 614 + 14};
constexpr POINT kDeleteButton = {36 + 86 + 40, 614 + 14};
constexpr POINT kImportButton = {36 + 3 * 86 + 40, 614 + 14};
constexpr POINT kProfileCombo = {36 + 100, 591};
// The title bar's language opener and, in the list it opens below itself (items 20 high, 3 apart, in the
// order of "Language.config": Chinese, then English), the English item.
constexpr POINT kLanguageOption = {960, 27};
constexpr POINT kEnglishItem = {857, 66 + 23};
// The row of device tabs (150 wide, 8 apart, from (24, 68)).
POINT DeviceTab(int index) { return {24 + index * 158 + 24, 68 + 28}; }
// The T4416 page at (24, 125): the about tab of its profile panel (fourth tab, one every 90, the row 42 below
// the panel that floats 487 below the page's top), and on that page the about panel's device-name line (inset
// 20, the panel's own inset 12 and 8, right of its 120-wide picture and 16 between).
constexpr POINT kMouseAboutTab = {24 + 90 * 3 + 42, 125 + 487 + 42 + 17};
constexpr RECT kMouseAboutName = {24 + 168, 125 + 28, 24 + 168 + 400, 125 + 52};
constexpr DWORD kT4416 = 7;
// The message box (420 x 200): its confirm and cancel buttons.
constexpr POINT kBoxConfirm = {146, 167};
constexpr POINT kBoxCancel = {272, 167};

POINT Centre(const RECT& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

using e2e::WaitFor;

DWORD LanguageSetting()
{
    DWORD id = 0, size = sizeof(id);
    if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"LANGUAGE", RRF_RT_REG_DWORD, nullptr, &id, &size) !=
        ERROR_SUCCESS)
        return 0;
    return id;
}

void SetLanguage(DWORD id)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof(id));
        RegCloseKey(key);
    }
}

std::wstring KeyboardFolder() { return e2e::DeviceDataFolder(L"5820 QX"); }

void RemoveProfileFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    DeleteFileW((folder + L"ProfileList.ini").c_str());
}

struct ProfileEntry {
    std::string uuid;
    std::string name;
};

std::vector<ProfileEntry> ProfileList(const std::wstring& folder)
{
    std::vector<ProfileEntry> entries;
    const Json::Value list = ReadJsonFile((folder + L"ProfileList.ini").c_str())["profilelist"];
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        entries.push_back({list[i]["profileUUID"].asString(), list[i]["profilename"].asString()});
    return entries;
}

std::string Names(const std::wstring& folder)
{
    std::string names;
    for (const ProfileEntry& entry : ProfileList(folder)) names += "\"" + entry.name + "\" ";
    return names;
}

bool ProfileFileExists(const std::wstring& folder, const std::string& uuid)
{
    const std::wstring path = folder + std::wstring(uuid.begin(), uuid.end()) + L".Json";
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The message box the program shows over its window, once it is there.
HWND WaitForMessageBox()
{
    HWND box = nullptr;
    WaitFor([&] { return (box = FindWindowW(nullptr, L"msgwnd")) != nullptr && IsWindowVisible(box); }, 5000);
    return box;
}

// The glyphs of a drawn label: runs of columns holding ink, each as its bitmap.
std::vector<std::string> Glyphs(const std::vector<std::string>& ink)
{
    std::vector<std::string> glyphs;
    const int width = ink.empty() ? 0 : static_cast<int>(ink[0].size());
    int start = -1;
    for (int x = 0; x <= width; ++x) {
        bool inked = false;
        for (const std::string& row : ink) inked = inked || (x < width && row[x] == '1');
        if (inked && start < 0) start = x;
        if (!inked && start >= 0) {
            std::string glyph;
            for (const std::string& row : ink) glyph += row.substr(start, x - start) + "/";
            glyphs.push_back(glyph);
            start = -1;
        }
    }
    return glyphs;
}

// Missing characters draw as one and the same box; real glyphs of different characters differ.
size_t DistinctGlyphs(HWND window, const RECT& area)
{
    const std::vector<std::string> glyphs = Glyphs(InkOf(window, area));
    return std::set<std::string>(glyphs.begin(), glyphs.end()).size();
}

// The window is in front and one of its child windows (an edit open for typing) has the keyboard focus.
bool EditHasFocus(HWND window)
{
    GUITHREADINFO info = {sizeof(info)};
    return GetForegroundWindow() == window &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus != nullptr &&
           info.hwndFocus != window && GetParent(info.hwndFocus) == window;
}

// The text of the window's child that has the keyboard focus.
std::wstring FocusedText(HWND window)
{
    GUITHREADINFO info = {sizeof(info)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || info.hwndFocus == nullptr) return L"";
    // WM_GETTEXT itself: GetWindowText of another process's window gives only the text it was created with.
    wchar_t text[128] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(info.hwndFocus, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        &length);
    return text;
}

class KestroWithKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        RemoveProfileFiles(KeyboardFolder());
        SetLanguage(kChinese);
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(e2e::Control(kPipe, L"add keyboard keyboard model=5 receiver=0"));
        ASSERT_TRUE(e2e::WaitForSelectedDevice(k5820QX, 10000));
        // Connected: the page has its first profile and its list.
        ASSERT_TRUE(WaitFor([] { return ProfileList(KeyboardFolder()).size() == 1; }, 10000));
    }
    void TearDown() override
    {
        if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
        kestro.WaitForExit(10000);
    }

    e2e::SimulatorProcess simulator{kPipe};
    ProgramProcess kestro;
    HWND window = nullptr;
};

TEST_F(KestroWithKeyboard, ChineseLabelsDrawAsGlyphsAndTheLanguageSwitchesByClicksAndByTheRegistry)
{
    // "保存名称": four different characters, not four equal boxes.
    EXPECT_TRUE(WaitFor([&] { return DistinctGlyphs(window, kRenameButton) >= 4; }, 10000))
        << "the Chinese rename label draws " << DistinctGlyphs(window, kRenameButton) << " distinct glyphs";
    const std::vector<std::string> chinese = InkOf(window, kRenameButton);

    // The user opens the language list in the title bar and picks English: the label redraws and the choice is
    // stored for the next start.
    ASSERT_TRUE(e2e::ClickIn(window, kLanguageOption)) << "xdotool could not be started";
    ASSERT_TRUE(e2e::ClickIn(window, kEnglishItem));
    EXPECT_TRUE(WaitFor([&] { return InkOf(window, kRenameButton) != chinese; }, 5000));
    EXPECT_GE(DistinctGlyphs(window, kRenameButton), 3u) << "\"Save name\"";
    EXPECT_EQ(kEnglish, LanguageSetting());

    // Another program switches back to Chinese; the program picks it up within its poll and redraws the label.
    SetLanguage(kChinese);
    EXPECT_TRUE(WaitFor([&] { return InkOf(window, kRenameButton) == chinese; }, 5000));
}

bool HasInk(const std::vector<std::string>& ink)
{
    for (const std::string& row : ink)
        if (row.find('1') != std::string::npos) return true;
    return false;
}

// The about panel of a page that is not shown when the language changes is in the new language once shown.
TEST_F(KestroWithKeyboard, AboutPanelOfAPageNotShownFollowsTheLanguageSwitch)
{
    const FILETIME plugged = e2e::FileTimeNow();
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0"));
    ASSERT_TRUE(e2e::WaitForProfileWrite(e2e::DeviceDataFolder(L"T4416"), plugged, 10000)) << "the mouse never connected";
    ASSERT_TRUE(e2e::ClickIn(window, DeviceTab(1))) << "xdotool could not be started";
    ASSERT_TRUE(e2e::WaitForSelectedDevice(kT4416, 5000));
    ASSERT_TRUE(e2e::ClickIn(window, kMouseAboutTab));
    std::vector<std::string> chinese;
    ASSERT_TRUE(WaitFor([&] { return HasInk(chinese = InkOf(window, kMouseAboutName)); }, 5000))
        << "the mouse's about panel shows no name";
    Sleep(300);
    chinese = InkOf(window, kMouseAboutName);

    // The keyboard's page in front, the user switches to English, then goes back to the mouse.
    ASSERT_TRUE(e2e::ClickIn(window, DeviceTab(0)));
    ASSERT_TRUE(e2e::WaitForSelectedDevice(k5820QX, 5000));
    ASSERT_TRUE(e2e::ClickIn(window, kLanguageOption));
    ASSERT_TRUE(e2e::ClickIn(window, kEnglishItem));
    ASSERT_TRUE(WaitFor([] { return LanguageSetting() == kEnglish; }, 5000));
    ASSERT_TRUE(e2e::ClickIn(window, DeviceTab(1)));
    ASSERT_TRUE(e2e::WaitForSelectedDevice(kT4416, 5000));
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<std::string> shown = InkOf(window, kMouseAboutName);
        return HasInk(shown) && shown != chinese;
    }, 5000)) << "the mouse's about panel kept the old language";
}

TEST_F(KestroWithKeyboard, ProfileAddedRenamedAndDeletedFromThePanelReachesItsFiles)
{
    const std::wstring folder = KeyboardFolder();

    ASSERT_TRUE(e2e::ClickIn(window, kMenuButton)) << "xdotool could not be started";
    ASSERT_TRUE(e2e::ClickIn(window, kAddButton));
    HWND box = WaitForMessageBox();
    ASSERT_NE(box, nullptr) << "adding asks first";
    e2e::ClickIn(box, kBoxConfirm);
    ASSERT_TRUE(WaitFor([&] { return ProfileList(folder).size() == 2; }, 5000));
    for (const ProfileEntry& entry : ProfileList(folder)) EXPECT_TRUE(ProfileFileExists(folder, entry.uuid));

    // Into the name edit, the new name typed, then the rename button. Keys reach only the window in front, so
    // the test types once the click has brought the main window there with the edit open.
    ASSERT_TRUE(WaitFor([] { return FindWindowW(nullptr, L"msgwnd") == nullptr; }, 5000));
    ASSERT_TRUE(e2e::ClickIn(window, kNameEdit));
    ASSERT_TRUE(WaitFor([&] { return EditHasFocus(window); }, 5000));
    // The edit opens with its whole text selected, so the new name replaces the old one.
    e2e::TypeText(L"gaming");
    // The program takes typed keys in a little later than clicks: the button waits until the edit shows them.
    EXPECT_TRUE(WaitFor([&] { return FocusedText(window) == L"gaming"; }, 5000)) << FocusedText(window).c_str();
    e2e::ClickIn(window, Centre(kRenameButton));
    std::string renamed;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const ProfileEntry& entry : ProfileList(folder))
                if (entry.name == "gaming") renamed = entry.uuid;
            return !renamed.empty();
        },
        5000)) << "names: " << Names(folder);
    EXPECT_EQ(ProfileList(folder).size(), 2u);

    // Deleting asks first: cancelled, nothing goes.
    e2e::ClickIn(window, kDeleteButton);
    box = WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    e2e::ClickIn(box, kBoxCancel);
    ASSERT_TRUE(WaitFor([] { return FindWindowW(nullptr, L"msgwnd") == nullptr; }, 5000));
    EXPECT_EQ(ProfileList(folder).size(), 2u);
    EXPECT_TRUE(ProfileFileExists(folder, renamed));

    e2e::ClickIn(window, kDeleteButton);
    box = WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    e2e::ClickIn(box, kBoxConfirm);
    ASSERT_TRUE(WaitFor([&] { return ProfileList(folder).size() == 1; }, 5000));
    EXPECT_NE(ProfileList(folder)[0].uuid, renamed);
    // The list is written before the file goes.
    EXPECT_TRUE(WaitFor([&] { return !ProfileFileExists(folder, renamed); }, 5000))
        << "the deleted profile's file is gone";
    EXPECT_TRUE(ProfileFileExists(folder, ProfileList(folder)[0].uuid));
}

// A first start, with no language stored, comes up in English, the language the list holds at index 1.
TEST(KestroFirstStart, WithoutAStoredLanguageTheProgramStartsInEnglish)
{
    e2e::SimulatorProcess simulator{kPipe};
    ASSERT_TRUE(simulator.Start());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"LANGUAGE");
    ASSERT_EQ(0u, LanguageSetting());
    ProgramProcess kestro;
    HWND window = e2e::StartKestro(kestro, kPipe);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitFor([] { return LanguageSetting() != 0; }, 10000));
    EXPECT_EQ(kEnglish, LanguageSetting());
    PostMessageW(window, WM_CLOSE, 0, 0);
    kestro.WaitForExit(10000);
}

// The first visible window of a class in this session (the file dialog, the combo's drop list), or null.
HWND WaitForWindowOfClass(const wchar_t* className)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindWindowW(className, nullptr)) != nullptr && IsWindowVisible(found); }, 10000);
    return found;
}

BOOL CALLBACK FindEditChild(HWND child, LPARAM result)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (_wcsicmp(className, L"Edit") == 0 && IsWindowVisible(child)) {
        *reinterpret_cast<HWND*>(result) = child;
        return FALSE;
    }
    return TRUE;
}

// A profile file whose values lie beyond what the keyboard page's controls offer (light mode, flags, KWPB mode,
// polling rate all 0xFF), imported through the panel's file dialog and then chosen in the combo: what reaches the
// keyboard's settings block is bounded to the controls' ranges.
TEST_F(KestroWithKeyboard, ImportedProfileWithValuesBeyondTheControlsReachesTheKeyboardBounded)
{
    const std::wstring folder = KeyboardFolder();
    const std::wstring selected = e2e::SelectedProfilePath(folder);
    ASSERT_FALSE(selected.empty());
    Json::Value hostile = ReadJsonFile(selected.c_str());
    ASSERT_TRUE(hostile["Device"].isArray());
    hostile["profilename"] = "hostile";
    for (const char* key : {"Fx", "MultiColor", "KWPBLedMode", "SelectItem"}) hostile["Device"][0]["LightInfo"][key] = 255;
    for (const char* key : {"WFlag", "Key6Flag", "WinFlag", "PollingRate"}) hostile["Device"][0]["SystemStages"][key] = 255;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring importPath = std::wstring(temp) + L"hostile.json";
    ASSERT_TRUE(WriteJsonFile(importPath.c_str(), hostile));

    ASSERT_TRUE(e2e::ClickIn(window, kMenuButton)) << "xdotool could not be started";
    ASSERT_TRUE(e2e::ClickIn(window, kImportButton));
    HWND dialog = WaitForWindowOfClass(L"#32770");
    ASSERT_NE(dialog, nullptr) << "the file dialog did not open";
    HWND edit = nullptr;
    ASSERT_TRUE(WaitFor([&] { EnumChildWindows(dialog, FindEditChild, reinterpret_cast<LPARAM>(&edit)); return edit != nullptr; }, 5000));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(importPath.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(WaitFor([&] { return ProfileList(folder).size() == 2; }, 10000)) << "names: " << Names(folder);
    EXPECT_EQ(ProfileList(folder)[1].name, "hostile");

    // The user picks the imported profile in the combo: the page writes it to the keyboard.
    const std::string before = e2e::MemoryHex(kPipe, L"keyboard", L"settings", 0, 34);
    ASSERT_TRUE(e2e::ClickIn(window, kProfileCombo));
    HWND drop = WaitForWindowOfClass(L"ComboWnd");
    ASSERT_NE(drop, nullptr) << "the combo did not open its list";
    RECT list = {};
    GetClientRect(drop, &list);
    ASSERT_TRUE(e2e::ClickIn(drop, {list.right / 2, 30 + 15}));   // the second item, 30 high each
    std::string block;
    ASSERT_TRUE(WaitFor(
        [&] {
            block = e2e::MemoryHex(kPipe, L"keyboard", L"settings", 0, 34);
            return block.size() == 68u && block != before;
        },
        10000)) << "the imported profile was not written to the keyboard";
    EXPECT_NE(e2e::SelectedProfilePath(folder), selected);
    auto byteAt = [&](int index) { return std::stoi(block.substr(2 * index, 2), nullptr, 16); };
    EXPECT_NE(byteAt(1), 0xFF) << "light mode";
    for (int at : {4, 5, 19, 20, 21}) EXPECT_LE(byteAt(at), 1) << "flag byte " << at;
    EXPECT_LE(byteAt(18), 3) << "KWPB mode";
    EXPECT_LE(byteAt(22), 3) << "polling rate";
    DeleteFileW(importPath.c_str());
}

}  // namespace
