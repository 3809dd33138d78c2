// The mouse page's life, page building, connect sequence and the accessors of the main window.
#include "devices/TolvarenMouseDevice.h"

#include "devices/MouseSteppedSlider.h"
#include "link/TextConvert.h"
#include "link/device/LightOverlay.h"
#include "panels/DeviceTabTimers.h"

#include <cwchar>
#include <memory>

using DuiLib::CControlUI;

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

void ShowWhiteOverlay(CControlUI* button)
{
    if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
        overlay->SetLightColor(kWhite, 255, true);
}

bool HasPrefix(const std::wstring& prefix, const wchar_t* wanted) { return _wcsicmp(prefix.c_str(), wanted) == 0; }

}  // namespace

CTolvarenMouseDevice::CTolvarenMouseDevice() : CDevicePage({kKindMouse, kKindMouseReceiver, true, kKeyboardMouseResyncMs})
{
    SetDeviceKind(2, GetDeviceSubKind());
    ClearKeyLevels();
    m_keyRing[0] = 1;
}

CTolvarenMouseDevice::~CTolvarenMouseDevice()
{
    // A read under way on the channel's worker may ask the page's link test: it ends first.
    m_commandChannel.StopWorker();
    m_secondLightButtons.clear();
    // The light and sync threads end before the members they use go away.
    StopLightThread();
    StopSyncThreads();
}

void CTolvarenMouseDevice::InitDevicePage()
{
    BuildDevicePage();
    // The mode list converts light modes of every settings block, from the first connect on.
    LoadNameLists();
}

void CTolvarenMouseDevice::BuildDevicePage()
{
    if (m_deviceXml.empty()) {
        // No picture: the base empties the key and light lists.
        CTolvarenUSBDevice::InitDevicePage();
        return;
    }
    auto* settings = Find<DuiLib::CContainerUI>(L"mouse_device_seting_layout");
    if (settings == nullptr) return;

    for (int p = 0; p < settings->GetCount(); ++p) {
        auto* panel = static_cast<DuiLib::CContainerUI*>(settings->GetItemAt(p)->GetInterface(_T("Container")));
        if (panel == nullptr || _tcscmp(settings->GetItemAt(p)->GetClass(), _T("SelectPanel")) != 0) continue;
        for (int b = 0; b < panel->GetCount(); ++b) {
            CControlUI* button = panel->GetItemAt(b);
            if (_tcscmp(button->GetClass(), _T("DeviceKeyButton")) != 0) continue;
            std::wstring prefix;
            int number = 0;
            if (SplitIndexedName(button->GetName().GetData(), prefix, number) && number >= 0) {
                if (HasPrefix(prefix, L"key_") && number < static_cast<int>(m_keyButtons.size())) {
                    m_keyButtons[number] = button;
                } else if (HasPrefix(prefix, L"light_") && number < static_cast<int>(m_lightButtons.size())) {
                    m_lightButtons[number] = button;
                    ShowWhiteOverlay(button);
                } else if (HasPrefix(prefix, L"light_0_")) {
                    // The second light picture grows in the order of the layout.
                    if (number < static_cast<int>(m_secondLightButtons.size()))
                        m_secondLightButtons[number] = button;
                    else
                        m_secondLightButtons.push_back(button);
                    ShowWhiteOverlay(button);
                    if (m_secondLightPanel == nullptr) m_secondLightPanel = panel;
                }
            }
            prefix.clear();
            number = 0;
            if (SplitIndexedName(button->GetUserData().GetData(), prefix, number) && HasPrefix(prefix, L"light_") &&
                number >= 0 && number < static_cast<int>(m_lightButtons.size())) {
                m_lightButtons[number] = button;
                ShowWhiteOverlay(button);
            }
            if (_wcsicmp(button->GetToolTip().GetData(), L"logo") == 0) m_logoButton = button;
        }
        if (m_selectPanel == nullptr) m_selectPanel = panel;
    }
    if (m_selectPanel == nullptr) return;

    // No DPI can be edited before the mouse has told its sensor's range.
    ApplyDpiRange();
    BindPanels();
    // The first page shows the mouse's picture and options.
    SelectSettingsPage(0);
}

void CTolvarenMouseDevice::RefreshSettingsUI()
{
    LoadNameLists();
    FillKeySetList();
    ShowLightInPanel();

    const int active = m_profile.GetActiveDpiStage();
    const int stageCount = static_cast<int>(m_dpiStages.size());
    for (int stage = 0; stage < stageCount; ++stage) {
        const DpiStage& dpi = m_dpiStages[stage];
        if (stage == active) {
            SelectDpiOptionItem(stage);
            SetDpiValueSliderOnly(dpi.x);
            SetDpiValueSlider(dpi.x);
        }
        SetDpiOptionItemText(stage, dpi.x);
        SetDpiStageColor(stage, 0xFF000000 | (dpi.red << 16) | (dpi.green << 8) | dpi.blue);
        // Layouts with one row per stage show every stage's state and value too.
        SetDpiStageEnabled(stage, dpi.enabled != 0 || stage == active);
    }
    // The rows' sliders last: they lock the active stage's enable box, which enabling a stage frees.
    for (int stage = 0; stage < stageCount; ++stage) SetDpiStageSlider(stage, m_dpiStages[stage].x);
    ShowStageControls(stageCount);

    const MouseSystemSettings& s = m_systemSettings;
    ShowStabilization(s.stabilization);
    ShowSleepChoice(SleepChoiceOf(s.sleep));
    ShowReportRate(s.reportRate);
    ShowLod(s.lod);
    SetLinearCalibrationOption(s.linearCalibration);
    SetRippleControlOption(s.rippleControl);
    SetMobileSynchronizationOption(s.mobileSynchronization);
    SetQuicklySwitchDpiOption(s.quicklySwitchDpi);
    SetFpsSwitchDpiOption(s.fpsSwitch);
    ShowPointerSpeed(s.mouseSpeed);
    ShowDoubleClickSpeed(s.doubleClickTime);
    RefreshLeftRightExchangeCheck();
    ShowMeasuredMacroDelay();
}

