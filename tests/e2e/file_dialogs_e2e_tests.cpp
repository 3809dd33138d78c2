// Kestro.exe's file dialogs as a user meets them on the keyboard's page: the import and export dialogs of
// macros and profiles open over the main window, owned by it, start in the user's Documents folder, and an
// export offers the macro's or profile's name, so Return alone writes the file there.
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using e2e::ClickIn;
using e2e::WaitFor;

constexpr const wchar_t* kPipe = L"kestro-e2e-file-dialogs";
constexpr int k5820QX = 5;

// The keyboard page's profile panel below its picture column (from x 36): the menu opener right of the
// combo (200), the name edit (160) and the rename button (90), 8 apart, in the row at y 576; the menu row
// it opens below (buttons 80 wide, 6 apart: add, delete, copy, import, export).
constexpr POINT kProfileMenuOpener = {36 + 200 + 8 + 160 + 8 + 90 + 8 + 20, 576 + 15};
constexpr POINT kProfileImport = {36 + 3 * 86 + 40, 614 + 14};
constexpr POINT kProfileExport = {36 + 4 * 86 + 40, 614 + 14};
// The macro tab (second of the tabs while the menu is closed), the macro list's add button and first row,
// and its import and export buttons (each half of the 250-wide column) at the column's foot.
constexpr POINT kMacroTab = {36 + 90 + 42, 614 + 17};
constexpr POINT kAddMacro = {36 + 250 - 14, 137 + 14};
constexpr POINT kFirstMacroName = {36 + 90, 171 + 15};
constexpr POINT kMacroImport = {36 + 61, 564 - 14};
constexpr POINT kMacroExport = {36 + 128 + 61, 564 - 14};
// The record switch right of the list column: a macro can be exported once it holds an action.
constexpr POINT kRecordSwitch = {36 + 250 + 12 + 65, 137 + 14};

// The box that holds the dialog's file name: a combo box, or an edit in older dialogs.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

std::wstring Documents()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}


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

// A control's text, asked of the dialog's process (GetWindowText does not ask another process's controls).
std::wstring TextOf(HWND control)
{
    wchar_t text[MAX_PATH] = {};
    DWORD_PTR copied = 0;
    if (control != nullptr)
        SendMessageTimeoutW(control, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                            &copied);
    return text;
}

HWND FileNameBox(HWND dialog)
{
    HWND box = GetDlgItem(dialog, kFileNameCombo);
    return box != nullptr ? box : GetDlgItem(dialog, kFileNameEdit);
}

class KestroFileDialogs : public ::testing::Test {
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
    }
    void TearDown() override
    {
        for (const std::wstring& file : written) DeleteFileW(file.c_str());
        if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
        kestro.WaitForExit(10000);
    }

    // The dialog a click opened: owned by the main window and shown over it, not at the screen's corner.
    HWND OpenDialog(POINT button)
    {
        if (!ClickIn(window, button)) return nullptr;
        HWND dialog = kestro.WaitForClassWindow(5000, L"#32770");
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog opened";
            return nullptr;
        }
        EXPECT_EQ(window, GetWindow(dialog, GW_OWNER)) << "the dialog is not owned by the main window";
        RECT main = {}, placed = {};
        GetWindowRect(window, &main);
        WaitFor([&] { return GetWindowRect(dialog, &placed) && IsWindowVisible(dialog); }, 5000);
        e2e::WaitForDrawn(dialog, 5000);
        const POINT centre = {(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
        EXPECT_TRUE(PtInRect(&main, centre)) << "the dialog's centre (" << centre.x << ", " << centre.y
                                             << ") is outside the main window (" << main.left << ", " << main.top
                                             << ", " << main.right << ", " << main.bottom << ")";
        return dialog;
    }

    // A click into the dialog's file name box, which takes the keys then.
    void ClickFileNameBox(HWND dialog)
    {
        RECT box = {};
        GetWindowRect(FileNameBox(dialog), &box);
        POINT at = {box.left + 20, (box.top + box.bottom) / 2};
        ScreenToClient(dialog, &at);
        EXPECT_TRUE(ClickIn(dialog, at));
    }

    // The name the dialog offers, accepted with Return: the file it writes in the Documents folder.
    std::wstring AcceptOfferedName(HWND dialog, const wchar_t* extension)
    {
        const std::wstring offered = TextOf(FileNameBox(dialog));
        EXPECT_GT(offered.size(), wcslen(extension)) << "the dialog offers no name";
        EXPECT_EQ(extension, offered.substr(offered.size() - std::min(offered.size(), wcslen(extension))));
        const std::wstring file = Documents() + L"\\" + offered;
        written.push_back(file);
        ClickFileNameBox(dialog);
        EXPECT_TRUE(e2e::PressKey(L"Return"));
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << "the dialog stayed open";
        return file;
    }

    // A copy of the file in the Documents folder, typed by its bare name: found only where the dialog starts
    // (the dialog takes only a file that is there).
    void ChooseCopyByBareName(HWND dialog, const std::wstring& file, const wchar_t* extension)
    {
        const std::wstring name = std::wstring(L"kestroimport") + extension;
        written.push_back(Documents() + L"\\" + name);
        ASSERT_TRUE(CopyFileW(file.c_str(), written.back().c_str(), FALSE));
        ClickFileNameBox(dialog);
        Sleep(300);
        ASSERT_TRUE(e2e::XdoTool(L"key ctrl+a"));
        ASSERT_TRUE(e2e::TypeText(name));
        Sleep(300);
        const std::wstring typed = TextOf(FileNameBox(dialog));
        ASSERT_TRUE(e2e::PressKey(L"Return"));
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000))
            << "the dialog stayed open with the name \"" << std::string(typed.begin(), typed.end()) << "\"";
    }

    e2e::SimulatorProcess simulator{kPipe};
    const std::wstring folder = e2e::DeviceDataFolder(L"5820 QX");
    ProgramProcess kestro;
    HWND window = nullptr;
    std::vector<std::wstring> written;
};

