// Kestro.exe against simhid.exe with a keyboard: the user opens the macro tab, adds a macro, records "ab"
// typed on the (synthesized) keyboard, assigns the macro to the A key in the key-assignment panel, and the
// keyboard's macro memory holds the recorded macro.
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-macro";
constexpr int k5820QX = 5;

// Where the keyboard page draws what the test clicks, in the main window's client area. The page's left
// column starts at (36, 133); the profile panel's tab row lies at y 614 (34 high) with the key, macro and
// other tabs (84 wide, 6 apart) that a keyboard shows.
constexpr POINT kKeyTab = {36 + 42, 614 + 17};
constexpr POINT kMacroTab = {36 + 90 + 42, 614 + 17};
// The macro editor in place of the keyboard picture (inset 4 at the top): the list column (250 wide) with
// its add button at its right end and the rows (30 high) from y 171; the record switch (130 wide) right of it.
constexpr POINT kAddMacro = {36 + 250 - 14, 137 + 14};
constexpr POINT kFirstMacroName = {36 + 90, 171 + 15};
// A macro row (30 high, 2 apart): a spot of its name box right of the name, and its rename button (26 wide,
// right of the name box, left of the delete button, in the row's inset of 4).
POINT MacroNameSpot(int row) { return {36 + 4 + 170, 171 + 32 * row + 15}; }
POINT MacroRenameButton(int row) { return {36 + 250 - 4 - 26 - 4 - 13, 171 + 32 * row + 15}; }
constexpr COLORREF kMacroRowColour = RGB(0x23, 0x27, 0x2F);
constexpr COLORREF kSelectedMacroRowColour = RGB(0x3A, 0x40, 0x4C);
constexpr POINT kRecordSwitch = {36 + 250 + 12 + 65, 137 + 14};
// The title bar's close button (40 x 40), last in the bar's inset of 8 on a window 1200 wide.
constexpr POINT kCloseButton = {1200 - 8 - 20, 8 + 20};
// The tray icon's message, as the shell reports a click on it.
constexpr UINT kTrayIconMessage = WM_USER + 1;
// The A key of the keyboard picture (float position 106,126, 30 x 30).
constexpr POINT kKeyA = {36 + 106 + 15, 133 + 126 + 15};
// The key-assignment panel beside the shrunken keyboard column (840 wide): inset 8 at the sides and 12 at the
// top, a title of 24 and 10 below it the function check boxes (30 high, 4 apart; the keyboard hides the DPI
// and gun boxes), so the macro box is the ninth; the function page 6 right of the 100-wide list, the macro
// box (40 high) at its top and the macro list 6 below it; the buttons' row at the bottom (68 wide, 8 apart).
constexpr POINT kMacroFunction = {24 + 840 + 8 + 50, 171 + 8 * 34 + 15};
constexpr POINT kMacroListOpener = {24 + 840 + 8 + 106 + 60, 171 + 20};
constexpr POINT kFirstMacroOption = {24 + 840 + 8 + 106 + 40, 171 + 40 + 6 + 6 + 15};
constexpr POINT kApplyButton = {24 + 840 + 8 + 2 * 76 + 34, 724 - 12 - 15};

// The selected macro's action rows (26 high, 1 apart) from the top of the action column; the edit of the
// selected action's delay and the delete button in the rows of buttons below the list (28 high, 6 apart,
// at the column's foot).
constexpr int kActionColumnLeft = 36 + 250 + 12;
POINT ActionRow(int index) { return {kActionColumnLeft + 100, 171 + 27 * index + 13}; }
constexpr POINT kDeleteAction = {kActionColumnLeft + 2 * 74 + 34, 564 - 3 * 34 + 14};
constexpr POINT kActionDelayEdit = {kActionColumnLeft + 116 + 35, 564 - 28 + 14};

// The rows of the action menu from its top (inset 2): the kind of a row and its height in the menu's order.
enum class MenuRow { Replace, BeforeMeasured, BeforeConstant, BeforeIgnore, AfterMeasured, AfterConstant, AfterIgnore,
                     LeftDown, LeftUp, LeftClick };
int MenuRowCentre(MenuRow row)
{
    // The separators (7 high) stand after the first, the fourth and the seventh item.
    const int index = static_cast<int>(row);
    const int separators = (index >= 1) + (index >= 4) + (index >= 7);
    return 2 + 26 * index + 7 * separators + 13;
}

