/*
 * Carries out reads and writes on a simulated HID handle, with the OVERLAPPED record holding
 * progress and result. Both go through start, which refuses the transfer, finishes it from the
 * queue or lists it as pending; bus callbacks, cancel and close finish listed transfers through
 * completeLocked, and getOverlappedResult reads the outcome from the record. mutex_ guards the
 * queue and the lists, and is released before calls into the bus, because the callbacks take the
 * same non-recursive lock. open has to succeed before start accepts a transfer.
 */
#include "SimFile.h"

#include <vector>

namespace hidseam {

namespace {

// A transfer is unfinished while Internal holds this value. statusForError cannot return it, so a
// completed record does not look pending.
constexpr ULONG_PTR kStatusPending = 0x00000103;

struct StatusPair {
    uint32_t error;
    ULONG_PTR status;
};

const StatusPair kStatusTable[] = {
    {ERROR_SUCCESS, 0x00000000},
    {ERROR_OPERATION_ABORTED, 0xC0000120},     // STATUS_CANCELLED
    {ERROR_DEVICE_NOT_CONNECTED, 0xC000009D},  // STATUS_DEVICE_NOT_CONNECTED
    {ERROR_GEN_FAILURE, 0xC0000001},           // STATUS_UNSUCCESSFUL
    {ERROR_INVALID_USER_BUFFER, 0xC0000206},   // STATUS_INVALID_BUFFER_SIZE
    {ERROR_ACCESS_DENIED, 0xC0000022},         // STATUS_ACCESS_DENIED
    {ERROR_SEM_TIMEOUT, 0xC00000B5},           // STATUS_IO_TIMEOUT
    {ERROR_INVALID_PARAMETER, 0xC000000D},     // STATUS_INVALID_PARAMETER
};

HANDLE eventOf(LPOVERLAPPED overlapped)
{
    // The low bit of hEvent only tells the I/O manager not to post to a completion port.
    return reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(overlapped->hEvent) & ~static_cast<ULONG_PTR>(1));
}

volatile ULONG_PTR& internalOf(LPOVERLAPPED overlapped)
{
    return *reinterpret_cast<volatile ULONG_PTR*>(&overlapped->Internal);
}

}  // namespace

ULONG_PTR statusForError(uint32_t win32Error)
{
    for (const StatusPair& p : kStatusTable)
        if (p.error == win32Error) return p.status;
    // Keeps the low 16 bits of an error the table lacks: ERROR_NOT_FOUND (1168, 0x490) becomes
    // 0xE0000490, which errorForStatus masks back to 0x490.
    return 0xE0000000u | (win32Error & 0xFFFF);  // customer-defined status carrying the error
}

uint32_t errorForStatus(ULONG_PTR status)
{
    for (const StatusPair& p : kStatusTable)
        if (p.status == status) return p.error;
    if ((status & 0xFFFF0000u) == 0xE0000000u) return static_cast<uint32_t>(status & 0xFFFF);
    return ERROR_GEN_FAILURE;
}

SimFile::SimFile(std::shared_ptr<Bus> bus, DWORD access, bool overlapped)
    : bus_(std::move(bus)), access_(access), overlapped_(overlapped)
{
    token_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

SimFile::~SimFile() = default;

uint32_t SimFile::open(const std::wstring& path)
{
    // The constructor cannot return an error, so a failed event creation is reported here, before
    // the bus is involved.
    if (!token_) return ERROR_NOT_ENOUGH_MEMORY;
    InterfaceDescription description;
    uint64_t id = 0;
    const uint32_t error = bus_->open(path, access_, this, &id, &description);
    if (error != 0) return error;
    auto parsed = std::make_shared<const ParsedLayout>(description.layout);
    std::lock_guard<std::mutex> lock(mutex_);
    busId_ = id;
    opened_ = true;
    inputLength_ = parsed->reportByteLength(0);
    outputLength_ = parsed->reportByteLength(1);
    parsed_ = std::move(parsed);
    description_ = std::move(description);
    return 0;
}

// Asks the bus again for the version number and the strings; the rest, such as the layout, stays
// as it was at open. If the device is gone or the bus reports an error, the last known values are
// returned.
InterfaceDescription SimFile::description()
{
    InterfaceDescription fresh;
    bool isGone = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        isGone = gone_;
    }
    if (!isGone && bus_->describe(busId_, &fresh) == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        description_.versionNumber = fresh.versionNumber;
        description_.manufacturer = fresh.manufacturer;
        description_.product = fresh.product;
        description_.serialNumber = fresh.serialNumber;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return description_;
}

std::shared_ptr<const ParsedLayout> SimFile::parsed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return parsed_;
}

