// The panels that several device pages bind when the page is built: the profile list, the light panel and
// the key-set panel. A panel the layout lacks is skipped; each binding returns the panel or null.
#include "devices/DevicePage.h"

#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"
#include "panels/keyset/KeySetControlUI.h"

namespace {

constexpr int kMaxLightStep = 4;

}  // namespace

CDeviceProfileUI* CDevicePage::BindProfilePanel()
{
    auto* profiles = dynamic_cast<CDeviceProfileUI*>(FindSubControl(L"DeviceProfileItem"));
    if (profiles == nullptr) return nullptr;
    m_profilePanel = profiles;
    profiles->SetDeviceKind(m_deviceKind);
    profiles->SetFolders(GetUserDataFolder(), GetDefaultProfilePath());
    profiles->LoadProfileList();
    SetProfileName(profiles->GetCurrentProfilePath().c_str());
    return profiles;
}

void CDevicePage::BindLightPanel(const std::vector<std::wstring>& modeNames, const std::vector<int>& modeVisible)
{
    auto* light = dynamic_cast<CLightControlUI*>(FindSubControl(L"LightControlItem"));
    if (light == nullptr) return;
    SetLightPanel(light);
    light->SetDeviceFamily(m_deviceKind);
    // The mode lists are the page's own, filled from their files now.
    LoadNameLists();
    light->SetModeList(modeNames, modeVisible, kMaxLightStep, kMaxLightStep);
}

CKeySetControlUI* CDevicePage::BindKeySetPanel()
{
    auto* keySet = dynamic_cast<CKeySetControlUI*>(FindSubControl(L"KeySetControlItem"));
    if (keySet == nullptr) return nullptr;
    keySet->BindControls();
    keySet->SetDeviceKind(m_deviceKind);
    keySet->ShowKeySetLayout(false);
    keySet->SetOwnerWindow(m_mainWindow);
    keySet->ResetControls();
    return keySet;
}
