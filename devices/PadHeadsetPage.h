// What the mouse pad and headset pages share: the light settings block and status exchanges, the profile
// use of the light thread, the one-sided notification channel and the slot bodies both pages use. A page
// kind adds only its profile store, its layout's container name and what it does on connect.
//
// The settings block is the device's: the page owns its light bytes (mode, brightness, speed, direction,
// multi-colour flag and colour); every other byte (byte 0, the device's current on-board profile, and bytes
// 9-20) goes back exactly as the present connect read it at the write's address, and nothing is written
// before that read (a write reads the block first).
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/DevicePage.h"
#include "devices/LightSettingsBlock.h"
#include "devices/lighting/PageLighting.h"

#include <json/json.h>

#include <string>
#include <vector>

class CPadHeadsetPage : public CDevicePage {
public:
    CPadHeadsetPage(int deviceKind, PadLightEngine::Family family);
    ~CPadHeadsetPage() override;

    // Device-page slots the two pages share.
    int ApplyProfileLighting() override;
    void OnResync() override;
    void QueryPowerStatus() override;
    DeviceRead ReadForResync() override;
    DeviceRead ReadForPowerStatus() override;
    // 1 when the block reached the device; 0 when the channel is closed, the block could not be read first
    // or an exchange failed. The direction byte is the profile's choice, as the keyboard and mouse send it.
    int WriteSettingsBlock(int profileIndex, int a, int b, int c, int d) override;
    // The page reads its block itself before it writes it: a whole change inside the connect read is taken.
    int RefusalOfWholeChange() const override { return 0; }
    void LoadNameLists() override;
    void MarkPressedKeys() override;

    // Exchanges. The settings block (ReadProfileBlock reads and takes it at once): 1 when both reads answered
    // (profile gets the device's current profile index); 0 leaves the light state as it was.
    SettingsBlockReadPlan SettingsBlockPlan() const override;
    int TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile) override;
    void ReadPowerStatus();

    void StartLightThread() override { m_lighting.StartLightThread(); }
    void StopLightThread() { m_lighting.StopLightThread(); }
    bool IsLightThreadRunning() const { return m_lighting.IsLightThreadRunning(); }

    // Notification channel: one side, the device's own interface, whatever the channel type says.
    void OpenNotifyChannel(const ChannelPath& channel) override;
    void CloseNotifyChannel(int type) override;

    const DeviceLightState& LightState() const { return m_lightState; }
    bool IsSettingsBlockRead() const { return m_connectReads.WasRead(DeviceBlock::SettingsBlock); }
    const std::vector<int>& ModeValues() const { return m_lists.modeValues; }
    const std::vector<std::wstring>& ModeNames() const { return m_lists.modeNames; }

protected:
    // A new connection (or a device that came back on the same one): nothing read before counts any more.
    void BeginConnection()
    {
        m_connectReads.MarkUnread(DeviceBlock::SettingsBlock);
        m_connectReads.MarkUnread(DeviceBlock::DeviceInformation);
    }
    // Binds the buttons of the named container, the profile panel and the light panel; false when the
    // layout lacks the container (nothing is bound then).
    bool BindPage(const wchar_t* containerName);
    // The light panel shows the page's light setting.
    void ShowLightInPanel();
    // The profile's light setting just taken, as the light panel takes it, is what the file keeps: a file that
    // held another (read is its entry as loaded) is saved.
    void KeepProfileLightAsTaken(const Json::Value& read);

    DeviceLightState m_previousLightState;
    DeviceLightState m_lightState;
    PadPageLighting m_lighting;
    DeviceNameLists m_lists;

private:
    // Reads the block at the write address into m_deviceBlock, so that a write sends back what the device
    // holds there.
    bool ReadBlockBeforeWrite(uint32_t address);
    void KeepDeviceBlock(const uint8_t* block, uint32_t address);
    void OnNotifyCode(NotifySide side, uint16_t code) override;

    // The device's block at m_deviceBlockAddress as this connect read it (valid while the settings block
    // is marked read), then as last written.
    uint8_t m_deviceBlock[kLightBlockSize] = {};
    uint32_t m_deviceBlockAddress = 0;
};
