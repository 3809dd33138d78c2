// The panels of the keyboard page: binding them when the page is built, and showing the page's
// settings in them. A panel the layout lacks is skipped.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/LightPanelView.h"
#include "macro/MacroControlUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"

namespace {

constexpr int kKeyboardOptionTabs = 1;
constexpr int kKeyOptionTab = 2;
constexpr int kKeyFunctionPage = 2;

// The dynamic cast gives null both for a missing control and for one of another type, so callers
// need a single check.
template <typename Panel>
Panel* FindPanel(CTolvarenKeyboardDevice& page, const wchar_t* name)
{
    return dynamic_cast<Panel*>(page.FindSubControl(name));
}

}  // namespace

// Runs after the key buttons are bound, and the order inside matters too: the macro list is loaded
// before the key-set panel is bound, because that panel is given the macro names at the end.
void CTolvarenKeyboardDevice::BindPanels()
{
    if (CDeviceProfileUI* profiles = BindProfilePanel()) {
        profiles->ShowOptionTabs(kKeyboardOptionTabs);
        profiles->SelectOptionTab(kKeyOptionTab);
        // Opening the key page also disables the Fn key, which needs its button bound already.
        // Without a profile panel no page is selected here.
        SelectFunctionPage(kKeyFunctionPage);
    }
    BindLightPanel(m_names.modeNames, m_names.modeVisible);
    if (auto* macros = FindPanel<CMacroControlUI>(*this, L"MacroControlItem")) {
        m_macroPanel = macros;
        // The folder is set first because the list is loaded from it.
        macros->SetMacroFolder(GetUserDataFolder());
        macros->LoadMacroList();
    }
    m_keySetPanel = BindKeySetPanel();
    if (auto* keySet = dynamic_cast<CKeySetControlUI*>(m_keySetPanel))
        if (auto* macros = dynamic_cast<CMacroControlUI*>(m_macroPanel)) keySet->SetMacroNames(macros->GetMacroNames());
}

// The reset is left to the profile panel; without one nothing happens.
void CTolvarenKeyboardDevice::ResetSelectedProfile()
{
    if (auto* profiles = dynamic_cast<CDeviceProfileUI*>(m_profilePanel)) profiles->ResetProfile();
}

void CTolvarenKeyboardDevice::ShowLightInPanel()
{
    ::ShowLightInPanel(GetLightPanel(), m_lightInfo, m_audioLightInfo);
}

void CTolvarenKeyboardDevice::ShowMeasuredMacroDelay()
{
    if (auto* macros = dynamic_cast<CMacroControlUI*>(m_macroPanel)) macros->SelectRecordDelayOption(true);
}
