/*
 * Matches candidate interfaces against the slots and keeps track of which device holds which one.
 * A candidate goes through three steps in this order: IsSupportedInterface fills its kinds from
 * the path identity, ReadInterfaceDeviceId settles its device id, and ClaimInterfaceSlot takes the
 * free slot that fits both. A claim also records the device id in the id slot its row names, and a
 * consumer interface of the same product later takes its own id from there. Releasing a slot
 * leaves that id slot alone; ResetIdSlotOf clears it as a separate step.
 */
#include "app/discovery/DeviceSlotLists.h"

#include "app/log/AppLog.h"
#include "link/DeviceCommandChannel.h"
#include "link/ModelTables.h"

#include <cwchar>

namespace {

// Vendor id, product id, collection and interface number: what the path itself tells.
bool SamePathIdentity(const DeviceInterfaceInfo& a, const DeviceInterfaceInfo& b)
{
    return a.vendorId == b.vendorId && a.productId == b.productId && a.collection == b.collection &&
           a.interfaceNumber == b.interfaceNumber;
}

// The path identity plus usage page and usage, as read from the opened interface.
bool SameIdentity(const DeviceInterfaceInfo& a, const DeviceInterfaceInfo& b)
{
    return SamePathIdentity(a, b) && a.usagePage == b.usagePage && a.usage == b.usage;
}

// Product ids whose devices report id 3 for the model that the tables call id 0.
bool MapsIdThreeToZero(uint16_t productId)
{
    return productId == 0x000D || productId == 0x000F;
}

}  // namespace

// Row order is kept, so the partnerRow and idSlot numbers in the table rows index these copies
// directly. The watches are kept by slot number and have to go along with the claims.
void DeviceSlotLists::Fill()
{
    m_slots.assign(SupportedInterfaceTable, SupportedInterfaceTable + kSupportedInterfaceCount);
    for (auto& slot : m_slots) {
        slot.claimed = 0;
        slot.devicePath[0] = L'\0';
    }
    m_idSlots.assign(DeviceIdSlotTable, DeviceIdSlotTable + kDeviceIdSlotCount);
    m_watches.ForgetAll();
}

// Not the exact opposite of IsClaimed: a slot with only the flag or only the path set is neither
// free nor claimed. The slot number is not range-checked here.
bool DeviceSlotLists::IsFree(int slot) const
{
    return m_slots[slot].claimed == 0 && m_slots[slot].devicePath[0] == L'\0';
}

bool DeviceSlotLists::AllSlotsClaimed() const
{
    for (int slot = 0; slot < SlotCount(); ++slot)
        if (IsFree(slot)) return false;
    return true;
}

bool DeviceSlotLists::IsClaimed(int slot) const
{
    return m_slots[slot].claimed != 0 && m_slots[slot].devicePath[0] != L'\0';
}

int DeviceSlotLists::ClaimedSlotOfPath(const wchar_t* path) const
{
    for (int slot = 0; slot < SlotCount(); ++slot) {
        if (IsClaimed(slot) && std::wcscmp(m_slots[slot].devicePath, path) == 0) return slot;
    }
    return -1;
}

bool DeviceSlotLists::IsSupportedInterface(DeviceInterfaceInfo& candidate) const
{
    for (int slot = 0; slot < SlotCount(); ++slot) {
        // Several rows can share a path identity. The first one still free supplies the kinds,
        // which ClaimInterfaceSlot later replaces with those of the row that also matches the
        // device id.
        if (SamePathIdentity(m_slots[slot], candidate) && IsFree(slot)) {
            candidate.subKind = m_slots[slot].subKind;
            // Whether it is a receiver's interface, which the device-id read needs before the claim decides.
            candidate.deviceKind = m_slots[slot].deviceKind;
            return true;
        }
    }
    return false;
}

bool DeviceSlotLists::ReadInterfaceDeviceId(DeviceInterfaceInfo& candidate, DeviceCommandChannel& channel)
{
    // Slots of this identity that are claimed already.
    std::vector<int> claimedRows;
    for (int slot = 0; slot < SlotCount(); ++slot) {
        if (SameIdentity(m_slots[slot], candidate) && IsClaimed(slot)) {
            // This very interface is held already, so the candidate is refused before any command
            // goes to the device.
            if (std::wcscmp(m_slots[slot].devicePath, candidate.devicePath) == 0) return false;
            claimedRows.push_back(slot);
        }
    }

    bool askDevice = false;
    for (int index = 0; index < IdSlotCount(); ++index) {
        const DeviceIdSlot& idSlot = m_idSlots[index];
        if (idSlot.vendorId != candidate.vendorId || idSlot.productId != candidate.productId) {
            // Each id slot of another product clears the id again, so a consumer's id survives
            // only because the break below ends the scan at its match.
            candidate.deviceId = kNoDeviceId;
            continue;
        }
        if (candidate.subKind == kSubKindConsumer) {
            if (idSlot.deviceId == kNoDeviceId) continue;
            // A consumer interface follows the id its device's command interface recorded, unless that id
            // belongs to a device whose consumer interface is claimed already.
            candidate.deviceId = idSlot.deviceId;
            bool takenAlready = false;
            for (int row : claimedRows) {
                // An id slot counts as taken when a claimed row of this same identity names it.
                // With two devices of one product, the second consumer interface thus passes over
                // the first one's id and goes on to the next id slot.
                if (m_slots[row].idSlot == index) takenAlready = true;
            }
            if (!takenAlready) break;
            candidate.deviceId = kNoDeviceId;
        } else if (idSlot.inUse == 0) {
            // One unused id slot of the product is enough reason to ask. Its index is not kept,
            // because the claim writes to the id slot named by the row it takes.
            askDevice = true;
            break;
        }
    }
    // True here means only that the device need not be asked. The id may still be kNoDeviceId, and
    // the claim then succeeds only if a row carries that value.
    if (!askDevice) return true;

    channel.BeginConfigOnce();
    uint8_t identity[kDeviceIdBlockSize] = {};
    if (channel.ReadDeviceId(identity) != 1) {
        WriteLog("ReadDeviceID error ");
        return false;
    }
    int deviceId = identity[3];
    // Product 0x000D answering 3 becomes id 0, while product 0x000E answering 3 keeps 3.
    if (MapsIdThreeToZero(candidate.productId) && deviceId == 3) deviceId = 0;
    candidate.deviceId = static_cast<int16_t>(deviceId);
    WriteLogFormat("ReadDeviceID %d ", deviceId);
    return true;
}

