// The configuration page of one mouse model: it owns the mouse's profile, key table, DPI stages and
// option record, reads the mouse when it connects and writes the settings block when the main window
// changes a setting. Controls are found by name and skipped when the layout lacks them.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/DevicePage.h"
#include "devices/KeyTableImage.h"
#include "devices/MouseDpiRules.h"
#include "devices/MouseSettingsBlock.h"
#include "devices/lighting/PageLighting.h"
#include "link/profile/CMouseProfiledata.h"

#include <functional>
#include <string>
#include <vector>

class CTolvarenMouseDevice : public CDevicePage {
public:
    static DuiLib::CControlUI* CreateControl() { return new CTolvarenMouseDevice; }

    CTolvarenMouseDevice();
    ~CTolvarenMouseDevice() override;

    // Device-page slots.
    void InitDevicePage() override;
    int ApplyProfileLighting() override;
    void OnResync() override;
    void QueryPowerStatus() override;
    DeviceRead ReadForResync() override;
    DeviceRead ReadForPowerStatus() override;
    // 1 only while the channel is open on the receiver and the receiver reports the mouse linked.
    int IsLinkOnline() override;
    int LoadProfile() override;
    void RefreshSettingsUI() override;
    std::vector<int> CollectAssignedMacros() override;
    int WriteKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys) override;
    int WriteCurrentKeyTable(int profileIndex) override;
    int WriteMacros(std::vector<int> macroNumbers) override;
    int WriteSettingsBlock(int profileIndex, int a, int b, int c, int d) override;
    void LoadNameLists() override;
    // Keys whose macro "macro.config" no longer lists get their default function back.
    void ResetStaleMacroKeys() override;
    int SelectFunctionPage(int pageType) override;
    void SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2) override;
    void SelectKey(int keyIndex) override;
    void SendLightFrame() override;
    // The first nine values are the music bands of light mode 11.
    void OnAudioSpectrum(const int* values, int count) override;

    // Software lighting: the light thread steps the mouse effects into the LED values.
    void StartLightThread() override { m_lighting.StartLightThread(); }
    void StopLightThread() { m_lighting.StopLightThread(); }
    bool IsLightThreadRunning() const { return m_lighting.IsLightThreadRunning(); }
    MouseLightEngine& LightEngine() { return m_lighting.engine; }

    // Building the page from its layout.
    virtual void BuildDevicePage();
    // The profile, lighting and key-set panels of the layout.
    void BindPanels();
    // The light panel shows the page's light and music-light settings.
    void ShowLightInPanel();

    // Exchanges of the connect and resync paths, and what the page takes of them.
    KeyLayoutReadPlan KeyLayoutPlan() const override;
    void TakeKeyLayout(const KeyLayoutAnswers& answers) override;
    void BuildKeyLedMap();
    SettingsBlockReadPlan SettingsBlockPlan() const override;
    int TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile) override;
    int SyncKeyTableFromDevice() override;
    void ReadPowerStatus();
    // The four recoil sequences of the user's "ShootData_" files, as one image; 1 when the mouse took them.
    int UploadShootData();

    // Accessors of the main window.
    void SelectDpiStage(int stage);
    std::vector<DpiStage> GetDpiStages() const { return m_dpiStages; }
    void SetDpiStages(std::vector<DpiStage> stages);
    DWORD GetDpiStageColor(int stage);
    void SetDpiStageColor(int stage, DWORD color);
    void SetSystemSettings(MouseSystemSettings settings);
    MouseSystemSettings GetSystemSettings() const { return m_systemSettings; }
    std::vector<KeyAssignmentEntry> GetKeyAssignments() const { return m_keyTable; }
    void SetKeyAssignments(std::vector<KeyAssignmentEntry> keys);
    void SetOtherProfileKeyAssignments(std::vector<KeyAssignmentEntry> keys);
    // Overwrites the entry of the key selected last.
    void SetSelectedKeyAssignment(KeyAssignmentEntry entry);
    void SetPreviewLedIndex(int led) { m_previewLedIndex = led; }
    int GetPreviewLedIndex() const { return m_previewLedIndex; }

    // DPI controls: stage rows.
    void SetDpiStageEnabled(int stage, bool enable);
    bool IsDpiStageEnabled(int stage);
    void SetDpiStageSlider(int stage, int value);
    int GetDpiStageSlider(int stage);
    int GetDpiStageEditValue(int stage);
    // DPI controls: stage selector.
    void SelectDpiOptionItem(int stage);
    int GetSelectedDpiOptionItem();
    void SetDpiOptionItemText(int stage, int value);
    int GetDpiOptionItemValue(int stage);
    void SetDpiValueSlider(int value);
    void SetDpiValueSliderOnly(int value);
    int GetDpiValueSlider();
    int GetDpiValueEdit();
    void SetDpiMinText(int dpi);
    void SetDpiMaxText(int value);
    // The sensor's range as the last good information block gave it; DPI controls stay off without one.
    const DpiSensorRange& DpiRange() const { return m_dpiRange; }

    // Option controls.
    void SetPollingRateOption(int option);
    int GetPointerSpeed();
    int GetDoubleClickSpeed();
    int GetDoubleClickMaximum();
    // The two system sliders show the stored record (no notification, so nothing is written back).
    void ShowPointerSpeed(int speed);
    void ShowDoubleClickSpeed(int time);
    void SetScrollSettings(bool pageMode, int speed);
    bool GetScrollPageMode();
    int GetScrollSpeed();
    // The settings tab that shows the mouse's buttons, and the function page (the profile panel's key tab)
    // that holds the settings tabs.
    static constexpr int kButtonsSettingsPage = 0;
    static constexpr int kKeyFunctionPage = 2;
    // Shows settings tab `page` (out of range: the first), lights its tab and shows the controls of that
    // tab only.
    void SelectSettingsPage(int page);
    void SetRateOptionText(const wchar_t* text);
    void SetStabilizationOptionText(const wchar_t* text);
    void SetLodOptionText(const wchar_t* text);
    void SetSleepOptionText(const wchar_t* text);
    void ShowRateOptionList(bool show, RECT anchor);
    void ShowStabilizationOptionList(bool show, RECT anchor);
    void ShowLodOptionList(bool show, RECT anchor);
    void ShowSleepOptionList(bool show, RECT anchor);
    void SetRateValueSlider(int index);
    int GetRateValueSlider();
    void SetStabilizationValueSlider(int index);
    int GetStabilizationValueSlider();
    void SetSleepValueSlider(int index);
    int GetSleepValueSlider();
    void SetLodOption(int option);
    // One stored choice shown by every control of its family (buttons, stepped slider, drop-down text and
    // its list), so that no two controls disagree after a change.
    void ShowReportRate(int index);
    void ShowStabilization(int level);
    void ShowSleepChoice(int choice);
    void ShowLod(int lod);
    void SetLinearCalibrationOption(int option);
    void SetMobileSynchronizationOption(int option);
    void SetRippleControlOption(int option);
    void SetFpsSwitchDpiOption(int option);
    void SetQuicklySwitchDpiOption(int option);

    // Key-set list.
    void FillKeySetList();
    void SetKeyButtonTip(int keyIndex, const std::wstring& text);
    std::wstring KeyNameOf(int keyIndex) override;
    void SetLogoButtonTip();
    void SwapLeftRightKeys();
    void RefreshLeftRightExchangeCheck();
    // A refresh starts the macro editor with measured delays, as the keyboard page does.
    void ShowMeasuredMacroDelay();
    void ShowKeySetPanel(bool show);
    // After the key table went to the mouse: no button marked, the key-set panel closed.
    void ClearKeyButtonMarks();
    // After a profile or button reset: no reassigned marks, the exchange box from the key table.
    void ResetKeyButtonMarks();
    // A profile just loaded: no button carries a key-set overlay or an edit mark.
    void UnmarkKeyButtons();

    // Notification channel (cable kind 2, receiver kind 6).
    void OnProfileNotify(uint16_t code) override;

    // What the page last read, for its callers and tests.
    const DeviceLightState& LightState() const { return m_lightState; }
    const uint8_t* DeviceInfoBlock() const { return m_deviceInfo; }
    const uint8_t* DeviceIdBlock() const { return m_deviceIdentity; }
    bool UsesExtendedLayout() const;
    int GetKeySlot(int keyIndex) const;
    const std::vector<int>& ModeValues() const { return m_modeValues; }
    const std::vector<std::wstring>& MacroNames() const { return m_macroNames; }
    CMouseProfiledata& Profile() { return m_profile; }

