// Real windows under Wine/Xvfb: clicks, hover, focus and keys, timers, modal loops, menus.
#include "UiTestSupport.h"
#include "duilib/Core/UIInvalidateBatch.h"
#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace DuiLib;
using namespace uitest;

namespace {

const wchar_t* kLayout = LR"(<Window size="400,300" caption="0,0,0,30">
  <VerticalLayout name="root" bkcolor="#FF202226">
    <HorizontalLayout name="bar" height="30"><Label name="title" text="t"/><Button name="closebtn" width="30"/></HorizontalLayout>
    <HorizontalLayout name="rowlayout" height="60" inset="10,10,10,10">
      <Button name="btn" width="100" text="press"/>
      <Label name="gap" width="20"/>
      <Edit name="edit" width="120" numberonly="true" max="100"/>
      <Option name="rate_option" width="60"/>
    </HorizontalLayout>
    <Control name="rest"/>
  </VerticalLayout>
</Window>)";

struct Window {
    XmlWindow wnd{ kLayout };
    HWND hwnd = NULL;
    explicit Window(DWORD exStyle = 0, HWND owner = NULL)
    {
        // Shown without activation: Wine without a window manager waits up to 2 s
        // when an activated window is destroyed.
        hwnd = wnd.Create(owner, L"test", WS_POPUP, exStyle, 100, 100, 400, 300);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        PumpUntil([this] { return wnd.Count(L"windowinit") > 0; });
    }
    ~Window()
    {
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }
};

TEST(Window, ClicksReachButtonsAndTheBaseMapDoesNotCloseOnCloseBtn)
{
    Window w;
    ASSERT_TRUE(::IsWindow(w.hwnd));
    EXPECT_EQ(w.wnd.Count(L"windowinit", L"root"), 1);
    RECT rc;
    ::GetWindowRect(w.hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 400);   // the layout's size, no system frame
    CControlUI* btn = w.wnd.Find(L"btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->GetPos().left, 10);
    Click(w.hwnd, Centre(btn));
    EXPECT_EQ(w.wnd.Count(L"click", L"btn"), 1);
    // Pressed inside, released outside: no click.
    POINT in = Centre(btn);
    ::SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in.x, in.y));
    ::SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(in.x, 250));
    EXPECT_EQ(w.wnd.Count(L"click", L"btn"), 1);
    // The base map has no caption-button behaviour: the window stays.
    Click(w.hwnd, Centre(w.wnd.Find(L"closebtn")));
    Pump(50);
    EXPECT_EQ(w.wnd.Count(L"click", L"closebtn"), 1);
    EXPECT_TRUE(::IsWindow(w.hwnd));
    // The caption drags the window except over buttons.
    EXPECT_EQ(::SendMessageW(w.hwnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + 50, rc.top + 10)), HTCAPTION);
    POINT closeAt = Centre(w.wnd.Find(L"closebtn"));
    EXPECT_EQ(::SendMessageW(w.hwnd, WM_NCHITTEST, 0, MAKELPARAM(rc.left + closeAt.x, rc.top + closeAt.y)), HTCLIENT);
}

TEST(Window, HoverRaisesEnterAndLeaveForTheControlAndItsContainers)
{
    Window w;
    POINT btn = Centre(w.wnd.Find(L"btn"));
    POINT gap = Centre(w.wnd.Find(L"gap"));
    POINT rest = Centre(w.wnd.Find(L"rest"));
    ::SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(gap.x, gap.y));
    EXPECT_EQ(w.wnd.Count(L"msenter", L"rowlayout"), 1);
    EXPECT_EQ(w.wnd.Count(L"msenter", L"gap"), 1);
    // Moving within the row does not leave it; plain buttons raise no notification of their own.
    ::SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(btn.x, btn.y));
    EXPECT_EQ(w.wnd.Count(L"msleave", L"gap"), 1);
    EXPECT_EQ(w.wnd.Count(L"msleave", L"rowlayout"), 0);
    EXPECT_EQ(w.wnd.Count(L"msenter", L"btn"), 0);
    // Options report hover (the program closes drop-down lists on it).
    POINT opt = Centre(w.wnd.Find(L"rate_option"));
    ::SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(opt.x, opt.y));
    EXPECT_EQ(w.wnd.Count(L"msenter", L"rate_option"), 1);
    ::SendMessageW(w.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(rest.x, rest.y));
    EXPECT_EQ(w.wnd.Count(L"msleave", L"rate_option"), 1);
    EXPECT_EQ(w.wnd.Count(L"msleave", L"rowlayout"), 1);
}

