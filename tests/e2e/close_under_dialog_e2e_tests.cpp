// Kestro.exe asked to close while one of its main window's modal dialogs is open: by a WM_CLOSE to the main
// window, and by the tray menu's "exit" as the user does it. The close waits for a dialog the user still has
// to answer (the tray's exit closes the secondary windows itself), then the program ends with exit code 0
// and the user's files as they were. The skin frame's own-image dialog runs over the frame, not the main window,
// but the code that opened it is still on the stack: the close waits for it too.
// A second window over the main window while the first dialog is open (the settings or about window from the
// tray menu, the firmware prompt of a device plugged in meanwhile) leaves the main window disabled until the
// first dialog has ended, and a close still waits for that dialog.
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::ClickIn;
using e2e::WaitFor;

constexpr const wchar_t* kPipe = L"kestro-e2e-close-under-dialog";
constexpr UINT kTrayIconMessage = WM_USER + 1;
constexpr const wchar_t* kTrayMenu = L"DuiMenuWnd";
constexpr const wchar_t* kSystemDialog = L"#32770";
constexpr int kExitRow = 2;  // the tray menu's rows: settings, about, exit

// Main window (skin main.xml, 1200 x 768): the caption's gear and skin buttons, the status bar's music button.
constexpr POINT kGearButton = {1200 - 8 - 2 * 44 - 20, 28};
constexpr POINT kSkinButton = {1200 - 8 - 3 * 44 - 20, 28};
constexpr POINT kMusicButton = {1200 - 24 - 55, 768 - 22};
// The keyboard page's profile panel: the menu opener and the menu row it opens (add, delete, copy, import,
// export; 80 wide, 6 apart); the macro tab and the macro list's import button.
constexpr POINT kProfileMenuOpener = {36 + 200 + 8 + 160 + 8 + 90 + 8 + 20, 576 + 15};
POINT ProfileMenuButton(int index) { return {36 + index * 86 + 40, 614 + 14}; }
constexpr POINT kMacroTab = {36 + 90 + 42, 614 + 17};
constexpr POINT kMacroImport = {36 + 61, 564 - 14};
// The mouse page (at 24, 125): its DPI tab and, on that tab, the colour button under the first stage.
constexpr POINT kDpiTab = {24 + 144 + 70, 125 + 18};
constexpr POINT kFirstStageColour = {24 + 20 + 32 + 12, 125 + 44 + 20 + 40 + 4 + 12};
// The skin frame (skin.xml, 300 x 196): its own-image button.
constexpr POINT kOwnImageButton = {10 + 135 + 10 + 67, 160 + 14};

// The box that holds a file dialog's file name: a combo box, or an edit in older dialogs.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

struct Device {
    const wchar_t* plug;  // simhid "add" command
    DWORD model;
    const wchar_t* dataFolder;
};
const Device kKeyboard = {L"add keyboard keyboard model=5 receiver=0", 5, L"5820 QX"};
const Device kMouse = {L"add mouse mouse model=7 cable=1", 7, L"T4416"};
// Firmware below the model's minimum: the firmware check opens the update window by itself.
const Device kOldMouse = {L"add mouse mouse model=7 receiver=0 version=0105", 7, L"T4416"};

// A click on the main window (window class null), on an open window of the class, or on a row of the tray
// menu, which the tray icon's right click opens first (at.y: the row).
struct Click {
    const wchar_t* windowClass;
    POINT at;
};

// Who ends the dialog once the close has come.
enum class Answer {
    User,        // the close waits for the user's answer
    UserOrExit,  // the same, but the tray's exit closes it itself (a secondary window)
};

struct ModalDialog {
    const char* name;
    const Device* device;
    std::vector<Click> clicks;
    // Typed into the file dialog the clicks opened and confirmed: the file does not exist, so the dialog
    // says so in a box of its own.
    const wchar_t* missingFile;
    // The window the close meets: the innermost modal window.
    const wchar_t* dialogClass;
    Answer answer;
};

