#pragma once

#include "hidseam/HidSeam.h"
#include "link/CriticalSection.h"
#include "link/HidDataItem.h"
#include "link/HidPathList.h"

#include <atomic>
#include <cstdint>
#include <vector>

// One opened HID interface: its path, handle, identity, report layout and
// decoded items, with timed overlapped reads and writes that another thread
// can cancel through Close(). Not copyable; its users serialise access.
class HidDevice : public HidPathList {
public:
    static constexpr size_t kPathCapacity = 260;  // at most 259 characters of path

    HidDevice();
    ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    bool Open(const wchar_t* path, bool read, bool write, bool overlapped, bool exclusive);
    bool Reopen();
    bool FillCapabilities();
    void FreeCapabilities();
    // Releases a transfer blocked in another thread and keeps new ones from
    // starting, closes the handle, and only then frees everything but the
    // events and the path list. Closing a closed device does nothing.
    void Close();
    // Releases a read blocked in another thread without closing: the read
    // returns false at once. Nothing happens while no read is pending.
    void CancelPendingRead();

    // One transfer of length bytes; true only when it completed within the
    // time-out (INFINITE waits until completion or Close), or before the
    // release of a Close or an abandon took effect. The count may be null.
    // Safe against a Close from another thread: a transfer either starts
    // before the Close and is released by it, or does not start. A set
    // abandon event (manual-reset, may be null) ends the wait as a Close
    // does, without closing the device.
    bool Read(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs, HANDLE abandon = nullptr);
    bool Write(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs, HANDLE abandon = nullptr);

    // Decodes one report into the items of its type whose report id equals the
    // report's first byte; false as soon as a value cannot be read.
    static bool UnpackInputReport(const uint8_t* report, ULONG reportLength, HIDP_REPORT_TYPE reportType,
                                  HidDataItem* items, ULONG itemCount, PHIDP_PREPARSED_DATA descriptor);

    HANDLE Handle() const { return m_handle; }
    bool IsOpen() const { return m_handle != nullptr; }
    const wchar_t* Path() const { return m_path; }
    const HIDD_ATTRIBUTES& Attributes() const { return m_attributes; }
    const HIDP_CAPS& Caps() const { return m_caps; }
    PHIDP_PREPARSED_DATA Descriptor() const { return m_descriptor; }
    uint32_t InterfaceNumber() const { return m_interfaceNumber; }
    uint32_t Collection() const { return m_collection; }

    uint8_t* InputReport() { return m_input.buffer.empty() ? nullptr : m_input.buffer.data(); }
    ULONG InputReportLength() const { return static_cast<ULONG>(m_input.buffer.size()); }
    HidDataItem* InputItems() { return m_input.items.empty() ? nullptr : m_input.items.data(); }
    ULONG InputItemCount() const { return static_cast<ULONG>(m_input.items.size()); }

    bool IsReadPending() const { return m_readPending.load() != 0; }
    bool IsWritePending() const { return m_writePending.load() != 0; }

private:
    // Buffer, items and capabilities of one report type.
    struct ReportLayout {
        std::vector<uint8_t> buffer;
        std::vector<HidDataItem> items;
        std::vector<HIDP_BUTTON_CAPS> buttonCaps;
        std::vector<HIDP_VALUE_CAPS> valueCaps;
    };

    void FillLayout(HIDP_REPORT_TYPE type, USHORT reportLength, USHORT buttonCapCount, USHORT valueCapCount,
                    ReportLayout& layout);
    bool Transfer(bool isRead, void* buffer, DWORD length, DWORD* count, DWORD timeoutMs, HANDLE abandon);
    // Starts a transfer on the open handle unless the device is closed or
    // closing; the pending flag is set together with the start.
    bool BeginTransfer(bool isRead, void* buffer, DWORD length, OVERLAPPED& overlapped, HANDLE& handle,
                       BOOL& started, DWORD& startError);
    void ReleaseHandle();

    // Open options.
    bool m_forRead = false;
    bool m_forWrite = false;
    bool m_overlapped = false;
    bool m_exclusive = false;

    HANDLE m_handle = nullptr;
    wchar_t m_path[kPathCapacity] = {};
    PHIDP_PREPARSED_DATA m_descriptor = nullptr;
    HIDP_CAPS m_caps = {};
    HIDD_ATTRIBUTES m_attributes = {};
    ReportLayout m_input;
    ReportLayout m_output;
    ReportLayout m_feature;
    uint32_t m_interfaceNumber = 0;
    uint32_t m_collection = 0;

    // Guards the handle and the pending flags against a Close from another
    // thread; never held while a transfer waits.
    CriticalSection m_stateLock;
    bool m_acceptsTransfers = false;  // false while closed, opening or closing

    HANDLE m_readDone = nullptr;
    HANDLE m_writeDone = nullptr;
    HANDLE m_cancel = nullptr;
    std::atomic<LONG> m_readPending{0};
    std::atomic<LONG> m_writePending{0};
};
