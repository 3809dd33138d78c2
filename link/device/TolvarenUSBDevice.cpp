/*
 * Provides the common part of a device page: it ties the buttons of the device picture to key and
 * LED numbers, keeps the lighting settings and LED values, and reports write results to the main
 * window. Many of its methods do nothing here and only give device classes a default to replace.
 * The key and LED counts have to be set before InitDevicePage, because the button lists they size
 * decide which buttons are bound. LED values and key light states are resized together under the
 * key-state lock.
 */
#include "link/device/TolvarenUSBDevice.h"

#include "link/DebugOutput.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"
#include "link/device/LightOverlay.h"

#include <cstring>
#include <mutex>

using DuiLib::CControlUI;

DUI_BEGIN_MESSAGE_MAP(CTolvarenUSBDevice, DuiLib::CNotifyPump)
DUI_END_MESSAGE_MAP()

CControlUI* CTolvarenUSBDevice::CreateControl()
{
    return new CTolvarenUSBDevice;
}

CTolvarenUSBDevice::CTolvarenUSBDevice()
{
    m_wiredInterface.idSlot = kNoIdSlot;
    m_wiredInterface.deviceId = kNoDeviceId;
    m_receiverInterface.idSlot = kNoIdSlot;
    m_receiverInterface.deviceId = kNoDeviceId;
    // The main window shows while the device does not answer; exchanges may run on other threads.
    m_commandChannel.SetAnswerWatcher([this](bool answering) {
        // The window is looked up at the time of the call, as it may not be set yet when the page
        // is constructed. The message is posted and not sent, so a thread in the middle of an
        // exchange does not wait for the UI.
        if (m_mainWindow != nullptr)
            ::PostMessageW(m_mainWindow, UIMSG_DEVICE_ANSWERING, static_cast<WPARAM>(m_modelIndex), answering ? 1 : 0);
    });
}

CTolvarenUSBDevice::~CTolvarenUSBDevice()
{
    // The device classes have stopped their threads by now; the channels close
    // their interfaces in their own destructors.
    m_keyButtons.clear();
    // The lists hold plain pointers; clearing them destroys no control, since the DuiLib
    // containers own their children.
    m_lightButtons.clear();
    m_keySlotMap.clear();
    m_keyLedMap.clear();
    m_keyExtraMap.clear();
    m_keyMap.clear();
    for (auto& document : m_documents) document = Json::Value();
}

LPCTSTR CTolvarenUSBDevice::GetClass() const
{
    return _T("TolvarenUSBDevice");
}