bool DeviceSlotLists::ClaimInterfaceSlot(DeviceInterfaceInfo& candidate, int& slotIndex)
{
    // The first search ignores claims, so the candidate gets its model's kinds even when the
    // second search finds no free slot and the claim fails.
    int modelRow = -1;
    for (int row = 0; row < SlotCount(); ++row) {
        if (SameIdentity(m_slots[row], candidate) && m_slots[row].deviceId == candidate.deviceId) {
            modelRow = row;
            break;
        }
    }
    if (modelRow < 0) return false;
    // The device id picks the model among rows that share everything else.
    candidate.deviceKind = m_slots[modelRow].deviceKind;
    candidate.subKind = m_slots[modelRow].subKind;

    for (int slot = 0; slot < SlotCount(); ++slot) {
        DeviceInterfaceInfo& info = m_slots[slot];
        if (!SameIdentity(info, candidate) || info.deviceId != candidate.deviceId || !IsFree(slot)) continue;
        info.claimed = 1;
        info.SetDevicePath(candidate.devicePath);
        // Rows without an id slot record nothing, and the size check keeps a table value from
        // indexing past the list.
        if (info.idSlot != kNoIdSlot && info.idSlot < m_idSlots.size()) {
            m_idSlots[info.idSlot].deviceId = candidate.deviceId;
            m_idSlots[info.idSlot].inUse = 1;
        }
        m_watches.Watch(slot, candidate.devicePath);
        slotIndex = slot;
        return true;
    }
    return false;  // this model's interface is held by another device already
}

// Clears flag and path together, so that IsFree holds again and a later pass can claim the slot.
void DeviceSlotLists::ReleaseSlot(int slot)
{
    if (!IsValidSlot(slot)) return;
    m_slots[slot].claimed = 0;
    m_slots[slot].devicePath[0] = L'\0';
    m_watches.Forget(slot);
}

bool DeviceSlotLists::HasIdSlotFor(uint16_t vendorId, uint16_t productId) const
{
    for (const auto& idSlot : m_idSlots) {
        if (idSlot.vendorId == vendorId && idSlot.productId == productId) return true;
    }
    return false;
}

// Works on a slot already released, because ReleaseSlot leaves its vendor id, product id and
// idSlot in place.
void DeviceSlotLists::ResetIdSlotOf(int slot)
{
    if (!IsValidSlot(slot)) return;
    const DeviceInterfaceInfo& info = m_slots[slot];
    if (!HasIdSlotFor(info.vendorId, info.productId)) return;
    if (info.idSlot >= m_idSlots.size()) return;
    m_idSlots[info.idSlot].deviceId = kNoDeviceId;
    m_idSlots[info.idSlot].inUse = 0;
}

// Searches the built-in table, not the slots, so claims play no part and the result is also a
// valid slot number after Fill.
int DeviceSlotLists::FindInterfaceRow(uint16_t vendorId, uint16_t productId, uint16_t deviceKind, uint16_t subKind,
                                      uint16_t modelIndex)
{
    for (int row = 0; row < kSupportedInterfaceCount; ++row) {
        const DeviceInterfaceInfo& info = SupportedInterfaceTable[row];
        if (info.vendorId == vendorId && info.productId == productId && info.deviceKind == deviceKind &&
            info.subKind == subKind && info.modelIndex == modelIndex)
            return row;
    }
    return -1;
}

bool DeviceSlotLists::IsPairedSlotClaimed(int slot) const
{
    if (!IsValidSlot(slot) || m_slots[slot].hasPartner == 0) return false;
    const int partner = m_slots[slot].partnerRow;
    if (!IsValidSlot(partner) || !IsClaimed(partner)) return false;
    // The link must run both ways: if row 4 names 5 but row 5 names 6, slot 4 does not count as
    // paired. Whether the slot itself is claimed is not tested.
    return m_slots[partner].partnerRow == slot;
}
