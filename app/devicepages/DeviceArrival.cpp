// Opening and closing a page's interfaces as the discovery thread reports them, and moving a page between
// its cable and its receiver.
#include "app/devicepages/DevicePages.h"

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/log/AppLog.h"
#include "app/discovery/DeviceSlotLists.h"
#include "link/DebugOutput.h"
#include "link/ModelTables.h"
#include "link/device/NotifyChannelOwner.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"

#include <mutex>

namespace {

// Mouse pads and headsets match on product id, vendor id and kind only.
bool SameProduct(const DeviceInterfaceInfo& a, const DeviceInterfaceInfo& b)
{
    return a.productId == b.productId && a.vendorId == b.vendorId && a.deviceKind == b.deviceKind;
}

// A consumer slot fits a page when both name the same product, kind and model.
bool Fits(const DeviceInterfaceInfo& slot, const DeviceInterfaceInfo& pageRecord)
{
    return SameProduct(slot, pageRecord) && slot.modelIndex == pageRecord.modelIndex;
}

bool OpenShared(HidDevice& device, const wchar_t* path)
{
    return device.Open(path, true, true, true, false);
}

// A link's firmware record lives while the link stays plugged in (LinkFirmware.h); these two are its only
// writers. A link that comes or goes starts again from nothing; an interface just opened says the link's
// version (null: it did not open, so nothing was read).
void LinkCameOrWent(CTolvarenUSBDevice& page, bool receiver)
{
    (receiver ? page.ReceiverFirmware() : page.WiredFirmware()) = LinkFirmware{};
}

void InterfaceOpened(CTolvarenUSBDevice& page, bool receiver, const HidDevice* opened)
{
    (receiver ? page.ReceiverFirmware() : page.WiredFirmware()).version =
        opened != nullptr ? opened->Attributes().VersionNumber : 0;
}

}  // namespace

void DevicePages::SpareReceiverCameOrWent(PageFamily family, int slot)
{
    // Beside the cable in use a receiver is a spare: its firmware is not read.
    if (CTolvarenUSBDevice* page = CommandPageOf(family, slot)) LinkCameOrWent(*page, true);
}

DeviceInterfaceInfo DevicePages::CableRecordOf(int slot) const
{
    const DeviceInterfaceInfo& info = m_slots.Slot(slot);
    if (IsReceiverKind(info.deviceKind) && info.hasPartner && m_slots.IsValidSlot(info.partnerRow))
        return m_slots.Slot(info.partnerRow);
    return info;
}

CTolvarenUSBDevice* DevicePages::CommandPageOf(PageFamily family, int slot)
{
    const DeviceInterfaceInfo cableRecord = CableRecordOf(slot);
    for (CTolvarenUSBDevice* page : List(family))
        if (page->GetWiredInterface().Matches(cableRecord)) return page;
    return nullptr;
}

void DevicePages::OnDeviceArrived(int slot)
{
    if (!m_slots.IsValidSlot(slot)) return;
    const DeviceInterfaceInfo& info = m_slots.Slot(slot);
    const PageFamily family = FamilyOfKind(info.deviceKind);
    if (family != PageFamily::None) {
        DebugOutputFormat(L"device arrived: slot %d kind %d", slot, info.deviceKind);
        const int row = DeviceSlotLists::FindInterfaceRow(info.vendorId, info.productId, info.deviceKind,
                                                          kSubKindVendor, info.modelIndex);
        if (!HasDeviceOption(slot)) CreatePage(family, row, 0);
        AddInterface(slot);
    }
    m_host.UpdateNoDeviceView();
}

void DevicePages::OnDeviceRemoved(int slot)
{
    if (!m_slots.IsValidSlot(slot)) return;
    m_slots.ResetIdSlotOf(slot);
    CloseWindow(m_host.MessageBoxWindow());
    if (FamilyOfKind(m_slots.Slot(slot).deviceKind) == PageFamily::None) return;
    DebugOutputFormat(L"device removed: slot %d kind %d", slot, m_slots.Slot(slot).deviceKind);
    LoseInterface(slot);
}