using e2e::WaitFor;

void RemoveFiles(const std::wstring& folder, const wchar_t* pattern)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The file of the first macro of the folder's list; empty when the list names none.
std::wstring FirstMacroFile(const std::wstring& folder)
{
    const Json::Value config = ReadJsonFile((folder + L"macro.config").c_str());
    const Json::Value& guid = config["MacroInfo"][0]["Guid"];
    if (!guid.isString()) return std::wstring();
    const std::string name = guid.asString();
    return folder + std::wstring(name.begin(), name.end()) + L".mac";
}

// The events of the first macro of the folder's list; null until it has been saved.
Json::Value FirstMacroEvents(const std::wstring& folder)
{
    const std::wstring file = FirstMacroFile(folder);
    return file.empty() ? Json::Value() : ReadJsonFile(file.c_str())["Events"];
}

HWND VisibleMessageBox()
{
    HWND box = FindWindowW(nullptr, L"msgwnd");
    return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

// The program's open menu window (an owned pop-up, so not among the windows WaitForWindow looks at).
HWND WaitForMenuOf(const ProgramProcess& program, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND menu = FindWindowW(L"DuiMenuWnd", nullptr); menu != nullptr && found == nullptr;
             menu = FindWindowExW(nullptr, menu, L"DuiMenuWnd", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(menu, &owner);
            if (owner == program.Id() && IsWindowVisible(menu)) found = menu;
        }
        return found != nullptr;
    }, timeoutMs);
    return found;
}

// A right click on an action row opens the action menu; a click on one of its rows chooses it.
bool ChooseFromActionMenu(const ProgramProcess& program, HWND window, int actionRow, MenuRow item)
{
    if (!e2e::RightClickIn(window, ActionRow(actionRow))) return false;
    HWND menu = WaitForMenuOf(program, 5000);
    if (menu == nullptr) return false;
    RECT client = {};
    GetClientRect(menu, &client);
    POINT at = {client.right / 2, MenuRowCentre(item)};
    if (!e2e::ClickIn(menu, at)) return false;
    return WaitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 5000);
}

// "Action Button" of each event of the first macro, e.g. "down 4".
std::vector<std::string> FirstMacroActions(const std::wstring& folder)
{
    std::vector<std::string> actions;
    for (const Json::Value& event : FirstMacroEvents(folder))
        actions.push_back(event["Action"].asString() + " " + std::to_string(event["Button"].asInt()));
    return actions;
}

std::string KeyboardMemory(const wchar_t* area, int offset, int length)
{
    std::string hex = e2e::MemoryHex(kPipe, L"keyboard", area, offset, length);
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return hex;
}

