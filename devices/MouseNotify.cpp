// The mouse's notification interface: what each code does.
#include "devices/TolvarenMouseDevice.h"

#include "link/DebugOutput.h"

namespace {

constexpr uint16_t kFlashLedsCode = 0x403;

}  // namespace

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

void CTolvarenMouseDevice::OnProfileNotify(uint16_t code)
{
    const uint16_t high = static_cast<uint16_t>(code >> 8);
    if (!m_commandChannel.IsConnected() || (high != kProfileSwitched && high != kProfileSwitchedWithBits)) return;
    m_lightState.bytes[DeviceLightState::kProfile] = static_cast<uint8_t>(code & 0x0F);
    RefreshSettingsUI();
}