void CTolvarenMouseDevice::ShowStageControls(int stageCount)
{
    static const wchar_t* const kPerStage[] = {L"dpi_option_item_", L"DPI_color_option_", L"DPI_layout_",
                                               L"DPI_enable_check_"};
    for (int stage = 0; stage < kMaxDpiStages; ++stage)
        for (const wchar_t* prefix : kPerStage)
            if (CControlUI* control = FindNumbered<CControlUI>(prefix, stage)) control->SetVisible(stage < stageCount);
}

void CTolvarenMouseDevice::OnResync() { ReadAndApplyNow(ReadForResync()); }

DeviceRead CTolvarenMouseDevice::ReadForResync()
{
    return SettingsBlockRead([this](const SettingsBlockAnswers& answers) {
        TakeSettingsBlock(answers, nullptr);
        RefreshSettingsUI();
    });
}

int CTolvarenMouseDevice::SelectFunctionPage(int pageType)
{
    const int result = CTolvarenUSBDevice::SelectFunctionPage(pageType);
    if (m_hintControl == nullptr) m_hintControl = FindSubControl(_T("device_tishi_info"));
    if (m_hintControl != nullptr) m_hintControl->SetVisible(false);
    // The key tab opens the settings pages on the buttons' page, which the tab stands for.
    if (pageType == kKeyFunctionPage) SelectSettingsPage(kButtonsSettingsPage);
    return result;
}

void CTolvarenMouseDevice::SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2)
{
    CTolvarenUSBDevice::SetAudioLightInfo(w0, w1, w2);
    m_profile.SetAudioLightInfo(m_audioLightInfo);
}

void CTolvarenMouseDevice::SelectDpiStage(int stage)
{
    m_profile.SetActiveDpiStage(stage);
    // The stored value, not the one read back from the item's text: the shown DPI may be rounded to what
    // the sensor can show.
    const int value = stage >= 0 && stage < static_cast<int>(m_dpiStages.size()) ? m_dpiStages[stage].x
                                                                                  : GetDpiOptionItemValue(stage);
    SetDpiValueSliderOnly(value);
    SetDpiValueSlider(value);
}

void CTolvarenMouseDevice::SetDpiStages(std::vector<DpiStage> stages)
{
    m_dpiStages = std::move(stages);
    m_profile.SetDpiStages(m_dpiStages);
}

DWORD CTolvarenMouseDevice::GetDpiStageColor(int stage)
{
    // A layout without this stage's colour control shows no colour: black.
    CControlUI* option = FindNumbered<CControlUI>(L"DPI_color_option_", stage);
    return option != nullptr ? option->GetBkColor() : 0xFF000000;
}

void CTolvarenMouseDevice::SetDpiStageColor(int stage, DWORD color)
{
    if (CControlUI* option = FindNumbered<CControlUI>(L"DPI_color_option_", stage)) option->SetBkColor(color);
}

void CTolvarenMouseDevice::SetSystemSettings(MouseSystemSettings settings)
{
    m_systemSettings = settings;
    m_profile.SetSystemStages(m_systemSettings);
}

void CTolvarenMouseDevice::SetKeyAssignments(std::vector<KeyAssignmentEntry> keys)
{
    m_heldKeys.ReleaseChanged(m_keyTable, keys);
    m_keyTable = std::move(keys);
    m_profile.SetKeyList(m_keyTable);
}

bool CTolvarenMouseDevice::UsesExtendedLayout() const
{
    return UsesExtendedMouseLayout(m_wiredInterface.productId, m_receiverInterface.productId);
}

size_t CTolvarenMouseDevice::KeptBlockSize() const
{
    return UsesExtendedLayout() ? kExtendedBlockKeptSize : kBasicBlockKeptSize;
}

std::wstring CTolvarenMouseDevice::NumberedName(const wchar_t* prefix, int number)
{
    return prefix + std::to_wstring(number);
}

std::wstring CTolvarenMouseDevice::Translate(const std::wstring& textKey)
{
    auto* label = Find<DuiLib::CLabelUI>(L"text_test");
    if (label == nullptr) return textKey;
    label->SetText(textKey.c_str());
    return label->GetText().GetData();
}
