/*
 * Keeps the colours of one custom group in step between three holders: the LED values of the page,
 * the profile and the keyboard's slot. Outgoing colours are packed by BuildSlot into a local
 * buffer and pass through Upload to WriteSlot, the one place that decides whether they are sent at
 * once, posted or refused. Incoming colours end in TakeCustomLightColors, which also notes a group
 * the keyboard failed to deliver. WriteSlot checks that note, so a failed read blocks later
 * uploads of the group in the same connect. Between BeginReadApply and EndReadApply uploads are
 * posted instead of awaited.
 */
#include "devices/lighting/KeyboardCustomColours.h"

#include "link/device/LedValue.h"

#include <algorithm>

namespace {

constexpr size_t kSlotBufferSize = 512;
constexpr int kPaintedKeys = 126;
// LED 169 ends at byte 3 * 169 + 2 = 509, inside the 512-byte buffer; LED 170 would already end
// one byte past it.
constexpr uint8_t kDeviceLedLimit = 170;
constexpr size_t kBytesPerLed = 3;
constexpr int kNoGroup = -1;

// Replaces the colour only: the brightness already held in the value is read back and kept.
void SetColour(uint32_t& value, uint8_t red, uint8_t green, uint8_t blue)
{
    value = MakeLedValue(red, green, blue, LedBrightness(value));
}

}  // namespace

KeyboardCustomColours::KeyboardCustomColours(CTolvarenUSBDevice& page, CKeyboardProfiledata& profile,
                                             DeviceLightState& lightState, Host host)
    : m_page(page), m_light(page.GetLightWorkspace()), m_profile(profile), m_lightState(lightState),
      m_host(std::move(host))
{
}

bool KeyboardCustomColours::InCustomMode() const { return m_light.lightInfo.mode == kCustomColourMode; }

int KeyboardCustomColours::TransferGroup() const
{
    const int group = m_light.lightInfo.customGroup;
    return group < kCustomLightGroupCount ? group : kNoGroup;
}

// Three bytes per key slot: 126 slots give 378 bytes, the limit of 170 gives 510. Zero stands for
// an unknown or impossible count and makes CanTransfer refuse.
int KeyboardCustomColours::TransferLength() const
{
    const int slots = m_host.keySlotCount ? m_host.keySlotCount() : 0;
    return slots >= 1 && slots <= kDeviceLedLimit ? static_cast<int>(kBytesPerLed) * slots : 0;
}

void KeyboardCustomColours::BuildSlot(uint8_t* slot, bool scaled) const
{
    // LED numbers that no key maps to stay zero and so go out as black.
    std::fill(slot, slot + kSlotBufferSize, 0);
    for (size_t i = 0; i < m_light.leds.size(); ++i) {
        const auto found = m_light.keyLedMap.find(static_cast<int>(i));
        if (found == m_light.keyLedMap.end() || found->second >= kDeviceLedLimit) continue;
        uint8_t* at = slot + kBytesPerLed * found->second;
        const uint32_t value = m_light.leds[i];
        // The slot has no byte for brightness, so the scaled form has to work it into the three
        // colour bytes.
        const uint8_t brightness = scaled ? LedBrightness(value) : 0;
        at[0] = scaled ? ScaleFactor(LedRed(value), brightness) : LedRed(value);
        at[1] = scaled ? ScaleFactor(LedGreen(value), brightness) : LedGreen(value);
        at[2] = scaled ? ScaleFactor(LedBlue(value), brightness) : LedBlue(value);
    }
}

bool KeyboardCustomColours::CanTransfer() const
{
    // Without a known key-slot count or a group the keyboard has, nothing goes out.
    return TransferGroup() != kNoGroup && TransferLength() != 0;
}

// The note counts only for the connect it was made in; once ConnectNumber differs, the group may
// be sent again.
bool KeyboardCustomColours::KeyboardColoursUnknown(int group) const
{
    const DeviceCommandChannel& channel = m_page.CommandChannel();
    return group == m_unreadGroup && m_unreadInConnect == channel.ConnectNumber() && channel.IsConnected();
}