bool DevicePages::HasDeviceOption(int slot)
{
    if (!m_slots.IsValidSlot(slot)) return false;
    DeviceInterfaceInfo record = m_slots.Slot(slot);
    if (record.subKind == kSubKindVendor) {
        if (IsReceiverKind(record.deviceKind) && record.hasPartner && m_slots.IsValidSlot(record.partnerRow) &&
            m_slots.Slot(record.partnerRow).partnerRow == slot)
            record = m_slots.Slot(record.partnerRow);
    } else if (record.subKind == kSubKindConsumer) {
        for (int other = 0; other < m_slots.SlotCount(); ++other) {
            const DeviceInterfaceInfo& candidate = m_slots.Slot(other);
            if (candidate.productId == record.productId && candidate.vendorId == record.vendorId &&
                candidate.deviceKind == record.deviceKind && candidate.deviceId == record.deviceId &&
                candidate.subKind == kSubKindVendor) {
                record = candidate;
                if (IsReceiverKind(record.deviceKind) && record.hasPartner && m_slots.IsValidSlot(record.partnerRow))
                    record = m_slots.Slot(record.partnerRow);
                break;
            }
        }
    }
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab != nullptr && tab->GetDevice() != nullptr && tab->GetDevice()->GetWiredInterface().Matches(record))
            return true;
    }
    return false;
}

void DevicePages::AddInterface(int slot)
{
    const PageFamily family = FamilyOfKind(m_slots.Slot(slot).deviceKind);
    if (family == PageFamily::Mouse || family == PageFamily::Keyboard) {
        AddCommandInterface(family, slot);
    } else if (family != PageFamily::None) {
        AddCableOnlyInterface(family, slot);
    }
}

void DevicePages::LoseInterface(int slot)
{
    const PageFamily family = FamilyOfKind(m_slots.Slot(slot).deviceKind);
    if (family == PageFamily::Mouse || family == PageFamily::Keyboard) {
        LoseCommandInterface(family, slot);
    } else if (family != PageFamily::None) {
        LoseCableOnlyInterface(family, slot);
    }
}

void DevicePages::AddCommandInterface(PageFamily family, int slot)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    if (info.subKind == kSubKindConsumer) {
        BindInterfaceToDevice(slot, info.deviceKind);
        return;
    }
    if (info.subKind != kSubKindVendor) return;
    const bool receiver = IsReceiverKind(info.deviceKind);
    if (m_slots.IsPairedSlotClaimed(slot)) {
        // The device's other link is open already: the cable takes over; a receiver waits as a spare, its
        // firmware not read.
        if (!receiver)
            SwitchDeviceLink(slot);
        else
            SpareReceiverCameOrWent(family, slot);
        return;
    }
    const DeviceInterfaceInfo cableRecord = CableRecordOf(slot);
    CTolvarenUSBDevice* page = nullptr;
    for (CTolvarenUSBDevice* candidate : List(family)) {
        if (!candidate->GetWiredInterface().Matches(cableRecord)) continue;
        if (family == PageFamily::Keyboard || !candidate->CommandChannel().IsConnected()) {
            page = candidate;
            break;
        }
    }
    if (page == nullptr || page->CommandChannel().IsConnected()) return;

    DeviceCommandChannel& channel = page->CommandChannel();
    {
        // The worker's exchange under way gives way at once: the window does not wait for its device.
        channel.CancelWorkerExchanges();
        std::lock_guard<CriticalSection> lock(channel.IoLock());
        HidDevice& device = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        const bool opened = OpenShared(device, info.devicePath);
        LinkCameOrWent(*page, receiver);
        InterfaceOpened(*page, receiver, opened ? &device : nullptr);
        if (opened) {
            channel.SetConnected(true);
            channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
            if (receiver && info.hasPartner) {
                page->SetWiredInterface(cableRecord);
                page->SetReceiverInterface(info);
            } else {
                page->SetWiredInterface(info);
            }
        }
    }

    CDeviceOptionUI* tab = page->GetDeviceOption();
    const int tabIndex = TabIndexOf(page);
    if (tab == nullptr || tabIndex < 0) return;
    int firstVisible = -1;
    int visibleCount = 0;
    const bool anyVisible = CountConnectedDevices(firstVisible, visibleCount);
    // A receiver's tab is shown once the connect timer finds its device linked.
    if (!receiver) ShowDevicePage(tabIndex, true, !anyVisible);
    tab->StartConnectTimer();
}

void DevicePages::AddCableOnlyInterface(PageFamily family, int slot)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    if (info.subKind == kSubKindConsumer) {
        BindInterfaceToDevice(slot, info.deviceKind);
        return;
    }
    if (info.subKind != kSubKindVendor) return;
    for (CTolvarenUSBDevice* page : List(family)) {
        if (!page->GetWiredInterface().Matches(info)) continue;
        DeviceCommandChannel& channel = page->CommandChannel();
        if (!channel.IsConnected()) {
            // The worker's exchange under way gives way at once: the window does not wait for its device.
            channel.CancelWorkerExchanges();
            std::lock_guard<CriticalSection> lock(channel.IoLock());
            if (OpenShared(channel.WiredDevice(), info.devicePath)) {
                channel.SetConnected(true);
                page->SetWiredInterface(info);
            }
        }
        int firstVisible = -1;
        int visibleCount = 0;
        const bool anyVisible = CountConnectedDevices(firstVisible, visibleCount);
        ShowDevicePage(TabIndexOf(page), true, !anyVisible);
        if (CDeviceOptionUI* tab = page->GetDeviceOption()) tab->StartConnectTimer();
        return;
    }
}

