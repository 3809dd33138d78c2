// The configuration page of one keyboard model: it owns the keyboard's profile, key tables, light state
// and the threads that listen to its notification interface; it binds the key buttons and panels of its
// layout, reads the keyboard when it connects and offers the main window and the panels the accessors
// through which every setting reaches the device and the profile file.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/DevicePage.h"
#include "devices/KeyboardSettingsBlock.h"
#include "devices/lighting/KeyboardCustomColours.h"
#include "devices/lighting/PageLighting.h"
#include "link/profile/CKeyboardProfiledata.h"

#include <atomic>
#include <string>
#include <vector>

class CTolvarenKeyboardDevice : public CDevicePage {
public:
    // Light modes the page prepares in a way of their own.
    static constexpr uint8_t kCentreWaveMode = 13;
    static constexpr uint8_t kColumnBreathingMode = 15;
    static constexpr uint8_t kEdgeWaveMode = 16;
    static constexpr uint8_t kCustomColourMode = 19;
    static constexpr uint8_t kDiagonalBreathingMode = 22;
    static constexpr uint8_t kSweepLineMode = 24;
    // The key-slot and key-LED maps' mark for a key the keyboard has no slot for.
    static constexpr uint8_t kNoKeySlot = 255;

    static DuiLib::CControlUI* CreateControl() { return new CTolvarenKeyboardDevice; }

    CTolvarenKeyboardDevice();
    ~CTolvarenKeyboardDevice() override;

    LPCTSTR GetClass() const override;