const ModalDialog kDialogs[] = {
    {"ProfileImport", &kKeyboard, {{nullptr, kProfileMenuOpener}, {nullptr, ProfileMenuButton(3)}}, nullptr,
     kSystemDialog, Answer::User},
    {"ProfileImportFileMissingBox", &kKeyboard, {{nullptr, kProfileMenuOpener}, {nullptr, ProfileMenuButton(3)}},
     L"nosuchprofile.json", kSystemDialog, Answer::User},
    {"ProfileExport", &kKeyboard, {{nullptr, kProfileMenuOpener}, {nullptr, ProfileMenuButton(4)}}, nullptr,
     kSystemDialog, Answer::User},
    {"MacroImport", &kKeyboard, {{nullptr, kMacroTab}, {nullptr, kMacroImport}}, nullptr, kSystemDialog, Answer::User},
    {"MessageBox", &kKeyboard, {{nullptr, kProfileMenuOpener}, {nullptr, ProfileMenuButton(0)}}, nullptr, L"MsgWnd",
     Answer::UserOrExit},
    {"SettingsWindow", &kKeyboard, {{nullptr, kGearButton}}, nullptr, L"SetWnd", Answer::UserOrExit},
    {"AboutWindow", &kKeyboard, {{kTrayMenu, {0, 1}}}, nullptr, L"AboutWnd", Answer::UserOrExit},
    {"MusicWindow", &kKeyboard, {{nullptr, kMusicButton}}, nullptr, L"MusicWnd", Answer::UserOrExit},
    {"ColourWindow", &kMouse, {{nullptr, kDpiTab}, {nullptr, kFirstStageColour}}, nullptr, L"ColorSelectWnd", Answer::UserOrExit},
    {"UpdateWindow", &kOldMouse, {}, nullptr, L"UpdateWnd", Answer::User},
    {"SkinOwnImage", &kKeyboard, {{nullptr, kSkinButton}, {L"UISkinFrame", kOwnImageButton}}, nullptr,
     kSystemDialog, Answer::User},
};

enum class CloseBy { Message, TrayExit };