void DevicePages::LoseCommandInterface(PageFamily family, int slot)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    if (info.subKind == kSubKindConsumer) {
        UnbindInterfaceFromDevice(slot, info.deviceKind);
        return;
    }
    if (info.subKind != kSubKindVendor) return;
    if (m_slots.IsPairedSlotClaimed(slot)) {
        // Still reachable over its other link: a lost cable moves the page to the receiver; of a lost spare
        // receiver nothing is known any more.
        if (!IsReceiverKind(info.deviceKind))
            SwitchDeviceLink(slot);
        else
            SpareReceiverCameOrWent(family, slot);
        return;
    }
    const DeviceInterfaceInfo cableRecord = CableRecordOf(slot);
    for (CTolvarenUSBDevice* page : List(family)) {
        if (!page->GetWiredInterface().Matches(cableRecord)) continue;
        DeviceCommandChannel& channel = page->CommandChannel();
        {
            // The worker's exchange under way gives way at once: the window does not wait for its device.
            channel.CancelWorkerExchanges();
            std::lock_guard<CriticalSection> lock(channel.IoLock());
            channel.SetConnected(false);
            channel.WiredDevice().Close();
            channel.ReceiverDevice().Close();
        }
        LinkCameOrWent(*page, false);
        LinkCameOrWent(*page, true);
        SwitchAwayFromDevice(TabIndexOf(page));
        return;
    }
}

void DevicePages::LoseCableOnlyInterface(PageFamily family, int slot)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    if (info.subKind == kSubKindConsumer) {
        UnbindInterfaceFromDevice(slot, info.deviceKind);
        return;
    }
    if (info.subKind != kSubKindVendor) return;
    for (CTolvarenUSBDevice* page : List(family)) {
        if (!page->GetWiredInterface().Matches(info)) continue;
        DeviceCommandChannel& channel = page->CommandChannel();
        {
            // The worker's exchange under way gives way at once: the window does not wait for its device.
            channel.CancelWorkerExchanges();
            std::lock_guard<CriticalSection> lock(channel.IoLock());
            channel.SetConnected(false);
            channel.WiredDevice().Close();
        }
        SwitchAwayFromDevice(TabIndexOf(page));
        return;
    }
}

void DevicePages::BindInterfaceToDevice(int slot, int kind)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    const ChannelPath cable{info.devicePath, kind};
    switch (kind) {
    case kKindMouse:
    case kKindKeyboard:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner == nullptr) continue;
            const DeviceInterfaceInfo record = page->GetWiredInterface();
            if (!page->NotifyChannel().IsConnected()) {
                if (Fits(info, record)) owner->OpenNotifyChannel(cable);
            } else if (record.hasPartner && m_slots.IsValidSlot(record.partnerRow) &&
                       Fits(info, m_slots.Slot(record.partnerRow))) {
                owner->ReopenNotifyChannel(cable);
            }
        }
        break;
    case kKindMouseReceiver:
    case kKindKeyboardReceiver:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner == nullptr || page->NotifyChannel().IsReceiverLink()) continue;
            const DeviceInterfaceInfo record = page->GetWiredInterface();
            const bool fits = info.hasPartner && m_slots.IsValidSlot(info.partnerRow)
                                  ? Fits(m_slots.Slot(info.partnerRow), record)
                                  : Fits(info, record);
            if (fits) owner->OpenNotifyChannel(cable);
        }
        break;
    case kKindMousePad:
    case kKindHeadset:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner == nullptr || page->NotifyChannel().IsConnected() || !SameProduct(info, page->GetWiredInterface()))
                continue;
            owner->OpenNotifyChannel(cable);
            break;
        }
        break;
    default:
        break;
    }
}

void DevicePages::UnbindInterfaceFromDevice(int slot, int kind)
{
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    switch (kind) {
    case kKindMouse:
    case kKindKeyboard:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner != nullptr && page->NotifyChannel().IsConnected() && Fits(info, page->GetWiredInterface()))
                owner->CloseNotifyChannel(kind);
        }
        break;
    case kKindMouseReceiver:
    case kKindKeyboardReceiver:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner == nullptr || !page->NotifyChannel().IsReceiverLink()) continue;
            const DeviceInterfaceInfo record = page->GetWiredInterface();
            const bool fits = info.hasPartner && m_slots.IsValidSlot(info.partnerRow)
                                  ? Fits(m_slots.Slot(info.partnerRow), record)
                                  : Fits(info, record);
            if (fits) owner->CloseNotifyChannel(kind);
        }
        break;
    case kKindMousePad:
    case kKindHeadset:
        for (CTolvarenUSBDevice* page : List(FamilyOfKind(kind))) {
            auto* owner = dynamic_cast<INotifyChannelOwner*>(page);
            if (owner == nullptr || !page->NotifyChannel().IsConnected() || !SameProduct(info, page->GetWiredInterface()))
                continue;
            owner->CloseNotifyChannel(kind);
            break;
        }
        break;
    default:
        break;
    }
}

