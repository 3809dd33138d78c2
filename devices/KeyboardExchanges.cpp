// The keyboard's exchanges: the connect read and the key-slot map, the settings block, the key functions
// read back, the key-table uploads and the status query. Every byte the device returns is bounded
// before it indexes anything of the page.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/ConfiguredWrite.h"
#include "devices/KeyTableSend.h"
#include "devices/KeyboardKeyLayoutTable.h"
#include "link/PrivateMessages.h"
#include "link/profile/ProfileSaveNotice.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kSlotCountByte = 5;
constexpr int kMaxKeySlots = DeviceCommandChannel::kMaxTransferSize / kKeyBytesPerSlot;  // 170
constexpr uint8_t kMacroType = 0x70;
constexpr uint8_t kRepeatedMacroType = 0x71;
// Profile-block addresses travel in a 16-bit field.
constexpr int kMaxProfileIndex = 0xFFFF / kKeyboardSettingsBlockStride;

bool IsMacro(uint8_t type) { return type == kMacroType || type == kRepeatedMacroType; }

bool Succeeded(int result) { return result == kCommandSuccess; }

}  // namespace

KeyLayoutReadPlan CTolvarenKeyboardDevice::KeyLayoutPlan() const
{
    KeyLayoutReadPlan plan;
    // Every key upload starts from the key codes and every colour goes by the LED map: all three blocks or none.
    plan.readLedMap = true;
    return plan;
}

void CTolvarenKeyboardDevice::TakeKeyLayout(const KeyLayoutAnswers& answers)
{
    if (!answers.reachable) return;
    // Until this read is accepted the page holds no key layout of this connect: no key maps to a slot.
    m_keySlotCount = TakeKeyLayoutBlocks(answers);
    BuildKeyLedMap();
    // Key events are matched against the engine's own copy of the slots.
    m_lighting.engine.UpdateKeySlots();
}

int CTolvarenKeyboardDevice::TakeKeyLayoutBlocks(const KeyLayoutAnswers& answers)
{
    m_connectReads.MarkUnread(DeviceBlock::DeviceInformation);
    m_connectReads.MarkUnread(DeviceBlock::KeyLayout);
    const bool infoRead = Succeeded(answers.infoResult);
    const int slots = answers.info[kSlotCountByte];
    if (!infoRead || slots < 1 || slots > kMaxKeySlots) {
        // The slot count sizes every key, colour and frame transfer: without a sound one there are none.
        m_deviceInfo[kSlotCountByte] = 0;
        if (infoRead) TellDeviceInfoUnreadable(GetDataFolderName());
        return 0;
    }
    std::memcpy(m_deviceInfo, answers.info, sizeof(answers.info));
    m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    if (!m_commandChannel.SetTransferSize(answers.transferSize) || !answers.layoutRead) return 0;
    std::memcpy(m_keyCodes, answers.keyCodes, answers.transferSize);
    std::memcpy(m_keyLeds, answers.keyLeds, answers.transferSize / 3u);
    std::memcpy(m_keyFunctions, answers.keyFunctions, answers.transferSize);
    m_connectReads.MarkRead(DeviceBlock::KeyLayout);
    return slots;
}

void CTolvarenKeyboardDevice::BuildKeyLedMap()
{
    m_keySlotMap.clear();
    m_keyLedMap.clear();
    for (int j = 0; j < kKeyboardKeyIndexCount; ++j) {
        m_keySlotMap[j] = kNoKeySlot;
        m_keyLedMap[j] = kNoKeySlot;
    }
    const int slots = std::min(m_keySlotCount, kMaxKeySlots);
    for (int j = 0; j < kKeyboardKeyIndexCount; ++j) {
        const KeyboardKeyCodes& row = kKeyboardKeyLayoutTable[j];
        for (int s = 0; s < slots; ++s) {
            const uint8_t* codes = m_keyCodes + s * kKeyBytesPerSlot;
            if (codes[0] == row.type && codes[1] == row.code && codes[2] == row.parameter) {
                m_keySlotMap[j] = static_cast<uint8_t>(s);
                m_keyLedMap[j] = m_keyLeds[s];
                break;
            }
        }
    }
}