TEST(Window, InvalidationsOfABatchAreAskedForTogetherWhenItEndsAndOnlyTheirs)
{
    Window w;
    ::UpdateWindow(w.hwnd);
    ASSERT_FALSE(::GetUpdateRect(w.hwnd, NULL, FALSE));
    CControlUI* btn = w.wnd.Find(L"btn");
    CControlUI* edit = w.wnd.Find(L"edit");
    {
        CInvalidateBatchUI outer(&w.wnd.pm());
        {
            CInvalidateBatchUI inner(&w.wnd.pm());
            btn->Invalidate();
        }
        edit->Invalidate();
        EXPECT_FALSE(::GetUpdateRect(w.hwnd, NULL, FALSE));  // nothing asked while a batch is open
    }
    HRGN update = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(w.hwnd, update, FALSE);
    EXPECT_TRUE(::PtInRegion(update, Centre(btn).x, Centre(btn).y));
    EXPECT_TRUE(::PtInRegion(update, Centre(edit).x, Centre(edit).y));
    EXPECT_FALSE(::PtInRegion(update, Centre(w.wnd.Find(L"gap")).x, Centre(w.wnd.Find(L"gap")).y));
    ::DeleteObject(update);
    ::UpdateWindow(w.hwnd);
    EXPECT_FALSE(::GetUpdateRect(w.hwnd, NULL, FALSE));
}

// Building a layout sets many sizes, each asking for a new layout: inside a batch they ask once, when it
// ends, and the layout then takes them. A batch made to paint at once cannot paint before the layout: it
// asks for the repaint as any batch does.
TEST(Window, ALayoutAskedForInABatchIsAskedForWhenItEndsAndThenTakesPlace)
{
    for (const CInvalidateBatchUI::Repaint repaint : { CInvalidateBatchUI::kRepaintLater, CInvalidateBatchUI::kPaintAtOnce }) {
        Window w;
        ::UpdateWindow(w.hwnd);
        ASSERT_FALSE(::GetUpdateRect(w.hwnd, NULL, FALSE));
        CControlUI* btn = w.wnd.Find(L"btn");
        const int width = btn->GetPos().right - btn->GetPos().left;
        {
            CInvalidateBatchUI batch(&w.wnd.pm(), repaint);
            btn->SetFixedWidth(btn->GetFixedWidth() + 30);
            EXPECT_FALSE(::GetUpdateRect(w.hwnd, NULL, FALSE));  // nothing asked while a batch is open
        }
        EXPECT_TRUE(::GetUpdateRect(w.hwnd, NULL, FALSE)) << "repaint mode " << repaint;
        ::UpdateWindow(w.hwnd);
        EXPECT_GT(btn->GetPos().right - btn->GetPos().left, width);
        EXPECT_EQ(btn->GetPos().right - btn->GetPos().left, btn->GetFixedWidth());
    }
}

TEST(Window, FocusMovesWithClicksAndNumberEditClampsTypedText)
{
    Window w;
    CControlUI* edit = w.wnd.Find(L"edit");
    Click(w.hwnd, Centre(edit));
    EXPECT_EQ(w.wnd.Count(L"setfocus", L"edit"), 1);
    HWND native = edit->GetNativeWindow();
    ASSERT_NE(native, (HWND)NULL);
    ::SetWindowTextW(native, L"250");   // EN_CHANGE -> copied back, clamped to the maximum
    Pump(20);
    EXPECT_EQ(edit->GetText(), CDuiString(L"100"));
    EXPECT_GE(w.wnd.Count(L"textchanged", L"edit"), 1);
    // Clicking elsewhere ends the edit.
    Click(w.hwnd, Centre(w.wnd.Find(L"rest")));
    PumpUntil([&] { return edit->GetNativeWindow() == NULL; });
    EXPECT_EQ(w.wnd.Count(L"killfocus", L"edit"), 1);
    EXPECT_EQ(edit->GetNativeWindow(), (HWND)NULL);
    EXPECT_EQ(edit->GetText(), CDuiString(L"100"));
}

