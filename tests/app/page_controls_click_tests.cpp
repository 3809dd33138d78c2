// Controls of the device pages as a new user meets them in the drawn main window, each clicked (or rolled
// over with the wheel) at its drawn place, the window's hit-testing deciding what takes the input:
// - "Start with Windows" is one setting, and every keyboard and mouse page's box shows it;
// - the wheel scrolls an open drop-down list;
// - a click on the key panel's function already chosen keeps the panel as it is;
// - each page family shows its settings tabs: a mouse page all four, other pages none;
// - the mouse page lights the one tab of the page it shows, and "Reset all buttons" shows only with the
//   buttons.
#include "WindowClicks.h"
#include "KeptAutoStart.h"
#include "RenderedMainWindow.h"
#include "UiTestEnvironment.h"

#include "link/TextConvert.h"
#include "panels/keyset/KeySetControlUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;
using window_clicks::CentreOf;
using window_clicks::Clicker;
using window_clicks::IsShown;
using window_clicks::ShownPlace;
using rendered_window::FillPagesAsConnected;
using rendered_window::RenderedMainWnd;

namespace {

class PageWnd : public RenderedMainWnd {
public:
    void WriteDeviceIndexSetting(int) override {}
};

bool RunValueSet() { return ReadRunValue(nullptr); }

bool IsSelected(CControlUI* control)
{
    auto* option = control != nullptr ? static_cast<COptionUI*>(control->GetInterface(_T("Option"))) : nullptr;
    return option != nullptr && option->IsSelected();
}

std::string ModelOf(CTolvarenUSBDevice* page) { return WideToUtf8(page->GetDataFolderName()); }

class PageControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        PlaceShippedLanguageConfig();
        ASSERT_NE(nullptr, m_window.Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return m_window.GetThreadSlot(0).stopEvent != nullptr; }, 10000));
        m_pointer = std::make_unique<Clicker>(m_window.GetHWND());
        FillPagesAsConnected(m_window);
    }
    void TearDown() override
    {
        ::DestroyWindow(m_window.GetHWND());
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    HWND Hwnd() { return m_window.GetHWND(); }
    std::vector<CTolvarenUSBDevice*> Pages(PageFamily family) { return m_window.Pages().Pages(family); }

    // Shows the page as its device tab does.
    void Show(CTolvarenUSBDevice* page)
    {
        DevicePages& pages = m_window.Pages();
        CTolvarenUSBDevice* shown = pages.GetCurrentDevice();
        if (shown != nullptr && shown != page) pages.ShowDevicePage(pages.TabIndexOf(shown), false, false);
        pages.ShowDevicePage(pages.TabIndexOf(page), true, true);
        PumpFor(30);
        ASSERT_EQ(page, pages.GetCurrentDevice()) << ModelOf(page);
    }

    // Clicks the page's control of that name where it is drawn; false when it does not show.
    bool ClickShown(CTolvarenUSBDevice* page, const wchar_t* name)
    {
        CControlUI* control = page->FindSubControl(name);
        if (control == nullptr || !IsShown(control, Hwnd())) return false;
        const POINT centre = CentreOf(ShownPlace(control, Hwnd()));
        EXPECT_EQ(control, m_window.Manager().FindControl(centre)) << WideToUtf8(name) << " is covered";
        m_pointer->ClickAt(centre);
        PumpFor(30);
        return true;
    }

    // The page's "start_on_boot" box, shown by a click on the function tab that holds it; null when none
    // shows it.
    CControlUI* ShowStartOnBoot(CTolvarenUSBDevice* page)
    {
        CControlUI* box = page->FindSubControl(L"start_on_boot");
        if (box == nullptr) return nullptr;
        for (const wchar_t* tab : {L"about_Op_tab", L"Other_Op_tab"}) {
            if (IsShown(box, Hwnd())) break;
            ClickShown(page, tab);
        }
        return IsShown(box, Hwnd()) ? box : nullptr;
    }

    // The window's start-up check already writes "Setting.json".
    KeptAutoStart m_keptAutoStart;
    PageWnd m_window;
    std::unique_ptr<Clicker> m_pointer;
};