struct WindowSearch {
    DWORD process;
    HWND owner;  // null: any owner
    const wchar_t* windowClass;
    bool enabledOnly;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    wchar_t windowClass[64] = {};
    GetClassNameW(hwnd, windowClass, 64);
    if (process != search->process || !IsWindowVisible(hwnd) || owner == nullptr ||
        (search->owner != nullptr && owner != search->owner) || (search->enabledOnly && !IsWindowEnabled(hwnd)) ||
        (search->windowClass != nullptr && wcscmp(windowClass, search->windowClass) != 0) ||
        wcscmp(windowClass, kTrayMenu) == 0)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

// A visible window of the process that has an owner: of the class, owned by owner (when given).
HWND OwnedWindow(DWORD process, const wchar_t* windowClass, HWND owner = nullptr)
{
    WindowSearch search = {process, owner, windowClass, false, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The modal window that takes the user's input now: the one owned window that is not disabled by another.
HWND InnermostModal(DWORD process)
{
    WindowSearch search = {process, nullptr, nullptr, true, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The user's files Kestro keeps: the per-user data folder's own files and those of the device's folder.
std::map<std::wstring, std::string> UserFiles(const std::wstring& deviceFolder)
{
    std::map<std::wstring, std::string> files;
    const std::wstring dataFolder = e2e::DeviceDataFolder(L"");
    for (const std::wstring& folder : {dataFolder, deviceFolder}) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = found.cFileName;
            const bool log = name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".log") == 0;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !log)
                files[folder + name] = FileBytes(folder + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return files;
}

// Kestro with a device's page shown, the dialogs it opens and the user's answers to them.
class KestroWithDialogs : public ::testing::Test {
protected:
    void StartWith(const Device& device)
    {
        ASSERT_TRUE(simulator.Start());
        window = e2e::StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
        deviceFolder = e2e::DeviceDataFolder(device.dataFolder);
        ASSERT_TRUE(e2e::PlugAndWaitForPage(kPipe, device.plug, device.model, deviceFolder));
        ASSERT_TRUE(e2e::WaitForDrawn(window, 5000));
    }
    void TearDown() override
    {
        if (kestro.WaitForExit(0) == STILL_ACTIVE) PostMessageW(window, WM_CLOSE, 0, 0);
        kestro.WaitForExit(kEndMs);
    }

    // Opens the dialog as the user does; returns its innermost window (the file dialog's own box when it
    // says that the file does not exist).
    HWND OpenDialog(const ModalDialog& dialog)
    {
        for (const Click& click : dialog.clicks)
            if (!ClickOn(click)) {
                ADD_FAILURE() << "xdotool could not click";
                return nullptr;
            }
        HWND open = nullptr;
        if (!WaitFor([&] { return (open = OwnedWindow(kestro.Id(), dialog.dialogClass)) != nullptr; }, 20000)) {
            ADD_FAILURE() << "the dialog did not open";
            return nullptr;
        }
        if (!e2e::WaitForDrawn(open, 5000)) return nullptr;
        if (dialog.missingFile != nullptr) {
            open = ConfirmMissingFile(open, dialog.missingFile);
            if (open == nullptr) ADD_FAILURE() << "the file dialog did not say that the file does not exist";
        }
        return open;
    }

    // The user answers every dialog still open, innermost first, with answer (WM_CLOSE's code: 1 confirms a
    // question box, 0 cancels it and ends any other window).
    void AnswerEveryDialog(WPARAM answer)
    {
        for (int round = 0; round < 5 && kestro.WaitForExit(0) == STILL_ACTIVE; ++round) {
            HWND innermost = InnermostModal(kestro.Id());
            if (innermost == nullptr) break;
            PostMessageW(innermost, WM_CLOSE, answer, 0);
            WaitFor([&] { return !IsWindow(innermost); }, 5000);
        }
    }

    // Clicks one row of the tray menu, opened by the tray icon's right click.
    bool ClickTrayMenu(int row)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PostMessageW(window, kTrayIconMessage, 0, WM_RBUTTONUP);
            HWND menu = kestro.WaitForClassWindow(5000, kTrayMenu);
            if (menu == nullptr || !e2e::WaitForDrawn(menu, 5000)) continue;
            RECT rc = {};
            GetClientRect(menu, &rc);
            // The menu goes with the click: a next opening must not find this one still closing.
            return ClickIn(menu, {rc.right / 2, rc.bottom * (2 * row + 1) / 6}) &&
                   WaitFor([&] { return !IsWindow(menu) || !IsWindowVisible(menu); }, 5000);
        }
        return false;
    }

    bool ClickOn(const Click& click)
    {
        if (click.windowClass != nullptr && wcscmp(click.windowClass, kTrayMenu) == 0)
            return ClickTrayMenu(click.at.y);
        HWND target = click.windowClass == nullptr ? window : kestro.WaitForClassWindow(5000, click.windowClass);
        return target != nullptr && e2e::WaitForDrawn(target, 5000) && ClickIn(target, click.at);
    }

    // The file dialog's name box takes the missing file's name, its OK button the name: the dialog tells in a
    // box of its own, which is returned.
    HWND ConfirmMissingFile(HWND dialog, const wchar_t* name)
    {
        for (int box : {kFileNameCombo, kFileNameEdit})
            if (HWND control = GetDlgItem(dialog, box)) SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        HWND box = nullptr;
        WaitFor([&] { return (box = OwnedWindow(kestro.Id(), kSystemDialog, dialog)) != nullptr; }, 5000);
        return box;
    }

    // How long the program may take to end once nothing holds it: its threads and devices stop first.
    static constexpr DWORD kEndMs = 30000;

    e2e::SimulatorProcess simulator{kPipe};
    ProgramProcess kestro;
    HWND window = nullptr;
    std::wstring deviceFolder;
};

class KestroCloseUnderDialog : public KestroWithDialogs,
                               public ::testing::WithParamInterface<std::tuple<ModalDialog, CloseBy>> {
protected:
    void SetUp() override { StartWith(*std::get<0>(GetParam()).device); }
};

TEST_P(KestroCloseUnderDialog, EndsCleanlyOnceTheDialogIsAnsweredAndKeepsTheUsersFiles)
{
    const ModalDialog& dialog = std::get<0>(GetParam());
    const CloseBy closeBy = std::get<1>(GetParam());
    HWND open = OpenDialog(dialog);
    ASSERT_NE(nullptr, open);
    // As they are with the dialog open (a window may write its own file when it opens).
    const std::map<std::wstring, std::string> filesBefore = UserFiles(deviceFolder);

    if (closeBy == CloseBy::Message)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        ASSERT_TRUE(ClickTrayMenu(kExitRow));

    if (dialog.answer == Answer::User || (dialog.answer == Answer::UserOrExit && closeBy == CloseBy::Message)) {
        // The close waits: the dialog stays open for the user's answer, and the program with it.
        Sleep(1500);
        EXPECT_EQ(STILL_ACTIVE, kestro.WaitForExit(0)) << "the program ended under the open dialog";
        EXPECT_TRUE(IsWindowVisible(open)) << "the dialog went without the user's answer";
    } else if (dialog.answer == Answer::UserOrExit) {
        // The tray's exit closes the secondary window itself, at once; the program then ends as it takes.
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(open); }, 3000)) << "the exit left the secondary window open";
    }
    AnswerEveryDialog(0);

    EXPECT_EQ(0u, kestro.WaitForExit(kEndMs)) << "the program did not end cleanly";
    EXPECT_TRUE(UserFiles(deviceFolder) == filesBefore) << "a user file changed";
}