// Kestro.exe with the simulated keyboard's page, starting from no profiles and no macros, its macro tab
// open with one new macro selected.
class KestroMacroRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        RemoveFiles(folder, L"*.Json");
        RemoveFiles(folder, L"*.mac");
        DeleteFileW((folder + L"macro.config").c_str());
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX, folder));

        ASSERT_TRUE(e2e::ClickIn(window, kMacroTab)) << "xdotool could not be started";
        ASSERT_TRUE(e2e::ClickIn(window, kAddMacro));
        ASSERT_TRUE(WaitFor([&] { return ReadJsonFile((folder + L"macro.config").c_str())["MacroInfo"].size() == 1; },
                            5000))
            << "no macro was added";
        ASSERT_TRUE(e2e::ClickIn(window, kFirstMacroName));
    }

    // Types the text into the recording that runs, then stops it with the record switch.
    void TypeAndStopRecording(const wchar_t* text)
    {
        // The hooks are installed while the program handles the click that started the recording.
        Sleep(300);
        ASSERT_TRUE(e2e::TypeText(text));
        Sleep(300);
        ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    }

    // The first macro holds "ab" as typed: the press and release of A, then of B, and nothing else.
    void ExpectTypedAB()
    {
        const Json::Value events = FirstMacroEvents(folder);
        ASSERT_EQ(4u, events.size()) << "recorded: " << events.toStyledString();
        const char* actions[] = {"down", "up", "down", "up"};
        const int usages[] = {0x04, 0x04, 0x05, 0x05};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(actions[i], events[i]["Action"].asString()) << i;
            EXPECT_EQ(usages[i], events[i]["Button"].asInt()) << i;
            EXPECT_EQ(10, events[i]["Type"].asInt()) << i;
        }
    }

    // The first macro assigned to the A key in the key-assignment panel, and the keyboard's macro memory
    // then holding "ab".
    void AssignToKeyAAndExpectABUploaded()
    {
        ASSERT_TRUE(e2e::ClickIn(window, kKeyTab));
        ASSERT_TRUE(e2e::ClickIn(window, kKeyA));
        ASSERT_TRUE(e2e::ClickIn(window, kMacroFunction));
        ASSERT_TRUE(e2e::ClickIn(window, kMacroListOpener));
        ASSERT_TRUE(e2e::ClickIn(window, kFirstMacroOption));
        ASSERT_TRUE(e2e::ClickIn(window, kApplyButton));

        // One macro of four key events: 16 + 2 + 4 + 16 bytes. Each event: delay, type with the press bit, usage.
        const bool uploaded = WaitFor([] { return KeyboardMemory(L"macros", 0, 6) == "aa5526000100"; }, 5000);
        ASSERT_TRUE(uploaded) << KeyboardMemory(L"macros", 0, 38);
        const std::string image = KeyboardMemory(L"macros", 16, 22);
        EXPECT_EQ("1200", image.substr(0, 4));   // the entry follows the offset table
        EXPECT_EQ("04000000", image.substr(4, 8));  // four events
        EXPECT_EQ("8a04", image.substr(16, 4));
        EXPECT_EQ("0a04", image.substr(24, 4));
        EXPECT_EQ("8a05", image.substr(32, 4));
        EXPECT_EQ("0a05", image.substr(40, 4));
    }

    e2e::SimulatorProcess simulator{kPipe};
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    ProgramProcess kestro;
    HWND window = nullptr;
};

TEST_F(KestroMacroRecording, AMacroTypedOnTheKeyboardIsRecordedAssignedAndUploaded)
{
    ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    TypeAndStopRecording(L"ab");
    ASSERT_TRUE(WaitFor([&] { return FirstMacroEvents(folder).size() == 4; }, 5000))
        << "recorded: " << FirstMacroEvents(folder).toStyledString();
    ExpectTypedAB();
    AssignToKeyAAndExpectABUploaded();
}

// A recording stopped by the close button: the mouse hook hands the button's click to the recording before
// the window takes it and hides, and that click is no part of the macro. Shown again from the tray icon, the
// keyboard gets exactly the keys typed.
TEST_F(KestroMacroRecording, ARecordingStoppedByTheCloseButtonUploadsExactlyTheKeysTyped)
{
    ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    Sleep(300);
    ASSERT_TRUE(e2e::TypeText(L"ab"));
    Sleep(300);
    ASSERT_TRUE(e2e::ClickIn(window, kCloseButton));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 5000))
        << "the close button did not hide the window";
    ASSERT_TRUE(WaitFor([&] { return FirstMacroEvents(folder).size() >= 4; }, 5000))
        << "the recording was not saved";
    ExpectTypedAB();

    PostMessageW(window, kTrayIconMessage, 0, WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 5000))
        << "the tray icon did not show the window";
    AssignToKeyAAndExpectABUploaded();
}