class TimerControl : public CControlUI {
public:
    std::vector<UINT_PTR> ids;
    void DoEvent(TEventUI& event) override
    {
        if (event.Type == UIEVENT_TIMER) {
            ids.push_back(event.wParam);
            if (ids.size() == 3) m_pManager->KillTimer(this, (UINT)event.wParam);
            return;
        }
        CControlUI::DoEvent(event);
    }
};

TEST(Window, ControlTimersArriveWithTheirIdAndStopWhenKilled)
{
    Window w;
    auto* t = new TimerControl;
    static_cast<CContainerUI*>(w.wnd.Find(L"rowlayout"))->Add(t);
    ASSERT_TRUE(w.wnd.pm().SetTimer(t, 1002, 10));
    ASSERT_TRUE(w.wnd.pm().SetTimer(t, 1, 10000));   // same local id on another control or window is fine
    ASSERT_TRUE(PumpUntil([&] { return t->ids.size() >= 3; }));
    Pump(80);
    EXPECT_EQ(t->ids.size(), 3u);
    for (UINT_PTR id : t->ids) EXPECT_EQ(id, 1002u);
    // A destroyed control takes its timers with it.
    auto* row = static_cast<CContainerUI*>(w.wnd.Find(L"rowlayout"));
    row->SetDelayedDestroy(false);
    ASSERT_TRUE(w.wnd.pm().SetTimer(t, 1005, 10));
    row->Remove(t);
    Pump(60);
}

TEST(Window, TheProgramsOwnTimerIdsNeverReachControls)
{
    Window w;
    auto* t = new TimerControl;
    static_cast<CContainerUI*>(w.wnd.Find(L"rowlayout"))->Add(t);
    w.wnd.pm().SetTimer(t, 7, 100000);
    // A window timer of the program with a small id is not a control timer.
    LRESULT handled = 0;
    EXPECT_FALSE(w.wnd.pm().MessageHandler(WM_TIMER, 1032, 0, handled));
    EXPECT_FALSE(w.wnd.pm().MessageHandler(WM_TIMER, 1, 0, handled));
    EXPECT_TRUE(t->ids.empty());
}

XmlWindow* g_modal = nullptr;
bool g_viaClose = false;
UINT g_code = 0;

void CALLBACK CloseModalLater(HWND, UINT, UINT_PTR id, DWORD)
{
    // Asked from inside the modal loop, as a button handler or another window would.
    ::KillTimer(NULL, id);
    if (g_viaClose) g_modal->Close(g_code);
    else ::SendMessageW(g_modal->GetHWND(), WM_CLOSE, 0, 0);
}

void CALLBACK QuitLater(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    ::PostQuitMessage(0);   // what Alt+F4 does in the program's secondary windows
}