// A window that comes over the main window while the first dialog is open.
enum class Inner {
    TraySettings,    // the tray menu's settings row
    TrayAbout,       // the tray menu's about row
    FirmwarePrompt,  // the firmware check of an old mouse plugged in meanwhile
};

struct InnerWindow {
    const char* name;
    Inner kind;
    const wchar_t* windowClass;
};

const InnerWindow kInnerWindows[] = {
    {"TraySettings", Inner::TraySettings, L"SetWnd"},
    {"TrayAbout", Inner::TrayAbout, L"AboutWnd"},
    {"FirmwarePrompt", Inner::FirmwarePrompt, L"UpdateWnd"},
};

// The dialogs the inner windows come over: a file dialog with its own box, a question, the secondary windows.
const ModalDialog kOuterDialogs[] = {kDialogs[1], kDialogs[4], kDialogs[5], kDialogs[6], kDialogs[7], kDialogs[8]};

std::string KestroLog()
{
    return FileBytes(e2e::DeviceDataFolder(L"") + L"Kestro.log");
}

class KestroCloseUnderNestedWindows
    : public KestroWithDialogs,
      public ::testing::WithParamInterface<std::tuple<ModalDialog, InnerWindow, CloseBy>> {
protected:
    void SetUp() override { StartWith(*std::get<0>(GetParam()).device); }

    // The inner window as its road opens it; null when none opened (one of the kind of the open dialog, or
    // the firmware prompt, which waits for the dialog).
    HWND OpenInner(const InnerWindow& inner, const ModalDialog& outer)
    {
        if (inner.kind == Inner::FirmwarePrompt) {
            const size_t logBefore = KestroLog().size();
            EXPECT_TRUE(e2e::Control(kPipe, L"add mouse second model=13 receiver=0 version=0101"));
            // The check has run once it says that it waits; the prompt must not have opened over the dialog.
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::string log = KestroLog();
                    return log.size() > logBefore &&
                           log.find("Firmware check of model 13 waits for the dialog over the window", logBefore) !=
                               std::string::npos;
                },
                30000))
                << "the firmware of the mouse plugged in was never checked";
            return nullptr;
        }
        EXPECT_TRUE(ClickTrayMenu(inner.kind == Inner::TraySettings ? 0 : 1)) << "xdotool could not click";
        // A second request for the kind of window that is open does nothing.
        if (wcscmp(inner.windowClass, outer.dialogClass) == 0) return nullptr;
        HWND opened = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (opened = OwnedWindow(kestro.Id(), inner.windowClass)) != nullptr; }, 20000))
            << "the inner window did not open";
        if (opened != nullptr) e2e::WaitForDrawn(opened, 5000);
        return opened;
    }
};