// ---- "Start with Windows" ----

TEST_F(PageControls, StartWithWindowsTickedOnOnePageShowsOnEveryKeyboardAndMousePage)
{
    std::vector<CTolvarenUSBDevice*> pages = Pages(PageFamily::Mouse);
    for (CTolvarenUSBDevice* page : Pages(PageFamily::Keyboard)) pages.push_back(page);
    ASSERT_GE(pages.size(), 2u);

    // The setting as the registry holds it, and every box as it shows: all the same.
    auto expectEveryBoxShows = [&](bool on, const std::string& after) {
        EXPECT_EQ(on, RunValueSet()) << after;
        for (CTolvarenUSBDevice* page : pages) {
            if (CControlUI* box = page->FindSubControl(L"start_on_boot")) {
                EXPECT_EQ(on, IsSelected(box)) << ModelOf(page) << "'s box, after " << after;
            }
        }
    };
    // Each change on another page than the one before (a mouse, a keyboard, a mouse), each page's box
    // clicked where it shows.
    bool on = RunValueSet();
    int changes = 0;
    for (CTolvarenUSBDevice* page : {pages.front(), pages.back(), pages[1]}) {
        Show(page);
        CControlUI* box = ShowStartOnBoot(page);
        if (box == nullptr) continue;
        ASSERT_EQ(on, IsSelected(box)) << ModelOf(page) << " shows another state before its click";
        ASSERT_TRUE(ClickShown(page, L"start_on_boot"));
        on = !on;
        ++changes;
        expectEveryBoxShows(on, "a click on " + ModelOf(page) + "'s box");
    }
    EXPECT_EQ(3, changes) << "a page does not show its box";
}

// ---- the wheel over an open drop-down list ----