SettingsBlockReadPlan CTolvarenKeyboardDevice::SettingsBlockPlan() const
{
    SettingsBlockReadPlan plan;
    plan.size = kKeyboardSettingsBlockSize;
    plan.stride = kKeyboardSettingsBlockStride;
    plan.keySlots = static_cast<uint16_t>(m_keySlotCount);
    plan.readExtra = [modeValues = m_names.modeValues](DeviceCommandChannel& channel,
                                                       const SettingsBlockReadPlan& read, SettingsBlockAnswers& answers) {
        ReadBlockCustomColours(channel, modeValues, read.keySlots, answers);
    };
    return plan;
}

void CTolvarenKeyboardDevice::ReadBlockCustomColours(DeviceCommandChannel& channel, const std::vector<int>& modeValues,
                                                     uint16_t keySlots, SettingsBlockAnswers& answers)
{
    // In the custom-colour mode the keyboard's memory holds the colours of the block's group. A block that keeps
    // the mode it had may be in that mode too: its colours are read all the same.
    LightInfo assumed;
    assumed.mode = kCustomColourMode;
    const KeyboardBlockLight light = DecodeKeyboardBlockLight(answers.block.data(), modeValues, assumed);
    if (light.light.mode != kCustomColourMode) return;
    answers.extraAsked = true;
    answers.extraGroup = light.light.customGroup < kCustomLightGroupCount ? light.light.customGroup : -1;
    const uint32_t length = keySlots >= 1 && keySlots <= kMaxKeySlots ? 3u * keySlots : 0;
    if (answers.extraGroup < 0 || length == 0) return;
    answers.extra.assign(KeyboardCustomColours::kSlotStride, 0);
    answers.extraRead = Succeeded(channel.ReadCustomColors(answers.extra.data(), length,
                                                           static_cast<uint32_t>(answers.extraGroup),
                                                           KeyboardCustomColours::kSlotStride));
}

int CTolvarenKeyboardDevice::TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile)
{
    // The light threads run again after a light change of the main window.
    m_commandChannel.SetSyncLighting(false);
    if (!answers.read || answers.block.size() != kKeyboardSettingsBlockSize) return 0;
    const uint8_t index = answers.index;
    uint8_t block[kKeyboardSettingsBlockSize] = {};
    std::memcpy(block, answers.block.data(), sizeof(block));
    m_connectReads.MarkRead(DeviceBlock::SettingsBlock);

    m_previousLightState = m_lightState;
    const uint8_t modeBefore = m_lightState.bytes[DeviceLightState::kMode];
    block[KeyboardSettingsBlock::kProfile] = index;
    block[KeyboardSettingsBlock::kCleared] = 0;
    std::memcpy(m_settingsBlock, block, sizeof(block));
    if (profile != nullptr) *profile = index;

    LightInfo current = m_lightInfo;
    current.mode = modeBefore;
    const KeyboardBlockLight read = DecodeKeyboardBlockLight(block, m_names.modeValues, current);
    m_lightInfo = read.light;
    m_systemSettings = DecodeKeyboardBlockSettings(block, m_systemSettings);

    StoreLightInState();
    uint8_t* state = m_lightState.bytes;
    state[DeviceLightState::kProfile] = index;
    state[DeviceLightState::kDirection] = m_lightInfo.direction;
    state[DeviceLightState::kKwpbMode] = m_lightInfo.kwpbMode;
    if (m_lightInfo.mode == kCustomColourMode) {
        m_lighting.engine.InitialiseMode(m_lightInfo.mode);
        TakeBlockCustomColours(answers);
    } else if (m_lightInfo.mode != modeBefore) {
        PrepareLightMode(m_lightInfo.mode, true);
    }
    m_lighting.WakeLightThread();

    m_profile.SetSystemStages(m_systemSettings);
    m_profile.SetLightInfo(m_lightInfo);
    m_profile.SaveProfile();
    return 1;
}