    // Device-page slots.
    void InitDevicePage() override;
    int ApplyProfileLighting() override;
    void EffectBreathing() override;
    void EffectStatic() override;
    void SendLightFrame() override;
    void OnResync() override;
    void QueryPowerStatus() override;
    void OnConnected() override;
    DeviceRead ReadForConnect() override;
    DeviceRead ReadForResync() override;
    DeviceRead ReadForPowerStatus() override;
    int IsLinkOnline() override;
    int LoadProfile() override;
    void RefreshSettingsUI() override;
    void ResetStaleMacroKeys() override;
    int RestoreDefaultProfile() override;
    std::vector<int> CollectAssignedMacros() override;
    int WriteKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys) override;
    int WriteCurrentKeyTable(int profileIndex) override;
    int WriteCurrentSecondKeyTable(int profileIndex) override;
    int WriteSecondKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys) override;
    int WriteMacros(std::vector<int> macroNumbers) override;
    int WriteSettingsBlock(int profileIndex, int a, int b, int c, int d) override;
    void LoadNameLists() override;
    int SelectFunctionPage(int pageType) override;
    using CDevicePage::SetLightInfo;
    void SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2) override;
    AudioLightInfo GetAudioLightInfo(int flag) override;
    void SelectKey(int keyIndex) override;
    void SelectSecondKey(int keyIndex) override;
    void OnAudioSpectrum(const int* values, int count) override;
    void OnAudioData(const int* values, int count) override;

    virtual void BuildDevicePage();
    void SetLightInfo(const LightInfo& info);
    void SetAudioLightInfo(const AudioLightInfo& info);

    // Exchanges.
    KeyLayoutReadPlan KeyLayoutPlan() const override;
    void TakeKeyLayout(const KeyLayoutAnswers& answers) override;
    // The key layout a read brought; the accepted key-slot count, 0 when none was accepted.
    int TakeKeyLayoutBlocks(const KeyLayoutAnswers& answers);
    void BuildKeyLedMap();
    SettingsBlockReadPlan SettingsBlockPlan() const override;
    // 1 when the block was read (profile gets the device's current on-board profile index); 0 changes nothing.
    int TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile) override;
    int SyncKeyTableFromDevice() override;
    void ReadPowerStatus();
    // In the custom-colour mode the settings block's read brings the colours of its group too.
    static void ReadBlockCustomColours(DeviceCommandChannel& channel, const std::vector<int>& modeValues,
                                       uint16_t keySlots, SettingsBlockAnswers& answers);
    void TakeBlockCustomColours(const SettingsBlockAnswers& answers);

    // Notification channel (cable kind 1, receiver kind 9).
    void OnProfileNotify(uint16_t code) override;
    uint16_t GetResyncCode() const { return m_resyncCode.load(); }

    // Options and key tables for the main window's handlers.
    void SetSystemSettings(KeyboardSystemSettings settings);
    KeyboardSystemSettings GetSystemSettings() const { return m_systemSettings; }
    std::vector<KeyAssignmentEntry> GetKeyAssignments() const { return m_keyTable; }
    CKeyboardProfiledata& Profile() { return m_profile; }
    void SetKeyAssignments(std::vector<KeyAssignmentEntry> keys);
    void SetOtherProfileKeyAssignments(std::vector<KeyAssignmentEntry> keys);
    void SetSelectedKeyAssignment(const KeyAssignmentEntry& entry);

    // Key-set list: key tips, key marks and the panel switch.
    void SetKeyButtonTip(int keyIndex, const std::wstring& functionText);
    std::wstring KeyNameOf(int keyIndex) override;
    void FillKeySetList();
    void ClearKeyButtonMarks();
    void MarkReassignedKeys();
    void ShowKeySetPanel(bool show);
    // The function text of one key function; empty when it has none.
    std::wstring FunctionTextOf(const KeyFunction& function, bool* hasText);

    // Option controls.
    void SetPollingRateOption(int rate);
    void SetWinLockOption(bool selected);
    bool GetWinLockOption();
    void SetWFlagOption(bool selected);
    bool GetWFlagOption();
    void SetKey6FlagOption(bool selected);
    bool GetKey6FlagOption();
    void SetRepeatRate(int value);
    int GetRepeatRate();
    void SetRepeatDelayOption(int delay);
    void SetRepeatDelayLabel(int delay);
    void ClearRepeatTestInput();
    void SetRepeatInputTip();

    // What the page last read, for its callers and tests.
    const DeviceLightState& LightState() const { return m_lightState; }
    const DeviceLightState& PreviousLightState() const { return m_previousLightState; }
    const uint8_t* SettingsBlock() const { return m_settingsBlock; }
    const uint8_t* DeviceInfoBlock() const { return m_deviceInfo; }
    // The device's key-slot count accepted at the last connect; 0 while the keyboard is not read.
    int KeySlotCount() const { return m_keySlotCount; }
    int GetKeySlot(int keyIndex) const;
    int GetKeyLed(int keyIndex) const;
    const DeviceNameLists& NameLists() const { return m_names; }

    // Software lighting (light thread, effects and their initialisers).
    void StartLightThread() override;
    virtual void StopLightThread();
    bool IsLightThreadRunning() const { return m_lighting.IsLightThreadRunning(); }
    virtual void ResetReactiveState();
    // A key event of the notification channel: keySlot is the device key slot, action 1 press, 2 release.
    virtual void OnKeyEvent(int keySlot, int action);
    virtual void InitDiagonalBreathing();
    virtual void InitColumnBreathing();
    virtual void SeedEdgeWave();
    virtual void SeedCentreWave();
    virtual void InitLedHueOffsets();

    // Light mode 19: the user's own colour on every key, in the profile and in the keyboard. The operations
    // that may write the keyboard return 1 when it took the colours (or had nothing to take), 0 when not.
    virtual void SelectCustomLightGroup(int group);
    virtual int ApplyCustomLightGroup();
    virtual int FillAllLeds(bool on);
    virtual int ReloadCustomLightColors();
    virtual int PaintCustomKeyColour(unsigned keyIndex);
    void ReadCustomLightColors();
    int UploadGroupColors();
    int UploadCustomLightColors();