TEST_F(PageControls, TheWheelScrollsAnOpenDropDownListAndKeepsItsChoice)
{
    for (CTolvarenUSBDevice* page : Pages(PageFamily::Keyboard)) {
        Show(page);
        auto* combo = static_cast<CComboUI*>(page->FindSubControl(L"light_combo_modeSelect"));
        if (combo == nullptr || !IsShown(combo, Hwnd())) continue;
        SCOPED_TRACE(ModelOf(page));
        // The effects a keyboard's mode list brings, more than the open list shows at once.
        for (int mode = combo->GetCount(); mode < 24; ++mode) {
            auto* item = new CListLabelElementUI;
            item->SetText((L"effect " + std::to_wstring(mode)).c_str());
            combo->Add(item);
        }
        combo->SelectItem(0, false, false);
        const int choice = combo->GetCurSel();
        ASSERT_TRUE(ClickShown(page, L"light_combo_modeSelect"));
        ASSERT_TRUE(combo->IsDropDownOpen());
        CControlUI* first = combo->GetItemAt(0);
        ASSERT_NE(nullptr, first->GetParent());
        auto* list = static_cast<CContainerUI*>(first->GetParent()->GetInterface(_T("Container")));
        ASSERT_NE(nullptr, list);
        HWND drop = first->GetManager()->GetPaintWindow();
        ASSERT_NE(Hwnd(), drop);
        ASSERT_GT(list->GetScrollRange().cy, 0) << "the list is short enough to show whole";

        // Notches down over the middle of the list, sent where the system sends the wheel: the window under
        // the pointer (or the focus window, which the open list takes).
        RECT listPlace;
        ::GetWindowRect(drop, &listPlace);
        const POINT at = CentreOf(listPlace);
        HWND target = ::WindowFromPoint(at);
        ASSERT_EQ(drop, target);
        for (int notch = 0; notch < 3; ++notch)
            ::SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
        PumpFor(30);
        EXPECT_GT(list->GetScrollPos().cy, 0) << "three notches down did not move the open list";
        const int down = list->GetScrollPos().cy;
        ::SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
        PumpFor(30);
        EXPECT_LT(list->GetScrollPos().cy, down) << "a notch up did not move it back";
        EXPECT_TRUE(combo->IsDropDownOpen());
        EXPECT_EQ(choice, combo->GetCurSel()) << "the wheel changed the choice";
        ::SendMessageW(drop, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(PumpUntil([&] { return !combo->IsDropDownOpen(); }, 2000));
        return;
    }
    FAIL() << "no keyboard page shows its light effect list";
}

// ---- the key panel's function already chosen ----

TEST_F(PageControls, AClickOnTheChosenKeyFunctionKeepsThePanelAndTheCapturedKey)
{
    CTolvarenUSBDevice* page = Pages(PageFamily::Mouse).front();
    Show(page);
    // The key panel, as a click on the page's first button opens it with a device attached.
    page->SelectKey(0);
    PumpFor(30);
    CControlUI* panelLayout = page->FindSubControl(L"keyset_layout");
    ASSERT_TRUE(panelLayout != nullptr && IsShown(panelLayout, Hwnd())) << "no key panel shows";
    auto* panel = static_cast<CKeySetControlUI*>(page->FindSubControl(L"KeySetControlItem"));
    ASSERT_NE(nullptr, panel);

    const wchar_t kKeyboardFunction[] = L"keyset_function_CheckBox_6";
    ASSERT_TRUE(ClickShown(page, kKeyboardFunction));
    CControlUI* box = page->FindSubControl(kKeyboardFunction);
    CControlUI* functionPage = page->FindSubControl(L"function_switch_6");
    CControlUI* keyText = page->FindSubControl(L"keyset_keyboard_text_edit");
    ASSERT_TRUE(IsSelected(box));
    ASSERT_TRUE(IsShown(functionPage, Hwnd()));
    // A key captured as the key capture shows it.
    panel->SetKeyboardKeyText(L"A");
    ASSERT_EQ(std::wstring(L"A"), keyText->GetText().GetData());

    for (int click = 1; click <= 2; ++click) {
        ASSERT_TRUE(ClickShown(page, kKeyboardFunction)) << "click " << click;
        EXPECT_TRUE(IsSelected(box)) << "click " << click << " on the chosen function unchecks it";
        EXPECT_TRUE(IsShown(functionPage, Hwnd())) << "click " << click << " on the chosen function hides its page";
        EXPECT_EQ(std::wstring(L"A"), keyText->GetText().GetData()) << "click " << click << " cleared the captured key";
    }
}

// ---- the mouse page's tabs ----

const wchar_t kSettingsTabPrefix[] = L"mouse_device_seting_option_";

struct MouseTabs {
    std::vector<CControlUI*> settings;  // the top row, in page order
    CControlUI* keys = nullptr;         // the profile panel's key tab
    CControlUI* reset = nullptr;
    CTabLayoutUI* settingsPages = nullptr;
};

MouseTabs TabsOf(CTolvarenUSBDevice* page)
{
    MouseTabs tabs;
    for (int i = 0;; ++i) {
        CControlUI* tab = page->FindSubControl((kSettingsTabPrefix + std::to_wstring(i)).c_str());
        if (tab == nullptr) break;
        tabs.settings.push_back(tab);
    }
    tabs.keys = page->FindSubControl(L"key_Op_tab");
    tabs.reset = page->FindSubControl(L"reset_allbutton_btn");
    CControlUI* layout = page->FindSubControl(L"mouse_device_seting_layout");
    tabs.settingsPages = layout != nullptr ? static_cast<CTabLayoutUI*>(layout->GetInterface(_T("TabLayout"))) : nullptr;
    return tabs;
}

// The top row lights the one tab of the settings page shown; the key tab is lit and "Reset all buttons"
// shows while that page is the buttons' one, and neither otherwise.
void ExpectTabsOfShownPage(CTolvarenUSBDevice* page, HWND window, const std::string& after)
{
    const MouseTabs tabs = TabsOf(page);
    ASSERT_TRUE(tabs.settingsPages != nullptr && tabs.keys != nullptr && tabs.reset != nullptr) << ModelOf(page);
    const int shown = tabs.settingsPages->GetCurSel();
    std::string lit;
    for (size_t i = 0; i < tabs.settings.size(); ++i)
        if (IsSelected(tabs.settings[i])) lit += " " + std::to_string(i);
    EXPECT_EQ(" " + std::to_string(shown), lit) << ModelOf(page) << " after " << after << ": settings page " << shown
                                                 << " shows, lit tabs:" << lit;
    EXPECT_EQ(shown == 0, IsSelected(tabs.keys)) << ModelOf(page) << " after " << after << ": the key tab";
    EXPECT_EQ(shown == 0, IsShown(tabs.reset, window)) << ModelOf(page) << " after " << after << ": Reset all buttons";
}

// The settings tabs each page family shows as its page first shows, by number.
struct FamilyTabs {
    PageFamily family;
    const char* name;
    std::vector<int> shown;
};
const FamilyTabs kFamilyTabs[] = {
    {PageFamily::Mouse, "mouse", {0, 1, 2, 3}},  // buttons, DPI, performance, recoil
    {PageFamily::Keyboard, "keyboard", {}},
    {PageFamily::MousePad, "mouse pad", {}},
    {PageFamily::Headset, "headset", {}},
};

std::vector<int> ShownSettingsTabs(CTolvarenUSBDevice* page, HWND window)
{
    constexpr int kMostTabs = 8;
    std::vector<int> shown;
    for (int i = 0; i < kMostTabs; ++i) {
        CControlUI* tab = page->FindSubControl((kSettingsTabPrefix + std::to_wstring(i)).c_str());
        if (tab != nullptr && IsShown(tab, window)) shown.push_back(i);
    }
    return shown;
}

TEST_F(PageControls, EachPageFamilyShowsItsSettingsTabs)
{
    for (const FamilyTabs& family : kFamilyTabs) {
        for (CTolvarenUSBDevice* page : Pages(family.family)) {
            Show(page);
            EXPECT_EQ(family.shown, ShownSettingsTabs(page, Hwnd())) << family.name << " page " << ModelOf(page);
        }
    }
    EXPECT_FALSE(Pages(PageFamily::Mouse).empty());
    EXPECT_FALSE(Pages(PageFamily::Keyboard).empty());
}

TEST_F(PageControls, TheMousePageLightsTheTabOfThePageItShowsAcrossPageSwitches)
{
    const std::vector<CTolvarenUSBDevice*> mice = Pages(PageFamily::Mouse);
    ASSERT_GE(mice.size(), 2u);
    // Every mouse page as it first shows, after all pages were built.
    for (CTolvarenUSBDevice* page : mice) {
        Show(page);
        ExpectTabsOfShownPage(page, Hwnd(), "it first shows");
    }
    // Each settings tab of the first page clicked; the second page shown between, and the first again.
    CTolvarenUSBDevice* first = mice.front();
    CTolvarenUSBDevice* second = mice[1];
    for (size_t i = 1; i < TabsOf(first).settings.size(); ++i) {
        Show(first);
        const std::string tab = WideToUtf8(kSettingsTabPrefix) + std::to_string(i);
        ASSERT_TRUE(ClickShown(first, (kSettingsTabPrefix + std::to_wstring(i)).c_str())) << tab << " does not show";
        ExpectTabsOfShownPage(first, Hwnd(), "a click on " + tab);
        Show(second);
        ExpectTabsOfShownPage(second, Hwnd(), "the other page's " + tab);
        ASSERT_TRUE(ClickShown(second, L"key_Op_tab"));
        ExpectTabsOfShownPage(second, Hwnd(), "a click on its key tab");
        Show(first);
        ExpectTabsOfShownPage(first, Hwnd(), "a switch back to it after " + tab);
    }
    // The key tab brings the buttons back.
    ASSERT_TRUE(ClickShown(first, L"key_Op_tab"));
    ExpectTabsOfShownPage(first, Hwnd(), "a click on its key tab");
    EXPECT_EQ(0, TabsOf(first).settingsPages->GetCurSel());
}

}  // namespace