int KeyboardCustomColours::WriteSlot(const uint8_t* slot)
{
    const int group = TransferGroup();
    const int length = TransferLength();
    // A slot carries every key of the group: one built over colours the keyboard did not deliver would put
    // the profile's stand-ins in place of the user's colours on the keyboard.
    if (!CanTransfer() || KeyboardColoursUnknown(group)) {
        // Before the connect read is taken nothing was tried: the user is told the keyboard is still being read.
        const int refusal = m_host.refusalWhileUnread ? m_host.refusalWhileUnread() : 0;
        return refusal != 0 ? refusal : kCommandNoReply;
    }
    if (m_postUploads) {
        // The slot is copied because it lives on the caller's stack and may be gone before the
        // worker sends it.
        m_page.CommandChannel().PostCustomColors(std::vector<uint8_t>(slot, slot + length),
                                                 static_cast<uint32_t>(group), kSlotStride, m_toldOfPosted);
        // Noted at the handover, so SentInReadApply answers true even if the worker's transfer
        // fails later.
        m_groupSentInApply = group;
        return kCommandSuccess;  // handed over; a failure is told when it comes
    }
    return m_page.CommandChannel().WriteCustomColors(slot, static_cast<uint32_t>(length), static_cast<uint32_t>(group),
                                                     kSlotStride);
}

void KeyboardCustomColours::BeginReadApply(std::function<void(int result)> told)
{
    m_postUploads = true;
    m_toldOfPosted = std::move(told);
    // Forgets the group of an earlier apply, which would otherwise count as sent in this one.
    m_groupSentInApply = kNoGroup;
}

void KeyboardCustomColours::EndReadApply()
{
    m_postUploads = false;
    m_toldOfPosted = nullptr;
    m_groupSentInApply = kNoGroup;
}

bool KeyboardCustomColours::SentInReadApply(int group) const
{
    // The test for kNoGroup is needed because the "nothing sent" mark has the same value and would
    // match.
    return m_postUploads && group != kNoGroup && group == m_groupSentInApply;
}

bool KeyboardCustomColours::ReadCustomLightColors()
{
    const int group = TransferGroup();
    const int length = TransferLength();
    // Zeroed since only the known slots are read: with 126 of them, bytes 378 and up keep their
    // zeros and such LEDs come out black.
    uint8_t slot[kSlotBufferSize] = {};
    const bool read = CanTransfer() && m_page.CommandChannel().ReadCustomColors(slot, static_cast<uint32_t>(length),
                                                                               static_cast<uint32_t>(group),
                                                                               kSlotStride) == kCommandSuccess;
    return TakeCustomLightColors(read ? slot : nullptr);
}

bool KeyboardCustomColours::TakeCustomLightColors(const uint8_t* slot)
{
    const int group = TransferGroup();
    const bool read = slot != nullptr && CanTransfer();
    if (!read) {
        // Colours the keyboard did not deliver are nobody's: the profile keeps its group and the preview shows it,
        // and none of the group goes to the keyboard in this connect.
        m_unreadGroup = group;
        m_unreadInConnect = m_page.CommandChannel().ConnectNumber();
        if (group != kNoGroup) LoadGroup(group);
        return false;
    }
    // A delivered group lifts the block on uploads that an earlier failed read had set.
    m_unreadGroup = kNoGroup;
    for (size_t i = 0; i < m_light.leds.size(); ++i) {
        const auto found = m_light.keyLedMap.find(static_cast<int>(i));
        if (found == m_light.keyLedMap.end() || found->second >= kDeviceLedLimit) continue;
        const uint8_t* at = slot + kBytesPerLed * found->second;
        SetColour(m_light.leds[i], at[0], at[1], at[2]);
    }
    // Must come before LoadGroup, which overwrites the LED values from the profile and would lose
    // the colours just read.
    m_profile.SetCustomLightColors(m_light.leds, group);
    LoadGroup(group);
    return true;
}

// Replaces whole LED values, brightness included; LEDs beyond the profile's list become 0.
void KeyboardCustomColours::LoadGroup(int group)
{
    const std::vector<uint32_t> colours = m_profile.GetCustomLightColors(group, static_cast<int>(m_light.leds.size()));
    // The LED vector keeps its size: the light thread and the frame timer read it meanwhile.
    for (size_t i = 0; i < m_light.leds.size(); ++i) m_light.leds[i] = i < colours.size() ? colours[i] : 0;
}

