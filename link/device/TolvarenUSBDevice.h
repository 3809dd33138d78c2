#pragma once

#include "duilib/UIlib.h"
#include "link/CriticalSection.h"
#include "link/DeviceCommand.h"
#include "link/DeviceCommandChannel.h"
#include "link/DeviceInterfaceInfo.h"
#include "link/device/ConnectReads.h"
#include "link/device/DeviceRead.h"
#include "link/device/DeviceLightPanel.h"
#include "link/device/DevicePowerPanel.h"
#include "link/device/LightFrameGate.h"
#include "link/device/LightWorkspace.h"
#include "link/device/LinkFirmware.h"
#include "link/profile/AudioLightInfo.h"
#include "link/profile/KeyAssignmentEntry.h"
#include "link/profile/KeyLightState.h"
#include "link/profile/LightEffectStep.h"
#include "link/profile/LightInfo.h"

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDeviceOptionUI;
class CDeviceProfileUI;
class CAboutControlUI;

// What an upload or key-table write answers when it sent nothing because a user file it needs (the macro list,
// a macro or gun file) exists but could not be read, or holds values no device takes; the user was told.
constexpr int kRefusedUnusableFile = -2;
// What a write answers when it sent nothing because the device tab's connect read still awaits the device and
// the block the write starts from is not read yet; the main window tells the user so.
constexpr int kRefusedWhileRead = -3;