bool SimFile::unplugged()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return gone_;
}

BOOL SimFile::read(LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped)
{
    return start(false, static_cast<const uint8_t*>(buffer), size, done, overlapped);
}

BOOL SimFile::write(LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped)
{
    return start(true, static_cast<const uint8_t*>(buffer), size, done, overlapped);
}

BOOL SimFile::waitSynchronous(OVERLAPPED& local, LPDWORD done)
{
    BOOL ok = getOverlappedResult(&local, done, TRUE);
    const DWORD error = ::GetLastError();
    ::CloseHandle(local.hEvent);
    ::SetLastError(error);
    return ok;
}

// Returns TRUE when the transfer has succeeded, FALSE with ERROR_IO_PENDING when an overlapped one
// has to wait, and FALSE with another error when it was refused or failed. Pending keeps bare
// pointers, so record and buffer must stay valid until completion.
BOOL SimFile::start(bool isWrite, const uint8_t* buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped)
{
    if (done) *done = 0;
    if (overlapped_ && !overlapped) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OVERLAPPED local{};
    LPOVERLAPPED record = overlapped;
    if (!overlapped_) {
        // A handle opened without FILE_FLAG_OVERLAPPED: the call blocks until the transfer is done.
        local.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (overlapped) local.Offset = overlapped->Offset;
        record = &local;
    }

    uint64_t writeToken = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first matching rule decides: a write with a short buffer on a read-only handle gets
        // ERROR_ACCESS_DENIED, not the size error. The record is still untouched at this point.
        uint32_t refusal = 0;
        if (gone_ || !opened_) refusal = ERROR_DEVICE_NOT_CONNECTED;
        else if (isWrite && !(access_ & GENERIC_WRITE)) refusal = ERROR_ACCESS_DENIED;
        else if (!isWrite && !(access_ & GENERIC_READ)) refusal = ERROR_ACCESS_DENIED;
        else if (isWrite && (outputLength_ == 0 || size < outputLength_)) refusal = ERROR_INVALID_USER_BUFFER;
        else if (!isWrite && (inputLength_ == 0 || size < inputLength_)) refusal = ERROR_INVALID_USER_BUFFER;
        if (refusal) {
            if (record == &local) ::CloseHandle(local.hEvent);
            ::SetLastError(refusal);
            return FALSE;
        }

        record->InternalHigh = 0;
        // Set before the transfer is listed and under the lock; otherwise this line could
        // overwrite the result of a completion from another thread.
        internalOf(record) = kStatusPending;
        HANDLE event = eventOf(record);

        // Queued reports and waiting reads never exist together: a read is listed only when the
        // queue is empty, and onInputReport queues only when no read waits. Reports therefore
        // reach reads in arrival order.
        if (!isWrite && !queue_.empty()) {
            Bytes report = std::move(queue_.front());
            queue_.pop_front();
            const DWORD count = static_cast<DWORD>(report.size() < size ? report.size() : size);
            memcpy(const_cast<uint8_t*>(buffer), report.data(), count);
            record->InternalHigh = count;
            internalOf(record) = 0;
            ::SetEvent(event ? event : token_);
            if (record == &local) ::CloseHandle(local.hEvent);
            if (done) *done = count;
            return TRUE;
        }
        // A transfer that waits starts with its event reset (one done at once only signals it).
        ::ResetEvent(event ? event : token_);
        Pending pending{record, const_cast<uint8_t*>(buffer), size, ::GetCurrentThreadId(), 0};
        if (isWrite) {
            // The token is copied to a local because another thread may cancel the write, and so
            // erase its entry, once the lock is released.
            writeToken = pending.writeToken = nextWriteToken_++;
            writes_.push_back(pending);
        } else {
            reads_.push_back(pending);
        }
    }

    if (isWrite) {
        // A report is exactly the output report length; extra bytes of a longer buffer are not sent.
        bus_->write(busId_, writeToken, Bytes(buffer, buffer + outputLength_));
        // The bus may have called onWriteDone from inside write. The record then already holds the
        // result, which is returned at once instead of ERROR_IO_PENDING.
        if (internalOf(record) != kStatusPending) {
            const uint32_t error = errorForStatus(internalOf(record));
            if (record == &local) ::CloseHandle(local.hEvent);
            if (error != 0) {
                ::SetLastError(error);
                return FALSE;
            }
            if (done) *done = static_cast<DWORD>(record->InternalHigh);
            return TRUE;
        }
    }
    if (record == &local) return waitSynchronous(local, done);
    ::SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

