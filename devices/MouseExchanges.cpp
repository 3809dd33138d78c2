// The mouse's exchanges: the connect read, the key-slot map, the settings block, the key read-back, the
// key-table, macro and recoil uploads and the status query. Every byte the device returns is bounded before
// it indexes anything of the page.
#include "devices/TolvarenMouseDevice.h"

#include "devices/ConfiguredWrite.h"
#include "devices/DeviceNameLists.h"
#include "devices/KeyTableSend.h"
#include "devices/MacroUpload.h"
#include "devices/MacroUploadImage.h"
#include "devices/MouseKeyLayoutTable.h"
#include "devices/RecoilUploadImage.h"
#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"
#include "link/profile/LightEffectFileName.h"
#include "link/profile/ProfileSaveNotice.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kSlotCountByte = 5;
// A key-slot count outside this range is not a mouse's.
constexpr int kMaxKeySlots = DeviceCommandChannel::kMaxTransferSize / kKeyBytesPerSlot;
// What WriteMacros reports besides an overflow (the number of events that do not fit, plus one).
constexpr int kMacrosUploaded = 0;
constexpr int kMacroUploadFailed = -1;


}  // namespace

bool CTolvarenMouseDevice::ReadyForExchange() { return ReadyForExchangeOn(m_commandChannel); }