// The action list through the window: recording before a chosen action and in place of it, a mouse click
// put in by hand, deleting an action and typing an action's delay, each saved to the macro's file.
TEST_F(KestroMacroRecording, EveryEditOfTheActionListIsReachedThroughTheWindow)
{
    ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    TypeAndStopRecording(L"a");
    using Actions = std::vector<std::string>;
    ASSERT_TRUE(WaitFor([&] { return FirstMacroActions(folder) == Actions{"down 4", "up 4"}; }, 5000));

    // "b" recorded in front of the release of "a", without delays.
    ASSERT_TRUE(ChooseFromActionMenu(kestro, window, 1, MenuRow::BeforeIgnore)) << "no action menu opened";
    TypeAndStopRecording(L"b");
    ASSERT_TRUE(WaitFor([&] { return FirstMacroActions(folder).size() == 4; }, 5000));
    EXPECT_EQ((Actions{"down 4", "down 5", "up 5", "up 4"}), FirstMacroActions(folder));

    // A left click after the first action.
    ASSERT_TRUE(ChooseFromActionMenu(kestro, window, 0, MenuRow::LeftClick));
    ASSERT_TRUE(WaitFor([&] { return FirstMacroActions(folder).size() == 6; }, 5000));
    EXPECT_EQ((Actions{"down 4", "down 1", "up 1", "down 5", "up 5", "up 4"}), FirstMacroActions(folder));
    EXPECT_EQ(1, FirstMacroEvents(folder)[1]["Type"].asInt());

    // The press of "b" recorded again as "c".
    ASSERT_TRUE(ChooseFromActionMenu(kestro, window, 3, MenuRow::Replace));
    TypeAndStopRecording(L"c");
    ASSERT_TRUE(WaitFor([&] {
        const Actions actions = FirstMacroActions(folder);
        return actions.size() == 6 && actions[3] == "down 6";
    }, 5000))
        << FirstMacroEvents(folder).toStyledString();

    // The release of "b" deleted.
    ASSERT_TRUE(e2e::ClickIn(window, ActionRow(4)));
    ASSERT_TRUE(e2e::ClickIn(window, kDeleteAction));
    ASSERT_TRUE(WaitFor([&] { return FirstMacroActions(folder).size() == 5; }, 5000));
    EXPECT_EQ((Actions{"down 4", "down 1", "up 1", "down 6", "up 4"}), FirstMacroActions(folder));

    // The left button held 250 ms.
    ASSERT_TRUE(e2e::ClickIn(window, ActionRow(1)));
    ASSERT_TRUE(e2e::ReplaceEditText(window, kActionDelayEdit, L"250"));
    ASSERT_TRUE(WaitFor([&] { return FirstMacroEvents(folder)[1]["Delay"].asString() == "250"; }, 5000))
        << FirstMacroEvents(folder).toStyledString();
    EXPECT_EQ((Actions{"down 4", "down 1", "up 1", "down 6", "up 4"}), FirstMacroActions(folder));
}

// A name box marked for renaming goes back to its row's look when the user chooses another row: only the
// chosen row shows as chosen.
TEST_F(KestroMacroRecording, ARowLeftForAnotherKeepsNoMark)
{
    ASSERT_TRUE(e2e::ClickIn(window, kAddMacro));
    ASSERT_TRUE(WaitFor([&] { return ReadJsonFile((folder + L"macro.config").c_str())["MacroInfo"].size() == 2; },
                        5000))
        << "no second macro was added";
    ASSERT_TRUE(e2e::ClickIn(window, kFirstMacroName));
    ASSERT_TRUE(e2e::ClickIn(window, MacroRenameButton(0)));
    ASSERT_TRUE(e2e::ClickIn(window, MacroNameSpot(1)));
    EXPECT_TRUE(WaitFor([&] { return e2e::PixelOf(window, MacroNameSpot(1)) == kSelectedMacroRowColour; }, 5000))
        << std::hex << e2e::PixelOf(window, MacroNameSpot(1));
    EXPECT_TRUE(WaitFor([&] { return e2e::PixelOf(window, MacroNameSpot(0)) == kMacroRowColour; }, 5000))
        << "the row left keeps a mark: " << std::hex << e2e::PixelOf(window, MacroNameSpot(0));
}

// Another program holds the macro's file locked while the user records into the macro: nothing is saved over
// the file, whose bytes stay as they were, and a box tells the user.
TEST_F(KestroMacroRecording, ARecordingIntoALockedMacroFileLeavesTheFileAndShowsABox)
{
    ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    TypeAndStopRecording(L"a");
    ASSERT_TRUE(WaitFor([&] { return FirstMacroEvents(folder).size() == 2; }, 5000));
    const std::wstring file = FirstMacroFile(folder);
    const std::string before = ReadFileText(file.c_str());
    ASSERT_FALSE(before.empty());
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);

    ASSERT_TRUE(e2e::ClickIn(window, kRecordSwitch));
    TypeAndStopRecording(L"b");
    const bool told = WaitFor([] { return VisibleMessageBox() != nullptr; }, 5000);
    CloseHandle(lock);

    EXPECT_TRUE(told);
    EXPECT_EQ(before, ReadFileText(file.c_str()));
    if (HWND box = VisibleMessageBox()) PostMessageW(box, WM_CLOSE, 0, 0);
}

}  // namespace