protected:
    // The re-read on the keyboard's request, for both callers; the tab's reads with their colour uploads posted.
    DeviceRead ResyncRead();
    DeviceRead WithColourUploadsPosted(DeviceRead read);
    // After a light mode change: reset the reactive state, then prepare the new mode. fromDevice picks
    // the mode-19 preparation (read the colours from the keyboard, or apply the profile's group).
    void PrepareLightMode(uint8_t mode, bool fromDevice);
    // What the custom colours need of the page: the light panel's group, the profile save, the slot count.
    KeyboardCustomColours::Host CustomColourHost();
    // The light state takes the LightInfo's mode, brightness, speed, colours and custom group.
    void StoreLightInState();
    // A control of the page by name, or null.
    DuiLib::CControlUI* FindPageControl(const wchar_t* name);
    DuiLib::COptionUI* FindOption(const wchar_t* name);
    DuiLib::COptionUI* FindCachedOption(DuiLib::COptionUI*& cache, const wchar_t* name);
    // Selects option n of a numbered family (prefix + number) and deselects the others, without notifying.
    void SelectNumberedOption(const wchar_t* prefix, int count, int selected);
    // The current language's text of a text key.
    std::wstring Translate(const wchar_t* textKey);
    void BindKeyButtons(DuiLib::CContainerUI* container);
    void BindPanels();
    // The light panel shows the page's light and music-light settings.
    void ShowLightInPanel();
    // The macro panel selects its measured-delay option.
    void ShowMeasuredMacroDelay();
    // The profile panel overwrites the selected profile's file with the device's default profile.
    void ResetSelectedProfile();

    CBasicProfiledata& Store() override { return m_profile; }
    void TakeProfileSettings() override;
    KeyTableUpload PrepareCurrentKeyTableUpload() override;
    KeyTableUpload PrepareKeyTableUpload(int profileIndex, std::vector<KeyAssignmentEntry> keys);

    // INotifyCodeSink.
    void OnNotifyCode(NotifySide side, uint16_t code) override;

    // Device blocks of the last connect; only the first 3 x KeySlotCount() bytes (the LED map: KeySlotCount())
    // came from the device.
    uint8_t m_keyCodes[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t m_keyLeds[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t m_keyFunctions[DeviceCommandChannel::kMaxTransferSize] = {};
    DeviceLightState m_previousLightState;
    DeviceLightState m_lightState;
    // Declared after the light state it reads: its light thread ends before that state goes.
    KeyboardPageLighting m_lighting{*this, m_lightState};
    uint8_t m_settingsBlock[kKeyboardSettingsBlockSize] = {};
    std::vector<KeyAssignmentEntry> m_keyTable;
    std::vector<KeyAssignmentEntry> m_otherKeyTable;
    std::vector<KeyAssignmentEntry> m_secondKeyTable;
    KeyboardSystemSettings m_systemSettings{};
    CKeyboardProfiledata m_profile;
    KeyboardCustomColours m_customColours;
    DuiLib::CControlUI* m_keySetPanel = nullptr;
    DuiLib::CControlUI* m_macroPanel = nullptr;

    // Option controls, kept after their first lookup.
    DuiLib::COptionUI* m_winLockOption = nullptr;
    DuiLib::COptionUI* m_wFlagOption = nullptr;
    DuiLib::COptionUI* m_key6FlagOption = nullptr;
    DuiLib::CProgressUI* m_repeatRateSlider = nullptr;
    DuiLib::CLabelUI* m_repeatDelayLabel = nullptr;
    DuiLib::CEditUI* m_repeatInput = nullptr;
    DuiLib::CLabelUI* m_translator = nullptr;
    DuiLib::CControlUI* m_keyboardPicture = nullptr;

    DeviceNameLists m_names;
    // Accepted once per connect: 1-170 key slots, 0 while the keyboard is not read.
    int m_keySlotCount = 0;
    // Set by this page's sync threads, acted on and cleared by its OnResync.
    std::atomic<uint16_t> m_resyncCode{0};
};