TEST(Window, ShowModalReturnsTheCloseCodeOrZeroForAForeignClose)
{
    Window owner;
    struct Case { bool viaClose; UINT code; UINT expected; } cases[] = { { true, 5, 5 }, { false, 0, 0 } };
    for (auto& c : cases) {
        XmlWindow modal{ kLayout };
        HWND h = modal.Create(owner.hwnd, L"modal", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
        ASSERT_TRUE(::IsWindow(h));
        modal.CenterWindow();
        g_modal = &modal;
        g_viaClose = c.viaClose;
        g_code = c.code;
        ::SetTimer(NULL, 0, 30, CloseModalLater);
        UINT result = modal.ShowModal();
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_TRUE(::IsWindowEnabled(owner.hwnd));
    }
}

TEST(Window, QuitInsideAModalLoopEndsOnlyThatLoop)
{
    Window owner;
    XmlWindow modal{ kLayout };
    HWND h = modal.Create(owner.hwnd, L"modal", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
    ASSERT_TRUE(::IsWindow(h));
    ::SetTimer(NULL, 0, 30, QuitLater);
    EXPECT_EQ(modal.ShowModal(), 0u);
    EXPECT_FALSE(::IsWindow(h));
    MSG msg;
    EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_TRUE(::IsWindow(owner.hwnd));
}

// Steps that run once from inside the modal loop that is innermost when their timer fires.
std::vector<std::function<void()>> g_insideLoop;

void CALLBACK RunInsideLoop(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    std::function<void()> step = std::move(g_insideLoop.back());
    g_insideLoop.pop_back();
    step();
}

// Runs a modal window over owner; inside runs once from its loop and ends the window somehow.
UINT RunModal(HWND owner, std::function<void(XmlWindow&)> inside)
{
    XmlWindow modal{ kLayout };
    modal.Create(owner, L"modal", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 0, 0);
    g_insideLoop.push_back([&] { inside(modal); });
    ::SetTimer(NULL, 0, 20, RunInsideLoop);
    return modal.ShowModal();
}

// How a window ends: by its own close, or destroyed without one.
void End(XmlWindow& window, bool destroy)
{
    if (destroy) ::DestroyWindow(window.GetHWND());
    else window.Close(0);
}

TEST(Window, AModalLoopGivesBackOnlyWhatItChanged)
{
    for (bool destroy : { false, true }) {
        SCOPED_TRACE(destroy ? "inner window destroyed" : "inner window closed");
        Window owner;
        // A window opened inside another loop leaves the owner disabled for the outer one.
        bool disabledAfterInner = false;
        RunModal(owner.hwnd, [&](XmlWindow& outer) {
            RunModal(owner.hwnd, [&](XmlWindow& inner) { End(inner, destroy); });
            disabledAfterInner = !::IsWindowEnabled(owner.hwnd);
            outer.Close(1);
        });
        EXPECT_TRUE(disabledAfterInner);
        EXPECT_TRUE(::IsWindowEnabled(owner.hwnd));

        // The outer window gone first: the owner waits for the inner loop too.
        bool disabledWithOuterGone = false;
        RunModal(owner.hwnd, [&](XmlWindow& outer) {
            RunModal(owner.hwnd, [&](XmlWindow& inner) {
                ::SendMessageW(outer.GetHWND(), WM_CLOSE, 0, 0);
                disabledWithOuterGone = !::IsWindowEnabled(owner.hwnd);
                End(inner, destroy);
            });
        });
        EXPECT_TRUE(disabledWithOuterGone);
        EXPECT_TRUE(::IsWindowEnabled(owner.hwnd));

        // An owner that a system dialog keeps disabled stays so.
        ::EnableWindow(owner.hwnd, FALSE);
        RunModal(owner.hwnd, [&](XmlWindow& modal) { End(modal, destroy); });
        EXPECT_FALSE(::IsWindowEnabled(owner.hwnd));
    }
}

// A system dialog over the owner (a modal call the program makes around it) with a modal window opened inside
// it: the dialog ends first and enables its owner as the system does, or ends last. Either way the owner stays
// disabled until the last call over it has ended.
TEST(Window, TheOwnerStaysDisabledUntilTheLastModalCallOverItEnds)
{
    for (bool dialogEndsFirst : { true, false }) {
        SCOPED_TRACE(dialogEndsFirst ? "the dialog ends under the modal window" : "the modal window ends first");
        Window owner;
        bool disabledUnderTheWindow = false;
        bool disabledAfterTheWindow = false;
        {
            CModalCall systemDialog(owner.hwnd);
            RunModal(owner.hwnd, [&](XmlWindow& modal) {
                if (dialogEndsFirst) ::EnableWindow(owner.hwnd, TRUE);
                disabledUnderTheWindow = !::IsWindowEnabled(owner.hwnd);
                modal.Close(0);
            });
            disabledAfterTheWindow = !::IsWindowEnabled(owner.hwnd);
            if (!dialogEndsFirst) ::EnableWindow(owner.hwnd, TRUE);
        }
        EXPECT_TRUE(disabledUnderTheWindow) << "the owner took input under the open modal window";
        EXPECT_TRUE(disabledAfterTheWindow);
        EXPECT_TRUE(::IsWindowEnabled(owner.hwnd));
    }
}

// Whether a modal call runs is told by the calls, not by a window's state: a call over no window counts, and
// what waits for the calls comes once, after the last.
TEST(Window, WhatWaitsForTheModalCallsComesOnceAfterTheLast)
{
    Window window;
    const UINT kAsked = WM_APP + 7;
    EXPECT_FALSE(CModalCall::AnyRuns());
    bool ranInside = false;
    {
        CModalCall overNoWindow(NULL);
        RunModal(window.hwnd, [&](XmlWindow& modal) {
            ranInside = CModalCall::AnyRuns();
            CModalCall::PostWhenNoneRuns(window.hwnd, kAsked);
            modal.Close(0);
        });
        // The modal window's owner is enabled again, yet a call still runs.
        EXPECT_TRUE(::IsWindowEnabled(window.hwnd));
        EXPECT_TRUE(CModalCall::AnyRuns());
        CModalCall::PostWhenNoneRuns(window.hwnd, kAsked);
        MSG msg;
        EXPECT_FALSE(::PeekMessageW(&msg, window.hwnd, kAsked, kAsked, PM_NOREMOVE)) << "posted before the last call ended";
    }
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(CModalCall::AnyRuns());
    MSG msg;
    int posted = 0;
    while (::PeekMessageW(&msg, window.hwnd, kAsked, kAsked, PM_REMOVE)) ++posted;
    EXPECT_EQ(1, posted);
}

TEST(Window, MenuItemClickPostsAMenuCommandToTheOwner)
{
    Window owner;
    CMenuWnd menu;
    POINT pt = { 150, 150 };
    menu.Init(NULL, LR"(<Window><Menu><MenuElement name="about_menu" text="About"/>
                        <MenuElement line="true"/><MenuElement name="exit" text="Exit" userdata="u"/></Menu></Window>)",
              pt, &owner.wnd.pm(), NULL, eMenuAlignment_Right | eMenuAlignment_Bottom);
    ASSERT_TRUE(menu.IsOpen());
    RECT rc;
    ::GetWindowRect(menu.GetHWND(), &rc);
    EXPECT_EQ(rc.right, 150);   // right and bottom edges at the anchor
    EXPECT_EQ(rc.bottom, 150);
    Pump(30);
    CControlUI* exitItem = menu.GetMenuPaintManager()->FindControl(L"exit");
    ASSERT_NE(exitItem, nullptr);
    Click(menu.GetHWND(), Centre(exitItem));
    MSG msg = {};
    ASSERT_TRUE(PumpUntil([&] { return ::PeekMessageW(&msg, owner.hwnd, WM_MENUCLICK, WM_MENUCLICK, PM_REMOVE) != 0; }));
    auto* cmd = reinterpret_cast<MenuCmd*>(msg.wParam);
    ASSERT_NE(cmd, nullptr);
    EXPECT_STREQ(cmd->szName, L"exit");
    EXPECT_STREQ(cmd->szUserData, L"u");
    EXPECT_STREQ(cmd->szText, L"Exit");
    CPaintManagerUI::DeletePtr(cmd);
    EXPECT_TRUE(PumpUntil([&] { return !menu.IsOpen(); }));
}

TEST(Window, ComboDropDownSelectsTheClickedItemAndGivesItsItemsBack)
{
    XmlWindow wnd{ LR"(<Window size="300,200"><VerticalLayout bkcolor="#FF202226">
        <Combo name="combo" height="30" dropboxsize="0,120">
          <ListLabelElement name="i0" text="zero" height="30"/><ListLabelElement name="i1" text="one" height="30"/>
        </Combo><Control/></VerticalLayout></Window>)" };
    HWND hwnd = wnd.Create(NULL, L"combo", WS_POPUP, 0, 100, 100, 300, 200);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(L"windowinit") > 0; }));
    auto* combo = static_cast<CComboUI*>(wnd.Find(L"combo"));
    Click(hwnd, Centre(combo));
    ASSERT_TRUE(combo->IsDropDownOpen());
    EXPECT_EQ(wnd.Count(L"dropdown", L"combo"), 1);
    // The items now live in the drop-down window.
    CControlUI* item = combo->GetItemAt(1);
    ASSERT_NE(item->GetManager(), &wnd.pm());
    HWND drop = item->GetManager()->GetPaintWindow();
    Pump(30);
    Click(drop, Centre(item));
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsDropDownOpen(); }));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), CDuiString(L"one"));
    EXPECT_EQ(wnd.Count(L"itemselect", L"combo"), 1);
    EXPECT_EQ(item->GetManager(), &wnd.pm());
    EXPECT_EQ(wnd.pm().FindControl(L"i1"), item);
    ::DestroyWindow(hwnd);
}

