// The main window's two discovery lists: one interface slot per row of SupportedInterfaceTable (same
// index) with its claim, and the id slots. The discovery thread claims slots and records ids; the UI thread
// reads them and resets id slots only while the thread waits in SendMessage, at start-up and at shutdown,
// so the lists need no lock. Each claimed slot keeps a watch on the device it was claimed for (used by the
// discovery thread only).
#pragma once

#include "app/discovery/ClaimWatches.h"
#include "app/discovery/DeviceIdSlot.h"
#include "link/DeviceInterfaceInfo.h"

#include <vector>

class DeviceCommandChannel;

class DeviceSlotLists {
public:
    // Fills both lists from the built-in tables; every slot free.
    void Fill();

    int SlotCount() const { return static_cast<int>(m_slots.size()); }
    bool IsValidSlot(int slot) const { return slot >= 0 && slot < SlotCount(); }
    const DeviceInterfaceInfo& Slot(int slot) const { return m_slots[slot]; }
    const DeviceIdSlot& IdSlot(int index) const { return m_idSlots[index]; }
    int IdSlotCount() const { return static_cast<int>(m_idSlots.size()); }

    bool IsFree(int slot) const;
    bool IsClaimed(int slot) const;
    // True when no slot is free: a pass has nothing left to claim.
    bool AllSlotsClaimed() const;
    // The claimed slot that holds this interface path, -1 when none: a pass has nothing to learn from opening
    // it again, and its being listed tells that it is still there.
    int ClaimedSlotOfPath(const wchar_t* path) const;

    // True when a row has the candidate's vendor id, product id, collection and interface number and a slot
    // with these four is free; the candidate then takes that slot's sub-kind and device kind.
    bool IsSupportedInterface(DeviceInterfaceInfo& candidate) const;
    // Decides the candidate's device id, asking the device through the channel where the id slots need it;
    // false when the candidate must not be claimed in this pass.
    bool ReadInterfaceDeviceId(DeviceInterfaceInfo& candidate, DeviceCommandChannel& channel);
    // Claims the free slot of the candidate's identity and device id, and starts watching the device on
    // its path.
    bool ClaimInterfaceSlot(DeviceInterfaceInfo& candidate, int& slot);
    // True while the device a claimed slot was claimed for is still plugged in. Its path may be listed
    // again by a device plugged back on it between two passes: that one is new and must be claimed anew.
    bool ClaimedDeviceStillThere(int slot) const { return m_watches.StillThere(slot); }
    // Frees a slot whose interface has gone (no longer listed, or its device went).
    void ReleaseSlot(int slot);
    // The removal handler's reset of the id slot named by a released slot.
    void ResetIdSlotOf(int slot);
    // The first table row with these five values, -1 when none.
    static int FindInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t deviceKind, uint16_t subKind,
                                uint16_t modelIndex);
    // True when the slot has a partner row whose slot is claimed with a path and names this slot back.
    bool IsPairedSlotClaimed(int slot) const;

private:
    bool HasIdSlotFor(uint16_t vendorId, uint16_t productId) const;

    std::vector<DeviceInterfaceInfo> m_slots;
    std::vector<DeviceIdSlot> m_idSlots;
    ClaimWatches m_watches;
};
