// One handle opened on a simulated HID interface: the Win32 side of overlapped I/O.
//
// Each handle has its own input queue (like a HID file object: at most `inputBufferCount`
// reports, the oldest dropped first), its pending reads and writes, and completes OVERLAPPED
// records the way the I/O manager does: Internal/InternalHigh set, then the event (or, without
// one, the handle itself) signalled.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>

#define HIDSEAM_IMPLEMENTATION
#include "hidseam/Bus.h"
#include "hidseam/HidSeam.h"
#include "ParsedLayout.h"

namespace hidseam {

class SimFile : public HandleSink {
public:
    SimFile(std::shared_ptr<Bus> bus, DWORD access, bool overlapped);
    ~SimFile() override;

    // Opens on the bus; returns a Win32 error.
    uint32_t open(const std::wstring& path);

    HANDLE token() const { return token_; }
    const std::shared_ptr<Bus>& bus() const { return bus_; }
    uint64_t busId() const { return busId_; }
    InterfaceDescription description();
    std::shared_ptr<const ParsedLayout> parsed();
    bool unplugged();

    BOOL read(LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped);
    BOOL write(LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped);
    BOOL getOverlappedResult(LPOVERLAPPED overlapped, LPDWORD done, BOOL wait);
    BOOL cancel(LPOVERLAPPED overlapped, bool allThreads);
    void flush();
    ULONG inputBufferCount();
    bool setInputBufferCount(ULONG count);

    // Cancels everything pending and closes the bus handle; the token is closed by the caller.
    void close();
    // The bus this handle was opened on was replaced: behave as unplugged.
    void detach();

    // HandleSink
    void onInputReport(const Bytes& report) override;
    void onWriteDone(uint64_t writeToken, uint32_t win32Error) override;
    void onUnplugged() override;

private:
    struct Pending {
        LPOVERLAPPED overlapped;
        uint8_t* buffer;
        DWORD size;
        DWORD threadId;
        uint64_t writeToken;  // 0 for reads
    };

    BOOL start(bool isWrite, const uint8_t* buffer, DWORD size, LPDWORD done, LPOVERLAPPED overlapped);
    void completeLocked(std::list<Pending>::iterator it, std::list<Pending>& from, uint32_t win32Error, DWORD bytes);
    void failAllLocked(uint32_t win32Error);
    BOOL waitSynchronous(OVERLAPPED& local, LPDWORD done);

    std::shared_ptr<Bus> bus_;
    const DWORD access_;
    const bool overlapped_;
    HANDLE token_ = nullptr;
    uint64_t busId_ = 0;
    bool opened_ = false;

    std::mutex mutex_;
    InterfaceDescription description_;
    std::shared_ptr<const ParsedLayout> parsed_;
    uint16_t inputLength_ = 0;
    uint16_t outputLength_ = 0;
    std::deque<Bytes> queue_;
    ULONG maxQueue_ = 32;
    std::list<Pending> reads_;
    std::list<Pending> writes_;
    uint64_t nextWriteToken_ = 1;
    bool gone_ = false;
};

// NTSTATUS kept in OVERLAPPED::Internal for a Win32 error, and back.
ULONG_PTR statusForError(uint32_t win32Error);
uint32_t errorForStatus(ULONG_PTR status);

}  // namespace hidseam