bool CTolvarenMouseDevice::ReadyForExchangeOn(DeviceCommandChannel& channel)
{
    return channel.IsConnected() && (!channel.IsReceiverLink() || channel.QueryLink());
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

std::vector<KeySlot> CTolvarenMouseDevice::SlottedKeys() const
{
    std::vector<KeySlot> keys;
    for (int key = 0; key < kMouseKeyIndexCount; ++key) {
        const int slot = GetKeySlot(key);
        if (slot >= 0) keys.push_back({key, slot});
    }
    return keys;
}

int CTolvarenMouseDevice::MacroCount() const { return CountListedMacros(GetUserDataFolder()); }

int CTolvarenMouseDevice::RefreshDeviceInfo()
{
    // A receiver's block comes in two chunks: keep nothing of a read that failed half-way.
    uint8_t info[kDeviceInfoBlockSize] = {};
    const int result = m_commandChannel.ReadDeviceInfo(info);
    if (result == kCommandSuccess) {
        std::memcpy(m_deviceInfo, info, sizeof(info));
        m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    }
    return result;
}

bool CTolvarenMouseDevice::WriteInConfiguration(const std::function<int()>& write)
{
    // The receiver may lose its mouse between any two of the steps.
    return ::WriteInConfiguration(m_commandChannel, [this] { return ReadyForExchange(); }, write);
}

KeyLayoutReadPlan CTolvarenMouseDevice::KeyLayoutPlan() const
{
    KeyLayoutReadPlan plan;
    // The receiver may lose its mouse: it is asked first.
    plan.testLinkFirst = true;
    plan.readIdentity = true;
    return plan;
}

void CTolvarenMouseDevice::TakeKeyLayout(const KeyLayoutAnswers& answers)
{
    // Nothing of an earlier connect stands in for this one's blocks: until they are read no key has a slot.
    m_connectReads.MarkUnread(DeviceBlock::DeviceInformation);
    m_connectReads.MarkUnread(DeviceBlock::KeyLayout);
    m_keySlotMap.clear();
    // Nor does an earlier connect's information block: no slot count, and no DPI range to convert an edit with.
    std::memset(m_deviceInfo, 0, sizeof(m_deviceInfo));
    m_dpiRange = DpiSensorRange{};
    if (!answers.reachable) {
        ApplyDpiRange();
        return;
    }
    const bool infoRead = answers.infoResult == kCommandSuccess;
    if (infoRead) {
        std::memcpy(m_deviceInfo, answers.info, sizeof(m_deviceInfo));
        m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    }
    if (answers.identityRead) std::memcpy(m_deviceIdentity, answers.identity, sizeof(m_deviceIdentity));
    const int slots = m_deviceInfo[kSlotCountByte];
    // Values no mouse has: nothing of this block can be used, the DPI range included.
    const bool soundSlots = infoRead && slots >= 1 && slots <= kMaxKeySlots;
    if (soundSlots) m_dpiRange = DpiRangeFromInfoBlock(m_deviceInfo, GetModelIndex());
    ApplyDpiRange();
    if (!infoRead) return;
    if (!m_dpiRange.Known()) TellDeviceInfoUnreadable(GetDataFolderName());
    if (!soundSlots) return;
    // The transfer size bounds every key block to the buffers below.
    if (!m_commandChannel.SetTransferSize(answers.transferSize) || !answers.layoutRead) return;
    std::memcpy(m_keyCodes, answers.keyCodes, answers.transferSize);
    std::memcpy(m_keyFunctions, answers.keyFunctions, answers.transferSize);
    m_connectReads.MarkRead(DeviceBlock::KeyLayout);
    BuildKeyLedMap();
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

SettingsBlockReadPlan CTolvarenMouseDevice::SettingsBlockPlan() const
{
    SettingsBlockReadPlan plan;
    plan.size = kMouseSettingsBlockSize;
    plan.stride = kMouseSettingsBlockSize;
    plan.testLinkFirst = true;
    plan.beginConfigFirst = m_commandChannel.IsReceiverLink() && UsesExtendedLayout();
    return plan;
}

int CTolvarenMouseDevice::TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile)
{
    m_commandChannel.SetSyncLighting(false);
    m_previousLightState = m_lightState;
    if (!answers.read || answers.block.size() != kMouseSettingsBlockSize) return 0;
    const bool extended = UsesExtendedLayout();
    const uint8_t index = answers.index;
    uint8_t block[kMouseSettingsBlockSize] = {};
    std::memcpy(block, answers.block.data(), sizeof(block));
    m_connectReads.MarkRead(DeviceBlock::SettingsBlock);

    if (profile != nullptr) *profile = index;
    block[0] = index;
    std::memset(m_settingsBlock, 0, sizeof(m_settingsBlock));
    std::memcpy(m_settingsBlock, block, KeptBlockSize());

    MouseBlockFields current;
    current.limits = SettingsBlockLimits();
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
    // The direction is the profile's; a profile without an entry of its own has the device's.
    if (m_profile.CurrentEntryFromDefault()) m_lightInfo.direction = MouseBlockDirection(block);
    if (position != m_previousLightState.bytes[DeviceLightState::kMode] &&
        position == MouseLightEngine::kMusicLightMode)
        m_lighting.engine.ResetReactiveState();
    m_lighting.WakeLightThread();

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
    // Key functions of a read that failed, or of an earlier connect, never reach the profile.
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout)) return 0;
    for (const KeySlot& key : SlottedKeys()) {
        if (key.keyIndex >= static_cast<int>(m_keyTable.size())) continue;
        const uint8_t* function = m_keyFunctions + key.slot * kKeyBytesPerSlot;
        // The profile keeps its macro numbers; the device only knows macro positions. A profile without an
        // entry of its own has no macro there: the key keeps what the device holds.
        if (function[0] == kMacroFunctionType || function[0] == kRepeatedMacroFunctionType) {
            if (m_profile.CurrentEntryFromDefault()) m_heldKeys.Hold(key.keyIndex, key.slot);
            continue;
        }
        // The user's table, saved before the layout came, is newer than what the read found.
        if (KeyTableOwed()) continue;
        KeyFunction& current = m_keyTable[key.keyIndex].current;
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
    // The block carries bytes the page does not own: it goes back only as this connect read it.
    if (!m_connectReads.WasRead(DeviceBlock::SettingsBlock)) return RefusalWhileUnread();
    const bool extended = UsesExtendedLayout();
    uint8_t block[kMouseSettingsBlockSize] = {};
    std::memcpy(block, m_settingsBlock, KeptBlockSize());

    MouseBlockFields fields;
    fields.limits = SettingsBlockLimits();
    fields.stages = m_profile.GetDpiStages();
    fields.settings = m_profile.GetSystemStages();
    fields.activeStage = static_cast<uint8_t>(m_profile.GetActiveDpiStage());
    const LightInfo light = m_profile.GetLightInfo();
    // Modes past the built-in ones have no device code: the device shows its first mode. A mode the list
    // does not name stays the device's own.
    const bool softwareMode = light.mode >= 12 && light.mode != kUnlistedModePosition;
    fields.lightModeCode = ModeCodeOf(softwareMode ? 0 : light.mode, MouseBlockLightModeCode(block));
    fields.brightness = static_cast<uint8_t>(std::min<int>(light.brightness, kMaxBrightnessStep));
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
    if (!WriteInConfiguration([&] { return channel.WriteProfileBlock(block, sizeof(block), address); })) return 0;
    NotifyMainWindow(UIMSG_SHOW_MODIFY_TIP, 1);
    return 1;
}

std::vector<int> CTolvarenMouseDevice::CollectAssignedMacros()
{
    const int count = MacroCount();
    if (count <= 0) return {};  // an unusable list is refused, and told, by the upload
    return CollectMacroNumbers(m_keyTable, SlottedKeys(), count);
}

