// The mouse's notification interface: opening and closing its two sides, and what each code does.
#include "devices/TolvarenMouseDevice.h"

#include "link/DebugOutput.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"

namespace {

constexpr uint16_t kResyncCode = 0x401;
constexpr uint16_t kResetProfileCode = 0x402;
constexpr uint16_t kFlashLedsCode = 0x403;
constexpr uint16_t kProfileSwitched = 0x10;
constexpr uint16_t kProfileSwitchedWithBits = 0x11;
enum Request { kResyncRequest = 1, kProfileRequest = 2 };

}  // namespace

bool CTolvarenMouseDevice::SideOfType(int type, NotifySide* side)
{
    if (type != kKindMouse && type != kKindMouseReceiver) return false;
    *side = type == kKindMouse ? NotifySide::Wired : NotifySide::Receiver;
    return true;
}

void CTolvarenMouseDevice::OpenNotifyChannel(const ChannelPath& channel)
{
    NotifySide side;
    if (SideOfType(channel.type, &side)) m_sync.Open(side, channel.path);
}

void CTolvarenMouseDevice::CloseNotifyChannel(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Close(side);
}

void CTolvarenMouseDevice::StartSyncThread(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Start(side);
}

void CTolvarenMouseDevice::StopSyncThread(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Stop(side);
}

bool CTolvarenMouseDevice::IsSyncThreadRunning(int type) const
{
    NotifySide side;
    return SideOfType(type, &side) && m_sync.IsRunning(side);
}

void CTolvarenMouseDevice::OnNotifyCode(NotifySide side, uint16_t code)
{
    const uint16_t high = static_cast<uint16_t>(code >> 8);
    if (code == kResyncCode || code == kResetProfileCode) {
        DebugOutput(L"接收到自动添加设备的同步信息要求");
        m_sync.PostRequest(side, kResyncRequest, code);
    } else if (code == kFlashLedsCode) {
        // Only the mouse on its cable asks for the flash; the engine takes it on this thread.
        if (side == NotifySide::Wired) m_lighting.engine.FlashAllLedsRandom();
    } else if (high == kProfileSwitched || high == kProfileSwitchedWithBits) {
        m_sync.PostRequest(side, kProfileRequest, code);
    }
}

void CTolvarenMouseDevice::OnNotifyRequest(int request, uint16_t code)
{
    if (request == kResyncRequest) {
        if (m_deviceOption != nullptr) m_deviceOption->StartResyncTimer(kKeyboardMouseResyncMs);
    } else if (request == kProfileRequest) {
        OnProfileNotify(code);
    }
}

void CTolvarenMouseDevice::OnProfileNotify(uint16_t code)
{
    const uint16_t high = static_cast<uint16_t>(code >> 8);
    if (!m_commandChannel.IsConnected() || (high != kProfileSwitched && high != kProfileSwitchedWithBits)) return;
    m_lightState.bytes[DeviceLightState::kProfile] = static_cast<uint8_t>(code & 0x0F);
    RefreshSettingsUI();
}
