#include "app/discovery/DeviceScan.h"

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/discovery/DeviceSlotLists.h"
#include "hidseam/HidSeam.h"
#include "link/DebugOutput.h"
#include "link/DeviceCommandChannel.h"
#include "link/HidPathParsers.h"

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
// before the thread's own handle is closed.
void OfferCandidate(DeviceSlotLists& slots, const DeviceScanSettings& settings, DeviceCommandChannel& probe,
                    DeviceInterfaceInfo& candidate)
{
    HidDevice& device = probe.WiredDevice();
    if (!device.Open(candidate.devicePath, true, true, true, false)) return;
    candidate.vendorId = device.Attributes().VendorID;
    candidate.productId = device.Attributes().ProductID;
    candidate.usagePage = device.Caps().UsagePage;
    candidate.usage = device.Caps().Usage;
    int slot = -1;
    if (slots.ReadInterfaceDeviceId(candidate, probe) && slots.ClaimInterfaceSlot(candidate, slot))
        OwnMessages::Send(settings.mainWindow, UIMSG_DEVICE_ARRIVED, static_cast<WPARAM>(slot), 0);
    device.Close();
}

// A claimed interface whose path can no longer be opened has gone. An open without access rights neither
// disturbs the pages' own handles nor moves data.
void ProbeClaimedSlots(DeviceSlotLists& slots, const DeviceScanSettings& settings)
{
    for (int slot = 0; slot < slots.SlotCount(); ++slot) {
        if (slots.Slot(slot).claimed == 0) continue;
        HANDLE handle = CreateFileW(slots.Slot(slot).devicePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            continue;
        }
        slots.ReleaseSlot(slot);
        OwnMessages::Send(settings.mainWindow, UIMSG_DEVICE_REMOVED, static_cast<WPARAM>(slot), 0);
    }
}

}  // namespace

bool RunDeviceScanPass(DeviceSlotLists& slots, const DeviceScanSettings& settings, DeviceCommandChannel& probe,
                       bool& firstPass)
{
    if (!slots.AllSlotsClaimed()) {
        HidDevice& paths = probe.WiredDevice();
        if (!paths.Begin()) return false;
        DeviceInterfaceInfo candidate{};
        candidate.deviceId = kNoDeviceId;
        candidate.idSlot = kNoIdSlot;
        while (const wchar_t* path = paths.Next()) {
            FillFromPath(candidate, path);
            if (!slots.IsSupportedInterface(candidate)) continue;
            // A claimed path would only be refused after the open (ReadInterfaceDeviceId): skip the open.
            if (slots.IsPathClaimed(path)) continue;
            OfferCandidate(slots, settings, probe, candidate);
        }
        if (firstPass) {
            firstPass = false;
            if (settings.appActiveMessage != 0) PostMessageW(settings.mainWindow, settings.appActiveMessage, 0, 0);
        }
        paths.Clear();
    }
    ProbeClaimedSlots(slots, settings);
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