TEST(Window, WheelOverAClosedComboKeepsItsChoiceAndScrollsItsContainer)
{
    XmlWindow wnd{ LR"(<Window size="300,200"><VerticalLayout name="scroller" vscrollbar="true" bkcolor="#FF202226">
        <Combo name="combo" height="30" dropboxsize="0,120">
          <ListLabelElement name="i0" text="zero" height="30"/><ListLabelElement name="i1" text="one" height="30"/>
        </Combo><Control height="600"/></VerticalLayout></Window>)" };
    HWND hwnd = wnd.Create(NULL, L"combo", WS_POPUP, 0, 100, 100, 300, 200);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(L"windowinit") > 0; }));
    auto* combo = static_cast<CComboUI*>(wnd.Find(L"combo"));
    auto* scroller = static_cast<CContainerUI*>(wnd.Find(L"scroller"));
    ASSERT_TRUE(combo->SelectItem(0, false, false));
    POINT at = Centre(combo);
    ::ClientToScreen(hwnd, &at);
    ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
    Pump(30);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(wnd.Count(L"itemselect", L"combo"), 0);
    EXPECT_GT(scroller->GetScrollPos().cy, 0);
    ::DestroyWindow(hwnd);
}

TEST(Window, EnterInAnEditReportsReturnAndTabMovesTheFocus)
{
    Window w;
    CControlUI* edit = w.wnd.Find(L"edit");
    Click(w.hwnd, Centre(edit));
    HWND native = edit->GetNativeWindow();
    ASSERT_NE(native, (HWND)NULL);
    ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(w.wnd.Count(L"return", L"edit"), 1);
    // Tab from the edit goes round to the next tab stop.
    ::SendMessageW(native, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_NE(w.wnd.pm().GetFocus(), edit);
    EXPECT_EQ(w.wnd.Count(L"killfocus", L"edit"), 1);
}

TEST(Window, DpiChangeScalesTheWindowAndItsLayout)
{
    Window w;
    CPaintManagerUI::SetAllDPI(144);
    Pump(50);
    RECT rc;
    ::GetWindowRect(w.hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 600);
    EXPECT_EQ(w.wnd.Find(L"btn")->GetWidth(), 150);
    EXPECT_GE(w.wnd.Count(L"windowsize", L"root"), 1);
    CPaintManagerUI::SetAllDPI(96);
    Pump(50);
    ::GetWindowRect(w.hwnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 400);
}

// A window whose "windowinit" handler changes its size, as the program's main window does when it takes the
// monitor's DPI.
class ResizingAtInitWindow : public XmlWindow {
public:
    ResizingAtInitWindow() : XmlWindow(kLayout) {}
    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType == DUI_MSGTYPE_WINDOWINIT) CPaintManagerUI::SetAllDPI(144);
        XmlWindow::Notify(msg);
    }
};

