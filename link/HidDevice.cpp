/*
 * Opens one HID interface by path, loads its parser data and moves reports through it with a
 * timeout. Open stores the path and modes for Reopen, which closes the old handle, opens a new
 * one, fills the three report layouts and only then admits transfers. Read and Write share
 * Transfer, which starts the request in BeginTransfer under m_stateLock and waits outside that
 * lock. Close bars new transfers, signals m_cancel until both pending flags are clear, then frees
 * handle and buffers. UnpackInputReport works on its arguments alone and decodes a report into
 * items such as FillLayout builds.
 */
#include "link/HidDevice.h"

#include "link/HidPathParsers.h"

#include <cwchar>
#include <mutex>

namespace {

// Fills `caps` with up to `count` capabilities from `get`; none when it fails.
template <typename Caps, typename Getter>
void ReadCaps(std::vector<Caps>& caps, USHORT count, Getter get)
{
    caps.assign(count, Caps{});
    USHORT got = count;
    // got goes in as the array's capacity and comes back as the number filled in; with a count of
    // 0 the parser is not called at all.
    if (count == 0 || get(caps.data(), &got) != HIDP_STATUS_SUCCESS)
        got = 0;
    caps.resize(got < count ? got : count);
}

}  // namespace

HidDevice::HidDevice()
{
    m_readDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_writeDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_cancel = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

HidDevice::~HidDevice()
{
    // Close comes before the events are closed, because a transfer still pending waits on them.
    Close();
    Clear();
    for (HANDLE event : {m_readDone, m_writeDone, m_cancel}) {
        if (event != nullptr)
            CloseHandle(event);
    }
}

bool HidDevice::Open(const wchar_t* path, bool read, bool write, bool overlapped, bool exclusive)
{
    // Kept even if the path is refused below, since Reopen takes its modes from these members.
    m_forRead = read;
    m_forWrite = write;
    m_overlapped = overlapped;
    m_exclusive = exclusive;

    // A null path is given the length of one that is too long, so both take the same exit. A long
    // path is refused, not cut, and the emptied m_path makes a later Reopen fail too.
    const size_t length = path == nullptr ? kPathCapacity : wcsnlen(path, kPathCapacity);
    if (length >= kPathCapacity) {
        Close();
        m_path[0] = L'\0';
        return false;
    }
    wmemcpy(m_path, path, length);
    m_path[length] = L'\0';
    return Reopen();
}

bool HidDevice::Reopen()
{
    Close();
    if (m_path[0] == L'\0')
        return false;

    DWORD access = 0;
    if (m_forRead)
        access |= GENERIC_READ;
    if (m_forWrite)
        access |= GENERIC_WRITE;
    // Exclusive keeps out other writers only; others may still open the interface for reading.
    const DWORD share = m_exclusive ? FILE_SHARE_READ : (FILE_SHARE_READ | FILE_SHARE_WRITE);
    // Timeout, cancel and abandon need an overlapped handle: without the flag ReadFile and
    // WriteFile return only when the transfer is over.
    const DWORD flags = m_overlapped ? FILE_FLAG_OVERLAPPED : 0;

    HANDLE handle = CreateFileW(m_path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return false;
    m_handle = handle;

    if (!FillCapabilities()) {
        // ReleaseHandle is enough here: Close above has already barred transfers, so none can be
        // pending. It also frees a descriptor that FillCapabilities obtained before it failed.
        ReleaseHandle();
        return false;
    }
    // Transfers may start only once the buffers they may use exist.
    std::lock_guard<CriticalSection> hold(m_stateLock);
    m_acceptsTransfers = true;
    return true;
}

bool HidDevice::FillCapabilities()
{
    if (m_handle == nullptr || m_handle == INVALID_HANDLE_VALUE)
        return false;
    // Frees the previous descriptor, which the next call would otherwise overwrite and leak.
    FreeCapabilities();

    if (!HidD_GetPreparsedData(m_handle, &m_descriptor)) {
        m_descriptor = nullptr;
        return false;
    }
    m_attributes = {};
    // HidD_GetAttributes expects the caller to have set Size.
    m_attributes.Size = sizeof(m_attributes);
    if (!HidD_GetAttributes(m_handle, &m_attributes))
        return false;
    if (HidP_GetCaps(m_descriptor, &m_caps) != HIDP_STATUS_SUCCESS)
        return false;

    FillLayout(HidP_Input, m_caps.InputReportByteLength, m_caps.NumberInputButtonCaps,
               m_caps.NumberInputValueCaps, m_input);
    FillLayout(HidP_Output, m_caps.OutputReportByteLength, m_caps.NumberOutputButtonCaps,
               m_caps.NumberOutputValueCaps, m_output);
    FillLayout(HidP_Feature, m_caps.FeatureReportByteLength, m_caps.NumberFeatureButtonCaps,
               m_caps.NumberFeatureValueCaps, m_feature);

    m_interfaceNumber = ParseInterfaceNumber(m_path);
    m_collection = ParseCollection(m_path);
    return true;
}

// Sizes the report buffer and lays out the items: first one per button capability, then one per
// usage of each value capability. Two button capabilities and a value range 0x30 to 0x32 give 2 +
// 3 = 5 items.
void HidDevice::FillLayout(HIDP_REPORT_TYPE type, USHORT reportLength, USHORT buttonCapCount,
                           USHORT valueCapCount, ReportLayout& layout)
{
    layout.buffer.assign(reportLength, 0);

    ReadCaps(layout.buttonCaps, buttonCapCount, [&](PHIDP_BUTTON_CAPS caps, PUSHORT count) {
        return HidP_GetButtonCaps(type, caps, count, m_descriptor);
    });
    ReadCaps(layout.valueCaps, valueCapCount, [&](PHIDP_VALUE_CAPS caps, PUSHORT count) {
        return HidP_GetValueCaps(type, caps, count, m_descriptor);
    });

    size_t valueItems = 0;
    for (const HIDP_VALUE_CAPS& cap : layout.valueCaps) {
        // A range whose maximum lies below its minimum counts as one item. The filling loop below
        // must follow the same rule, or items would stay blank or be missing.
        if (cap.IsRange && cap.Range.UsageMax >= cap.Range.UsageMin)
            valueItems += static_cast<size_t>(cap.Range.UsageMax - cap.Range.UsageMin) + 1;
        else
            valueItems += 1;
    }
    const size_t itemCount = layout.buttonCaps.size() + valueItems;
    layout.items.assign(itemCount, HidDataItem{});

    size_t next = 0;
    for (const HIDP_BUTTON_CAPS& cap : layout.buttonCaps) {
        HidDataItem& item = layout.items[next++];
        item.isButton = true;
        item.status = static_cast<uint32_t>(HIDP_STATUS_SUCCESS);
        item.usagePage = cap.UsagePage;
        item.reportId = cap.ReportID;
        item.usageMin = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
        item.usageMax = cap.IsRange ? cap.Range.UsageMax : cap.NotRange.Usage;
        // This is the maximum for the whole usage page, not this capability's range, because
        // HidP_GetUsages later returns every pressed usage of the page.
        item.maxUsageListLength = HidP_MaxUsageListLength(type, cap.UsagePage, m_descriptor);
        item.usageList.assign(item.maxUsageListLength, 0);
    }
    for (const HIDP_VALUE_CAPS& cap : layout.valueCaps) {
        const USAGE first = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
        const USAGE last = (cap.IsRange && cap.Range.UsageMax >= cap.Range.UsageMin) ? cap.Range.UsageMax : first;
        // The counter is 32 bits wide so that a range ending at 0xFFFF ends; a 16-bit one would
        // wrap to 0 and stay within the limit.
        for (uint32_t usage = first; usage <= last && next < itemCount; ++usage) {
            HidDataItem& item = layout.items[next++];
            item.isButton = false;
            item.status = static_cast<uint32_t>(HIDP_STATUS_SUCCESS);
            item.usagePage = cap.UsagePage;
            item.usage = static_cast<uint16_t>(usage);
            item.reportId = cap.ReportID;
        }
    }
}

void HidDevice::FreeCapabilities()
{
    for (ReportLayout* layout : {&m_input, &m_output, &m_feature}) {
        // swap() really releases the memory, clear() would keep it.
        std::vector<uint8_t>().swap(layout->buffer);
        std::vector<HidDataItem>().swap(layout->items);
        std::vector<HIDP_BUTTON_CAPS>().swap(layout->buttonCaps);
        std::vector<HIDP_VALUE_CAPS>().swap(layout->valueCaps);
    }
    if (m_descriptor != nullptr) {
        HidD_FreePreparsedData(m_descriptor);
        m_descriptor = nullptr;
    }
}

void HidDevice::ReleaseHandle()
{
    // The handle goes first, the buffers last: nothing may still be read into memory that is freed.
    if (m_handle != nullptr) {
        CloseHandle(m_handle);
        m_handle = nullptr;
    }
    FreeCapabilities();
}

void HidDevice::Close()
{
    {
        std::lock_guard<CriticalSection> hold(m_stateLock);
        m_acceptsTransfers = false;  // no transfer starts from here on
    }
    // BeginTransfer raises its flag under m_stateLock, so a transfer admitted before the gate
    // closed is seen here, and none can follow it.
    if (m_readPending.load() != 0 || m_writePending.load() != 0) {
        // Keep signalling: a read and a write may both be pending, and each
        // wake-up consumes one signal of the auto-reset event.
        while (m_readPending.load() != 0 || m_writePending.load() != 0) {
            SetEvent(m_cancel);
            Sleep(1);
        }
        // A signal left over from the loop would cancel the first transfer that waits after a
        // Reopen.
        ResetEvent(m_cancel);
    }
    ReleaseHandle();
}

void HidDevice::CancelPendingRead()
{
    // Signals only while a read is pending, as the event would otherwise hold the signal for a
    // later transfer.
    if (m_readPending.load() != 0) SetEvent(m_cancel);
}

bool HidDevice::Read(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs, HANDLE abandon)
{
    return Transfer(true, buffer, length, bytesRead, timeoutMs, abandon);
}

bool HidDevice::Write(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs, HANDLE abandon)
{
    // The cast only serves the shared signature; WriteFile does not modify the buffer.
    return Transfer(false, const_cast<void*>(buffer), length, bytesWritten, timeoutMs, abandon);
}

// Checks the gate and starts the request under one lock, so Close cannot release the handle in
// between. On false no pending flag was raised, and Transfer has none to clear.
bool HidDevice::BeginTransfer(bool isRead, void* buffer, DWORD length, OVERLAPPED& overlapped, HANDLE& handle,
                              BOOL& started, DWORD& startError)
{
    std::lock_guard<CriticalSection> hold(m_stateLock);
    if (!m_acceptsTransfers || m_handle == nullptr || buffer == nullptr)
        return false;
    (isRead ? m_readPending : m_writePending).store(1);
    handle = m_handle;
    // ReadFile and WriteFile reset the event themselves when they start.
    overlapped.hEvent = isRead ? m_readDone : m_writeDone;
    started = isRead ? ReadFile(handle, buffer, length, nullptr, &overlapped)
                     : WriteFile(handle, buffer, length, nullptr, &overlapped);
    // Read before the guard unlocks, since a later call could overwrite the thread's last error.
    startError = started ? ERROR_SUCCESS : GetLastError();
    return true;
}

// Each direction has one pending flag and one event, so at most one read and one write may run at
// a time. Any start error but ERROR_IO_PENDING leaves completed false.
bool HidDevice::Transfer(bool isRead, void* buffer, DWORD length, DWORD* count, DWORD timeoutMs, HANDLE abandon)
{
    std::atomic<LONG>& pending = isRead ? m_readPending : m_writePending;
    if (count != nullptr)
        *count = 0;

    OVERLAPPED overlapped = {};
    HANDLE handle = nullptr;
    BOOL started = FALSE;
    DWORD startError = ERROR_SUCCESS;
    if (!BeginTransfer(isRead, buffer, length, overlapped, handle, started, startError))
        return false;

    DWORD transferred = 0;
    bool completed = false;
    if (started) {
        // Completed at once (a report was already queued): nothing to wait for.
        completed = GetOverlappedResult(handle, &overlapped, &transferred, FALSE) != FALSE;
    } else if (startError == ERROR_IO_PENDING) {
        // Cancel and abandon win a tie; a handle may not be waited for twice.
        const HANDLE withAbandon[3] = {m_cancel, abandon, overlapped.hEvent};
        const HANDLE withoutAbandon[2] = {m_cancel, overlapped.hEvent};
        const DWORD handles = abandon != nullptr ? 3 : 2;
        const DWORD wait =
            WaitForMultipleObjects(handles, abandon != nullptr ? withAbandon : withoutAbandon, FALSE, timeoutMs);
        // The transfer's own event is last in either array: index 1 without abandon, 2 with it.
        if (wait == WAIT_OBJECT_0 + handles - 1) {
            completed = GetOverlappedResult(handle, &overlapped, &transferred, TRUE) != FALSE;
        } else {
            // Cancelled, timed out or the wait failed: end the transfer
            // before returning so it cannot outlive the caller's buffer.
            // One that completed meanwhile is done: a report it read is the
            // caller's, not lost.
            CancelIo(handle);
            // CancelIo ends only requests the calling thread issued, so a transfer on another
            // thread goes on. TRUE waits until the request is really over; a cancelled one yields
            // false.
            completed = GetOverlappedResult(handle, &overlapped, &transferred, TRUE) != FALSE;
        }
    }
    if (!completed)
        transferred = 0;
    if (count != nullptr)
        *count = transferred;
    // Cleared last: Close closes the handle only once no transfer uses it.
    pending.store(0);
    return completed;
}

// Updates only the items with the report's id. Missing input counts as nothing to do and returns
// true; a value that cannot be read returns false, with the items before it already updated.
bool HidDevice::UnpackInputReport(const uint8_t* report, ULONG reportLength, HIDP_REPORT_TYPE reportType,
                                  HidDataItem* items, ULONG itemCount, PHIDP_PREPARSED_DATA descriptor)
{
    if (report == nullptr || reportLength == 0 || items == nullptr)
        return true;
    // The first byte of a report is its id, 0 when the device uses none.
    const uint32_t reportId = report[0];
    PCHAR raw = reinterpret_cast<PCHAR>(const_cast<uint8_t*>(report));

    for (ULONG i = 0; i < itemCount; ++i) {
        HidDataItem& item = items[i];
        if (item.reportId != reportId)
            continue;

        if (item.isButton) {
            if (item.usageList.size() < item.maxUsageListLength)
                item.usageList.resize(item.maxUsageListLength, 0);
            ULONG length = static_cast<ULONG>(item.usageList.size());
            const NTSTATUS status = HidP_GetUsages(reportType, item.usagePage, 0, item.usageList.data(), &length,
                                                   descriptor, raw, reportLength);
            item.status = static_cast<uint32_t>(status);
            // A failed button query empties the list and goes on, unlike a failed value, which
            // ends the decoding.
            if (status != HIDP_STATUS_SUCCESS || length > item.usageList.size())
                length = 0;
            // Several items of one usage page get the same raw list; keep
            // each to the usages of its own range.
            size_t kept = 0;
            // Filters in place: kept never passes u, so no unread usage is overwritten. With range
            // 1 to 3, the list 2, 5, 3 becomes 2, 3, 0.
            for (ULONG u = 0; u < length; ++u) {
                const uint16_t usage = item.usageList[u];
                if (usage >= item.usageMin && usage <= item.usageMax)
                    item.usageList[kept++] = usage;
            }
            // The 0 ends the list; entries behind it may be stale.
            if (kept < item.usageList.size())
                item.usageList[kept] = 0;
        } else {
            ULONG rawValue = 0;
            const NTSTATUS status = HidP_GetUsageValue(reportType, item.usagePage, 0, item.usage, &rawValue,
                                                       descriptor, raw, reportLength);
            if (status != HIDP_STATUS_SUCCESS) {
                item.status = static_cast<uint32_t>(status);
                return false;
            }
            item.rawValue = rawValue;
            LONG scaled = 0;
            // A failed scaling shows only in status; rawValue stays usable and decoding goes on.
            item.status = static_cast<uint32_t>(HidP_GetScaledUsageValue(
                reportType, item.usagePage, 0, item.usage, &scaled, descriptor, raw, reportLength));
            item.scaledValue = scaled;
        }
        item.isSet = true;
    }
    return true;
}
