#include "app/discovery/DeviceScan.h"

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/discovery/DeviceSlotLists.h"
#include "link/DebugOutput.h"
#include "link/DeviceCommandChannel.h"
#include "link/HidPathParsers.h"

#include <vector>

namespace {

constexpr DWORD kStopCheckMs = 1;

void FillFromPath(DeviceInterfaceInfo& candidate, const wchar_t* path)
{
    candidate.vendorId = ParseVendorId(path);
    candidate.productId = ParseProductId(path);
    candidate.collection = ParseCollection(path);
    candidate.interfaceNumber = ParseInterfaceNumber(path);
    candidate.SetDevicePath(path);
}

// Opens, identifies and, when it may be claimed, claims one interface; the slot goes to the main window
// before the thread's own handle is closed. Returns the slot claimed, -1 when none.
int OfferCandidate(DeviceSlotLists& slots, const DeviceScanSettings& settings, DeviceCommandChannel& probe,
                   DeviceInterfaceInfo& candidate)
{
    // A receiver relays to its device: the id read waits for it with a receiver's time-outs.
    const bool receiver =
        candidate.deviceKind == kKindMouseReceiver || candidate.deviceKind == kKindKeyboardReceiver;
    probe.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
    HidDevice& device = receiver ? probe.ReceiverDevice() : probe.WiredDevice();
    if (!device.Open(candidate.devicePath, true, true, true, false)) return -1;
    candidate.vendorId = device.Attributes().VendorID;
    candidate.productId = device.Attributes().ProductID;
    candidate.usagePage = device.Caps().UsagePage;
    candidate.usage = device.Caps().Usage;
    int slot = -1;
    const bool claimed = slots.ReadInterfaceDeviceId(candidate, probe) && slots.ClaimInterfaceSlot(candidate, slot);
    if (claimed) OwnMessages::Send(settings.mainWindow, UIMSG_DEVICE_ARRIVED, static_cast<WPARAM>(slot), 0);
    device.Close();
    return claimed ? slot : -1;
}

// A claimed interface that the pass's enumeration no longer lists, or whose device went while its path
// stayed listed, has gone: it is released and reported, in slot order. Neither opens a path a page holds.
void ReleaseUnlistedSlots(DeviceSlotLists& slots, const DeviceScanSettings& settings, const std::vector<bool>& listed)
{
    for (int slot = 0; slot < slots.SlotCount(); ++slot) {
        if (slots.Slot(slot).claimed == 0 || listed[slot]) continue;
        slots.ReleaseSlot(slot);
        OwnMessages::Send(settings.mainWindow, UIMSG_DEVICE_REMOVED, static_cast<WPARAM>(slot), 0);
    }
}

}  // namespace

bool RunDeviceScanPass(DeviceSlotLists& slots, const DeviceScanSettings& settings, DeviceCommandChannel& probe,
                       bool& firstPass)
{
    HidDevice& paths = probe.WiredDevice();
    if (!paths.Begin()) return false;
    std::vector<bool> listed(static_cast<size_t>(slots.SlotCount()), false);
    DeviceInterfaceInfo candidate{};
    candidate.deviceId = kNoDeviceId;
    candidate.idSlot = kNoIdSlot;
    // With every slot taken the pass only looks for interfaces that went.
    const bool offerCandidates = !slots.AllSlotsClaimed();
    while (const wchar_t* path = paths.Next()) {
        // A claimed path is still there, but perhaps for a device plugged back on it since the claim: that
        // one is new, so the old claim goes now and the path is offered again in the next pass.
        const int claimedSlot = slots.ClaimedSlotOfPath(path);
        if (claimedSlot >= 0) {
            listed[claimedSlot] = slots.ClaimedDeviceStillThere(claimedSlot);
            continue;
        }
        if (!offerCandidates) continue;
        FillFromPath(candidate, path);
        if (!slots.IsSupportedInterface(candidate)) continue;
        const int slot = OfferCandidate(slots, settings, probe, candidate);
        if (slot >= 0) listed[slot] = true;
    }
    if (firstPass) {
        firstPass = false;
        if (settings.appActiveMessage != 0) PostMessageW(settings.mainWindow, settings.appActiveMessage, 0, 0);
    }
    paths.Clear();
    ReleaseUnlistedSlots(slots, settings, listed);
    return true;
}

unsigned RunDeviceScan(DeviceSlotLists& slots, HANDLE stopEvent, const DeviceScanSettings& settings)
{
    // The event is created unsignalled before the thread starts; it is never reset here, so a stop that
    // comes before the first pass is kept.
    DeviceCommandChannel probe;  // never connected to a page: enumerates and opens candidates
    bool firstPass = true;
    for (;;) {
        if (WaitForSingleObject(stopEvent, kStopCheckMs) != WAIT_TIMEOUT) {
            DebugOutput(L"抓取设备线程设定退出");
            break;
        }
        if (!RunDeviceScanPass(slots, settings, probe, firstPass)) break;
        Sleep(settings.pauseMs);
    }
    return 0;
}
