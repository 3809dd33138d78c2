// Every view a user reaches on the main window's device pages by clicking: each model's page, each function
// tab of its profile panel, each settings tab of the page, and the key-set panel that a key opens with each
// of its function pages. The walk stops at each view and hands it to a visitor.
#pragma once

#include "RenderedMainWindow.h"
#include "WindowClicks.h"

#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace device_page_walk {

// The profile panel's function tabs, and the mouse page's settings tabs (on whichever function tab shows them).
const wchar_t* const kFunctionTabs[] = {L"key_Op_tab",   L"system_Op_tab",     L"macro_Op_tab",
                                        L"Other_Op_tab", L"about_Op_tab",      L"deng_Op_tab",
                                        L"7719_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
const wchar_t kSettingsTabPrefix[] = L"mouse_device_seting_option_";
constexpr int kMaxSettingsTabs = 8;
// The key-set panel's function boxes each show a page of the panel (with its own controls, such as the
// modifier keys of a keyboard key) while checked; a click on the checked one keeps it.
const wchar_t kFunctionBoxPrefix[] = L"keyset_function_CheckBox_";
constexpr int kMaxFunctionBoxes = 16;

// The control of the page's with the name, when it shows; null otherwise.
inline DuiLib::CControlUI* ShownControl(CTolvarenUSBDevice& page, const std::wstring& name, HWND window)
{
    DuiLib::CControlUI* control = page.FindSubControl(name.c_str());
    return control != nullptr && window_clicks::IsShown(control, window) ? control : nullptr;
}

// page: the page shown; model: its data folder's name; view: where on the page the walk is ("shown",
// "macro_Op_tab", "key_Op_tab>key-set panel>keyset_function_CheckBox_6", ...).
using Visitor = std::function<void(CTolvarenUSBDevice& page, const std::string& model, const std::string& view)>;
// Called after the views of each page; the walk then leaves the page.
using PageDone = std::function<void(CTolvarenUSBDevice& page, const std::string& model)>;

inline void WalkDevicePages(rendered_window::RenderedMainWnd& window, window_clicks::Clicker& clicker,
                            const Visitor& visit, const PageDone& done = nullptr)
{
    DevicePages& pages = window.Pages();
    const HWND hwnd = window.GetHWND();
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard, PageFamily::MousePad, PageFamily::Headset}) {
        for (CTolvarenUSBDevice* page : pages.Pages(family)) {
            const std::string model = WideToUtf8(page->GetDataFolderName());
            const int tab = pages.TabIndexOf(page);
            ASSERT_GE(tab, 0) << model;
            pages.ShowDevicePage(tab, true, true);
            PumpFor(30);
            ASSERT_EQ(page, pages.GetCurrentDevice()) << model;
            visit(*page, model, "shown");
            for (const wchar_t* tabName : kFunctionTabs) {
                DuiLib::CControlUI* functionTab = ShownControl(*page, tabName, hwnd);
                if (functionTab == nullptr) continue;
                clicker.Click(functionTab);
                const std::string tabText = WideToUtf8(tabName);
                visit(*page, model, tabText);
                for (int i = 0; i < kMaxSettingsTabs; ++i) {
                    DuiLib::CControlUI* settingsTab = ShownControl(*page, kSettingsTabPrefix + std::to_wstring(i), hwnd);
                    if (settingsTab == nullptr) continue;
                    clicker.Click(settingsTab);
                    visit(*page, model, tabText + ">" + WideToUtf8(settingsTab->GetName().GetData()));
                }
                // The key-set panel, as a click on the page's first key opens it; the same again closes it.
                if (DuiLib::CControlUI* keySet = page->FindSubControl(_T("KeySetUI")); keySet != nullptr) {
                    page->SelectKey(0);
                    PumpFor(30);
                    if (keySet->IsVisible()) {
                        visit(*page, model, tabText + ">key-set panel");
                        // Each function page of the panel, shown as a click on its box shows it.
                        for (int i = 0; i < kMaxFunctionBoxes; ++i) {
                            DuiLib::CControlUI* box = ShownControl(*page, kFunctionBoxPrefix + std::to_wstring(i), hwnd);
                            if (box == nullptr) continue;
                            clicker.Click(box);
                            EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(box)->IsSelected())
                                << WideToUtf8(window_clicks::Where(box));
                            visit(*page, model, tabText + ">key-set panel>" + WideToUtf8(box->GetName().GetData()));
                        }
                    }
                    page->SelectKey(0);
                    PumpFor(30);
                }
            }
            if (done) done(*page, model);
            pages.ShowDevicePage(tab, false, false);
            PumpFor(30);
        }
    }
}

}  // namespace device_page_walk