LPVOID CTolvarenUSBDevice::GetInterface(LPCTSTR pstrName)
{
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

// Walks up the parent chain until it meets this page. The page itself does not count as its own
// control, and a null sender is refused.
bool CTolvarenUSBDevice::IsOwnControl(CControlUI* sender)
{
    if (sender == nullptr || sender == this) return false;
    for (CControlUI* parent = sender->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (parent == this) return true;
    }
    return false;
}

void CTolvarenUSBDevice::Notify(DuiLib::TNotifyUI& msg)
{
    // DuiLib hands a notification to every listener registered with the paint manager, so a page
    // has to drop those that come from controls outside it.
    if (!IsOwnControl(msg.pSender)) return;
    DebugOutput(L"测试成功   、n");
    LoopDispatch(msg);
}

// ---- binding the picture ----

void CTolvarenUSBDevice::InitDevicePage()
{
    if (m_deviceXml.empty()) {
        // No picture: nothing to bind, and no LEDs or keys to drive.
        m_keyCount = 0;
        // The counts must go to 0 together with the lists. With an old count kept, a later
        // SetKeyCount of the same number would return early and leave the list empty, and
        // SetLedCount would skip its resize and write past the end of the LED values.
        m_ledCount = 0;
        m_ledValues.clear();
        m_lightButtons.clear();
        m_keyButtons.clear();
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        // Looks at direct children only; if several match, the last one is kept.
        if (child != nullptr && _tcscmp(child->GetClass(), _T("SelectPanel")) == 0) m_selectPanel = child;
    }
    BindButtons();
}

// Binds each button up to twice, independently: by its name as a key and by its user data as a
// light. A button named key_3 with user data light_7 becomes key button 3 and light button 7.
// Prefixes match in any case, and indexes beyond the list sizes are skipped.
void CTolvarenUSBDevice::BindButtons()
{
    auto* panel = m_selectPanel ? static_cast<DuiLib::CContainerUI*>(m_selectPanel->GetInterface(_T("Container")))
                                : nullptr;
    // Without a panel the lists keep their null entries, and the getters then return null.
    if (panel == nullptr) return;
    for (int i = 0; i < panel->GetCount(); ++i) {
        CControlUI* child = panel->GetItemAt(i);
        if (child == nullptr || _tcscmp(child->GetClass(), _T("DeviceKeyButton")) != 0) continue;
        std::wstring prefix;
        int index = 0;
        if (SplitIndexedName(child->GetName().GetData(), prefix, index) && _wcsicmp(prefix.c_str(), L"key_") == 0 &&
            index >= 0 && index < static_cast<int>(m_keyButtons.size())) {
            m_keyButtons[index] = child;
        }
        prefix.clear();
        index = 0;
        if (SplitIndexedName(child->GetUserData().GetData(), prefix, index) &&
            _wcsicmp(prefix.c_str(), L"light_") == 0 && index >= 0 &&
            index < static_cast<int>(m_lightButtons.size())) {
            m_lightButtons[index] = child;
            // Starts the preview as full white until a light frame brings real values. A button
            // that does not offer the overlay yields null and is still bound.
            if (auto* overlay = static_cast<ILightOverlay*>(child->GetInterface(kLightOverlayInterface)))
                overlay->SetLightColor(0xFFFFFF, 255, true);
        }
    }
}

// Null means either an index out of range or a key for which the picture has no button, so callers
// have to check the result.
CControlUI* CTolvarenUSBDevice::GetKeyButton(int index) const
{
    return index >= 0 && index < static_cast<int>(m_keyButtons.size()) ? m_keyButtons[index] : nullptr;
}

CControlUI* CTolvarenUSBDevice::GetLightButton(int index) const
{
    return index >= 0 && index < static_cast<int>(m_lightButtons.size()) ? m_lightButtons[index] : nullptr;
}

// ---- slots with their base behaviour ----

int CTolvarenUSBDevice::ApplyProfileLighting() { return 0; }
void CTolvarenUSBDevice::SetLedValue(int ledIndex, uint32_t value)
{
    // An index out of range is ignored, so an effect may address LEDs this device does not have.
    if (ledIndex >= 0 && ledIndex < static_cast<int>(m_ledValues.size())) m_ledValues[ledIndex] = value;
}

uint32_t CTolvarenUSBDevice::GetLedValue(int ledIndex)
{
    // Outside the list the answer is 0, the same as for an LED that is off; the result does not
    // tell the two apart.
    return ledIndex >= 0 && ledIndex < static_cast<int>(m_ledValues.size()) ? m_ledValues[ledIndex] : 0;
}

void CTolvarenUSBDevice::OnConnected() {}
void CTolvarenUSBDevice::OnResync() {}
void CTolvarenUSBDevice::OnSpareTimerA() {}
void CTolvarenUSBDevice::OnSpareTimerB() {}
void CTolvarenUSBDevice::QueryPowerStatus() {}
// The base page has no way to ask, so it reports its link as online.
int CTolvarenUSBDevice::IsLinkOnline() { return 1; }
// The first part is left empty and the second does all the work by calling OnConnected. The two
// reads below follow the same pattern. Each callback captures this page and must not run after the
// page is destroyed.
DeviceRead CTolvarenUSBDevice::ReadForConnect() { return {nullptr, [this] { OnConnected(); }}; }
DeviceRead CTolvarenUSBDevice::ReadForResync() { return {nullptr, [this] { OnResync(); }}; }
DeviceRead CTolvarenUSBDevice::ReadForPowerStatus() { return {nullptr, [this] { QueryPowerStatus(); }}; }
int CTolvarenUSBDevice::LoadProfile() { return 0; }
int CTolvarenUSBDevice::ReservedQuery() { return 0; }
void CTolvarenUSBDevice::RefreshSettingsUI() {}
void CTolvarenUSBDevice::ReservedHookA() {}
void CTolvarenUSBDevice::ReservedHookB() {}
void CTolvarenUSBDevice::ResetStaleMacroKeys() {}
int CTolvarenUSBDevice::RestoreDefaultProfile() { return 0; }
std::vector<int> CTolvarenUSBDevice::CollectAssignedMacros() { return {}; }
// The key-table and settings writes return 0 without sending anything, the same value WriteMacros
// below gives for done; a caller cannot tell from it that a device was written.
int CTolvarenUSBDevice::WriteKeyTable(int, std::vector<KeyAssignmentEntry>) { return 0; }
int CTolvarenUSBDevice::WriteCurrentKeyTable(int) { return 0; }
int CTolvarenUSBDevice::WriteCurrentSecondKeyTable(int) { return 0; }
int CTolvarenUSBDevice::WriteSecondKeyTable(int, std::vector<KeyAssignmentEntry>) { return 0; }
// A page without a macro upload of its own has uploaded nothing: only an empty list counts as done.
int CTolvarenUSBDevice::WriteMacros(std::vector<int> macroIndexes) { return macroIndexes.empty() ? 0 : -1; }
int CTolvarenUSBDevice::WriteSettingsBlock(int, int, int, int, int) { return 0; }
void CTolvarenUSBDevice::LoadNameLists() {}

// Returns true only for success. Any other result gives false and, with one exception, a message
// to the main window, whose last parameter separates a write refused during a read from one the
// device did not take.
bool CTolvarenUSBDevice::TellIfNotWritten(int result) const
{
    if (result == kCommandSuccess) return true;
    // An unusable file gives false without a message, and so does any failure while no main window
    // is set.
    if (result != kRefusedUnusableFile && m_mainWindow != nullptr)
        ::PostMessageW(m_mainWindow, UIMSG_DEVICE_WRITE_FAILED, static_cast<WPARAM>(m_modelIndex),
                       result == kRefusedWhileRead ? kWriteRefusedWhileRead : kWriteNotTaken);
    return false;
}

void CTolvarenUSBDevice::SetKeyMap(std::map<int, int> keyMap)
{
    m_keyMap = std::move(keyMap);
}

int CTolvarenUSBDevice::GetFunctionPage() { return m_functionPage; }
void CTolvarenUSBDevice::UpdateProfilePaths() {}
std::wstring CTolvarenUSBDevice::GetProfilePath() { return std::wstring(); }
void CTolvarenUSBDevice::SaveProfile() {}
void CTolvarenUSBDevice::SetLightListIndex(int index) { m_lightListIndex = index; }
int CTolvarenUSBDevice::GetLightListIndex() { return m_lightListIndex; }

void CTolvarenUSBDevice::SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    const uint32_t words[4] = {w0, w1, w2, w3};
    LightInfo info;
    // Copies as many bytes as LightInfo has, so the structure may not grow beyond the 16 bytes of
    // the four words.
    std::memcpy(&info, words, sizeof(info));
    // Brightness and speed index five-entry tables wherever the effects look them up.
    if (info.brightness > kMaxBrightnessStep) info.brightness = kMaxBrightnessStep;
    if (info.speed > kMaxSpeedStep) info.speed = kMaxSpeedStep;
    // The member is assigned only after both limits are applied, so values above the last step do
    // not reach it from here.
    m_lightInfo = info;
}