COLORREF WindowPixel(HWND hwnd, int x, int y)
{
    HDC dc = ::GetDC(hwnd);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return colour;
}

TEST(Window, TheFirstPaintCoversTheWholeWindowThatWindowInitResized)
{
    ResizingAtInitWindow wnd;
    HWND hwnd = wnd.Create(NULL, L"test", WS_POPUP | WS_VISIBLE, 0, 100, 100, 400, 300);
    ASSERT_TRUE(::IsWindow(hwnd));
    // One paint, the first the window gets: it lays the window out, "windowinit" grows the window, and the
    // paint draws all of it.
    ::UpdateWindow(hwnd);
    EXPECT_EQ(wnd.Count(L"windowinit"), 1);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    EXPECT_EQ(rc.right, 600);
    EXPECT_EQ(wnd.Find(L"root")->GetPos().right, 600);
    EXPECT_EQ(WindowPixel(hwnd, 595, 295), RGB(0x20, 0x22, 0x26)) << "the part beyond the first size is painted";
    CPaintManagerUI::SetAllDPI(96);
    ::DestroyWindow(hwnd);
}

// The colours (0xRRGGBB) of the window's client area as shown, row by row.
std::vector<DWORD> ShownPixels(HWND hwnd)
{
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = { sizeof(BITMAPINFOHEADER), rc.right, -rc.bottom, 1, 32, BI_RGB };
    DWORD* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    if (bmp == NULL) return {};
    HDC mem = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    HDC screen = ::GetDC(hwnd);
    ::BitBlt(mem, 0, 0, rc.right, rc.bottom, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(hwnd, screen);
    ::GdiFlush();
    std::vector<DWORD> pixels(bits, bits + rc.right * rc.bottom);
    for (DWORD& p : pixels) p &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
    return pixels;
}

// The window's paint leaves each text's font selected for the next text: texts in several fonts, in turn,
// show as when every text selects its own font and puts the previous one back (an off-screen drawing),
// and the paint leaves its DC holding the font it held before.
TEST(Window, TextsInSeveralFontsShowInTheirOwnFontsAndThePaintPutsTheDcsFontBack)
{
    XmlWindow wnd(LR"(<Window size="240,150">
      <Font id="1" name="Arial" size="22" bold="true"/><Font id="2" name="Arial" size="10"/>
      <VerticalLayout name="root" bkcolor="#FF000000">
        <Label height="30" text="Default Wg" textcolor="#FFFFFFFF"/>
        <Label height="30" text="Big Wg" font="1" textcolor="#FFFFFFFF"/>
        <Label height="30" text="Big again" font="1" textcolor="#FFFFFFFF"/>
        <Label height="30" text="Small Wg" font="2" textcolor="#FFFFFFFF"/>
        <Label height="30" text="Default Wg" textcolor="#FFFFFFFF"/>
      </VerticalLayout></Window>)");
    HWND hwnd = wnd.Create(NULL, L"test", WS_POPUP, 0, 100, 100, 240, 150);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(L"windowinit") > 0; }));
    const HDC paintDC = wnd.pm().GetPaintDC();
    const HGDIOBJ fontBefore = ::GetCurrentObject(paintDC, OBJ_FONT);
    ::InvalidateRect(hwnd, NULL, FALSE);
    ::UpdateWindow(hwnd);
    EXPECT_EQ(::GetCurrentObject(paintDC, OBJ_FONT), fontBefore);

    const std::vector<DWORD> shown = ShownPixels(hwnd);
    Snapshot drawn(wnd.Find(L"root"), { 0, 0, 240, 150 });
    ASSERT_TRUE(drawn.ok());
    ASSERT_EQ(shown.size(), 240u * 150u);
    int differing = 0, lit = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 240; ++x) {
            if (shown[y * 240 + x] != drawn.At(x, y)) ++differing;
            if (shown[y * 240 + x] != 0) ++lit;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 200) << "the texts are drawn";
    ::DestroyWindow(hwnd);
}