TEST_P(KestroCloseUnderNestedWindows, TheMainWindowStaysDisabledAndTheCloseWaitsForTheFirstDialog)
{
    const ModalDialog& outer = std::get<0>(GetParam());
    const InnerWindow& inner = std::get<1>(GetParam());
    const CloseBy closeBy = std::get<2>(GetParam());
    HWND outerWindow = OpenDialog(outer);
    ASSERT_NE(nullptr, outerWindow);
    const std::map<std::wstring, std::string> filesBefore = UserFiles(deviceFolder);

    HWND innerWindow = OpenInner(inner, outer);
    EXPECT_EQ(nullptr, OwnedWindow(kestro.Id(), L"UpdateWnd")) << "the firmware prompt opened over the dialog";

    if (closeBy == CloseBy::Message)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        ASSERT_TRUE(ClickTrayMenu(kExitRow));
    // The user closes the inner window, when the exit has not closed it already.
    if (innerWindow != nullptr && IsWindow(innerWindow)) PostMessageW(innerWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return innerWindow == nullptr || !IsWindow(innerWindow); }, 5000));

    // The tray's exit closes the program's own windows; only the file dialog stays for the user's answer.
    const bool outerStays = closeBy == CloseBy::Message || outer.answer == Answer::User;
    if (outerStays) {
        Sleep(1000);
        EXPECT_EQ(STILL_ACTIVE, kestro.WaitForExit(0)) << "the program ended under the open dialog";
        EXPECT_TRUE(IsWindow(window) && !IsWindowEnabled(window)) << "the main window is enabled under the dialog";
        EXPECT_TRUE(IsWindowVisible(outerWindow)) << "the dialog went without the user's answer";
    } else {
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(outerWindow); }, 3000)) << "the exit left the dialog open";
    }
    // A question is confirmed: what the user confirmed is done before the program ends.
    const bool question = wcscmp(outer.dialogClass, L"MsgWnd") == 0;
    const std::string listBefore = FileBytes(deviceFolder + L"ProfileList.ini");
    AnswerEveryDialog(question ? 1 : 0);

    EXPECT_EQ(0u, kestro.WaitForExit(kEndMs)) << "the program did not end cleanly";
    if (question && outerStays) {
        const std::string listAfter = FileBytes(deviceFolder + L"ProfileList.ini");
        EXPECT_NE(listBefore, listAfter) << "the profile the user confirmed was not added";
    } else {
        EXPECT_TRUE(UserFiles(deviceFolder) == filesBefore) << "a user file changed";
    }
}

// The device tabs in the title area: the keyboard's first, the mouse plugged after it second.
POINT DeviceTab(int index) { return {24 + index * 158 + 24, 68 + 28}; }

// Kestro with a keyboard's page shown and a mouse's tab beside it, for the dialogs that another program (an
// automation or accessibility tool) cancels from outside.
class KestroDialogCancelledFromOutside : public KestroWithDialogs {
protected:
    void SetUp() override
    {
        StartWith(kKeyboard);
        const FILETIME plugged = e2e::FileTimeNow();
        ASSERT_TRUE(e2e::Control(kPipe, kMouse.plug));
        ASSERT_TRUE(e2e::WaitForProfileWrite(e2e::DeviceDataFolder(kMouse.dataFolder), plugged, 10000));
        ASSERT_TRUE(e2e::WaitForSelectedDevice(kKeyboard.model, 5000)) << "the keyboard's page left the front";
    }

    // What another program does to cancel a file dialog: the dialog's cancel command.
    static bool CancelFromOutside(HWND fileDialog)
    {
        PostMessageW(fileDialog, WM_COMMAND, IDCANCEL, 0);
        return WaitFor([&] { return !IsWindow(fileDialog) || !IsWindowVisible(fileDialog); }, 5000);
    }
};

class KestroCloseUnderCancelledDialog : public KestroDialogCancelledFromOutside,
                                        public ::testing::WithParamInterface<CloseBy> {};