void CTolvarenUSBDevice::SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2)
{
    const uint32_t words[3] = {w0, w1, w2};
    // Stored before the panel is touched, so the setting holds with no panel or a failing one.
    // AudioLightInfo has to fit the 12 bytes of the three words.
    std::memcpy(&m_audioLightInfo, words, sizeof(m_audioLightInfo));
    if (m_lightPanel == nullptr) return;
    // A panel whose layout lacks the music-light controls reports it; the
    // setting is kept all the same and nothing escapes into the UI handlers.
    try {
        m_lightPanel->SetAudioLightInfo(m_audioLightInfo);
    } catch (const LightPanelError& error) {
        DebugOutputFormat(L"%hs\n", error.what());
    }
}

AudioLightInfo CTolvarenUSBDevice::GetAudioLightInfo(int flag)
{
    if (m_lightPanel == nullptr) return m_audioLightInfo;
    try {
        // The panel's controls hold the current setting and the member is a copy of it. If the
        // panel throws, the assignment does not happen and the last known setting is returned.
        m_audioLightInfo = m_lightPanel->GetAudioLightInfo(flag);
    } catch (const LightPanelError& error) {
        DebugOutputFormat(L"%hs\n", error.what());
    }
    return m_audioLightInfo;
}

void CTolvarenUSBDevice::SelectKey(int keyIndex) { m_selectedKey = keyIndex; }
void CTolvarenUSBDevice::SelectSecondKey(int keyIndex) { m_selectedSecondKey = keyIndex; }
void CTolvarenUSBDevice::OnAudioSpectrum(const int*, int) {}
void CTolvarenUSBDevice::OnAudioData(const int*, int) {}