int CTolvarenMouseDevice::WriteCurrentKeyTable(int profileIndex) { return WriteKeyTable(profileIndex, m_keyTable); }

int CTolvarenMouseDevice::WriteKeyTable(int profileIndex, std::vector<KeyAssignmentEntry> keys)
{
    // Saved while the connect's read awaits the mouse: written once that read is taken.
    if (OweKeyTableUntilConnected()) return 1;
    const KeyTableUpload upload = PrepareKeyTableUpload(profileIndex, std::move(keys));
    if (!upload.send) return upload.refusal;
    NoteKeyTableWrite();
    if (upload.send() != kCommandSuccess) return 0;
    NotifyMainWindow(UIMSG_SHOW_MODIFY_TIP, 1);
    return 1;
}

CDevicePage::KeyTableUpload CTolvarenMouseDevice::PrepareCurrentKeyTableUpload()
{
    return PrepareKeyTableUpload(0, m_keyTable);
}

CDevicePage::KeyTableUpload CTolvarenMouseDevice::PrepareKeyTableUpload(int profileIndex,
                                                                         std::vector<KeyAssignmentEntry> keys)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected()) return {};
    // The image starts from the key codes of this connect; without them every button would become 00.
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout)) return {nullptr, RefusalWhileUnread()};
    // Without the list no macro key can be told from a stale one: the mouse keeps the table it holds.
    const int macroCount = MacroCount();
    if (macroCount < 0) return {nullptr, RefuseForUnusableMacroList()};
    // The macros' positions follow the order in which WriteMacros packed them.
    std::vector<uint8_t> image =
        BuildKeyTableImage(m_keyCodes, channel.TransferSize(), keys, SlottedKeys(), macroCount);
    m_heldKeys.KeepDeviceBytes(image.data(), image.size(), m_keyFunctions);
    const uint32_t bank = static_cast<uint32_t>(profileIndex);
    // The receiver may lose its mouse between any two of the steps.
    const auto size = static_cast<uint16_t>(image.size());
    return {KeyTableSend(channel, std::move(image), size, bank,
                         [target = &channel] { return ReadyForExchangeOn(*target); })};
}

int CTolvarenMouseDevice::WriteMacros(std::vector<int> macroNumbers)
{
    DeviceCommandChannel& channel = m_commandChannel;
    const std::wstring folder = GetUserDataFolder();
    // A list that exists but cannot be used decides nothing: the mouse keeps what it holds.
    Json::Value config;
    const macro_files::StoredFile list = ReadMacroListForUpload(folder, config);
    if (list == macro_files::StoredFile::NotUsable) return kRefusedUnusableFile;
    if (macroNumbers.empty()) return kMacrosUploaded;  // nothing to upload
    if (m_heldKeys.Any()) return RefuseUploadOverHeldMacros();
    // The macro area's size comes from the information block, read afresh for this upload.
    if (!ReadyForExchange() || RefreshDeviceInfo() != kCommandSuccess) return kMacroUploadFailed;
    if (list == macro_files::StoredFile::Missing) return kMacrosUploaded;  // no list: nothing to upload

    return UploadListedMacros(folder, config, macroNumbers, MacroAreaCapacity(m_deviceInfo), [&](const std::vector<uint8_t>& image) {
        return WriteInConfiguration([&] { return channel.WriteMacroData(image.data(), static_cast<uint32_t>(image.size())); });
    });
}

int CTolvarenMouseDevice::UploadShootData()
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!ReadyForExchange()) return 0;
    // A gun file that cannot be used is not sent as an empty sequence: the mouse keeps what it holds.
    std::wstring unusable;
    const std::vector<uint8_t> image = BuildRecoilUploadImage(GetUserDataFolder(), &unusable);
    if (!unusable.empty()) {
        TellUserFileNotUsable(unusable);
        return kRefusedUnusableFile;
    }
    RefreshDeviceInfo();  // the mouse expects it before the recoil data
    // Each gun gives at most what it holds; an image that cannot be built is not sent at all.
    if (image.empty()) return 0;
    return WriteInConfiguration([&] { return channel.WriteShootData(image.data(), static_cast<uint32_t>(image.size())); })
               ? 1
               : 0;
}

void CTolvarenMouseDevice::QueryPowerStatus() { ReadPowerStatus(); }

DeviceRead CTolvarenMouseDevice::ReadForPowerStatus()
{
    if (IsInBackground()) return {};
    return StatusReportRead(true);
}

void CTolvarenMouseDevice::ReadPowerStatus() { ReadAndApplyNow(ReadForPowerStatus()); }

