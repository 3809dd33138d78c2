// Every check box a user can see on the main window's device pages takes a click: on each model's page, on
// each function tab of its profile panel and each settings tab of the page, and in the key-set panel a key
// opens, each check box that shows and is enabled is clicked as a user clicks it (the button pressed and let
// go at the centre of its drawn place, sent to the window, whose hit-testing decides what takes it). The box
// shows the new state (its place in the window's rendering changes) and keeps it; a second click puts state
// and pixels back. A window a click opens is closed from a timer, so nothing waits on it, and is a failure
// unless the box is one whose click writes to the device (which, with none attached, says the write failed).
#include "RenderedMainWindow.h"
#include "UiTestEnvironment.h"

#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace DuiLib;
using rendered_window::FillPagesAsConnected;
using rendered_window::RenderedMainWnd;

namespace {

// The window as the program shows it, without keeping the shown device in the registry.
class ClickedMainWnd : public RenderedMainWnd {
public:
    void WriteDeviceIndexSetting(int) override {}
};

// The profile panel's function tabs, and the mouse page's settings tabs (on whichever function tab shows them).
const wchar_t* const kFunctionTabs[] = {L"key_Op_tab",   L"system_Op_tab",     L"macro_Op_tab",
                                        L"Other_Op_tab", L"about_Op_tab",      L"deng_Op_tab",
                                        L"7719_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
const wchar_t kSettingsTabPrefix[] = L"mouse_device_seting_option_";
constexpr int kMaxSettingsTabs = 8;

// The check boxes whose click writes to the device at once. With no device attached the write fails and the
// program says so in a message box; the sweep closes it (as a user confirms it) and checks the box all the same.
// Each row is a name or, ending in "_", the start of the names of a numbered family.
const wchar_t* const kWritesToDevice[] = {
    L"left_right_key_exchange_checkbox",  // the exchanged buttons go to the device with the key table
    L"deng_7color_check",                 // the light mode goes to the device
    L"key_ComBox_check_",                 // the modifier is saved with the key's function, which goes to the device
};

bool WritesToDevice(const CDuiString& name)
{
    const std::wstring text = name.GetData();
    for (const std::wstring row : kWritesToDevice)
        if (row.back() == L'_' ? text.compare(0, row.size(), row) == 0 : text == row) return true;
    return false;
}

// The key-set panel's function boxes each show a page of the panel (with its own boxes, such as the
// modifier keys of a keyboard key) while checked.
const wchar_t kFunctionBoxPrefix[] = L"keyset_function_CheckBox_";
constexpr int kMaxFunctionBoxes = 16;

std::wstring Where(CControlUI* control)
{
    std::wstring path;
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->GetName().IsEmpty()) path = std::wstring(c->GetName().GetData()) + (path.empty() ? L"" : L" > " + path);
    return path;
}

// The part of the control that shows: its place cut by each container around it; empty when it or one of
// them is hidden.
RECT ShownPlace(CControlUI* control, HWND window)
{
    RECT shown = control->GetPos();
    RECT client;
    ::GetClientRect(window, &client);
    for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (!c->IsVisible()) return RECT{};
        const RECT outer = c->GetPos();
        ::IntersectRect(&shown, &shown, &outer);
    }
    ::IntersectRect(&shown, &shown, &client);
    return shown;
}

bool EnabledWithParents(CControlUI* control)
{
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->IsEnabled()) return false;
    return true;
}

void CollectCheckBoxes(CControlUI* control, HWND window, std::vector<CCheckBoxUI*>& boxes)
{
    if (!control->IsVisible()) return;
    if (auto* box = static_cast<CCheckBoxUI*>(control->GetInterface(_T("CheckBox")))) {
        const RECT shown = ShownPlace(box, window);
        if (EnabledWithParents(box) && !::IsRectEmpty(&shown)) boxes.push_back(box);
        return;
    }
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i) CollectCheckBoxes(container->GetItemAt(i), window, boxes);
}

// The windows of this thread other than the main window that a click opened; each is recorded and closed,
// so a modal loop it runs ends and the click returns.
struct StrayWindows {
    static HWND mainWindow;
    static std::vector<std::string> seen;

