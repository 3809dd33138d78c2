// The message box: which button closed it, one box at a time, its button sets, texts and DPI; and the key
// filter every secondary window shares.
#include "panels/MsgWnd.h"
#include "panels/ProfileSaveAlert.h"
#include "panels/SecondaryWnd.h"

#include "link/DebugOutput.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// Opens real message boxes and checks what their callers get back. A test stores an action with
// WhenBoxIsOpen and then calls ShowMsgWnd, which blocks in its modal loop; the timer callback
// ActOnBox finds the visible box there and runs the action, which reads controls, posts clicks or
// closes the box. The action therefore has to be stored before the blocking call, and the shared
// slot g_action holds one at a time. The save alert's boxes come later from the message loop, so
// those tests pump messages themselves. The last test posts keys to a secondary window and records
// which ones reach its default response.
void PrepareUi()
{
    // Skin, resources and language serve the whole process, so the first test loads them and later
    // calls return at once.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    uitest::UseShippedSkin();
    CResourceManager::GetInstance()->LoadResource(_T("res.xml"), nullptr);
    CResourceManager::GetInstance()->LoadLanguage(_T("lan_cn.xml"));
}

// Runs action on the open box from inside its modal loop, once the box is shown and laid out.
std::function<void(CMsgWnd*)> g_action;
std::vector<std::function<void()>> g_later;

// Runs on the thread's message loop every 30 ms. Until a box is visible it returns with the timer
// still alive, so a box that is slow to appear is met on a later tick.
void CALLBACK ActOnBox(HWND, UINT, UINT_PTR id, DWORD)
{
    CMsgWnd* box = CMsgWnd::Current();
    if (box == nullptr || !IsWindowVisible(box->GetHWND()))
        return;
    KillTimer(nullptr, id);
    // The slot is emptied before the action runs because the action may call WhenBoxIsOpen again;
    // clearing it afterwards would wipe out the action just stored.
    auto action = std::move(g_action);
    g_action = nullptr;
    if (action)
        action(box);
}

// Replaces an action that has not run yet. The timer belongs to no window, so the system picks its
// id and ActOnBox gets that id back to kill it.
void WhenBoxIsOpen(std::function<void(CMsgWnd*)> action)
{
    g_action = std::move(action);
    SetTimer(nullptr, 0, 30, ActOnBox);
}

