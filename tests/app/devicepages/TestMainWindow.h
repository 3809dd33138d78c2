// A small main window for the arrival tests: the device selector's controls, the device pages, and the
// handlers of the discovery and presence messages.
#pragma once

#include "TestDevicePage.h"

#include "link/PrivateMessages.h"
#include "app/devicepages/DevicePages.h"
#include "app/discovery/DeviceSlotLists.h"
#include "link/ModelTables.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MpDevicePowerUI.h"

#include "duilib/UIlib.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

// Hosts a real DevicePages in a DuiLib window built from an inline skin, and stands in for the
// parts of the program that DevicePages asks about. Open builds the controls from the skin, so
// Find has nothing to search before it; BuildPages then creates one page per model. Discovery and
// presence messages reach the window procedure and are passed on to pages, which calls back
// through IDevicePageHost. Those callbacks, together with the tabs' timer hooks, leave their
// traces in the public fields for a test to read.
class TestMainWindow : public DuiLib::WindowImplBase, public IDevicePageHost {
public:
    // Members are built in declaration order, so slots must stay declared above pages, which is
    // constructed from it. The lists are filled only afterwards, in the body.
    TestMainWindow() : pages(slots, *this) { slots.Fill(); }

    // Test-visible state.
    DeviceSlotLists slots;
    DevicePages pages;
    std::vector<int> savedDeviceIndexes;
    // Tab, then timer id, to the interval in milliseconds; stopping a timer erases its id but
    // leaves the tab's entry.
    std::map<CDeviceOptionUI*, std::map<UINT, UINT>> armedTimers;
    // For each device told gone, whether its tab was still in the row then (the window hides it itself).
    std::vector<bool> goneToldWhileShown;
    int keyCaptureEnds = 0;
    // Set to false to act as a key save still under way; EndKeyCapture turns it back to true.
    bool keySaveIdle = true;

    HWND Open()
    {
        HWND window = Create(nullptr, L"KestroTest", WS_POPUP, 0, 0, 0, 800, 600);
        return window;
    }

    // Builds the hidden page of each model, as start-up does.
    void BuildPages(const std::vector<int>& models)
    {
        for (int model : models) {
            const DeviceOptionEntry& option = DeviceOptionTable[model];
            const int row = DeviceSlotLists::FindInterfaceRow(option.vendorId, option.productId, option.deviceKind,
                                                              0, model);
            pages.CreatePage(DevicePages::FamilyOfKind(option.deviceKind), row, 0);
        }
        // Runs over every tab, so calling BuildPages again also replaces the hooks of earlier
        // tabs, while their recorded timers stay.
        for (int i = 0; i < pages.TabCount(); ++i) {
            CDeviceOptionUI* tab = pages.TabAt(i);
            tab->SetTimerHooks([this, tab](UINT id, UINT ms) { armedTimers[tab][id] = ms; },
                               [this, tab](UINT id) { armedTimers[tab].erase(id); });
        }
    }

    // Null when no tab holds a TestDevicePage of that model; a page of another class fails the
    // cast and is passed over.
    TestDevicePage* PageOf(int model)
    {
        for (int i = 0; i < pages.TabCount(); ++i) {
            auto* page = dynamic_cast<TestDevicePage*>(pages.TabAt(i)->GetDevice());
            if (page != nullptr && page->GetModelIndex() == model) return page;
        }
        return nullptr;
    }
    CDeviceOptionUI* TabOf(int model) { return PageOf(model) ? PageOf(model)->GetDeviceOption() : nullptr; }
    // An unknown model gives a null tab, whose lookup adds an empty entry and answers false.
    bool IsArmed(int model, UINT id) { return armedTimers[TabOf(model)].count(id) != 0; }
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }

    // IDevicePageHost
    HWND MainWindowHandle() override { return GetHWND(); }
    DuiLib::CPaintManagerUI& PaintManager() override { return m_pm; }
    DuiLib::IDialogBuilderCallback* BuilderCallback() override { return this; }
    void UpdateNoDeviceView() override {}
    void CloseHelperWindows() override {}
    void WriteDeviceIndexSetting(int modelIndex) override { savedDeviceIndexes.push_back(modelIndex); }
    bool IsKeySaveIdle() override { return keySaveIdle; }
    void EndKeyCapture() override
    {
        ++keyCaptureEnds;
        keySaveIdle = true;
    }
    HWND SettingsWindowToClose() override { return nullptr; }
    HWND MessageBoxWindow() override { return nullptr; }

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        if (_tcscmp(pstrClass, _T("CDeviceOptionUI")) == 0) return CDeviceOptionUI::CreateControl();
        if (_tcscmp(pstrClass, _T("CMpDevicePowerUI")) == 0) return CMpDevicePowerUI::CreateControl();
        if (_tcscmp(pstrClass, _T("TestDevicePage")) == 0) return new TestDevicePage;
        return nullptr;
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"KestroTestMainWindow"; }
    DuiLib::CDuiString GetSkinFile() override
    {
        // DuiLib takes a string that begins with "<" as the layout itself instead of a file name.
        return L"<Window size=\"800,600\"><VerticalLayout>"
               L"<Button name=\"returnbtn\"/>"
               L"<HorizontalLayout name=\"device_select_layout\" height=\"56\"/>"
               L"<TabLayout name=\"device_power_switch\" height=\"56\"/>"
               L"<TabLayout name=\"device_switch\"/>"
               L"<Control name=\"No_device_Link\"/>"
               L"</VerticalLayout></Window>";
    }
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override
    {
        switch (message) {
        case UIMSG_DEVICE_ARRIVED: pages.OnDeviceArrived(static_cast<int>(wParam)); break;
        case UIMSG_DEVICE_REMOVED: pages.OnDeviceRemoved(static_cast<int>(wParam)); break;
        case UIMSG_DEVICE_PRESENCE:
            // Recorded before pages handles the message, since that may hide the tab; a model
            // without a page records false.
            if (lParam == 0) {
                CDeviceOptionUI* told = TabOf(static_cast<int>(wParam));
                goneToldWhileShown.push_back(told != nullptr && told->IsTabVisible());
            }
            pages.OnDevicePresence(static_cast<int>(wParam), static_cast<int>(lParam));
            break;
        // Returns here with the base class's own handled value; only the three device messages
        // reach the lines below.
        default: return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
        }
        handled = TRUE;
        return 0;
    }

};
