/*
 * Keeps a list of held keys, each with its slot, and copies the device's own bytes for those slots
 * over a key-function image. An entry lasts until its key is released or its assignment changes.
 */
#include "devices/DeviceHeldKeys.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameFunction(const KeyFunction& a, const KeyFunction& b)
{
    return a.type == b.type && a.code == b.code && a.parameter == b.parameter;
}

}  // namespace

void DeviceHeldKeys::Hold(int keyIndex, int slot)
{
    // Dropping the older entry first keeps one entry per key index.
    Release(keyIndex);
    m_held.push_back({keyIndex, slot});
}

void DeviceHeldKeys::Release(int keyIndex)
{
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [keyIndex](const KeySlot& key) { return key.keyIndex == keyIndex; }),
                 m_held.end());
}

void DeviceHeldKeys::ReleaseChanged(const std::vector<KeyAssignmentEntry>& before,
                                    const std::vector<KeyAssignmentEntry>& after)
{
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                [&](const KeySlot& key) {
                                    const size_t i = static_cast<size_t>(key.keyIndex);
                                    // A key missing from either list is released; a negative index
                                    // turns into a huge size_t and ends here too.
                                    if (i >= before.size() || i >= after.size()) return true;
                                    return !SameFunction(before[i].current, after[i].current);
                                }),
                 m_held.end());
}

void DeviceHeldKeys::KeepDeviceBytes(uint8_t* image, size_t imageLength, const uint8_t* deviceFunctions) const
{
    for (const KeySlot& key : m_held) {
        const size_t at = static_cast<size_t>(key.slot) * kKeyBytesPerSlot;
        // Slots not wholly inside the image are skipped; deviceFunctions must be readable over the
        // same range.
        if (key.slot < 0 || at + kKeyBytesPerSlot > imageLength) continue;
        std::memcpy(image + at, deviceFunctions + at, kKeyBytesPerSlot);
    }
}