// The caller holds mutex_. The record pointer is taken first because erase invalidates the
// iterator. InternalHigh is written before the status, since getOverlappedResult reads both
// without the lock and takes a status other than pending to mean that the count is ready.
void SimFile::completeLocked(std::list<Pending>::iterator it, std::list<Pending>& from, uint32_t win32Error,
                             DWORD bytes)
{
    LPOVERLAPPED record = it->overlapped;
    from.erase(it);
    record->InternalHigh = bytes;
    internalOf(record) = statusForError(win32Error);
    HANDLE event = eventOf(record);
    ::SetEvent(event ? event : token_);
}

void SimFile::failAllLocked(uint32_t win32Error)
{
    while (!reads_.empty()) completeLocked(reads_.begin(), reads_, win32Error, 0);
    while (!writes_.empty()) completeLocked(writes_.begin(), writes_, win32Error, 0);
}

// Does not take mutex_, so the callback that completes the transfer can get it while this thread
// waits. The count is stored for a failed transfer too, as 0.
BOOL SimFile::getOverlappedResult(LPOVERLAPPED overlapped, LPDWORD done, BOOL wait)
{
    if (!overlapped) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (internalOf(overlapped) == kStatusPending) {
        if (!wait) {
            ::SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        HANDLE event = eventOf(overlapped);
        // Re-check on a short period as well: an auto-reset event may already have been consumed
        // by the caller's own wait.
        while (internalOf(overlapped) == kStatusPending) ::WaitForSingleObject(event ? event : token_, 20);
    }
    if (done) *done = static_cast<DWORD>(overlapped->InternalHigh);
    const uint32_t error = errorForStatus(internalOf(overlapped));
    if (error != 0) {
        ::SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// With a record given, only that transfer is cancelled, whichever thread started it; without one,
// all transfers or just the calling thread's. Finding nothing is an error except in the last case.
BOOL SimFile::cancel(LPOVERLAPPED overlapped, bool allThreads)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const DWORD thread = ::GetCurrentThreadId();
    bool found = false;
    for (std::list<Pending>* list : {&reads_, &writes_}) {
        for (auto it = list->begin(); it != list->end();) {
            auto next = std::next(it);
            const bool matches = overlapped ? it->overlapped == overlapped : (allThreads || it->threadId == thread);
            if (matches) {
                completeLocked(it, *list, ERROR_OPERATION_ABORTED, 0);
                found = true;
            }
            it = next;
        }
    }
    if (!found && (overlapped || allThreads)) {
        ::SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

void SimFile::flush()
{
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

ULONG SimFile::inputBufferCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return maxQueue_;
}

// A count outside 2 to 512 changes nothing. A lower limit applies at once: with 5 reports queued,
// a count of 2 drops the oldest 3.
bool SimFile::setInputBufferCount(ULONG count)
{
    if (count < 2 || count > 512) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    maxQueue_ = count;
    while (queue_.size() > maxQueue_) queue_.pop_front();
    return true;
}

// Pending transfers are failed before the bus handle is closed. A second call finds opened_ false
// and leaves the bus alone; an unplug does not clear opened_, so the bus handle is still closed
// after one.
void SimFile::close()
{
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failAllLocked(ERROR_OPERATION_ABORTED);
        queue_.clear();
        wasOpen = opened_;
        opened_ = false;
        gone_ = true;
    }
    if (wasOpen) bus_->close(busId_);
}

void SimFile::detach()
{
    onUnplugged();
}

// A report completes at most one read, the one listed first. At the default limit of 32, a 33rd
// queued report pushes out the oldest.
void SimFile::onInputReport(const Bytes& report)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (gone_) return;
    if (!reads_.empty()) {
        auto it = reads_.begin();
        const DWORD count = static_cast<DWORD>(report.size() < it->size ? report.size() : it->size);
        memcpy(it->buffer, report.data(), count);
        completeLocked(it, reads_, 0, count);
        return;
    }
    queue_.push_back(report);
    while (queue_.size() > maxQueue_) queue_.pop_front();
}

// A token without a match is ignored: that write was already cancelled, or failed by close or an
// unplug. On success the count is the output report length, even if the caller's buffer was
// longer.
void SimFile::onWriteDone(uint64_t writeToken, uint32_t win32Error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = writes_.begin(); it != writes_.end(); ++it) {
        if (it->writeToken == writeToken) {
            completeLocked(it, writes_, win32Error, win32Error == 0 ? outputLength_ : 0);
            return;
        }
    }
}

void SimFile::onUnplugged()
{
    std::lock_guard<std::mutex> lock(mutex_);
    gone_ = true;
    queue_.clear();
    failAllLocked(ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace hidseam
