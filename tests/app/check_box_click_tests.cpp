// Every check box a user can see on the main window's device pages takes a click: on each model's page, on
// each function tab of its profile panel and each settings tab of the page, and in the key-set panel a key
// opens, each check box that shows and is enabled is clicked as a user clicks it (the button pressed and let
// go at the centre of its drawn place, sent to the window, whose hit-testing decides what takes it). The box
// shows the new state (its place in the window's rendering changes) and keeps it; a second click puts state
// and pixels back. A window a click opens is closed from a timer, so nothing waits on it, and is a failure
// unless the box is one whose click writes to the device (which, with none attached, says the write failed).
#include "RenderedMainWindow.h"
#include "UiTestEnvironment.h"

#include "DevicePageWalk.h"
#include "WindowClicks.h"

#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace DuiLib;
using rendered_window::RenderedMainWnd;
using namespace window_clicks;

namespace {

// The window as the program shows it, without keeping the shown device in the registry.
class ClickedMainWnd : public RenderedMainWnd {
public:
    void WriteDeviceIndexSetting(int) override {}
};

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

// The key-set panel's function boxes choose one page of several: a click on the checked one keeps it. The page
// walk takes them one by one, so the sweep leaves them out.
bool IsFunctionBox(CControlUI* control)
{
    return std::wstring(control->GetName().GetData()).rfind(device_page_walk::kFunctionBoxPrefix, 0) == 0;
}

void CollectCheckBoxes(CControlUI* control, HWND window, std::vector<CCheckBoxUI*>& boxes)
{
    if (!control->IsVisible()) return;
    if (auto* box = static_cast<CCheckBoxUI*>(control->GetInterface(_T("CheckBox")))) {
        const RECT shown = ShownPlace(box, window);
        if (EnabledWithParents(box) && !::IsRectEmpty(&shown) && !IsFunctionBox(box)) boxes.push_back(box);
        return;
    }
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i) CollectCheckBoxes(container->GetItemAt(i), window, boxes);
}

class CheckBoxSweep : public Clicker {
public:
    explicit CheckBoxSweep(ClickedMainWnd& window) : Clicker(window.GetHWND()), m_window(window), m_hwnd(window.GetHWND()) {}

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

// What the sweep clicks on each page of a family, place by place: a box that stops showing, takes no click or
// moves to another place changes its page's line.
const struct {
    PageFamily family;
    const char* counts;
} kExpectedCounts[] = {
    // The key-set panel's function boxes are not counted here: the page walk takes them one by one.
    {PageFamily::Mouse,
     " shown=1 key_Op_tab>mouse_device_seting_option_2=1 key_Op_tab>mouse_device_seting_option_3=2"
     " key_Op_tab>key-set panel>keyset_function_CheckBox_6=9 system_Op_tab=1 about_Op_tab=1"},
    {PageFamily::Keyboard, " shown=1 key_Op_tab>key-set panel=9"},
    {PageFamily::MousePad, ""},
    {PageFamily::Headset, ""},
};

// The expected line of the page's family.
std::string ExpectedCounts(DevicePages& pages, CTolvarenUSBDevice& page)
{
    for (const auto& expected : kExpectedCounts)
        for (CTolvarenUSBDevice* member : pages.Pages(expected.family))
            if (member == &page) return expected.counts;
    return "(no family)";
}

TEST(CheckBoxClicks, EveryShownCheckBoxOfEveryDevicePageTakesAClickAndShowsIt)
{
    ClickedMainWnd window;
    ASSERT_NO_FATAL_FAILURE(rendered_window::OpenWithPagesFilled(window));
    CheckBoxSweep sweep(window);

    int total = 0;
    std::string counts;
    device_page_walk::WalkDevicePages(
        window, sweep,
        [&](CTolvarenUSBDevice&, const std::string& model, const std::string& view) {
            if (view == "shown") {
                sweep.ForgetClicked();
                counts.clear();
            }
            const int clicked = sweep.ClickEach(model + " / " + view);
            total += clicked;
            if (clicked > 0) counts += " " + view + "=" + std::to_string(clicked);
        },
        [&](CTolvarenUSBDevice& page, const std::string& model) {
            std::printf("%s:%s\n", model.c_str(), counts.c_str());
            EXPECT_EQ(ExpectedCounts(window.Pages(), page), counts) << model;
        });
    std::printf("check boxes clicked: %d\n", total);
    rendered_window::Close(window);
}

}  // namespace