// A light frame recolours a few scattered controls, which the paint takes piece by piece, or more than it
// takes so: either way their batch has them repainted, showing every new colour, and the window then shows
// what the controls draw. A batch made to paint at once (as the light frames are) leaves nothing for a later
// repaint. The window lies away from the screen's corner, so a piece placed in screen coordinates instead
// of the window's would show.
TEST(Window, ABatchOfRepaintsShowsEveryControlsNewColour)
{
    for (const CInvalidateBatchUI::Repaint repaint : { CInvalidateBatchUI::kRepaintLater, CInvalidateBatchUI::kPaintAtOnce }) {
        SCOPED_TRACE(repaint == CInvalidateBatchUI::kPaintAtOnce ? "painted at once" : "repainted later");
        std::wstring xml = L"<Window size=\"300,300\"><VerticalLayout name=\"root\" bkcolor=\"#FF202226\" inset=\"10,10,10,10\" childpadding=\"4\">";
        for (int row = 0; row < 10; ++row) {
            xml += L"<HorizontalLayout height=\"20\" childpadding=\"4\">";
            for (int col = 0; col < 10; ++col)
                xml += L"<Control name=\"cell" + std::to_wstring(row * 10 + col) + L"\" width=\"20\" bkcolor=\"#FF404040\"/>";
            xml += L"</HorizontalLayout>";
        }
        xml += L"</VerticalLayout></Window>";
        XmlWindow wnd(xml);
        HWND hwnd = wnd.Create(NULL, L"test", WS_POPUP, 0, 100, 100, 300, 300);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(PumpUntil([&] { return wnd.Count(L"windowinit") > 0; }));
        ::UpdateWindow(hwnd);
        std::vector<int> allCells(100);
        for (int cell = 0; cell < 100; ++cell) allCells[cell] = cell;
        const std::vector<int> frames[] = { { 12, 47, 90 }, allCells };
        for (int frame = 0; frame < 2; ++frame) {
            auto colourOf = [frame](int cell) { return RGB(cell * 2, 255 - cell - frame * 60, 100 + cell); };
            {
                CInvalidateBatchUI batch(&wnd.pm(), repaint);
                for (int cell : frames[frame]) {
                    const COLORREF c = colourOf(cell);
                    wnd.Find((L"cell" + std::to_wstring(cell)).c_str())->SetBkColor(0xFF000000 | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
                }
            }
            EXPECT_EQ(::GetUpdateRect(hwnd, NULL, FALSE) != FALSE, repaint == CInvalidateBatchUI::kRepaintLater);
            ::UpdateWindow(hwnd);
            for (int cell : frames[frame]) {
                const POINT at = Centre(wnd.Find((L"cell" + std::to_wstring(cell)).c_str()));
                EXPECT_EQ(WindowPixel(hwnd, at.x, at.y), colourOf(cell)) << frames[frame].size() << " changed, cell " << cell;
            }
            const std::vector<DWORD> shown = ShownPixels(hwnd);
            Snapshot drawn(wnd.Find(L"root"), { 0, 0, 300, 300 });
            ASSERT_TRUE(drawn.ok());
            ASSERT_EQ(shown.size(), 300u * 300u);
            int differing = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 300; ++x)
                    if (shown[y * 300 + x] != drawn.At(x, y)) ++differing;
            EXPECT_EQ(differing, 0) << frames[frame].size() << " changed";
        }
        ::DestroyWindow(hwnd);
    }
}

