// The mouse's exchanges: the connect read, the key-slot map, the settings block and the key read-back.
// Every byte the device returns is bounded before it indexes anything of the page.
#include "devices/TolvarenMouseDevice.h"

#include "link/PrivateMessages.h"
#include "devices/MouseKeyLayoutTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSlotCountByte = 5;
constexpr int kSensorCodeByte = 9;
constexpr int kSliderMaxByte = 12;
constexpr int kMinDpiByte = 14;
constexpr int kKeyBytesPerSlot = 3;
constexpr uint8_t kMacroType = 0x70;
constexpr uint8_t kRepeatedMacroType = 0x71;

uint16_t Word(const uint8_t* block, int at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

}  // namespace

bool CTolvarenMouseDevice::MouseReachable()
{
    return !m_commandChannel.IsReceiverLink() || m_commandChannel.QueryLink();
}

int CTolvarenMouseDevice::IsLinkOnline()
{
    DeviceCommandChannel& channel = m_commandChannel;
    return channel.IsConnected() && channel.IsReceiverLink() && channel.QueryLink() ? 1 : 0;
}

int CTolvarenMouseDevice::GetKeySlot(int keyIndex) const
{
    const auto found = m_keySlotMap.find(keyIndex);
    return found == m_keySlotMap.end() || found->second == kMouseNoSlot ? -1 : found->second;
}

void CTolvarenMouseDevice::ReadDeviceInfo(int bank)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected() || !MouseReachable()) return;
    channel.BeginConfig();
    const int info = channel.ReadDeviceInfo(m_deviceInfo);
    channel.ReadDeviceId(m_deviceIdentity);
    if (info != kCommandSuccess) return;
    // The transfer size bounds every key block to the buffers below.
    if (!channel.SetTransferSize(static_cast<uint16_t>(m_deviceInfo[kSlotCountByte] * kKeyBytesPerSlot))) return;
    if (channel.ReadKeyCodes(m_keyCodes) != kCommandSuccess) return;
    if (channel.ReadKeyAssignments(m_keyFunctions, static_cast<uint32_t>(bank)) != kCommandSuccess) return;
    channel.EndConfig();
    BuildKeyLedMap();
    SetDpiSliderRange();
}

void CTolvarenMouseDevice::BuildKeyLedMap()
{
    const int slots = std::min<int>(m_deviceInfo[kSlotCountByte], m_commandChannel.TransferSize() / kKeyBytesPerSlot);
    m_keySlotMap.clear();
    for (int k = 0; k < slots; ++k) m_keySlotMap[k] = kMouseNoSlot;
    for (int j = 0; j < kMouseKeyIndexCount; ++j) {
        const MouseKeyCodes& row = kMouseKeyLayoutTable[j];
        for (int s = 0; s < slots; ++s) {
            const uint8_t* codes = m_keyCodes + s * kKeyBytesPerSlot;
            if (codes[0] == row.type && codes[1] == row.code && codes[2] == row.parameter) {
                m_keySlotMap[j] = static_cast<uint8_t>(s);
                break;
            }
        }
    }
}

void CTolvarenMouseDevice::SetDpiSliderRange()
{
    auto* slider = dynamic_cast<DuiLib::CProgressUI*>(FindSubControl(_T("DPI_value_slider")));
    if (slider == nullptr) return;
    const uint16_t sensor = Word(m_deviceInfo, kSensorCodeByte);
    const int model = GetModelIndex();
    int maximum = Word(m_deviceInfo, kSliderMaxByte);
    if (sensor == 0x3311 && model != 12 && model != 18)
        maximum = 219;
    else if (sensor == 0x3395)
        maximum = 40000;
    else if (sensor == 0x3950)
        maximum = model == 13 || model == 14 ? 40000 : 42000;
    (void)kMinDpiByte;  // the minimum DPI text belongs to the DPI controls
    slider->SetMinValue(0);
    slider->SetMaxValue(maximum);
}

