/*
 * Talks to a HID device through one handle: output and feature reports go directly, input reports
 * are read by a thread of its own. EnableReader starts that thread, which keeps one overlapped
 * read in flight and passes each result to the registered callback. Stopping clears m_running,
 * sets m_stop and joins the thread, and Close closes the handle only after that. The callback runs
 * on the reader thread and must not stop the reader, since a thread cannot join itself.
 */
#include "engine/CHIDDevice.h"

#include <vector>

#include "engine/HidCaps.h"

namespace {
constexpr DWORD kReadBufferSize = 255;
// The reader looks at m_running between waits, so this bounds how long a waiting reader takes to
// notice a stop.
constexpr DWORD kReaderSliceMs = 200;
constexpr DWORD kReadErrorPauseMs = 20;   // keeps a failing handle from spinning the reader
constexpr DWORD kUncancellableReadWaitMs = 1000;
}  // namespace

CHIDDevice::~CHIDDevice()
{
    // A std::thread that is still joinable when destroyed terminates the process, so the reader is
    // joined first.
    EnableReader(false);
}

HANDLE CHIDDevice::DetachHandle()
{
    HANDLE handle = m_handle;
    m_handle = INVALID_HANDLE_VALUE;
    return handle;
}

void CHIDDevice::Close()
{
    m_running = false;
    m_stop = true;
    // The reader uses m_handle until it ends, also to cancel a pending read, so the join comes
    // before CloseHandle.
    if (m_reader.joinable())
        m_reader.join();
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

int CHIDDevice::EnableReader(bool on)
{
    if (on) {
        // Also true for a reader that ended by itself, for instance on a disconnect; it must be
        // switched off before a new one can start.
        if (m_reader.joinable())
            return 1;
        m_stop = false;
        m_running = true;
        m_reader = std::thread(&CHIDDevice::ReaderThreadProc, this);
        return 0;
    }
    if (!m_reader.joinable())
        return 1;
    m_running = false;
    m_stop = true;
    m_reader.join();
    return 0;
}

int CHIDDevice::RegisterInputCallback(InputCallback callback)
{
    if (m_callback)
        return 1;
    m_callback = std::move(callback);
    return 0;
}

int CHIDDevice::WriteOutputReport(const uint8_t* bytes, size_t length)
{
    // HidD_SetOutputReport takes a non-const buffer, hence the copy.
    std::vector<uint8_t> report(bytes, bytes + length);
    return HidD_SetOutputReport(m_handle, report.data(), static_cast<ULONG>(report.size())) ? 0 : 2;
}

bool CHIDDevice::GetFeatureReport(uint8_t* buffer, size_t length)
{
    return HidD_GetFeature(m_handle, buffer, static_cast<ULONG>(length)) != FALSE;
}

bool CHIDDevice::ResolveReportDescriptor(CfuReportDescriptor& descriptor)
{
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(m_handle, &preparsed))
        return false;
    bool resolved = false;
    HIDP_CAPS caps = {};
    if (HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
        auto type = static_cast<HIDP_REPORT_TYPE>(descriptor.reportType);
        HIDP_VALUE_CAPS first = {};
        if (FindSpecificValueCap(preparsed, caps, type, descriptor.usage, &first)) {
            descriptor.reportId = first.ReportID;
            descriptor.length = ReportByteLength(caps, type);
            resolved = true;
        }
    }
    HidD_FreePreparsedData(preparsed);
    return resolved;
}

namespace {

// What one overlapped read writes into: the buffer and the OVERLAPPED record. It lives on the heap so that a
// read that cannot be cancelled can be left with it instead of writing into freed memory.
struct PendingRead {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kReadBufferSize);
    OVERLAPPED overlapped = {};
    HANDLE event = nullptr;
};

}  // namespace

bool CHIDDevice::FinishPendingRead(OVERLAPPED& overlapped, HANDLE event)
{
    if (CancelIoEx(m_handle, &overlapped) || GetLastError() == ERROR_NOT_FOUND) {
        // Cancelled, or it had just completed: either way it ends now.
        DWORD ignored = 0;
        // Waits until the system has let go of the buffer; only then may the caller free it.
        GetOverlappedResult(m_handle, &overlapped, &ignored, TRUE);
        return true;
    }
    // The cancel itself failed: the read may still complete on its own within a bounded time.
    return WaitForSingleObject(event, kUncancellableReadWaitMs) == WAIT_OBJECT_0;
}

void CHIDDevice::ReaderThreadProc()
{
    // An exception leaving a thread's function would terminate the process.
    try {
        ReadReports();
    } catch (...) {
        OutputDebugStringW(L"HID reader ended by an exception\n");
    }
}

void CHIDDevice::Deliver(const uint8_t* bytes, uint16_t count)
{
    if (!m_callback)
        return;
    try {
        m_callback(bytes, count);
    } catch (...) {
        OutputDebugStringW(L"HID input report dropped: its handler threw\n");
    }
}

void CHIDDevice::ReadReports()
{
    // A plain pointer, because on one path the record is deliberately never freed.
    auto* read = new PendingRead;
    read->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!read->event) {
        delete read;
        return;
    }
    std::vector<uint8_t>& buffer = read->buffer;
    OVERLAPPED& overlapped = read->overlapped;
    HANDLE event = read->event;
    bool pending = false;

    while (m_running && !m_stop) {
        std::fill(buffer.begin(), buffer.end(), 0);
        overlapped = {};
        overlapped.hEvent = event;
        if (ReadFile(m_handle, buffer.data(), kReadBufferSize, nullptr, &overlapped)) {
            // Lets a read that completed at once pass through the same wait as a pending one.
            SetEvent(event);
        } else {
            DWORD error = GetLastError();
            if (error == ERROR_DEVICE_NOT_CONNECTED) {
                // A null report of length 0 tells the callback that the device is gone.
                Deliver(nullptr, 0);
                break;
            }
            if (error != ERROR_IO_PENDING && error != ERROR_OPERATION_ABORTED) {
                Sleep(kReadErrorPauseMs);
                continue;
            }
        }
        // Stays true until the event is seen, so that a stop in between leads to
        // FinishPendingRead.
        pending = true;

        bool signalled = false;
        while (m_running) {
            DWORD wait = WaitForSingleObject(event, kReaderSliceMs);
            if (wait == WAIT_OBJECT_0) {
                signalled = true;
                break;
            }
            if (wait != WAIT_TIMEOUT)
                break;
        }
        if (!signalled)
            break;   // asked to stop while the read is pending

        pending = false;
        DWORD bytes = 0;
        if (!GetOverlappedResult(m_handle, &overlapped, &bytes, TRUE)) {
            if (GetLastError() == ERROR_DEVICE_NOT_CONNECTED) {
                Deliver(nullptr, 0);
                break;
            }
            // Another failure is delivered as an empty report, which CDownloadProcedure ignores.
            bytes = 0;
        }
        Deliver(buffer.data(), static_cast<uint16_t>(bytes));
    }

    if (pending && !FinishPendingRead(overlapped, event)) {
        // The read could be neither cancelled nor seen to end: its buffer, record and event are left to it.
        return;
    }
    // Reached only when no read can still use the event or the record.
    CloseHandle(event);
    delete read;
}