// Changes only the selection; loading the LED values and uploading are left to
// ApplyCustomLightGroup. A group out of range changes nothing.
void KeyboardCustomColours::SelectCustomLightGroup(int group)
{
    if (group < 0 || group >= kCustomLightGroupCount) return;
    if (m_host.showPanelCustomMode) m_host.showPanelCustomMode(group);
    m_profile.SetCustomLightGroupIndex(group);
    m_lightState.bytes[DeviceLightState::kCustomGroup] = static_cast<uint8_t>(group);
    if (m_host.saveProfile) m_host.saveProfile();
}

int KeyboardCustomColours::ApplyCustomLightGroup()
{
    const int group = m_profile.GetCustomLightGroupIndex();
    LoadGroup(group);
    if (m_host.showPanelCustomMode) m_host.showPanelCustomMode(group);
    return UploadGroupColors();
}

// The colours are those of the profile's selected group, while the slot written is the one
// TransferGroup names, so both must mean the same group.
int KeyboardCustomColours::ReloadCustomLightColors()
{
    LoadGroup(m_profile.GetCustomLightGroupIndex());
    return UploadGroupColors();
}

int KeyboardCustomColours::FillAllLeds(bool on)
{
    const LightInfo& info = m_light.lightInfo;
    const int keys = std::min(static_cast<int>(m_light.leds.size()), kPaintedKeys);
    for (int i = 0; i < keys; ++i) {
        if (on)
            SetColour(m_light.leds[i], info.red, info.green, info.blue);
        else
            SetColour(m_light.leds[i], 0, 0, 0);
    }
    // The upload comes first and its result is kept, so the profile is updated whether or not the
    // keyboard took the colours.
    const int uploaded = UploadGroupColors();
    const int group = m_host.panelCustomMode ? m_host.panelCustomMode() : kNoGroup;
    // Without a panel group the fill stays in the LED values and the keyboard; the profile is not
    // touched.
    if (group < 0 || group >= kCustomLightGroupCount) return uploaded;
    m_profile.SetCustomLightColors(m_light.leds, group);
    if (m_host.saveProfile) m_host.saveProfile();
    return uploaded;
}

int KeyboardCustomColours::PaintCustomKeyColour(unsigned key)
{
    // The key is unsigned, so a -1 passed in becomes a huge number and is rejected here too.
    // kWritten means there was nothing to send.
    if (!InCustomMode() || key >= m_light.leds.size()) return kWritten;
    const LightInfo& info = m_light.lightInfo;
    SetColour(m_light.leds[key], info.red, info.green, info.blue);
    const int group = m_host.panelCustomMode ? m_host.panelCustomMode() : kNoGroup;
    // Unlike FillAllLeds, a key painted without a panel group changes the LED value alone and is
    // not uploaded.
    if (group < 0 || group >= kCustomLightGroupCount) return kWritten;
    m_profile.SetCustomLightColors(m_light.leds, group);
    if (m_host.saveProfile) m_host.saveProfile();
    uint8_t slot[kSlotBufferSize];
    BuildSlot(slot, false);
    return Upload(slot);
}

int KeyboardCustomColours::UploadGroupColors()
{
    // Outside mode 19 the keyboard plays no custom colours: there is nothing to send.
    if (!InCustomMode()) return kWritten;
    uint8_t slot[kSlotBufferSize];
    BuildSlot(slot, false);
    return Upload(slot);
}

// Works in any light mode and reloads the group from the profile first, so LED values not stored
// there are lost.
int KeyboardCustomColours::UploadCustomLightColors()
{
    const int group = TransferGroup();
    if (group != kNoGroup) LoadGroup(group);
    uint8_t slot[kSlotBufferSize];
    BuildSlot(slot, true);
    return Upload(slot);
}

int KeyboardCustomColours::Upload(const uint8_t* slot)
{
    const int result = WriteSlot(slot);
    // Passed on unchanged so that the caller can tell "still being read" from a failed transfer.
    if (result == kRefusedWhileRead) return result;
    return result == kCommandSuccess ? kWritten : kNotWritten;
}
