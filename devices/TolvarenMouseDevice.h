// The configuration page of one mouse model: it owns the mouse's profile, key table, DPI stages and
// option record, reads the mouse when it connects and writes the settings block when the main window
// changes a setting. Controls are found by name and skipped when the layout lacks them.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/MouseSettingsBlock.h"
#include "link/device/TolvarenUSBDevice.h"
#include "link/profile/CMouseProfiledata.h"

#include <string>
#include <vector>

class CTolvarenMouseDevice : public CTolvarenUSBDevice {
public:
    static DuiLib::CControlUI* CreateControl() { return new CTolvarenMouseDevice; }

    CTolvarenMouseDevice();
    ~CTolvarenMouseDevice() override;

    // Device-page slots.
    void InitDevicePage() override;
    int ApplyProfileLighting() override;
    void OnConnected() override;
    void OnResync() override;
    // 1 only while the channel is open on the receiver and the receiver reports the mouse linked.
    int IsLinkOnline() override;
    int LoadProfile() override;
    void RefreshSettingsUI() override;
    void RestoreDefaultProfile() override;
    int WriteSettingsBlock(int profileIndex, int a, int b, int c, int d) override;
    void LoadNameLists() override;
    void UpdateProfilePaths() override;
    std::wstring GetProfilePath() override;
    void SaveProfile() override;

    // Exchanges of the connect and resync paths.
    void ReadDeviceInfo(int bank);
    void BuildKeyLedMap();
    // 1 when the block was read (profile gets the device's current on-board profile index), else 0.
    int ReadProfileBlock(int* profile);
    int SyncKeyTableFromDevice();

    // Accessors of the main window.
    std::vector<DpiStage> GetDpiStages() const { return m_dpiStages; }
    void SetDpiStages(std::vector<DpiStage> stages);
    void SetSystemSettings(MouseSystemSettings settings);
    MouseSystemSettings GetSystemSettings() const { return m_systemSettings; }
    std::vector<KeyAssignmentEntry> GetKeyAssignments() const { return m_keyTable; }

    // What the page last read, for its callers and tests.
    const DeviceLightState& LightState() const { return m_lightState; }
    const uint8_t* DeviceInfoBlock() const { return m_deviceInfo; }
    const uint8_t* DeviceIdBlock() const { return m_deviceIdentity; }
    bool UsesExtendedLayout() const;
    int GetKeySlot(int keyIndex) const;
    const std::vector<int>& ModeValues() const { return m_modeValues; }
    const std::vector<std::wstring>& MacroNames() const { return m_macroNames; }

private:
    // Receiver links first ask whether their mouse is there; wired links always are.
    bool MouseReachable();
    size_t KeptBlockSize() const;
    // Mode position <-> device mode code through the mode list.
    uint8_t ModeCodeOf(int position) const;
    uint8_t ModePositionOf(uint8_t code) const;
    void SetDpiSliderRange();
    void NotifyMainWindow(UINT message, WPARAM wParam);

    uint8_t m_keyCodes[DeviceCommandChannel::kMaxTransferSize] = {};
    uint8_t m_keyFunctions[DeviceCommandChannel::kMaxTransferSize] = {};
    DeviceLightState m_previousLightState;
    DeviceLightState m_lightState;
    uint8_t m_settingsBlock[kMouseSettingsBlockSize] = {};
    std::vector<KeyAssignmentEntry> m_keyTable;
    std::vector<DpiStage> m_dpiStages;
    MouseSystemSettings m_systemSettings{};
    CMouseProfiledata m_profile;

    // Name lists of the light and macro panels.
    std::vector<std::wstring> m_macroNames;
    std::vector<std::wstring> m_modeNames;
    std::vector<int> m_modeVisible;
    std::vector<int> m_modeValues;
    std::vector<std::wstring> m_customLightNames;
};