TEST_F(KestroFileDialogs, MacroExportOffersTheMacroByNameInDocumentsAndImportStartsThere)
{
    ASSERT_TRUE(ClickIn(window, kMacroTab)) << "xdotool could not be started";
    ASSERT_TRUE(ClickIn(window, kAddMacro));
    Json::Value list;
    ASSERT_TRUE(WaitFor([&] {
        list = ReadJsonFile((folder + L"macro.config").c_str())["MacroInfo"];
        return list.size() == 1;
    }, 5000)) << "no macro was added";
    const std::string name = list[0]["MacroName"].asString();
    ASSERT_TRUE(ClickIn(window, kFirstMacroName));
    ASSERT_TRUE(ClickIn(window, kRecordSwitch));
    Sleep(300);
    ASSERT_TRUE(e2e::TypeText(L"a"));
    Sleep(300);
    ASSERT_TRUE(ClickIn(window, kRecordSwitch));
    const std::string guid = list[0]["Guid"].asString();
    const std::wstring macroFile = folder + std::wstring(guid.begin(), guid.end()) + L".mac";
    ASSERT_TRUE(WaitFor([&] { return ReadJsonFile(macroFile.c_str())["Events"].size() == 2; }, 5000))
        << "the recording was not saved";

    HWND dialog = OpenDialog(kMacroExport);
    ASSERT_NE(nullptr, dialog);
    const std::wstring exported = AcceptOfferedName(dialog, L".mac");
    EXPECT_EQ(Documents() + L"\\" + std::wstring(name.begin(), name.end()) + L".mac", exported);
    ASSERT_TRUE(WaitFor([&] { return ReadJsonFile(exported.c_str()).isObject(); }, 5000))
        << "nothing was written to the Documents folder";

    // The exported file imported again: a second macro.
    dialog = OpenDialog(kMacroImport);
    ASSERT_NE(nullptr, dialog);
    ChooseCopyByBareName(dialog, exported, L".mac");
    EXPECT_TRUE(WaitFor([&] { return ReadJsonFile((folder + L"macro.config").c_str())["MacroInfo"].size() == 2; }, 5000))
        << "the import did not find the file in the Documents folder";
}

TEST_F(KestroFileDialogs, ProfileExportOffersTheProfileByNameInDocumentsAndImportStartsThere)
{
    const Json::Value list = ReadJsonFile((folder + L"ProfileList.ini").c_str());
    const std::string profileName = list["profilelist"][list["profileselect"].asInt()]["profilename"].asString();
    ASSERT_TRUE(ClickIn(window, kProfileMenuOpener)) << "xdotool could not be started";
    HWND dialog = OpenDialog(kProfileExport);
    ASSERT_NE(nullptr, dialog);
    const std::wstring exported = AcceptOfferedName(dialog, L".json");
    EXPECT_EQ(Documents() + L"\\" + std::wstring(profileName.begin(), profileName.end()) + L".json", exported);
    ASSERT_TRUE(WaitFor([&] { return ReadJsonFile(exported.c_str()).isObject(); }, 5000))
        << "nothing was written to the Documents folder";

    dialog = OpenDialog(kProfileImport);
    ASSERT_NE(nullptr, dialog);
    // Found by its bare name, the copy closes the dialog: an open dialog elsewhere would keep asking.
    ChooseCopyByBareName(dialog, exported, L".json");
}

}  // namespace