int CTolvarenMouseDevice::ReadProfileBlock(int* profile)
{
    DeviceCommandChannel& channel = m_commandChannel;
    channel.SetSyncLighting(false);
    m_previousLightState = m_lightState;
    if (!channel.IsConnected()) return 0;
    const bool extended = UsesExtendedLayout();
    if (channel.IsReceiverLink()) {
        if (!channel.QueryLink()) return 0;
        if (extended) channel.BeginConfig();
    }
    uint8_t index = 0;
    if (channel.ReadProfileBlock(&index, 1, 0) != kCommandSuccess) return 0;
    uint8_t block[kMouseSettingsBlockSize] = {};
    if (channel.ReadProfileBlock(block, sizeof(block), index * kMouseSettingsBlockSize) != kCommandSuccess) return 0;

    if (profile != nullptr) *profile = index;
    block[0] = index;
    std::memset(m_settingsBlock, 0, sizeof(m_settingsBlock));
    std::memcpy(m_settingsBlock, block, KeptBlockSize());

    MouseBlockFields current;
    current.stages = m_dpiStages;
    current.settings = m_systemSettings;
    const MouseBlockFields read = DecodeMouseSettingsBlock(block, extended, current);

    const uint8_t position = ModePositionOf(read.lightModeCode);
    const uint8_t brightness = std::min<uint8_t>(read.brightness, kMaxBrightnessStep);
    const uint8_t speed = read.deviceSpeed <= kMaxSpeedStep ? kMaxSpeedStep - read.deviceSpeed : 0;
    m_lightState.bytes[DeviceLightState::kProfile] = index;
    m_lightState.bytes[DeviceLightState::kMode] = position;
    m_lightState.bytes[DeviceLightState::kBrightness] = brightness;
    m_lightState.bytes[DeviceLightState::kSpeed] = speed;
    m_lightState.bytes[DeviceLightState::kMultiColor] = read.multiColor;
    m_lightState.bytes[DeviceLightState::kRed] = read.red;
    m_lightState.bytes[DeviceLightState::kGreen] = read.green;
    m_lightState.bytes[DeviceLightState::kBlue] = read.blue;
    m_lightInfo.mode = position;
    m_lightInfo.brightness = brightness;
    m_lightInfo.speed = speed;
    m_lightInfo.multiColor = read.multiColor;
    m_lightInfo.red = read.red;
    m_lightInfo.green = read.green;
    m_lightInfo.blue = read.blue;

    m_dpiStages = read.stages;
    m_systemSettings = read.settings;
    // A stage the table does not hold is not selected.
    const int activeStage = read.activeStage < m_dpiStages.size() ? read.activeStage : 0;

    m_profile.SetActiveDpiStage(activeStage);
    m_profile.SetSystemStages(m_systemSettings);
    m_profile.SetDpiStages(m_dpiStages);
    m_profile.SetLightInfo(m_lightInfo);
    m_profile.SaveProfile();
    return 1;
}

int CTolvarenMouseDevice::SyncKeyTableFromDevice()
{
    for (const auto& [keyIndex, slot] : m_keySlotMap) {
        if (slot == kMouseNoSlot || keyIndex < 0 || keyIndex >= static_cast<int>(m_keyTable.size())) continue;
        const uint8_t* function = m_keyFunctions + slot * kKeyBytesPerSlot;
        // The profile keeps its macro numbers; the device only knows macro positions.
        if (function[0] == kMacroType || function[0] == kRepeatedMacroType) continue;
        KeyFunction& current = m_keyTable[keyIndex].current;
        current.type = function[0];
        current.code = function[1];
        current.parameter = function[2];
    }
    m_profile.SetKeyList(m_keyTable);
    m_profile.SaveProfile();
    return 1;
}

int CTolvarenMouseDevice::WriteSettingsBlock(int profileIndex, int, int, int, int)
{
    if (profileIndex < 0 || profileIndex > 0xFF) return 0;
    const bool extended = UsesExtendedLayout();
    uint8_t block[kMouseSettingsBlockSize] = {};
    std::memcpy(block, m_settingsBlock, KeptBlockSize());

    MouseBlockFields fields;
    fields.stages = m_profile.GetDpiStages();
    fields.settings = m_profile.GetSystemStages();
    fields.activeStage = static_cast<uint8_t>(m_profile.GetActiveDpiStage());
    const LightInfo light = m_profile.GetLightInfo();
    // Modes past the built-in ones have no device code: the device shows its first mode.
    fields.lightModeCode = ModeCodeOf(light.mode >= 12 ? 0 : light.mode);
    fields.brightness = light.brightness;
    fields.deviceSpeed = static_cast<uint8_t>(kMaxSpeedStep - std::min<int>(light.speed, kMaxSpeedStep));
    fields.direction = light.direction;
    fields.multiColor = light.multiColor;
    fields.red = light.red;
    fields.green = light.green;
    fields.blue = light.blue;
    EncodeMouseSettingsBlock(block, extended, fields);
    // The rest of the 128 bytes is not the page's to keep.
    std::memset(block + KeptBlockSize(), 0, sizeof(block) - KeptBlockSize());

    DeviceCommandChannel& channel = m_commandChannel;
    const uint32_t address = static_cast<uint32_t>(profileIndex) * kMouseSettingsBlockSize;
    if (channel.IsReceiverLink()) {
        // The receiver may lose its mouse between any two of them.
        if (!channel.IsConnected() || !channel.QueryLink()) return 0;
        channel.BeginConfig();
        if (!channel.IsConnected() || !channel.QueryLink()) return 0;
        channel.WriteProfileBlock(block, sizeof(block), address);
        if (!channel.IsConnected() || !channel.QueryLink()) return 0;
        channel.EndConfig();
    } else {
        if (channel.IsConnected()) channel.BeginConfig();
        channel.WriteProfileBlock(block, sizeof(block), address);
        channel.EndConfig();
    }
    NotifyMainWindow(UIMSG_SHOW_MODIFY_TIP, 1);
    return 1;
}