int CTolvarenKeyboardDevice::SyncKeyTableFromDevice()
{
    // Key functions of a read that failed, or of an earlier connect, never reach the profile.
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout) || m_keySlotCount == 0) return 0;
    const int keys = std::min<int>(kKeyboardRealKeyCount, static_cast<int>(m_keyTable.size()));
    for (int i = 0; i < keys; ++i) {
        const int slot = GetKeySlot(i);
        if (slot < 0 || slot >= m_keySlotCount) continue;
        const uint8_t* function = m_keyFunctions + slot * kKeyBytesPerSlot;
        KeyFunction& current = m_keyTable[static_cast<size_t>(i)].current;
        // The device holds macro positions of its last upload; the profile keeps the macro numbers. A profile
        // without an entry of its own has no macro there: the key keeps what the device holds.
        if (IsMacro(function[0])) {
            if (m_profile.CurrentEntryFromDefault()) m_heldKeys.Hold(i, slot);
            continue;
        }
        // The user's table, saved before the layout came, is newer than what the read found.
        if (KeyTableOwed()) continue;
        current.type = function[0];
        current.code = function[1];
        current.parameter = static_cast<uint16_t>((current.parameter & 0xFF00) | function[2]);
    }
    m_profile.SetKeyList(m_keyTable);
    m_profile.SaveProfile();
    return 1;
}

int CTolvarenKeyboardDevice::WriteSettingsBlock(int profileIndex, int, int, int, int)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected() || profileIndex < 0 || profileIndex > kMaxProfileIndex) return 0;
    // The block carries bytes the page does not own: it goes back only as this connect read it.
    if (!m_connectReads.WasRead(DeviceBlock::SettingsBlock)) return RefusalWhileUnread();
    uint8_t block[kKeyboardSettingsBlockSize];
    std::memcpy(block, m_settingsBlock, sizeof(block));
    EncodeKeyboardBlock(block, m_profile.GetLightInfo(), m_profile.GetSystemStages(), m_names.modeValues);

    const uint32_t address = static_cast<uint32_t>(profileIndex) * kKeyboardSettingsBlockStride;
    return WriteInConfiguration(channel, [&] { return channel.WriteProfileBlock(block, sizeof(block), address); }) ? 1 : 0;
}

std::vector<int> CTolvarenKeyboardDevice::CollectAssignedMacros()
{
    std::vector<int> macros;
    // An unusable list (listed -1) collects nothing; the upload refuses it and tells the user.
    const int listed = CountListedMacros(GetUserDataFolder());
    const int keys = std::min<int>(kKeyboardRealKeyCount, static_cast<int>(m_keyTable.size()));
    for (int i = 0; i < keys; ++i) {
        if (GetKeySlot(i) < 0) continue;
        const KeyFunction& current = m_keyTable[static_cast<size_t>(i)].current;
        if (!IsMacro(current.type) || current.code >= listed) continue;
        if (std::find(macros.begin(), macros.end(), current.code) == macros.end()) macros.push_back(current.code);
    }
    return macros;
}

int CTolvarenKeyboardDevice::WriteCurrentKeyTable(int profileIndex) { return WriteKeyTable(profileIndex, m_keyTable); }

int CTolvarenKeyboardDevice::WriteKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys)
{
    // Saved while the connect's read awaits the keyboard: written once that read is taken.
    if (OweKeyTableUntilConnected()) return 1;
    const KeyTableUpload upload = PrepareKeyTableUpload(profileIndex, std::move(keys));
    if (!upload.send) return upload.refusal;
    NoteKeyTableWrite();
    return upload.send();
}

CDevicePage::KeyTableUpload CTolvarenKeyboardDevice::PrepareCurrentKeyTableUpload()
{
    return PrepareKeyTableUpload(0, m_keyTable);
}

