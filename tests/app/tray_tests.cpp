// The notification area: the tray icon's life, its two clicks, the tray menu with its "exit" item, the
// menu's placement beside the taskbar and the close button that only hides the window.
#include "UiTestEnvironment.h"

#include "app/MainWnd.h"
#include "link/PrivateMessages.h"
#include "app/TrayMenuLayout.h"
#include "app/TrayMenuPlacement.h"
#include "app/log/AppLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// Sends a real main window the messages the shell would send for its tray icon, and checks what
// follows from them. TrayMainWnd keeps the inherited tray code but replaces the discovery worker,
// the device count and two neighbour calls, which it writes to a list of strings. The Tray fixture
// waits until start-up has given thread slot 0 its stop event, then clears that list, so each test
// sees just the calls its own clicks caused. Two further suites need no main window: one checks
// the menu's anchor arithmetic, the other the choice between a skin menu and the built-in one.
constexpr UINT kTrayIconId = 107;

// Device discovery stays out of these tests: its slot only waits for the stop.
unsigned __stdcall WaitForStop(void* argument)
{
    // There is no timeout, so the thread ends only once its slot's stop event is set; closing the
    // window has to signal the event before it waits for the thread.
    WaitForSingleObject(static_cast<ThreadParam*>(argument)->stopEvent, INFINITE);
    return 0;
}

// Asks the shell whether the window's icon is in the notification area (a change of nothing fails for an
// icon it does not know).
bool IconIsInTray(HWND hwnd)
{
    // The shell identifies an icon by window handle and id together, so uID must equal the id the
    // main window registers. NIF_TIP limits the change to the tip text.
    NOTIFYICONDATAW data = {};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = hwnd;
    data.uID = kTrayIconId;
    data.uFlags = NIF_TIP;
    wcscpy(data.szTip, L"Ivra");
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The real tray behaviour; only the neighbours it calls are recorded.
class TrayMainWnd : public CMainWnd {
public:
    std::vector<std::string> calls;
    int connectedDevices = 0;
    // Starts as true so that a test fails if WM_DESTROY never reached the handler, instead of
    // passing on a default.
    bool iconInTrayAtDestroy = true;
    int menusOpened = 0;
    int menuWindowsRightAfterOpening = 0;

    bool CreateAndInit()
    {
        if (Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr) == nullptr)
            return false;
        // The stop event of slot 0 serves as the sign that start-up got as far as its threads. The
        // wait is bounded, so a start-up that hangs returns false and fails the assertion in
        // SetUp.
        return PumpUntil([this] { return GetThreadSlot(0).stopEvent != nullptr; }, 10000);
    }
    CMenuWnd* TrayMenu() const { return m_pTrayMenu; }
    CPaintManagerUI& Manager() { return m_pm; }
    bool Called(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }

protected:
    // Runs after OnDestroy, while the window still exists and the shell still knows its icons.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override
    {
        // The answer is kept in a member because the handle is no longer valid once DestroyWindow
        // has returned to the test.
        if (uMsg == WM_DESTROY)
            iconInTrayAtDestroy = IconIsInTray(m_hWnd);
        return CMainWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    // Counted at once: a menu may close again soon when another window of the session takes the focus.
    void ShowTrayMenu() override
    {
        // The base call comes first and the counter second: OpenTrayMenu waits on menusOpened, so
        // it goes on only after the menu code has run.
        CMainWnd::ShowTrayMenu();
        ++menusOpened;
        menuWindowsRightAfterOpening = 0;
        // Looks at this thread's windows only, so menus opened by test programs running in
        // parallel are not counted.
        EnumThreadWindows(GetCurrentThreadId(), CountMenuWindow,
                          reinterpret_cast<LPARAM>(&menuWindowsRightAfterOpening));
    }
    static BOOL CALLBACK CountMenuWindow(HWND hwnd, LPARAM count)
    {
        wchar_t className[32] = {};
        GetClassNameW(hwnd, className, 32);
        if (wcscmp(className, L"DuiMenuWnd") == 0)
            ++*reinterpret_cast<int*>(count);
        // TRUE continues the enumeration. Stopping at the first match would hide a second open
        // menu, which is the case the count exists for.
        return TRUE;
    }
    ThreadProc DeviceScanProc() override { return WaitForStop; }
    void CloseHelperWindows() override { calls.push_back("CloseHelperWindows"); }
    int CountConnectedDevices() override { return connectedDevices; }
    void MarkPagesInBackground(int background) override
    {
        // The argument becomes part of the text, so comparing the list checks order and value at
        // once: 1 when the window is hidden, 0 when it is shown.
        calls.push_back("MarkPagesInBackground(" + std::to_string(background) + ")");
    }
};

// Consumes what it reports: a second call returns false unless another quit was posted. TearDown
// calls it just for that effect, so a quit left by one test cannot end a message loop in the next.
bool QuitWasPosted()
{
    MSG msg;
    bool posted = false;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        posted = true;
    return posted;
}

std::string LogContent()
{
    // Binary mode keeps the line ends as they are stored, which matters because the text searched
    // for ends in \r\n. A log that cannot be opened reads as empty and counts zero matches.
    std::ifstream log(applog::LogFilePath().c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
}

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" is
// found twice in "aaaa". The part must not be empty, or the search would stay at the same position
// for ever.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class Tray : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        window = std::make_unique<TrayMainWnd>();
        ASSERT_TRUE(window->CreateAndInit()) << "windowinit never came";
        hwnd = window->GetHWND();
        window->calls.clear();
    }
    void TearDown() override
    {
        // Some tests end the window themselves, hence the check. The window goes before its C++
        // object because the messages of its destruction are still handled by that object.
        if (window && IsWindow(hwnd))
            DestroyWindow(hwnd);
        window.reset();
        QuitWasPosted();
    }
    // The mouse message travels in lParam, as in the shell's own callback. SendMessageW to a
    // window of the same thread runs the handler directly, so it has finished when this returns.
    void TrayClick(UINT mouseMessage) { SendMessageW(hwnd, UIMSG_TRAYICON, 0, mouseMessage); }
    // Right-clicks until a menu is open: a parallel test's window taking the focus closes a menu at once.
    CMenuWnd* OpenTrayMenu()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Taken before the click, so that a menu counted in an earlier attempt cannot satisfy
            // the wait.
            const int opened = window->menusOpened;
            TrayClick(WM_RBUTTONUP);
            PumpUntil([&] { return window->menusOpened > opened; }, 3000);
            if (window->TrayMenu() != nullptr && window->TrayMenu()->IsOpen())
                return window->TrayMenu();
        }
        return nullptr;
    }

    std::unique_ptr<TrayMainWnd> window;
    HWND hwnd = nullptr;
};

