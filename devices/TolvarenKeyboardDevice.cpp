// The keyboard page's life, connect and resync sequences and the accessors of the main window.
#include "devices/TolvarenKeyboardDevice.h"

#include "panels/DeviceTabTimers.h"

#include <memory>

#include <cstring>

// CustomColourHost() runs while the page is still being built: the profile and light state are
// declared before m_customColours and are ready, but members declared after it are not initialised
// yet.
CTolvarenKeyboardDevice::CTolvarenKeyboardDevice()
    : CDevicePage({kKindKeyboard, kKindKeyboardReceiver, false, kKeyboardMouseResyncMs}),
      m_customColours(*this, m_profile, m_lightState, CustomColourHost())
{
    SetDeviceKind(kKindKeyboard, GetDeviceSubKind());
}

// StopLightThread is virtual, yet called from here it runs this class's version, never a derived
// override.
CTolvarenKeyboardDevice::~CTolvarenKeyboardDevice()
{
    // A read under way on the channel's worker may ask the page's link test: it ends first.
    m_commandChannel.StopWorker();
    // Every thread ends before the members it reads go away.
    StopLightThread();
    StopSyncThreads();
}

LPCTSTR CTolvarenKeyboardDevice::GetClass() const { return _T("TolvarenKeyboardDevice"); }

void CTolvarenKeyboardDevice::InitDevicePage() { BuildDevicePage(); }

void CTolvarenKeyboardDevice::OnConnected() { ReadAndApplyNow(KeyDeviceConnectRead()); }
void CTolvarenKeyboardDevice::OnResync() { ReadAndApplyNow(ResyncRead()); }

// The tab's reads are taken with the custom colours' uploads handed to the worker.
DeviceRead CTolvarenKeyboardDevice::ReadForConnect() { return WithColourUploadsPosted(KeyDeviceConnectRead()); }
DeviceRead CTolvarenKeyboardDevice::ReadForResync() { return WithColourUploadsPosted(ResyncRead()); }

DeviceRead CTolvarenKeyboardDevice::WithColourUploadsPosted(DeviceRead read)
{
    // The capture moves the old apply out before the assignment replaces it. An empty apply is
    // allowed; begin and end still run as a pair.
    read.apply = [this, apply = std::move(read.apply)] {
        m_customColours.BeginReadApply([this](int result) { TellIfNotWritten(result); });
        if (apply) apply();
        m_customColours.EndReadApply();
    };
    return read;
}

DeviceRead CTolvarenKeyboardDevice::ResyncRead()
{
    return SettingsBlockRead([this](const SettingsBlockAnswers& answers) {
        // Taking and clearing the code is one atomic step, so a code a sync thread stores
        // afterwards waits for the next resync.
        if (m_resyncCode.exchange(0) == kResetProfileCode) {
            if (m_profilePanel != nullptr) ResetSelectedProfile();
            // Loaded after the reset, so the page takes the overwritten file.
            LoadProfile();
            ClearKeyButtonMarks();
        }
        // Comes after any profile load, so the keyboard's own values are taken last and the
        // refresh shows them.
        TakeSettingsBlock(answers, nullptr);
        RefreshSettingsUI();
    });
}

void CTolvarenKeyboardDevice::QueryPowerStatus() { ReadPowerStatus(); }

int CTolvarenKeyboardDevice::IsLinkOnline()
{
    DeviceCommandChannel& channel = m_commandChannel;
    // The order matters: the link is queried only on an open receiver channel, and a cable
    // connection gives 0.
    return channel.IsConnected() && channel.IsReceiverLink() && channel.QueryLink() ? 1 : 0;
}

void CTolvarenKeyboardDevice::SetSystemSettings(KeyboardSystemSettings settings)
{
    m_systemSettings = settings;
    m_profile.SetSystemStages(m_systemSettings);
}

void CTolvarenKeyboardDevice::SetLightInfo(const LightInfo& info)
{
    uint32_t words[4] = {};
    // LightInfo must not exceed the 16 bytes of words.
    std::memcpy(words, &info, sizeof(info));
    SetLightInfo(words[0], words[1], words[2], words[3]);
}

void CTolvarenKeyboardDevice::SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2)
{
    CTolvarenUSBDevice::SetAudioLightInfo(w0, w1, w2);
    // The base call comes first because the profile is given the page's m_audioLightInfo, not the
    // three words.
    m_profile.SetAudioLightInfo(m_audioLightInfo);
}

void CTolvarenKeyboardDevice::SetAudioLightInfo(const AudioLightInfo& info)
{
    uint32_t words[3] = {};
    std::memcpy(words, &info, sizeof(info));
    SetAudioLightInfo(words[0], words[1], words[2]);
}

AudioLightInfo CTolvarenKeyboardDevice::GetAudioLightInfo(int flag)
{
    return CTolvarenUSBDevice::GetAudioLightInfo(flag);
}

int CTolvarenKeyboardDevice::GetKeySlot(int keyIndex) const
{
    const auto found = m_keySlotMap.find(keyIndex);
    // An unknown key and a stored 255 both give -1, while slot 0 is valid and returned as 0.
    return found == m_keySlotMap.end() || found->second == kNoKeySlot ? -1 : found->second;
}

int CTolvarenKeyboardDevice::GetKeyLed(int keyIndex) const
{
    const auto found = m_keyLedMap.find(keyIndex);
    return found == m_keyLedMap.end() || found->second == kNoKeySlot ? -1 : found->second;
}