    static BOOL CALLBACK CloseOne(HWND window, LPARAM)
    {
        if (window == mainWindow || !::IsWindowVisible(window)) return TRUE;
        wchar_t className[128] = {}, title[128] = {};
        ::GetClassNameW(window, className, 128);
        ::GetWindowTextW(window, title, 128);
        seen.push_back(WideToUtf8(className) + " \"" + WideToUtf8(title) + "\"");
        ::DestroyWindow(window);
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), CloseOne, 0);
    }
};
HWND StrayWindows::mainWindow = nullptr;
std::vector<std::string> StrayWindows::seen;

// A point of the window's frame, over no control that reacts to the pointer.
constexpr POINT kRestPoint = {1, 1};

class CheckBoxSweep {
public:
    explicit CheckBoxSweep(ClickedMainWnd& window) : m_window(window), m_hwnd(window.GetHWND()) {}

    // A user's click at the point: the pointer comes, the button goes down and up.
    void ClickAt(POINT at)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        ::PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONUP, 0, where);
        Settle();
    }

    void Click(CControlUI* control)
    {
        const RECT place = ShownPlace(control, m_hwnd);
        ClickAt({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    }

    // The pointer rests over the point (the control under it shows its hover look).
    void HoverAt(POINT at)
    {
        ::PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        Settle();
    }

    // Handles what the input set off, closing any window it opened.
    void Settle()
    {
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, StrayWindows::OnTimer);
        PumpFor(15);
        ::KillTimer(nullptr, timer);
    }

    // The pixels of the place in the window's rendering, painted as the window paints itself.
    std::vector<uint32_t> Render(const RECT& place)
    {
        ::RedrawWindow(m_hwnd, &place, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // lays out what changed
        RECT client;
        ::GetClientRect(m_hwnd, &client);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = client.right;
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = ::GetDC(m_hwnd);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
        m_window.Manager().GetRoot()->Paint(dc, place, nullptr);
        ::GdiFlush();
        std::vector<uint32_t> pixels;
        const auto* all = static_cast<const uint32_t*>(bits);
        for (int y = place.top; y < place.bottom; ++y)
            for (int x = place.left; x < place.right; ++x) pixels.push_back(all[y * client.right + x] & 0xFFFFFF);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(m_hwnd, screen);
        return pixels;
    }

    // Clicks each check box that shows now and was not clicked on this page before, looking again after
    // each (a click may show or hide others); returns how many.
    int ClickEach(const std::string& where)
    {
        int clicked = 0;
        for (;;) {
            std::vector<CCheckBoxUI*> boxes;
            CollectCheckBoxes(m_window.Manager().GetRoot(), m_hwnd, boxes);
            const auto next = std::find_if(boxes.begin(), boxes.end(), [&](CCheckBoxUI* b) { return !m_done.count(b); });
            if (next == boxes.end()) return clicked;
            CCheckBoxUI* box = *next;
            m_done.insert(box);
            SCOPED_TRACE(where + ": " + WideToUtf8(Where(box)));
            ClickTwice(box);
            ++clicked;
        }
    }

    void ForgetClicked() { m_done.clear(); }

private:
    void ClickTwice(CCheckBoxUI* box)
    {
        const RECT place = ShownPlace(box, m_hwnd);
        const POINT centre = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        ASSERT_EQ(box, m_window.Manager().FindControl(centre)) << "another control takes a click at its centre ("
                                                               << centre.x << ", " << centre.y << ")";
        // Each rendering is taken with the pointer away from the box, so that its hover look (which a message
        // box in between takes away) plays no part.
        const bool before = box->GetCheck();
        const std::vector<uint32_t> look = RenderAtRest(place);
        StrayWindows::seen.clear();

        ClickAt(centre);
        PumpFor(30);
        EXPECT_NE(before, box->GetCheck()) << "a click does not change its state, or the box does not keep it";
        EXPECT_NE(look, RenderAtRest(place)) << "it looks the same " << (before ? "unchecked" : "checked") << " as "
                                             << (before ? "checked" : "unchecked");

        ClickAt(centre);
        EXPECT_EQ(before, box->GetCheck()) << "a second click does not put its state back";
        EXPECT_EQ(look, RenderAtRest(place)) << "after a second click it does not look as it did";
        if (!WritesToDevice(box->GetName()))
            for (const std::string& opened : StrayWindows::seen) ADD_FAILURE() << "a click opened a window: " << opened;
    }

    std::vector<uint32_t> RenderAtRest(const RECT& place)
    {
        HoverAt(kRestPoint);
        return Render(place);
    }

    ClickedMainWnd& m_window;
    HWND m_hwnd;
    std::set<CControlUI*> m_done;
};

// The option of the page's with the name that shows, or null.
CControlUI* ShownControl(CTolvarenUSBDevice& page, const std::wstring& name, HWND window)
{
    CControlUI* control = page.FindSubControl(name.c_str());
    if (control == nullptr) return nullptr;
    const RECT shown = ShownPlace(control, window);
    return ::IsRectEmpty(&shown) ? nullptr : control;
}

// What the sweep clicks on each page of a family, place by place: a box that stops showing, takes no click or
// moves to another place changes its page's line.
const struct {
    PageFamily family;
    const char* counts;
} kExpectedCounts[] = {
    {PageFamily::Mouse,
     " shown=1 key_Op_tab>mouse_device_seting_option_2=1 key_Op_tab>mouse_device_seting_option_3=2"
     " key_Op_tab>key-set panel=12 key_Op_tab>key-set panel>keyset_function_CheckBox_6=9 system_Op_tab=1"
     " about_Op_tab=1"},
    {PageFamily::Keyboard, " shown=1 key_Op_tab>key-set panel=10 key_Op_tab>key-set panel>keyset_function_CheckBox_6=9"},
    {PageFamily::MousePad, ""},
    {PageFamily::Headset, ""},
};

TEST(CheckBoxClicks, EveryShownCheckBoxOfEveryDevicePageTakesAClickAndShowsIt)
{
    PrepareUi();
    PlaceShippedLanguageConfig();
    ClickedMainWnd window;
    ASSERT_NE(nullptr, window.Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return window.GetThreadSlot(0).stopEvent != nullptr; }, 10000));
    StrayWindows::mainWindow = window.GetHWND();
    FillPagesAsConnected(window);
    DevicePages& pages = window.Pages();
    CheckBoxSweep sweep(window);

    int total = 0;
    for (const auto& expected : kExpectedCounts) {
        for (CTolvarenUSBDevice* page : pages.Pages(expected.family)) {
            const std::string model = WideToUtf8(page->GetDataFolderName());
            const int tab = pages.TabIndexOf(page);
            ASSERT_GE(tab, 0) << model;
            pages.ShowDevicePage(tab, true, true);
            PumpFor(30);
            ASSERT_EQ(page, pages.GetCurrentDevice()) << model;
            sweep.ForgetClicked();
            std::string counts;
            auto sweepHere = [&](const std::string& where) {
                const int clicked = sweep.ClickEach(model + " / " + where);
                total += clicked;
                if (clicked > 0) counts += " " + where + "=" + std::to_string(clicked);
            };
            sweepHere("shown");
            for (const wchar_t* tabName : kFunctionTabs) {
                CControlUI* functionTab = ShownControl(*page, tabName, window.GetHWND());
                if (functionTab == nullptr) continue;
                sweep.Click(functionTab);
                const std::string tabText = WideToUtf8(tabName);
                sweepHere(tabText);
                for (int i = 0; i < kMaxSettingsTabs; ++i) {
                    CControlUI* settingsTab =
                        ShownControl(*page, kSettingsTabPrefix + std::to_wstring(i), window.GetHWND());
                    if (settingsTab == nullptr) continue;
                    sweep.Click(settingsTab);
                    sweepHere(tabText + ">" + WideToUtf8(settingsTab->GetName().GetData()));
                }
                // The key-set panel, as a click on the page's first key opens it; the same again closes it.
                if (CControlUI* keySet = page->FindSubControl(_T("KeySetUI")); keySet != nullptr) {
                    page->SelectKey(0);
                    PumpFor(30);
                    if (keySet->IsVisible()) {
                        sweepHere(tabText + ">key-set panel");
                        // Each function page of the panel, shown as a click on its box shows it.
                        for (int i = 0; i < kMaxFunctionBoxes; ++i) {
                            CControlUI* box = ShownControl(*page, kFunctionBoxPrefix + std::to_wstring(i), window.GetHWND());
                            if (box == nullptr) continue;
                            sweep.Click(box);
                            sweepHere(tabText + ">key-set panel>" + WideToUtf8(box->GetName().GetData()));
                            sweep.Click(box);
                        }
                    }
                    page->SelectKey(0);
                    PumpFor(30);
                }
            }
            std::printf("%s:%s\n", model.c_str(), counts.c_str());
            EXPECT_EQ(expected.counts, counts) << model;
            pages.ShowDevicePage(tab, false, false);
            PumpFor(30);
        }
    }
    std::printf("check boxes clicked: %d\n", total);
    DestroyWindow(window.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