private:
    // "Reset all buttons" and the lit key tab, which belong to the buttons' settings tab.
    void ShowButtonsPageControls(bool show);
    // Open channel and, on a receiver link, the mouse behind it (receiver links first ask whether their mouse
    // is there). The channel's own form runs on any thread.
    bool ReadyForExchange();
    static bool ReadyForExchangeOn(DeviceCommandChannel& channel);
    size_t KeptBlockSize() const;
    // Mode position <-> device mode code through the mode list; deviceCode is the code the device holds,
    // which a mode the list does not name keeps.
    uint8_t ModeCodeOf(int position, uint8_t deviceCode) const;
    uint8_t ModePositionOf(uint8_t code) const;
    // The keys the device has a slot for, in key order.
    std::vector<KeySlot> SlottedKeys() const;
    int MacroCount() const;
    // Reads the information block into a scratch copy and keeps it only when the read answered 1.
    int RefreshDeviceInfo();
    // Begin, the write, end; on a receiver link each after the link test. True only when every step succeeded.
    bool WriteInConfiguration(const std::function<int()>& write);
    KeyTableUpload PrepareCurrentKeyTableUpload() override;
    KeyTableUpload PrepareKeyTableUpload(int profileIndex, std::vector<KeyAssignmentEntry> keys);
    void ApplyDpiRange();
    // Layouts carry controls for the most stages a mouse has; only the profile's stages show.
    void ShowStageControls(int stageCount);
    void EnableDpiControls(bool enable);
    void OnNotifyCode(NotifySide side, uint16_t code) override;
    CBasicProfiledata& Store() override { return m_profile; }
    void TakeProfileSettings() override;
    // A profile's stages, options and light as the page's controls take them for this model and sensor; the
    // profile file keeps what was bounded, so page, file and mouse hold one value.
    void BoundProfileToControls();
    // A stage value from a profile as the layout's DPI edit takes the DPI it shows for it.
    int StageValueAsTyped(int value);
    // Slider steps of the model's report-rate and stabilisation choices.
    int RateChoiceCount() const;
    int StabilizationChoiceCount() const;
    // What the option and DPI controls offer for this model and sensor, for bounding a settings block.
    MouseBlockLimits SettingsBlockLimits() const;

    template <typename T>
    T* Find(const wchar_t* name)
    {
        return dynamic_cast<T*>(FindSubControl(name));
    }
    // Numbered controls are named prefix + number ("%s%d").
    static std::wstring NumberedName(const wchar_t* prefix, int number);
    template <typename T>
    T* FindNumbered(const wchar_t* prefix, int number)
    {
        return Find<T>(NumberedName(prefix, number).c_str());
    }
    void SelectOnlyOption(const wchar_t* prefix, int count, int option);
    void SetDropDownText(const wchar_t* opener, const wchar_t* list, const wchar_t* text);
    void ShowListChoice(const wchar_t* opener, const wchar_t* list, const wchar_t* itemPrefix, int index);
    void ShowDropDown(const wchar_t* opener, const wchar_t* list, int height, bool show, RECT anchor);
    std::wstring Translate(const std::wstring& textKey);

    uint8_t m_keyCodes[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t m_keyFunctions[DeviceCommandChannel::kMaxTransferSize] = {};
    DeviceLightState m_previousLightState;
    DeviceLightState m_lightState;
    MousePageLighting m_lighting{*this, m_lightState};
    uint8_t m_settingsBlock[kMouseSettingsBlockSize] = {};
    std::vector<KeyAssignmentEntry> m_keyTable;
    std::vector<DpiStage> m_dpiStages;
    MouseSystemSettings m_systemSettings{};
    std::vector<KeyAssignmentEntry> m_otherKeyTable;
    CMouseProfiledata m_profile;
    DuiLib::CControlUI* m_keySetPanel = nullptr;
    DuiLib::CControlUI* m_hintControl = nullptr;
    int m_previewLedIndex = -1;
    DuiLib::CControlUI* m_logoButton = nullptr;
    std::vector<DuiLib::CControlUI*> m_secondLightButtons;
    DuiLib::CControlUI* m_secondLightPanel = nullptr;
    DpiSensorRange m_dpiRange;

    // Name lists of the light and macro panels.
    std::vector<std::wstring> m_macroNames;
    std::vector<std::wstring> m_modeNames;
    std::vector<int> m_modeVisible;
    std::vector<int> m_modeValues;
    std::vector<std::wstring> m_customLightNames;
};