// The import dialog says in a box of its own that the file does not exist; the dialog is cancelled from outside
// and the box stays, its loop still running inside the import's dialog call. A close and a click on the mouse's
// tab then wait: the page stays, the program ends once the box is answered, and nothing is lost.
TEST_P(KestroCloseUnderCancelledDialog, ItsBoxStillHoldsTheCloseAndTheMainWindow)
{
    HWND box = OpenDialog(kDialogs[1]);
    ASSERT_NE(nullptr, box);
    const std::map<std::wstring, std::string> filesBefore = UserFiles(deviceFolder);
    ASSERT_TRUE(CancelFromOutside(GetWindow(box, GW_OWNER))) << "the file dialog was not cancelled";
    ASSERT_TRUE(IsWindowVisible(box)) << "the file dialog's box went with the dialog";

    if (GetParam() == CloseBy::Message)
        PostMessageW(window, WM_CLOSE, 0, 0);
    else
        ASSERT_TRUE(ClickTrayMenu(kExitRow));
    ASSERT_TRUE(ClickIn(window, DeviceTab(1))) << "xdotool could not click";
    Sleep(1500);
    EXPECT_EQ(STILL_ACTIVE, kestro.WaitForExit(0)) << "the program ended under the open box";
    EXPECT_TRUE(IsWindowVisible(box)) << "the box went without the user's answer";
    EXPECT_TRUE(IsWindow(window) && !IsWindowEnabled(window)) << "the main window is enabled under the box";
    EXPECT_TRUE(e2e::WaitForSelectedDevice(kKeyboard.model, 0)) << "the tab click switched the page under the box";
    EXPECT_TRUE(UserFiles(deviceFolder) == filesBefore) << "a user file changed";
    // The box is left open and the program ended by the fixture: answering it ends in a fault inside the system's
    // file dialog itself (Wine's comdlg32 reads what its cancel freed), with or without the close and the click.
}

// The settings window opened from the tray over the import dialog; the user cancels the import dialog, which the
// settings window does not disable. The main window stays disabled until the settings window closes.
TEST_F(KestroDialogCancelledFromOutside, TheMainWindowWaitsForTheSettingsWindowOverTheCancelledImport)
{
    HWND fileDialog = OpenDialog(kDialogs[0]);
    ASSERT_NE(nullptr, fileDialog);
    ASSERT_TRUE(ClickTrayMenu(0)) << "xdotool could not click";
    HWND settings = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (settings = OwnedWindow(kestro.Id(), L"SetWnd")) != nullptr; }, 20000));
    ASSERT_TRUE(e2e::WaitForDrawn(settings, 5000));

    ASSERT_TRUE(CancelFromOutside(fileDialog)) << "the file dialog was not cancelled";
    EXPECT_FALSE(IsWindowEnabled(window)) << "the main window is enabled under the settings window";
    ASSERT_TRUE(ClickIn(window, DeviceTab(1))) << "xdotool could not click";
    Sleep(1000);
    EXPECT_TRUE(e2e::WaitForSelectedDevice(kKeyboard.model, 0)) << "the tab click switched the page under settings";

    PostMessageW(settings, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(window); }, 5000)) << "the main window stayed disabled";
    // The same click now reaches the tab.
    ASSERT_TRUE(e2e::WaitForDrawn(window, 5000));
    ASSERT_TRUE(ClickIn(window, DeviceTab(1))) << "xdotool could not click";
    EXPECT_TRUE(e2e::WaitForSelectedDevice(kMouse.model, 5000)) << "the mouse's tab did not take the click";
}

INSTANTIATE_TEST_SUITE_P(EveryClose, KestroCloseUnderCancelledDialog,
                         ::testing::Values(CloseBy::Message, CloseBy::TrayExit),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             return std::string(info.param == CloseBy::Message ? "CloseMessage" : "TrayExit");
                         });

std::string NestedCaseName(const ::testing::TestParamInfo<std::tuple<ModalDialog, InnerWindow, CloseBy>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
           (std::get<2>(info.param) == CloseBy::Message ? "_CloseMessage" : "_TrayExit");
}

INSTANTIATE_TEST_SUITE_P(EveryDialogAndInnerWindow, KestroCloseUnderNestedWindows,
                         ::testing::Combine(::testing::ValuesIn(kOuterDialogs), ::testing::ValuesIn(kInnerWindows),
                                            ::testing::Values(CloseBy::Message, CloseBy::TrayExit)),
                         NestedCaseName);

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ModalDialog, CloseBy>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == CloseBy::Message ? "_CloseMessage" : "_TrayExit");
}

INSTANTIATE_TEST_SUITE_P(EveryModalDialog, KestroCloseUnderDialog,
                         ::testing::Combine(::testing::ValuesIn(kDialogs),
                                            ::testing::Values(CloseBy::Message, CloseBy::TrayExit)),
                         CaseName);

}  // namespace
