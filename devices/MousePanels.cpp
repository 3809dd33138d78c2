// The panels of the mouse page: binding them when the page is built. A panel the layout lacks is skipped
// and the steps after it still run.
#include "devices/TolvarenMouseDevice.h"

#include "devices/LightPanelView.h"
#include "macro/recoil/ShootControlUI.h"
#include "macro/MacroControlUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"

namespace {

// The mouse's row of option tabs, the tab that opens on the key page, and the number that lights none.
constexpr int kMouseOptionTabs = 2;
constexpr int kKeyOptionTab = 2;
constexpr int kNoOptionTab = 0;

}  // namespace

void CTolvarenMouseDevice::BindPanels()
{
    if (CDeviceProfileUI* profiles = BindProfilePanel()) {
        profiles->ShowOptionTabs(kMouseOptionTabs);
        profiles->SelectOptionTab(kKeyOptionTab);
        SelectFunctionPage(kKeyFunctionPage);
    }
    BindLightPanel(m_modeNames, m_modeVisible);
    auto* macros = Find<CMacroControlUI>(L"MacroControlItem");
    if (macros != nullptr) {
        macros->SetMacroFolder(GetUserDataFolder());
        macros->LoadMacroList();
    }
    if (CKeySetControlUI* keySet = BindKeySetPanel()) {
        m_keySetPanel = keySet;
        // The names of "macro.config", for the panel's macro choices.
        LoadNameLists();
        keySet->SetMacroNames(macros != nullptr ? macros->GetMacroNames()
                                                : std::vector<DuiLib::CDuiString>(m_macroNames.begin(), m_macroNames.end()));
    }
    if (auto* shoot = Find<CShootControlUI>(L"ShootControlItem")) {
        shoot->SetDataFolder(GetUserDataFolder());
        shoot->SetDefaultFolder(GetDefaultDataFolder());
        shoot->Initialize();
        shoot->SelectGun(0);
        shoot->SelectBullet(0);
    }
}

void CTolvarenMouseDevice::ShowButtonsPageControls(bool show)
{
    // "Reset all buttons" acts on the buttons' page only.
    if (DuiLib::CControlUI* reset = FindSubControl(L"reset_allbutton_btn")) reset->SetVisible(show);
    // The profile panel's key tab stands for the buttons' page: lit while it shows, dark while another
    // settings tab shows in its place. On any other function page the panel lights that page's own tab.
    if (FunctionPageType() != kKeyFunctionPage) return;
    if (auto* profiles = Find<CDeviceProfileUI>(L"DeviceProfileItem"))
        profiles->SelectOptionTab(show ? kKeyOptionTab : kNoOptionTab);
}

void CTolvarenMouseDevice::ShowMeasuredMacroDelay()
{
    if (auto* macros = Find<CMacroControlUI>(L"MacroControlItem")) macros->SelectRecordDelayOption(true);
}

void CTolvarenMouseDevice::ShowLightInPanel()
{
    ::ShowLightInPanel(GetLightPanel(), m_lightInfo, m_audioLightInfo);
}
