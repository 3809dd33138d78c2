// Building the keyboard page from its layout: the key and light buttons of the keyboard picture and the
// panels the page drives, and showing the page's members in them.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/KeyboardKeyLayoutTable.h"
#include "devices/lighting/LightFrames.h"
#include "link/TextConvert.h"
#include "link/device/LightOverlay.h"

namespace {

constexpr wchar_t kKeyPictureName[] = L"keyboard_device_key_light";
constexpr DWORD kWhiteOverlay = 0xFFFFFF;
constexpr int kFullBrightness = 255;
constexpr int kLightPage = 1;
constexpr int kKeyPage = 2;
// Width of the keyboard column beside the key-set panel and beside the profile panel.
constexpr int kKeySetWidth = 840;
constexpr int kProfileWidth = 1200;

void ShowWhiteOverlay(DuiLib::CControlUI* button)
{
    if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
        overlay->SetLightColor(kWhiteOverlay, kFullBrightness, true);
}

}  // namespace

void CTolvarenKeyboardDevice::BuildDevicePage()
{
    if (m_deviceXml.empty()) {
        // No picture: the base page drops its keys and LEDs.
        CTolvarenUSBDevice::InitDevicePage();
        return;
    }
    DuiLib::CControlUI* picture = FindPageControl(kKeyPictureName);
    auto* container = picture ? static_cast<DuiLib::CContainerUI*>(picture->GetInterface(L"Container")) : nullptr;
    if (container == nullptr) return;
    m_keyboardPicture = picture;
    BindKeyButtons(container);
    if (m_selectPanel == nullptr) m_selectPanel = picture;
    BindPanels();
}

void CTolvarenKeyboardDevice::BindKeyButtons(DuiLib::CContainerUI* container)
{
    for (int i = 0; i < container->GetCount(); ++i) {
        DuiLib::CControlUI* child = container->GetItemAt(i);
        if (child == nullptr || _tcscmp(child->GetClass(), _T("DeviceKeyButton")) != 0) continue;
        std::wstring prefix;
        int index = 0;
        if (SplitIndexedName(child->GetName().GetData(), prefix, index)) {
            if (_wcsicmp(prefix.c_str(), L"key_") == 0 && index >= 0 && index < static_cast<int>(m_keyButtons.size())) {
                m_keyButtons[static_cast<size_t>(index)] = child;
            } else if (_wcsicmp(prefix.c_str(), L"light_") == 0 && index >= 0 &&
                       index < static_cast<int>(m_lightButtons.size())) {
                m_lightButtons[static_cast<size_t>(index)] = child;
                ShowWhiteOverlay(child);
            }
        }
        if (SplitIndexedName(child->GetUserData().GetData(), prefix, index) &&
            _wcsicmp(prefix.c_str(), L"light_") == 0 && index >= 0 && index < static_cast<int>(m_lightButtons.size())) {
            m_lightButtons[static_cast<size_t>(index)] = child;
            ShowWhiteOverlay(child);
        }
    }
}

int CTolvarenKeyboardDevice::SelectFunctionPage(int pageType)
{
    const int result = CTolvarenUSBDevice::SelectFunctionPage(pageType);
    if (DuiLib::CControlUI* fnKey = GetKeyButton(kKeyboardFnKeyIndex)) {
        if (pageType == kLightPage) fnKey->SetEnabled(true);
        if (pageType == kKeyPage) fnKey->SetEnabled(false);
    }
    // The light thread idles while the keys show no LED colours; on the light page they show them again.
    if (pageType == kLightPage) m_lighting.WakeLightThread();
    else LightFrames::ShowKeyboardKeysUnlit(*this);
    return result;
}

void CTolvarenKeyboardDevice::RefreshSettingsUI()
{
    LoadNameLists();
    FillKeySetList();
    ShowLightInPanel();
    SelectCustomLightGroup(m_lightInfo.customGroup);
    const KeyboardSystemSettings& settings = m_systemSettings;
    SetWinLockOption(settings.winFlag != 0);
    SetWFlagOption(settings.wFlag != 0);
    SetKey6FlagOption(settings.key6Flag != 0);
    SetRepeatRate(settings.repeat);
    SetRepeatDelayOption(settings.repeatDelay);
    ClearRepeatTestInput();
    SetRepeatInputTip();
    SetPollingRateOption(settings.pollingRate);
    ShowMeasuredMacroDelay();
}

void CTolvarenKeyboardDevice::ShowKeySetPanel(bool show)
{
    DuiLib::CControlUI* keyboard = FindPageControl(L"kb_device");
    if (keyboard == nullptr) return;
    // The key-set panel and the profile panel share the place beside the keyboard: one shows at a time.
    if (DuiLib::CControlUI* keySet = FindPageControl(L"KeySetUI")) keySet->SetVisible(show);
    if (DuiLib::CControlUI* profiles = FindPageControl(L"DeviceProfileItem")) profiles->SetVisible(!show);
    keyboard->SetFixedWidth(show ? kKeySetWidth : kProfileWidth);
}
