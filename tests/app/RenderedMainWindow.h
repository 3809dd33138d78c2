// The program's main window as the window tests build it: every model's page, an idle discovery thread, the
// language kept out of the registry, and the keyboard and mouse pages filled as a connected device fills them
// (key tables and light modes).
#pragma once

#include "UiTestEnvironment.h"

#include "app/MainWnd.h"
#include "app/devicepages/DevicePages.h"
#include "devices/DeviceNameLists.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/profile/CKeyboardProfiledata.h"
#include "link/profile/CMouseProfiledata.h"
#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendered_window {

inline unsigned __stdcall WaitForStop(void* argument)
{
    WaitForSingleObject(static_cast<ThreadParam*>(argument)->stopEvent, INFINITE);
    return 0;
}

// The program's main window with an idle discovery thread and the language kept out of the registry.
class RenderedMainWnd : public CMainWnd {
public:
    using CMainWnd::SwitchLanguage;
    DuiLib::CPaintManagerUI& Manager() { return m_pm; }
    // The stored language the window's settings poll reads (it switches to it while messages are handled).
    int storedLanguage = 1;

protected:
    ThreadProc DeviceScanProc() override { return WaitForStop; }
    int ReadLanguageSetting() override { return storedLanguage; }
    void WriteLanguageSetting(int) override {}
    int ReadDeviceIndexSetting() override { return -1; }
    void WriteWindowHandleSetting() override {}
};

// The key table of the model's shipped default profile.
template <typename Profile>
std::vector<KeyAssignmentEntry> ShippedKeyTable(const std::wstring& model)
{
    Profile profile;
    profile.LoadProfile((SkinFolder() + L"..\\DefaultData\\" + model + L".Json").c_str());
    return profile.GetKeyList();
}

// The page's light panel offers the light modes of its model's list, as a connected device's page does.
inline void FillLightModes(CTolvarenUSBDevice& page)
{
    auto* light = dynamic_cast<CLightControlUI*>(page.FindSubControl(_T("LightControlItem")));
    if (light == nullptr) return;
    NameListSources sources;
    sources.userDataFolder = page.GetUserDataFolder();
    sources.defaultDataFolder = SkinFolder() + L"..\\DefaultData\\";  // the shipped folder beside the skin
    sources.lightListIndex = page.GetLightListIndex();
    DeviceNameLists lists;
    LoadDeviceNameLists(sources, lists);
    light->SetModeList(lists.modeNames, lists.modeVisible, 4, 4);
}

// Fills the keyboard and mouse pages as a device connected in the current language fills them.
inline void FillPagesAsConnected(RenderedMainWnd& window)
{
    for (CTolvarenUSBDevice* page : window.Pages().Pages(PageFamily::Mouse)) {
        auto* mouse = dynamic_cast<CTolvarenMouseDevice*>(page);
        ASSERT_NE(nullptr, mouse);
        mouse->SetKeyAssignments(ShippedKeyTable<CMouseProfiledata>(mouse->GetDataFolderName()));
        FillLightModes(*mouse);
        mouse->RefreshSettingsUI();
    }
    for (CTolvarenUSBDevice* page : window.Pages().Pages(PageFamily::Keyboard)) {
        auto* keyboard = dynamic_cast<CTolvarenKeyboardDevice*>(page);
        ASSERT_NE(nullptr, keyboard);
        keyboard->SetKeyAssignments(ShippedKeyTable<CKeyboardProfiledata>(keyboard->GetDataFolderName()));
        FillLightModes(*keyboard);
        keyboard->RefreshSettingsUI();
    }
}

// Opens the window as the program does (the shipped skin and language list, the first layout done), with
// its pages filled as connected devices fill them.
inline void OpenWithPagesFilled(RenderedMainWnd& window)
{
    PrepareUi();
    PlaceShippedLanguageConfig();
    ASSERT_NE(nullptr, window.Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return window.GetThreadSlot(0).stopEvent != nullptr; }, 10000));
    FillPagesAsConnected(window);
}

// Destroys the window and takes away the quit message its end posts.
inline void Close(RenderedMainWnd& window)
{
    if (::IsWindow(window.GetHWND())) ::DestroyWindow(window.GetHWND());
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace rendered_window