TEST_F(Tray, IconLivesFromStartUpUntilTheWindowEnds)
{
    if (FindWindowW(L"Shell_TrayWnd", nullptr) == nullptr)
        GTEST_SKIP() << "no notification area in this session";
    // Added just after the window's first paint.
    EXPECT_TRUE(PumpUntil([this] { return IconIsInTray(hwnd); }, 5000));
    // WM_DESTROY is handled inside this call, so iconInTrayAtDestroy is already set on the next
    // line.
    DestroyWindow(hwnd);
    EXPECT_FALSE(window->iconInTrayAtDestroy) << "the icon outlived the window";
    EXPECT_TRUE(QuitWasPosted());
}

TEST_F(Tray, LeftClickHidesAShownWindowAndShowsAHiddenOrMinimisedOne)
{
    // Gives the click a known starting point, since its effect depends on whether the window is
    // shown.
    ShowWindow(hwnd, SW_SHOW);
    TrayClick(WM_LBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(window->calls, (std::vector<std::string>{"CloseHelperWindows", "MarkPagesInBackground(1)"}));

    window->calls.clear();
    TrayClick(WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << "front, but not kept topmost";
    EXPECT_EQ(window->calls, (std::vector<std::string>{"CloseHelperWindows", "MarkPagesInBackground(0)"}));

    // Windows still reports a minimised window as visible, so a tray handler that asked
    // IsWindowVisible alone would hide it here instead of restoring it.
    ShowWindow(hwnd, SW_MINIMIZE);
    window->calls.clear();
    TrayClick(WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(IsIconic(hwnd)) << "a minimised window counts as hidden and comes back restored";
    EXPECT_TRUE(window->Called("MarkPagesInBackground(0)"));
}

TEST_F(Tray, LeftClickShowsTheNoDeviceViewOnlyWithoutDevices)
{
    CControlUI* noDevice = window->Manager().FindControl(_T("No_device_Link"));
    ASSERT_NE(noDevice, nullptr);
    const std::string line = ":UIMSG_TRAYICON Message processing  No device link\r\n";
    // The log may already hold this line from earlier clicks, so the test compares against a
    // starting count and not against a fixed number.
    const size_t linesBefore = CountOf(LogContent(), line);

    window->connectedDevices = 0;
    noDevice->SetVisible(false);
    TrayClick(WM_LBUTTONUP);
    EXPECT_TRUE(noDevice->IsVisible());
    EXPECT_EQ(CountOf(LogContent(), line), linesBefore + 1);

    // The view is visible from the click before, so finding it hidden afterwards shows that the
    // click itself took it away.
    window->connectedDevices = 1;
    TrayClick(WM_LBUTTONUP);
    EXPECT_FALSE(noDevice->IsVisible());
    EXPECT_EQ(CountOf(LogContent(), line), linesBefore + 1) << "logged although a device is there";
}

TEST_F(Tray, RightClickOpensOneMenuAndOtherMessagesDoNothing)
{
    TrayClick(WM_MOUSEMOVE);
    TrayClick(WM_LBUTTONDOWN);
    // Leaves time for a menu opened through a posted message to appear; without it the null check
    // could pass too early.
    PumpFor(100);
    EXPECT_EQ(window->TrayMenu(), nullptr);
    EXPECT_TRUE(window->calls.empty());

    CMenuWnd* first = OpenTrayMenu();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsOpen());
    EXPECT_NE(first->GetMenuPaintManager()->FindControl(_T("exit")), nullptr);
    // The handle is saved because the first menu's object may be gone once the second opens;
    // IsWindow can still be asked about the handle.
    const HWND firstMenu = first->GetHWND();

    CMenuWnd* second = OpenTrayMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window->menuWindowsRightAfterOpening, 1) << "the first menu is still open beside the second";
    EXPECT_FALSE(IsWindow(firstMenu));
}

TEST_F(Tray, MenuExitEndsTheProgram)
{
    CMenuWnd* menu = OpenTrayMenu();
    ASSERT_NE(menu, nullptr);
    // A null result stays null through the cast, so the assertion below still catches a missing
    // item. The cast does not check the type and relies on "exit" being a CMenuElementUI.
    auto* exitItem = static_cast<CMenuElementUI*>(menu->GetMenuPaintManager()->FindControl(_T("exit")));
    ASSERT_NE(exitItem, nullptr);
    exitItem->Activate();
    EXPECT_TRUE(PumpUntil([this] { return !IsWindow(hwnd); }, 5000)) << "exit left the main window open";
    EXPECT_TRUE(window->Called("CloseHelperWindows"));
    EXPECT_FALSE(window->iconInTrayAtDestroy);
    // The window object outlives its window, so the slots can still be read. A null stop event in
    // every one shows that closing cleaned up the threads' slots.
    for (int slot = 0; slot < kThreadSlotCount; ++slot)
        EXPECT_EQ(window->GetThreadSlot(slot).stopEvent, nullptr);
    EXPECT_TRUE(QuitWasPosted()) << "the message loop would go on";
}

TEST_F(Tray, CloseButtonHidesTheWindowAndKeepsTheProgram)
{
    ShowWindow(hwnd, SW_SHOW);
    CControlUI* closeButton = window->Manager().FindControl(_T("closebtn"));
    ASSERT_NE(closeButton, nullptr);
    closeButton->Activate();
    PumpFor(100);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(window->calls, (std::vector<std::string>{"CloseHelperWindows", "MarkPagesInBackground(1)"}));
    EXPECT_FALSE(QuitWasPosted());
    EXPECT_NE(window->GetThreadSlot(0).stopEvent, nullptr) << "the threads were stopped";
    CControlUI* setButton = window->Manager().FindControl(_T("setbtn"));
    // Focus is checked only when the skin has this button.
    if (setButton != nullptr) {
        EXPECT_EQ(window->Manager().GetFocus(), setButton);
    }
}

// Taskbar rectangles of a 1920 x 1080 screen and where the menu's anchor goes for a cursor at (1800, 1000).
struct Placement {
    const char* taskbar;
    RECT rect;
    POINT anchor;
    DWORD alignment;
};

TEST(TrayMenuPlacementTest, AnchorMovesAwayFromTheTaskbar)
{
    using namespace TrayMenuPlacement;
    // With the cursor at (1800, 1000), a left bar ending at 60 moves x to 61, a top bar ending at
    // 40 moves y to 41, and a right bar starting at 1860 moves x to 1859. The bottom bar starting
    // at 1040 gives y 1020, which is 20 above it. An empty rectangle or a bar on another monitor
    // changes neither anchor nor alignment.
    const Placement cases[] = {
        {"none", {0, 0, 0, 0}, {1800, 1000}, kLeft | kTop},
        {"bottom", {0, 1040, 1920, 1080}, {1800, 1020}, kRight | kBottom},
        {"left", {0, 0, 60, 1080}, {61, 1000}, kLeft | kBottom},
        {"top", {0, 0, 1920, 40}, {1800, 41}, kTop | kRight},
        {"right", {1860, 0, 1920, 1080}, {1859, 1000}, kRight | kBottom},
        {"on another monitor", {-1920, 1040, 0, 1080}, {1800, 1000}, kLeft | kTop},
    };
    for (const Placement& c : cases) {
        // AwayFromTaskbar changes both values in place, so they are set afresh for every case.
        POINT anchor = {1800, 1000};
        DWORD alignment = kLeft | kTop;
        AwayFromTaskbar(c.rect, anchor, alignment);
        EXPECT_EQ(anchor.x, c.anchor.x) << c.taskbar;
        EXPECT_EQ(anchor.y, c.anchor.y) << c.taskbar;
        EXPECT_EQ(alignment, c.alignment) << c.taskbar;
    }
}

// The tray menu is the only way out of the program: a skin menu that is missing, broken or without "exit"
// gives way to the program's own items, which include "exit".
TEST(TrayMenuLayoutTest, AMenuWithoutAnExitIsReplacedByOneWithIt)
{
    PrepareUi();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tray_menus_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    struct Case {
        const wchar_t* file;
        const char* content;  // null: no file
        bool kept;
    };
    // The broken file does name an "exit", but its element is never closed. The last file spells
    // it "Exit", which must not count: the name is matched with its case.
    const Case cases[] = {
        {L"good.xml", R"(<Window><Menu><MenuElement name="about_menu"/><MenuElement name="exit"/></Menu></Window>)",
         true},
        {L"missing.xml", nullptr, false},
        {L"broken.xml", R"(<Window><Menu><MenuElement name="exit"></Menu></Window>)", false},
        {L"no_exit.xml", R"(<Window><Menu><MenuElement name="about_menu"/><MenuElement name="Exit"/></Menu></Window>)",
         false},
    };
    for (const Case& c : cases) {
        const std::wstring path = folder + L"\\" + c.file;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Choose reads it.
        if (c.content != nullptr)
            std::ofstream(path.c_str(), std::ios::binary) << c.content;
        const wchar_t* chosen = TrayMenuLayout::Choose(path.c_str());
        // Compares pointers, not text: a menu that is kept must come back as the very pointer
        // passed in, which stays valid because path is not changed in between.
        EXPECT_EQ(chosen == path.c_str(), c.kept);
        if (!c.kept) {
            CDialogBuilder builder;
            CControlUI* root = builder.Create(chosen, nullptr, nullptr, nullptr);
            ASSERT_NE(root, nullptr) << builder.GetLastError().GetData();
            auto* menu = static_cast<CContainerUI*>(root->GetInterface(_T("Container")));
            ASSERT_NE(menu, nullptr);
            bool hasExit = false;
            for (int i = 0; i < menu->GetCount(); ++i)
                hasExit = hasExit || menu->GetItemAt(i)->GetName() == _T("exit");
            EXPECT_TRUE(hasExit);
            // The tree was built without a paint manager or a window to own it, so the test
            // deletes it.
            delete root;
        }
        DeleteFileW(path.c_str());
    }
    // Removes only an empty folder, which is why each case deletes its file.
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