CDevicePage::KeyTableUpload CTolvarenKeyboardDevice::PrepareKeyTableUpload(int profileIndex,
                                                                            std::vector<KeyAssignmentEntry> keys)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected()) return {};
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout)) return {nullptr, RefusalWhileUnread()};
    if (m_keySlotCount == 0) return {};
    // Without the list no macro key can be told from a stale one: the keyboard keeps the table it holds.
    const int listed = CountListedMacros(GetUserDataFolder());
    if (listed < 0) return {nullptr, RefuseForUnusableMacroList()};

    const size_t imageSize = static_cast<size_t>(m_keySlotCount) * kKeyBytesPerSlot;
    std::vector<uint8_t> image(DeviceCommandChannel::kMaxTransferSize, 0);
    std::memcpy(image.data(), m_keyCodes, imageSize);
    std::vector<int> uploads;
    const int count = std::min<int>(kKeyboardRealKeyCount, static_cast<int>(keys.size()));
    for (int i = 0; i < count; ++i) {
        const int slot = GetKeySlot(i);
        if (slot < 0 || slot >= m_keySlotCount) continue;
        KeyAssignmentEntry& entry = keys[static_cast<size_t>(i)];
        if (IsMacro(entry.current.type)) {
            if (entry.current.code < listed) {
                // The keyboard knows a macro by its position in the upload, not by its number.
                auto found = std::find(uploads.begin(), uploads.end(), entry.current.code);
                if (found == uploads.end()) found = uploads.insert(uploads.end(), entry.current.code);
                entry.current.code = static_cast<uint8_t>(found - uploads.begin());
            } else {
                entry.current = entry.defaultFunction;
            }
        }
        uint8_t* bytes = image.data() + slot * kKeyBytesPerSlot;
        bytes[0] = entry.current.type;
        bytes[1] = entry.current.code;
        bytes[2] = static_cast<uint8_t>(entry.current.parameter & 0xFF);
    }
    m_heldKeys.KeepDeviceBytes(image.data(), imageSize, m_keyFunctions);

    const uint16_t size = static_cast<uint16_t>(imageSize);
    const uint32_t bank = static_cast<uint32_t>(profileIndex);
    // The layout of this connect stands: the keyboard is reachable while its channel is open.
    return {KeyTableSend(channel, std::move(image), size, bank, [target = &channel] { return target->IsConnected(); })};
}

int CTolvarenKeyboardDevice::WriteCurrentSecondKeyTable(int profileIndex)
{
    return WriteSecondKeyTable(profileIndex, m_secondKeyTable);
}

int CTolvarenKeyboardDevice::WriteSecondKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected()) return 0;
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout)) return RefusalWhileUnread();
    if (m_keySlotCount == 0) return 0;
    const size_t imageSize = static_cast<size_t>(m_keySlotCount) * kKeyBytesPerSlot;
    // Slots without a key keep their own key codes.
    uint8_t image[DeviceCommandChannel::kMaxTransferSize] = {};
    std::memcpy(image, m_keyCodes, imageSize);
    const int count = std::min<int>(kKeyboardRealKeyCount, static_cast<int>(keys.size()));
    for (int i = 0; i < count; ++i) {
        const int slot = GetKeySlot(i);
        if (slot < 0 || slot >= m_keySlotCount) continue;
        const KeyFunction& current = keys[static_cast<size_t>(i)].current;
        uint8_t* bytes = image + slot * kKeyBytesPerSlot;
        bytes[0] = current.type;
        bytes[1] = current.code;
        bytes[2] = static_cast<uint8_t>(current.parameter & 0xFF);
    }
    if (!channel.SetTransferSize(static_cast<uint16_t>(imageSize))) return 0;
    const uint32_t bank = static_cast<uint32_t>(profileIndex);
    return WriteInConfiguration(channel, [&] { return channel.WriteSecondKeyAssignments(image, bank); }) ? 1 : 0;
}

DeviceRead CTolvarenKeyboardDevice::ReadForPowerStatus()
{
    if (IsInBackground()) return {};
    return StatusReportRead(true);
}

void CTolvarenKeyboardDevice::ReadPowerStatus() { ReadAndApplyNow(ReadForPowerStatus()); }