// A filter that records that it was asked; it may handle the message or take itself out of the list.
class RecordingFilter : public IMessageFilterUI {
public:
    RecordingFilter(std::vector<int>& asked, int id, bool handles, std::function<void()> onAsked = nullptr)
        : m_asked(asked), m_id(id), m_handles(handles), m_onAsked(std::move(onAsked)) {}
    LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) override
    {
        m_asked.push_back(m_id);
        if (m_onAsked) m_onAsked();
        bHandled = m_handles;
        return m_id;
    }

private:
    std::vector<int>& m_asked;
    int m_id;
    bool m_handles;
    std::function<void()> m_onAsked;
};

// The pre-filters and the filters are asked in turn until one handles the message, whose result comes back; one
// that takes itself out while it runs makes the walk skip no other.
TEST(Window, MessageFiltersAreAskedInTurnUntilOneHandlesTheMessage)
{
    Window w;
    CPaintManagerUI& pm = w.wnd.pm();
    struct Walk {
        const char* name;
        bool (CPaintManagerUI::*add)(IMessageFilterUI*);
        bool (CPaintManagerUI::*remove)(IMessageFilterUI*);
        bool (CPaintManagerUI::*offer)(UINT, WPARAM, LPARAM, LRESULT&);
    } walks[] = {
        { "pre-filters", &CPaintManagerUI::AddPreMessageFilter, &CPaintManagerUI::RemovePreMessageFilter,
          &CPaintManagerUI::PreMessageHandler },
        { "filters", &CPaintManagerUI::AddMessageFilter, &CPaintManagerUI::RemoveMessageFilter,
          &CPaintManagerUI::MessageHandler },
    };
    const UINT kMessage = WM_APP + 0x123;
    for (const Walk& walk : walks) {
        std::vector<int> asked;
        RecordingFilter* leaving = nullptr;
        RecordingFilter first(asked, 1, false, [&] { (pm.*walk.remove)(leaving); });
        leaving = &first;
        RecordingFilter second(asked, 2, false), third(asked, 3, true), fourth(asked, 4, true);
        for (RecordingFilter* f : { &first, &second, &third, &fourth }) (pm.*walk.add)(f);

        LRESULT result = 0;
        EXPECT_TRUE((pm.*walk.offer)(kMessage, 0, 0, result)) << walk.name;
        EXPECT_EQ(result, 3) << walk.name;
        EXPECT_EQ(asked, (std::vector<int>{ 1, 2, 3 })) << walk.name;
        asked.clear();
        EXPECT_TRUE((pm.*walk.offer)(kMessage, 0, 0, result)) << walk.name;
        EXPECT_EQ(asked, (std::vector<int>{ 2, 3 })) << walk.name;  // the first took itself out

        for (RecordingFilter* f : { &second, &third, &fourth }) (pm.*walk.remove)(f);
        asked.clear();
        EXPECT_FALSE((pm.*walk.offer)(kMessage, 0, 0, result)) << walk.name;
        EXPECT_TRUE(asked.empty()) << walk.name;
    }
}

} // namespace