// ---- accessors with side effects ----

void CTolvarenUSBDevice::SetKeyCount(int count)
{
    // An unchanged count returns early and keeps the bound buttons; a new count sets all of them
    // to null until BindButtons runs again.
    if (count < 0 || count == m_keyCount) return;
    m_keyCount = count;
    m_keyButtons.assign(count, nullptr);
}

void CTolvarenUSBDevice::SetLedCount(int count)
{
    if (count < 0) return;
    std::lock_guard<CriticalSection> lock(m_keyStateLock);
    // The same count keeps the light buttons bound, so calling this again with it only resets the
    // LEDs.
    if (count != m_ledCount) {
        m_ledCount = count;
        m_lightButtons.assign(count, nullptr);
        m_ledValues.resize(count);
        m_keyLightStates.resize(count);
    }
    // Runs for an unchanged count too. resize would clear only newly added entries, so the old
    // ones are reset here.
    for (int i = 0; i < count; ++i) {
        m_keyLightStates[i] = KeyLightState{};
        m_ledValues[i] = 0;
    }
}

void CTolvarenUSBDevice::SetWiredInterface(const DeviceInterfaceInfo& info)
{
    m_wiredInterface = info;
    SetDeviceKind(info.deviceKind, info.subKind);
}

void CTolvarenUSBDevice::SetPowerPanel(IDevicePowerPanel* panel)
{
    m_powerPanel = panel;
    // Together with SetBatteryCapable this works in either order: whichever call comes second
    // gives the panel its layout. Passing null detaches the panel.
    if (m_powerPanel != nullptr) m_powerPanel->ShowPowerLayout(IsBatteryCapable());
}

void CTolvarenUSBDevice::SetBatteryCapable(bool capable)
{
    m_batteryCapable = capable ? 1 : 0;
    if (m_powerPanel != nullptr) m_powerPanel->ShowPowerLayout(capable);
}

void CTolvarenUSBDevice::SetInBackground(bool inBackground)
{
    // Only battery queries look at the flag, so only battery devices keep it.
    if (IsBatteryCapable()) m_inBackground = inBackground ? 1 : 0;
}

void CTolvarenUSBDevice::SetVisible(bool bVisible)
{
    // Has to be read before the flag is overwritten below; afterwards the change from hidden to
    // shown could no longer be seen.
    const bool becameCurrent = bVisible && !m_currentPage.load();
    m_currentPage = bVisible;
    CHorizontalLayoutUI::SetVisible(bVisible);
    // Called after the base class has shown the page, and only on that change; a repeated
    // SetVisible(true) does not trigger it again.
    if (becameCurrent && m_becameCurrent) m_becameCurrent();
}

int CTolvarenUSBDevice::SetLightControl(bool on)
{
    // The flag stays set even if the keyboard then refuses to start, so a caller learns of the
    // failure only from the result. Switching off sends nothing to the device.
    m_lightControl = on ? 1 : 0;
    // A page without its device keeps the flag for the device it gets later and asks nothing.
    if (!on || m_deviceKind != kKindKeyboard || !m_commandChannel.IsConnected()) return kCommandSuccess;
    const int started = m_commandChannel.StartSoftLight();
    if (started != kCommandSuccess) DebugOutput(L"the keyboard did not start its software light\n");
    return started;
}

std::wstring CTolvarenUSBDevice::GetDefaultDataFolder()
{
    std::wstring folder = DuiLib::CPaintManagerUI::GetInstancePath().GetData();
    // No separator is added, so the instance path has to end with a backslash, as DuiLib's does.
    return folder + L"DefaultData\\";
}

std::wstring CTolvarenUSBDevice::GetDefaultProfilePath() const
{
    return GetDefaultDataFolder() + m_dataFolderName + L".Json";
}
