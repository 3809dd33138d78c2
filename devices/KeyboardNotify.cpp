// The keyboard's notification interface: what each code does.
#include "devices/TolvarenKeyboardDevice.h"

#include "link/DebugOutput.h"

namespace {

constexpr uint16_t kKeyDownFirst = 0x500;
constexpr uint16_t kKeyUpFirst = 0x600;
// Each key event range spans 256 codes, so key-down codes run from 0x500 to 0x5FF and key-up codes
// from 0x600 to 0x6FF.
constexpr uint16_t kKeyEventRange = 0x100;
constexpr int kKeyDown = 1;
constexpr int kKeyUp = 2;

}  // namespace

// Key events go straight to the light engine, while resync and profile codes are posted to m_sync
// together with the side they came from.
void CTolvarenKeyboardDevice::OnNotifyCode(NotifySide side, uint16_t code)
{
    const uint16_t high = static_cast<uint16_t>(code >> 8);
    if (code == kResyncCode || code == kResetProfileCode) {
        // Stored before the request is posted, so that its handler finds the value in place. A
        // plain resync code leaves the stored value alone.
        if (code == kResetProfileCode) m_resyncCode.store(kResetProfileCode);
        DebugOutput(L"接收到自动添加设备的同步信息要求");
        m_sync.PostRequest(side, kResyncRequest, code);
    } else if (code >= kKeyDownFirst && code < kKeyDownFirst + kKeyEventRange) {
        // The offset within the range is the key slot: 0x523 is slot 0x23, or 35.
        OnKeyEvent(code - kKeyDownFirst, kKeyDown);
    } else if (code >= kKeyUpFirst && code < kKeyUpFirst + kKeyEventRange) {
        OnKeyEvent(code - kKeyUpFirst, kKeyUp);
    } else if (high == kProfileSwitched || high == kProfileSwitchedWithBits) {
        m_sync.PostRequest(side, kProfileRequest, code);
    }
}

void CTolvarenKeyboardDevice::OnProfileNotify(uint16_t code)
{
    const uint16_t high = static_cast<uint16_t>(code >> 8);
    if (!m_commandChannel.IsConnected() || (high != kProfileSwitched && high != kProfileSwitchedWithBits)) return;
    // The low four bits are the profile and the next four the notify bits: a low byte of 0x32
    // gives profile 2 and bits 3. The code without bits leaves the stored notify bits unchanged.
    m_lightState.bytes[DeviceLightState::kProfile] = static_cast<uint8_t>(code & 0x0F);
    if (high == kProfileSwitchedWithBits)
        m_settingsBlock[KeyboardSettingsBlock::kNotifyBits] = static_cast<uint8_t>((code >> 4) & 0x0F);
    RefreshSettingsUI();
}