// Base of every device page: the configuration page the user sees (a
// horizontal layout built from the model's device XML), the owner of the
// device's command and notification channels, and the device's identity,
// names and folders. The virtual operations after the UI library's are the
// interface through which the main window, the device tab's timers and the
// lighting threads drive any device without knowing its class; the base
// behaviour of each is the quiet one, and the device classes override what
// they need.
class CTolvarenUSBDevice : public DuiLib::CHorizontalLayoutUI,
                           public DuiLib::CNotifyPump,
                           public DuiLib::INotifyUI {
public:
    static constexpr int kReactiveLevelCount = 170;
    static constexpr int kKeyRingSize = 23;

    static DuiLib::CControlUI* CreateControl();

    CTolvarenUSBDevice();
    ~CTolvarenUSBDevice() override;
    CTolvarenUSBDevice(const CTolvarenUSBDevice&) = delete;
    CTolvarenUSBDevice& operator=(const CTolvarenUSBDevice&) = delete;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The device-page interface, in slot order.
    virtual void InitDevicePage();
    virtual int ApplyProfileLighting();
    virtual void EffectBreathing();
    virtual void EffectBreathingFourColor();
    virtual void EffectStatic();
    virtual void EffectSpectrum();
    virtual void EffectBlink();
    virtual void EffectBlinkFourColor();
    virtual void EffectOff();
    virtual void SendLightFrame();
    virtual void SetLedValue(int ledIndex, uint32_t value);
    virtual uint32_t GetLedValue(int ledIndex);
    virtual void OnConnected();
    virtual void OnResync();
    virtual void OnSpareTimerA();
    virtual void OnSpareTimerB();
    virtual void QueryPowerStatus();
    virtual int IsLinkOnline();
    virtual int LoadProfile();
    virtual int ReservedQuery();
    virtual void RefreshSettingsUI();
    virtual void ReservedHookA();
    virtual void ReservedHookB();
    virtual void ResetStaleMacroKeys();
    // 1 when the default profile replaced the page's settings, 0 when there was none to restore.
    virtual int RestoreDefaultProfile();
    virtual std::vector<int> CollectAssignedMacros();
    virtual int WriteKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys);
    virtual int WriteCurrentKeyTable(int profileIndex);
    virtual int WriteCurrentSecondKeyTable(int profileIndex);
    virtual int WriteSecondKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys);
    virtual int WriteMacros(std::vector<int> macroIndexes);
    virtual int WriteSettingsBlock(int profileIndex, int a, int b, int c, int d);
    virtual void LoadNameLists();
    virtual void SetKeyMap(std::map<int, int> keyMap);
    virtual void DecayKeyLevel(int ledIndex, int mode);
    virtual void MarkPressedKeys();
    virtual void RotateKeyRing(int direction);
    virtual void ClearKeyLevels();
    virtual int SelectFunctionPage(int pageType);
    virtual int GetFunctionPage();
    virtual void UpdateProfilePaths();
    virtual std::wstring GetProfilePath();
    virtual void SaveProfile();
    virtual void SetLightListIndex(int index);
    virtual int GetLightListIndex();
    virtual void SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
    virtual void SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2);
    virtual AudioLightInfo GetAudioLightInfo(int flag);
    virtual void SelectKey(int keyIndex);
    virtual void SelectSecondKey(int keyIndex);
    virtual void OnAudioSpectrum(const int* values, int count);
    virtual void OnAudioData(const int* values, int count);

    // What the device tab's timers read (see DeviceRead.h): the connect, a re-read the device asked for, the
    // status. A page whose slot exchanges nothing keeps the default: no read, the slot itself as the apply.
    // The slots OnConnected, OnResync and QueryPowerStatus of a page that reads read and apply at once.
    virtual DeviceRead ReadForConnect();
    virtual DeviceRead ReadForResync();
    virtual DeviceRead ReadForPowerStatus();

    // Software lighting shared by the device pages; each call is one step that
    // rewrites every LED value.
    // up: value + step, 0 once it reaches limit; down: value - step, limit - step
    // when that is not below limit.
    static uint8_t StepPhase(int up, uint8_t limit, uint8_t value, uint8_t step);
    // One call of the custom light-sequence player.
    void PlayLightSequence();
    // Step generators of the sequence players.
    void SequenceBreathStep(const LightEffectStep& step, uint8_t phase);
    void SequenceStaticStep(const LightEffectStep& step, uint8_t phase);
    void SequenceBlinkStep(const LightEffectStep& step, uint8_t phase);
    void SequenceWaveStep(const LightEffectStep& step, uint8_t phase);
    void SequenceSpectrumStep(const LightEffectStep& step, uint8_t phase);
    // One step of the per-key effect layer, and its five effects; with reset
    // the effects that keep per-LED state start it afresh.
    void RenderKeyEffects();
    void KeyEffectBreathing(const std::vector<KeyLightState>& states, bool reset);
    void KeyEffectStatic(const std::vector<KeyLightState>& states, bool reset);
    void KeyEffectColorCycle(const std::vector<KeyLightState>& states, bool reset);
    void KeyEffectBlink(const std::vector<KeyLightState>& states, bool reset);
    void KeyEffectOff(const std::vector<KeyLightState>& states, bool reset);
    // Takes a profile's per-key states (one kept per LED) and starts the layer's timed effects afresh.
    void RestartKeyLightStates(std::vector<KeyLightState> states);
    // Rotates the first count entries (at most the whole ring) of the key ring
    // by one place: towards the end, the last of them moves to the front.
    void RotateLedRing(int count, bool towardsEnd);
    // The state the device pages' light engines step.
    LightWorkspace GetLightWorkspace();
    // Millisecond clock of the timed effects (GetTickCount unless replaced).
    void SetTickSource(std::function<DWORD()> source) { m_tickSource = std::move(source); }
    // Sends a computed light frame, unless the device did not take the last one and its next try has not come.
    void StreamLightFrame(const uint8_t* frame, uint32_t length);

    // Set while the main window builds the page.
    void SetDeviceXml(const wchar_t* name) { m_deviceXml = name ? name : L""; }
    const std::wstring& GetDeviceXml() const { return m_deviceXml; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    HWND GetMainWindow() const { return m_mainWindow; }
    void SetProfileName(const wchar_t* name) { m_profileName = name ? name : L""; }
    const std::wstring& GetProfileName() const { return m_profileName; }
    void SetLightConfigName(const wchar_t* name) { m_lightConfigName = name ? name : L""; }
    const std::wstring& GetLightConfigName() const { return m_lightConfigName; }
    void SetDataFolderName(const wchar_t* name) { m_dataFolderName = name ? name : L""; }
    const std::wstring& GetDataFolderName() const { return m_dataFolderName; }
    void SetKeyCount(int count);
    int GetKeyCount() const { return m_keyCount; }
    void SetLedCount(int count);
    int GetLedCount() const { return m_ledCount; }
    void SetModelIndex(int index) { m_modelIndex = index; }
    int GetModelIndex() const { return m_modelIndex; }
    void SetDeviceKind(int kind, int subKind)
    {
        m_deviceKind = kind;
        m_deviceSubKind = subKind;
    }
    int GetDeviceKind() const { return m_deviceKind; }
    void SetDeviceSubKind(int subKind) { m_deviceSubKind = subKind; }
    int GetDeviceSubKind() const { return m_deviceSubKind; }
    DuiLib::CControlUI* GetSelectPanel() const { return m_selectPanel; }
    void SetWiredInterface(const DeviceInterfaceInfo& info);
    DeviceInterfaceInfo GetWiredInterface() const { return m_wiredInterface; }
    void SetReceiverInterface(const DeviceInterfaceInfo& info) { m_receiverInterface = info; }
    DeviceInterfaceInfo GetReceiverInterface() const { return m_receiverInterface; }
    void SetDeviceOption(CDeviceOptionUI* tab) { m_deviceOption = tab; }
    // The page's lighting panel, bound by the device page while it builds itself.
    void SetLightPanel(IDeviceLightPanel* panel) { m_lightPanel = panel; }
    IDeviceLightPanel* GetLightPanel() const { return m_lightPanel; }
    CDeviceOptionUI* GetDeviceOption() const { return m_deviceOption; }
    void SetPowerPanel(IDevicePowerPanel* panel);
    IDevicePowerPanel* GetPowerPanel() const { return m_powerPanel; }
    void SetBatteryCapable(bool capable);
    bool IsBatteryCapable() const { return m_batteryCapable != 0; }
    void SetInBackground(bool inBackground);
    bool IsInBackground() const { return m_inBackground != 0; }
    // The result of the keyboard's soft-light start when switching on sends one to a connected keyboard
    // (kCommandSuccess when nothing was sent).
    int SetLightControl(bool on);
    bool IsLightControlOn() const { return m_lightControl != 0; }
    void SetWindowActive(bool active) { m_windowActive = active ? 1 : 0; }
    bool IsWindowActive() const { return m_windowActive != 0; }
    // The page switch shows one device page at a time, the current one, by making it visible. Whether the
    // page is current may be asked from any thread (its light thread does); the handler runs each time the
    // page becomes current (UI thread).
    void SetVisible(bool bVisible = true) override;
    bool IsCurrentPage() const { return m_currentPage.load(); }
    // The function page type (GetFunctionPage) from any thread: the page's light thread asks it.
    int FunctionPageType() const { return m_functionPage.load(); }
    void SetBecameCurrentHandler(std::function<void()> handler) { m_becameCurrent = std::move(handler); }
    // The firmware of the cable and of the receiver link, each as read since that link was plugged in.
    LinkFirmware& WiredFirmware() { return m_wiredFirmware; }
    LinkFirmware& ReceiverFirmware() { return m_receiverFirmware; }
    const LinkFirmware& WiredFirmware() const { return m_wiredFirmware; }
    const LinkFirmware& ReceiverFirmware() const { return m_receiverFirmware; }

    // Folders, each ending with a backslash.
    static std::wstring GetDefaultDataFolder();
    std::wstring GetDefaultProfilePath() const;
    std::wstring GetUserDataFolder() const;

    // True when result reports a write the device took (1). Otherwise the main window is told, and shows the
    // user one box for the failures that reach it together: "writing failed", or for kRefusedWhileRead that the
    // device is still being read; a write refused because a user file could not be used
    // (kRefusedUnusableFile) was told already, with the file's name.
    bool TellIfNotWritten(int result) const;

    DeviceCommandChannel& CommandChannel() { return m_commandChannel; }
    const ConnectReads& BlocksRead() const { return m_connectReads; }
    DeviceCommandChannel& NotifyChannel() { return m_notifyChannel; }
    DuiLib::CControlUI* GetKeyButton(int index) const;
    DuiLib::CControlUI* GetLightButton(int index) const;
    const LightInfo& CurrentLightInfo() const { return m_lightInfo; }
    int GetSelectedKey() const { return m_selectedKey; }
    int GetSelectedSecondKey() const { return m_selectedSecondKey; }

protected:
    DUI_DECLARE_MESSAGE_MAP()

    // Channels.
    DeviceCommandChannel m_commandChannel;
    DeviceCommandChannel m_notifyChannel;
    uint8_t m_deviceInfo[kDeviceInfoBlockSize] = {};
    uint8_t m_deviceIdentity[kDeviceIdBlockSize] = {};
    // The blocks above and the page's own ones, as far as they were read in this connect.
    ConnectReads m_connectReads{m_commandChannel};

    // Bound controls; none of them owned.
    IDeviceLightPanel* m_lightPanel = nullptr;
    CDeviceProfileUI* m_profilePanel = nullptr;
    CAboutControlUI* m_aboutPanel = nullptr;
    LinkFirmware m_receiverFirmware;
    LinkFirmware m_wiredFirmware;
    DuiLib::CControlUI* m_selectPanel = nullptr;
    CDeviceOptionUI* m_deviceOption = nullptr;
    IDevicePowerPanel* m_powerPanel = nullptr;
    DuiLib::CTabLayoutUI* m_functionSwitch = nullptr;
    DuiLib::CTabLayoutUI* m_keyFunctionSwitch = nullptr;

    // Names and identity.
    std::wstring m_deviceXml;
    HWND m_mainWindow = nullptr;
    std::wstring m_profileName;
    std::wstring m_lightConfigName;
    std::wstring m_dataFolderName;
    int32_t m_deviceKind = 0;
    int32_t m_deviceSubKind = 0;
    int m_keyCount = 0;
    int m_ledCount = 0;
    int m_modelIndex = -1;
    int m_pageIndex = -1;
    int m_selectedKey = -1;
    int m_selectedSecondKey = -1;
    std::atomic<int> m_functionPage{1};  // read by the light thread too

    std::vector<DuiLib::CControlUI*> m_keyButtons;
    std::vector<DuiLib::CControlUI*> m_lightButtons;
    std::map<int, uint8_t> m_keySlotMap;
    std::map<int, uint8_t> m_keyLedMap;
    std::map<int, uint8_t> m_keyExtraMap;
    std::vector<std::wstring> m_nameLists[6];
    std::map<int, int> m_keyMap;

    // Written by the light threads, read by the UI thread; one 32-bit store each.
    std::vector<uint32_t> m_ledValues;
    LightInfo m_lightInfo{};
    Json::Value m_documents[3];
    CriticalSection m_sequenceLock;
    CriticalSection m_keyStateLock;
    std::vector<LightEffectStep> m_lightSequence;
    std::vector<KeyLightState> m_keyLightStates;
    int m_sequenceStep = 0;
    int m_sequenceStepCount = 0;

    volatile LONG m_lightControl = 1;
    volatile LONG m_windowActive = 1;
    std::atomic<bool> m_currentPage{true};  // as a control is, the page starts visible
    std::function<void()> m_becameCurrent;

    uint8_t m_effectPhase = 0;
    uint8_t m_wheelIndex = 0;
    bool m_blinkOn = false;
    DWORD m_lastBlinkToggle = 0;
    uint8_t m_reactiveLevels[kReactiveLevelCount] = {};
    uint8_t m_keyRing[kKeyRingSize] = {};
    uint8_t m_hueOffsets[kReactiveLevelCount] = {};
    uint8_t m_stepCounter = 0;

    // Custom-sequence player; reset with the page.
    struct SequencePlayerState {
        LightEffectStep step{};
        uint8_t calls = 0;
        uint8_t phase = 0;
        bool started = false;
        DWORD stepStart = 0;
        bool blinkOn = false;
        DWORD lastBlinkToggle = 0;
        uint8_t blinkWheelIndex = 0;
    } m_player;

    // Per-key effect layer, one entry per LED it may drive.
    struct KeyEffectState {
        uint8_t breathPhase = 0;
        uint8_t breathWheelIndex = 0;
        bool blinkOn = false;
        DWORD lastBlinkToggle = 0;
        uint8_t blinkWheelIndex = 0;
        DWORD blinkHalfPeriod = 0;
        uint8_t cycleCounter = 0;
        uint8_t cycleThreshold = 0;
        uint8_t cycleWheelIndex = 0;
    } m_keyEffects[kMaxLedCount];

    std::function<DWORD()> m_tickSource = [] { return ::GetTickCount(); };
    LightFrameGate m_frameGate;  // UI thread only

    LONG m_batteryCapable = 0;
    LONG m_inBackground = 0;

    DeviceInterfaceInfo m_wiredInterface{};
    DeviceInterfaceInfo m_receiverInterface{};
    int m_lightListIndex = 0;
    AudioLightInfo m_audioLightInfo{};

    DWORD Now() const { return m_tickSource(); }
    // Every LED takes the same value.
    void FillLeds(uint32_t value);
    // Writes LED index when it is inside the LED values.
    void PutLed(size_t index, uint32_t value);
    // Steps of the custom sequence the player may use; the caller holds the sequence lock.
    int UsableStepCount() const;

private:
    // True when the sender is a control inside this page.
    bool IsOwnControl(DuiLib::CControlUI* sender);
    void BindButtons();
};
