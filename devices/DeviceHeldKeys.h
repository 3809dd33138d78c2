// Keys whose function on the device the page does not know from the user: the connect found the page's profile
// without an entry of its own (the default stood in), and the key's slot played a macro, which the connect's
// key read cannot name. Until the user sets such a key, or the page takes another profile, every key-table
// write gives its slot back the bytes the device held, and no macro upload may move the macros it plays.
#pragma once

#include "devices/KeyTableImage.h"
#include "link/profile/KeyAssignmentEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DeviceHeldKeys {
public:
    void Clear() { m_held.clear(); }
    // The key keeps the device's function in slot.
    void Hold(int keyIndex, int slot);
    // The key now has a function the user set.
    void Release(int keyIndex);
    // Every key whose entry differs between before and after was set by the caller.
    void ReleaseChanged(const std::vector<KeyAssignmentEntry>& before, const std::vector<KeyAssignmentEntry>& after);
    bool Any() const { return !m_held.empty(); }
    // The index of the first held key, -1 when none is held.
    int FirstKey() const { return m_held.empty() ? -1 : m_held.front().keyIndex; }
    // Each held key's slot in image (imageLength bytes) takes the bytes deviceFunctions holds for it.
    void KeepDeviceBytes(uint8_t* image, size_t imageLength, const uint8_t* deviceFunctions) const;

private:
    std::vector<KeySlot> m_held;
};