void DevicePages::CloseWindow(HWND window)
{
    // Posted: the window closes once the handler that asked has returned.
    if (window != nullptr && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
}

void DevicePages::SwitchDeviceLink(int slot)
{
    if (!m_slots.IsValidSlot(slot)) return;
    const DeviceInterfaceInfo info = m_slots.Slot(slot);
    if (!info.hasPartner || !m_slots.IsValidSlot(info.partnerRow)) return;
    const DeviceInterfaceInfo partner = m_slots.Slot(info.partnerRow);
    CTolvarenUSBDevice* page = nullptr;
    for (int i = 0; i < TabCount() && page == nullptr; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        CTolvarenUSBDevice* candidate = tab ? tab->GetDevice() : nullptr;
        if (candidate != nullptr &&
            (candidate->GetWiredInterface().Matches(info) || candidate->GetWiredInterface().Matches(partner)))
            page = candidate;
    }
    if (page == nullptr) return;

    DeviceCommandChannel& channel = page->CommandChannel();
    const bool wasOnReceiver = channel.IsReceiverLink();
    const std::wstring target = wasOnReceiver ? info.devicePath : partner.devicePath;
    {
        // The worker's exchange under way gives way at once: the window does not wait for its device.
        channel.CancelWorkerExchanges();
        std::lock_guard<CriticalSection> lock(channel.IoLock());
        channel.SetConnected(false);
        bool opened = false;
        // The cable comes or goes (the device may have restarted on new firmware meanwhile); the link the page
        // moves to, opened anew, says its version now.
        LinkCameOrWent(*page, false);
        HidDevice& moveTo = wasOnReceiver ? channel.WiredDevice() : channel.ReceiverDevice();
        moveTo.Close();
        opened = OpenShared(moveTo, target.c_str());
        InterfaceOpened(*page, !wasOnReceiver, opened ? &moveTo : nullptr);
        if (!opened) return;
        channel.SetConnectionMode(wasOnReceiver ? DeviceCommandChannel::kWiredMode
                                                : DeviceCommandChannel::kReceiverMode);
        channel.SetConnected(true);
    }
    CDeviceOptionUI* tab = page->GetDeviceOption();
    if (tab == nullptr) return;
    // Nothing is asked of the device here: a receiver whose mouse sleeps, or that does not answer at all,
    // would hold the window. The connect timer asks (through the receiver: is the device linked), then reads
    // the device and starts its battery, light and presence timers; while a receiver's device is away its tab
    // stays hidden and the timer asks again.
    tab->StartConnectTimer();
    if (wasOnReceiver) {
        // On the cable the device is there, whatever its receiver said: its tab shows again.
        OwnMessages::Send(m_host.MainWindowHandle(), UIMSG_DEVICE_PRESENCE, static_cast<WPARAM>(page->GetModelIndex()),
                          1);
    }
    CloseWindow(m_host.SettingsWindowToClose());
}

void DevicePages::OnDevicePresence(int modelIndex, int linked)
{
    if (modelIndex < 0 || modelIndex >= kModelCount) return;
    const DeviceOptionEntry& model = DeviceOptionTable[modelIndex];
    bool anyVisible = false;
    int found = -1;
    for (int i = 0; i < TabCount(); ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab == nullptr) continue;
        anyVisible = anyVisible || tab->IsTabVisible();
        const CTolvarenUSBDevice* page = tab->GetDevice();
        if (page == nullptr) continue;
        const DeviceInterfaceInfo record = page->GetWiredInterface();
        if (record.vendorId == model.vendorId && record.productId == model.productId &&
            record.deviceKind == model.deviceKind && record.subKind == model.deviceSubKind &&
            record.modelIndex == model.modelIndex)
            found = i;
    }
    if (linked == 0) {
        if (found >= 0) SwitchAwayFromDevice(found);
    } else if (linked == 1 && found >= 0 && !TabAt(found)->IsTabVisible()) {
        ShowDevicePage(found, true, !anyVisible);
        WriteLog("On2_4GDeviceLinkChaner link ");
    }
}
