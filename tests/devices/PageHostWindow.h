// Device pages built as the main window builds them, from the model tables and the shipped skin, in a window of
// their own: the main window's side of a page (its tab row and page switches, the program's control classes by
// layout tag, and its forwarder for the lighting panel's mode list).
#pragma once

#include "ShippedFiles.h"

#include "app/devicepages/DevicePages.h"
#include "app/discovery/DeviceSlotLists.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "link/ModelTables.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/SelectPanelUI.h"

#include <cstring>
#include <string>

namespace pagehost {

using namespace DuiLib;

// The program folder's skin in English, set up once for the process.
inline void UseShippedSkin();

inline std::wstring SkinFolder() { return ProgramFolder() + L"skin\\"; }

// The main window's side of a page: the tab row and page switches its layout holds, the program's control
// classes by layout tag, and its forwarder for the lighting panel's mode list.
class HostWindow : public WindowImplBase, public IDevicePageHost {
public:
    HostWindow() : pages(slots, *this) { slots.Fill(); }

    DeviceSlotLists slots;
    DevicePages pages;

    CTolvarenUSBDevice* BuildPage(int model)
    {
        const DeviceOptionEntry& option = DeviceOptionTable[model];
        const int row =
            DeviceSlotLists::FindInterfaceRow(option.vendorId, option.productId, option.deviceKind, 0, model);
        if (!pages.CreatePage(DevicePages::FamilyOfKind(option.deviceKind), row, 0) || pages.TabCount() == 0)
            return nullptr;
        return pages.TabAt(pages.TabCount() - 1)->GetDevice();
    }

    // As the main window's forwarder: the page's light setting with the new mode, saved and applied, and
    // the settings block written to the device.
    static void ApplyLightMode(CTolvarenUSBDevice& page, int mode)
    {
        page.CommandChannel().SetSyncLighting(false);
        LightInfo info = page.CurrentLightInfo();
        info.mode = static_cast<uint8_t>(mode);
        uint32_t words[4] = {};
        std::memcpy(words, &info, sizeof(info));
        page.SetLightInfo(words[0], words[1], words[2], words[3]);
        page.SaveProfile();
        page.ApplyProfileLighting();
        page.WriteSettingsBlock(0, 0, 1, 0, 0);
    }

    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender->GetName() == _T("light_combo_modeSelect")) {
            for (int i = 0; i < pages.TabCount(); ++i) {
                CTolvarenUSBDevice* page = pages.TabAt(i)->GetDevice();
                auto* panel = page != nullptr ? dynamic_cast<CLightControlUI*>(page->GetLightPanel()) : nullptr;
                if (panel != nullptr && panel->GetLightMode() >= 0) ApplyLightMode(*page, panel->GetLightMode());
            }
        }
        WindowImplBase::Notify(msg);
    }

    CControlUI* CreateControl(LPCTSTR tag) override
    {
        if (_tcsicmp(tag, _T("CDeviceOptionUI")) == 0) return CDeviceOptionUI::CreateControl();
        if (_tcsicmp(tag, _T("CMpDevicePowerUI")) == 0) return CMpDevicePowerUI::CreateControl();
        if (_tcsicmp(tag, _T("TolvarenKeyboardDevice")) == 0) return CTolvarenKeyboardDevice::CreateControl();
        if (_tcsicmp(tag, _T("TolvarenMouseDevice")) == 0) return CTolvarenMouseDevice::CreateControl();
        if (_tcsicmp(tag, _T("SelectPanel")) == 0) return CSelectPanelUI::CreateControl();
        if (_tcsicmp(tag, _T("DeviceKeyButton")) == 0) return CDeviceKeyButtonUI::CreateControl();
        if (_tcsicmp(tag, _T("LightControl")) == 0) return CLightControlUI::CreateControl();
        if (_tcsicmp(tag, _T("LightSetControlUI")) == 0) {
            CDialogBuilder builder;
            return builder.Create(_T("XML\\CustomControlXML\\LightControl.xml"), nullptr, nullptr, &m_pm, nullptr);
        }
        return nullptr;
    }

    // IDevicePageHost
    HWND MainWindowHandle() override { return GetHWND(); }
    CPaintManagerUI& PaintManager() override { return m_pm; }
    IDialogBuilderCallback* BuilderCallback() override { return this; }
    void UpdateNoDeviceView() override {}
    void CloseHelperWindows() override {}
    void WriteDeviceIndexSetting(int) override {}
    bool IsKeySaveIdle() override { return true; }
    void EndKeyCapture() override {}
    HWND SettingsWindowToClose() override { return nullptr; }
    HWND MessageBoxWindow() override { return nullptr; }

protected:
    LPCTSTR GetWindowClassName() const override { return L"KestroLightModeHost"; }
    CDuiString GetSkinFile() override
    {
        return L"<Window size=\"1200,768\"><VerticalLayout>"
               L"<HorizontalLayout name=\"device_select_layout\" height=\"56\"/>"
               L"<TabLayout name=\"device_power_switch\" height=\"56\"/>"
               L"<TabLayout name=\"device_switch\"/>"
               L"</VerticalLayout></Window>";
    }
};

inline void UseShippedSkin()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
    CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
}

// The shipped light modes put in the DefaultData folder beside the running program, where the pages read them;
// the copy's path, empty when the program folder lacks the file.
inline std::wstring PlaceShippedLightModes()
{
    CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
    const std::wstring path = CTolvarenUSBDevice::GetDefaultDataFolder() + L"default_light.json";
    const std::string modes = ReadWholeFile(ShippedDefaultData(L"default_light.json"));
    if (modes.empty() || !WriteWholeFile(path, modes)) return std::wstring();
    return path;
}

}  // namespace pagehost