// Clicks a control of the box the way a user does: button down and up over its centre.
void Click(CMsgWnd* box, LPCTSTR name)
{
    CControlUI* control = box->GetManager()->FindControl(name);
    ASSERT_NE(control, nullptr) << CDuiString(name).GetData();
    const RECT& pos = control->GetPos();
    const LPARAM point = MAKELPARAM((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
    // Posted, not sent: the box handles the click after the running action has returned, so it
    // cannot close while the action still uses it. Control positions are already client
    // coordinates, as mouse messages expect.
    PostMessageW(box->GetHWND(), WM_MOUSEMOVE, 0, point);
    PostMessageW(box->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(box->GetHWND(), WM_LBUTTONUP, 0, point);
}

// Global because CollectDebug is a plain function without state of its own; the test that installs
// it clears the lines first.
std::vector<std::wstring> g_debugLines;
void CollectDebug(const wchar_t* text) { g_debugLines.push_back(text); }

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        // Runs before each test. From the second test on the class already exists and the
        // registration fails, which does no harm: the window is created from the class registered
        // first.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KestroMsgBoxParent";
        RegisterClassW(&wc);
        // Never shown: under Wine without a window manager hiding a shown window costs about 2 s.
        parent = CreateWindowExW(0, wc.lpszClassName, L"parent", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(parent);
        EXPECT_EQ(GetMsgWndHandle(), nullptr);
        EXPECT_EQ(CMsgWnd::Current(), nullptr);
    }
    HWND parent = nullptr;
};

// A copy of what the box showed, taken while it was open, so that a test can check it after
// ShowMsgWnd has returned.
struct BoxView {
    bool confirmVisible = false;
    bool cancelVisible = false;
    CDuiString title;
    CDuiString message;
};

// The layout must contain all four controls, as their pointers are used directly.
BoxView Look(CMsgWnd* box)
{
    BoxView view;
    view.confirmVisible = box->GetManager()->FindControl(_T("confirm_btn"))->IsVisible();
    view.cancelVisible = box->GetManager()->FindControl(_T("cancel_btn"))->IsVisible();
    view.title = box->GetManager()->FindControl(_T("MessageTitle"))->GetText();
    view.message = box->GetManager()->FindControl(_T("MessageText"))->GetText();
    return view;
}

TEST_F(MessageBox, ReturnsWhichButtonClosedItWithTheButtonsAsked)
{
    // Confirm gives 1, cancel 0 and the close button 2. Only the first row asks for confirm alone,
    // so only there must the cancel button be hidden.
    const struct {
        int buttons;
        LPCTSTR click;
        int result;
        bool cancelVisible;
    } cases[] = {
        {MSGWND_CONFIRM, _T("confirm_btn"), 1, false},
        {MSGWND_CONFIRM_AND_CANCEL, _T("cancel_btn"), 0, true},
        {2, _T("closebtn"), 2, true},  // an unknown set leaves the layout's buttons as they are
    };
    for (const auto& c : cases) {
        BoxView view;
        LPCTSTR click = c.click;
        // view can be captured by reference because ShowMsgWnd does not return before the box has
        // closed, still within this iteration.
        WhenBoxIsOpen([&view, click](CMsgWnd* box) {
            view = Look(box);
            Click(box, click);
        });
        // The fifth argument tells how the message is read: with 1 it is a language key and its
        // translation shows, with 0, as in the next test, the same string shows unchanged.
        EXPECT_EQ(ShowMsgWnd(parent, _T("Kestro"), _T("message_text_22"), 96, 1, c.buttons), c.result)
            << CDuiString(click).GetData();
        EXPECT_TRUE(view.confirmVisible);
        EXPECT_EQ(view.cancelVisible, c.cancelVisible) << "button set " << c.buttons;
        EXPECT_EQ(view.title, CDuiString(_T("Kestro")));
        EXPECT_EQ(view.message, CDuiString(L"确定要恢复默认设置吗？")) << "a key shows its translation";
    }
}

TEST_F(MessageBox, ClosedFromElsewhereReturnsZeroAndShowsPlainText)
{
    BoxView view;
    CDuiString titleAfterEmpty;
    WhenBoxIsOpen([&](CMsgWnd* box) {
        view = Look(box);
        box->SetTitle(nullptr);
        box->SetTitle(_T(""));
        titleAfterEmpty = box->GetManager()->FindControl(_T("MessageTitle"))->GetText();
        // No button takes part, so the result is the same 0 that cancel gives.
        SendMessageW(GetMsgWndHandle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(ShowMsgWnd(parent, nullptr, _T("message_text_22"), 96, 0, MSGWND_CONFIRM), 0);
    EXPECT_EQ(view.message, CDuiString(_T("message_text_22"))) << "plain text shows as given";
    EXPECT_EQ(titleAfterEmpty, view.title) << "no title leaves the layout's text";
}

TEST_F(MessageBox, ANewBoxReplacesTheOpenOne)
{
    // Starts at -1, which no button returns, so a nested call that never happened cannot pass for
    // a result.
    int innerResult = -1;
    HWND firstBox = nullptr;
    WhenBoxIsOpen([&](CMsgWnd* first) {
        firstBox = first->GetHWND();
        // Can be stored from inside the first action because ActOnBox has already emptied the
        // slot. It runs in the modal loop of the inner ShowMsgWnd, which returns 1 before the
        // outer call returns 0.
        WhenBoxIsOpen([&](CMsgWnd* second) {
            EXPECT_FALSE(IsWindow(firstBox)) << "the first box is closed before the second shows";
            EXPECT_EQ(GetMsgWndHandle(), second->GetHWND());
            Click(second, _T("confirm_btn"));
        });
        innerResult = ShowMsgWnd(parent, nullptr, _T("second"), 96, 0, MSGWND_CONFIRM);
    });
    EXPECT_EQ(ShowMsgWnd(parent, nullptr, _T("first"), 96, 0, MSGWND_CONFIRM_AND_CANCEL), 0);
    EXPECT_EQ(innerResult, 1);
}

TEST_F(MessageBox, UnsupportedDpiFallsBackTo96)
{
    DebugOutputSink previous = SetDebugOutputSink(CollectDebug);
    g_debugLines.clear();
    int dpiSeen = 0;
    size_t linesAfterSameDpi = 0;
    int acceptedDpi = 0;
    WhenBoxIsOpen([&](CMsgWnd* box) {
        dpiSeen = box->GetDPI();
        // Counting from here leaves out the line already written when the box was opened with 100.
        const size_t before = g_debugLines.size();
        box->SetDPI(96);  // unchanged: nothing happens
        linesAfterSameDpi = g_debugLines.size() - before;
        box->SetDPI(120);
        acceptedDpi = box->GetDPI();
        Click(box, _T("confirm_btn"));
    });
    ShowMsgWnd(parent, nullptr, _T("x"), 100, 0, MSGWND_CONFIRM);
    SetDebugOutputSink(previous);
    // The box ended at 120, so 96 is put back for later tests, such as the one that expects a
    // height of exactly 200.
    CPaintManagerUI::SetAllDPI(96);
    EXPECT_EQ(dpiSeen, 96);
    // Exactly one line: opening with 100 is reported, while setting 96 and 120 is not.
    EXPECT_EQ(std::count(g_debugLines.begin(), g_debugLines.end(), L"MSG_WND DPI SET ERROR"), 1);
    EXPECT_EQ(linesAfterSameDpi, 0u);
    EXPECT_EQ(acceptedDpi, 120);
}

// Pumps this thread's messages until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // The time is looked at only between rounds of messages. A message that opens a modal box
    // keeps DispatchMessageW from returning until that box closes, so a call can last longer than
    // timeoutMs.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return true;
}

TEST_F(MessageBox, ProfileSaveAlertShowsOneBoxWithThePath)
{
    CProfileSaveAlert alert(parent, [] { return 96; });
    int boxes = 0;
    CDuiString message;
    std::function<void(CMsgWnd*)> answer = [&](CMsgWnd* box) {
        ++boxes;
        message = Look(box).message;
        Click(box, _T("confirm_btn"));
    };
    WhenBoxIsOpen(answer);
    alert.ProfileCannotBeSaved(L"C:\\profiles\\a.Json");
    alert.ProfileCannotBeSaved(L"C:\\profiles\\b.Json");  // while the first waits: no second box
    // No message has been pumped yet, so a box counted here would have been opened directly by the
    // reporting call.
    EXPECT_EQ(boxes, 0) << "never shown from inside the save";
    // boxes reaches 1 while the box is still open, since its click is only posted; the null handle
    // shows that it has closed as well.
    ASSERT_TRUE(PumpUntil([&] { return boxes == 1 && GetMsgWndHandle() == nullptr; }, 5000));
    EXPECT_EQ(message, CDuiString(CProfileSaveAlert::MessageFor(L"C:\\profiles\\a.Json").c_str()));
    // The condition is never true, so this pumps for the full 300 ms, time in which an unwanted
    // second box would come up.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(boxes, 1);

    // A later report, after the box was answered, shows again.
    WhenBoxIsOpen(answer);
    alert.ProfileCannotBeSaved(L"C:\\profiles\\c.Json");
    ASSERT_TRUE(PumpUntil([&] { return boxes == 2 && GetMsgWndHandle() == nullptr; }, 5000));
}

// Files kept aside, unreadable devices and user files a change did not reach each get a box of their own,
// one after the other; a device is announced once per run however often it connects, a user file once while
// its box waits.
TEST_F(MessageBox, KeptAsideFilesUnreadableDevicesAndUnsavedFilesAreToldInTurn)
{
    CProfileSaveAlert alert(parent, [] { return 96; });
    std::vector<std::wstring> messages;
    // Stores itself again after each box, so one call serves a whole chain; a sixth box would also
    // be answered and would show up in the count.
    std::function<void(CMsgWnd*)> answer = [&](CMsgWnd* box) {
        messages.push_back(Look(box).message.GetData());
        Click(box, _T("confirm_btn"));
        WhenBoxIsOpen(answer);
    };
    WhenBoxIsOpen(answer);
    alert.DamagedFileKeptAside(L"C:\\u\\a.Json", L"C:\\u\\a.Json.damaged");
    alert.DeviceInfoUnreadable(L"T4416");
    alert.DeviceInfoUnreadable(L"T4416");
    alert.DamagedFileKeptAside(L"C:\\u\\AudioFile.json", L"C:\\u\\AudioFile.json.damaged-2");
    alert.UserFileCannotBeSaved(L"C:\\u\\Setting.json");
    alert.UserFileCannotBeSaved(L"C:\\u\\Setting.json");
    alert.UserFileCannotBeSaved(L"C:\\u\\main.ini");
    // Seven reports make five boxes, in the order of the reports: the second T4416 and the second
    // Setting.json are dropped.
    ASSERT_TRUE(PumpUntil([&] { return messages.size() == 5 && GetMsgWndHandle() == nullptr; }, 12000));
    PumpUntil([] { return false; }, 300);
    // The last answer stored itself once more. It refers to locals of this test, so it must be
    // gone before they are.
    g_action = nullptr;
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[3], CProfileSaveAlert::UserFileMessageFor(L"C:\\u\\Setting.json"));
    EXPECT_EQ(messages[4], CProfileSaveAlert::UserFileMessageFor(L"C:\\u\\main.ini"));
    EXPECT_EQ(messages[0], CProfileSaveAlert::KeptAsideMessageFor(L"C:\\u\\a.Json", L"C:\\u\\a.Json.damaged"));
    EXPECT_EQ(messages[1], CProfileSaveAlert::DeviceInfoMessageFor(L"T4416"));
    EXPECT_NE(messages[2].find(L"AudioFile.json.damaged-2"), std::wstring::npos);
}

// The box grows to its text: a long message with a long path shows whole, not cut after a few lines.
TEST_F(MessageBox, TheBoxIsSizedToItsText)
{
    // The path has no spaces, so word wrapping cannot split it and it tests the width; the line
    // breaks further on test the height.
    std::wstring longPath = L"C:\\Users\\someone\\AppData\\Local\\Ivra\\";
    for (int i = 0; i < 3; ++i) longPath += L"AVeryLongFolderNameWithoutSpaces" + std::to_wstring(i) + L"\\";
    longPath += L"ProfileList.ini";
    const std::wstring text = L"The profile list could not be read. It was kept beside the new list with the extension "
                              L".damaged; your profile files were not changed. More words follow here so that the text "
                              L"runs over several lines of the box:\n" + longPath +
                              L"\nAnd the files it names:\n1\n2\n3\n4\n5\n6";
    RECT shortBox = {}, longBox = {};
    RECT messageArea = {};
    int messageNeeds = 0;
    int bandBelowButtons = -1;
    // Only prepares the measuring; it happens when the next ShowMsgWnd opens its box. inspect is
    // captured by value because measure has returned by then, while into refers to a RECT the test
    // still holds.
    auto measure = [&](RECT& into, bool inspect) {
        WhenBoxIsOpen([&, inspect](CMsgWnd* box) {
            GetWindowRect(box->GetHWND(), &into);
            RECT client = {};
            GetClientRect(box->GetHWND(), &client);
            if (!inspect) bandBelowButtons = client.bottom - box->GetManager()->FindControl(_T("confirm_btn"))->GetPos().bottom;
            if (inspect) {
                CControlUI* message = box->GetManager()->FindControl(_T("MessageText"));
                messageArea = message->GetPos();
                auto* label = static_cast<CLabelUI*>(message->GetInterface(_T("Label")));
                const RECT padding = label->GetTextPadding();
                HDC dc = GetDC(box->GetHWND());
                HGDIOBJ old = SelectObject(dc, box->GetManager()->GetFont(label->GetFont()));
                // Starts with the width left inside the padding. DT_CALCRECT draws nothing: it
                // sets bottom to the height needed and widens right if a single word does not fit,
                // which the check on area.right would show.
                RECT area = {0, 0, messageArea.right - messageArea.left - padding.left - padding.right, 0};
                DrawTextW(dc, text.c_str(), -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
                // The old font goes back before the DC is released, as GDI requires for a selected
                // object.
                SelectObject(dc, old);
                ReleaseDC(box->GetHWND(), dc);
                // The control's area includes its padding, so the padding is added to the bare
                // text height before the two are compared.
                messageNeeds = area.bottom + padding.top + padding.bottom;
                EXPECT_LE(area.right, messageArea.right - messageArea.left - padding.left - padding.right)
                    << "the longest line fits the box's width";
            }
            Click(box, _T("confirm_btn"));
        });
    };
    measure(shortBox, false);
    ShowMsgWnd(parent, nullptr, _T("Short."), 96, 0, MSGWND_CONFIRM);
    measure(longBox, true);
    ShowMsgWnd(parent, nullptr, text.c_str(), 96, 0, MSGWND_CONFIRM);
    EXPECT_EQ(shortBox.bottom - shortBox.top, 200) << "a short text keeps the layout's size";
    // The buttons sit at the box's bottom, with the layout's margin of 16 (and the frame's line) only.
    EXPECT_GE(bandBelowButtons, 16);
    EXPECT_LE(bandBelowButtons, 17);
    EXPECT_GT(longBox.bottom - longBox.top, shortBox.bottom - shortBox.top);
    EXPECT_GE(messageArea.bottom - messageArea.top, messageNeeds) << "every line of the text has room";
}

// Fires once and confirms whichever box is open then; unlike ActOnBox it does not wait for one.
void CALLBACK ConfirmOpenBox(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (CMsgWnd* box = CMsgWnd::Current())
        Click(box, _T("confirm_btn"));
}

TEST_F(MessageBox, ProfileSaveAlertWaitsForAQuestionTheUserIsAnswering)
{
    CProfileSaveAlert alert(parent, [] { return 96; });
    CDuiString alertMessage;
    WhenBoxIsOpen([&](CMsgWnd*) {
        alert.ProfileCannotBeSaved(L"C:\\profiles\\a.Json");
        // Give the alert time to come while the question is open; then answer the question.
        SetTimer(nullptr, 0, 700, ConfirmOpenBox);
    });
    // A new box closes the open one with 0, so the 1 shows that the alert held back and the user's
    // own click ended the question.
    const int answer = ShowMsgWnd(parent, nullptr, _T("question"), 96, 0, MSGWND_CONFIRM_AND_CANCEL);
    EXPECT_EQ(answer, 1) << "the question was not closed by the alert";
    // Stored after the question has closed and before any pumping, so the waiting alert's box is
    // the one it meets.
    WhenBoxIsOpen([&](CMsgWnd* box) {
        alertMessage = Look(box).message;
        Click(box, _T("confirm_btn"));
    });
    ASSERT_TRUE(PumpUntil([&] { return !alertMessage.IsEmpty() && GetMsgWndHandle() == nullptr; }, 5000));
    EXPECT_EQ(alertMessage, CDuiString(CProfileSaveAlert::MessageFor(L"C:\\profiles\\a.Json").c_str()));
}

// A secondary window whose default key response is recorded.
class KeyWindow : public CSecondaryWnd {
public:
    std::vector<WPARAM> keys;
    LPCTSTR GetWindowClassName() const override { return _T("KestroKeyWindow"); }
    CDuiString GetSkinFile() override { return _T("XML_MSG"); }
    // Records the key and does nothing else, so Enter and Escape leave the window open for the
    // rest of the test.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override
    {
        keys.push_back(wParam);
        return 0;
    }
};

TEST(SecondaryWindow, EnterAndEscapeReachTheDefaultKeyResponse)
{
    PrepareUi();
    KeyWindow window;
    HWND hwnd = window.Create(nullptr, _T("keys"), WS_POPUP, 0, 0, 0, 200, 100);
    ASSERT_NE(hwnd, nullptr);
    // The letter goes between the two keys on purpose: posted messages keep their order, so once
    // Escape is recorded the letter has already been through the filter.
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM('A'), WPARAM(VK_ESCAPE)})
        PostMessageW(hwnd, WM_KEYDOWN, key, 0);
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (window.keys.size() < 2 && GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The paint manager sees each message first, as in DuiLib's own loop, and what it
            // takes is not dispatched again.
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(5);
    }
    EXPECT_EQ(window.keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE}));
    // Destroyed while the KeyWindow object still exists, since the closing messages are handled by
    // that object.
    DestroyWindow(hwnd);
}

}  // namespace
