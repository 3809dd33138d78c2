// The notification side of a keyboard or mouse page: the device's consumer interface, opened on the
// page's notification channel once per side (the device's own cable, its receiver), and one sync thread
// per side that blocks in reads of its input reports and hands each report's code to the page.
//
// The sync threads never touch controls or timers: work for the UI thread is posted to a message-only
// window of the thread that created this object, and requests of a thread that has been stopped are
// dropped. A stop signals the thread, releases its read and waits until it has ended, pumping messages
// meanwhile; nothing the thread uses is freed before that.
#pragma once

#include "link/DeviceCommandChannel.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

enum class NotifySide { Wired = 0, Receiver = 1 };

// What the page does with its codes.
class INotifyCodeSink {
public:
    virtual ~INotifyCodeSink() = default;
    // On the sync thread, for every report read on a side.
    virtual void OnNotifyCode(NotifySide side, uint16_t code) = 0;
    // On the UI thread, for a request a sync thread posted.
    virtual void OnNotifyRequest(int request, uint16_t code) = 0;
    // Named in the log line of every report.
    virtual int NotifyModelIndex() const = 0;
};

class NotifySyncThreads {
public:
    // Receives the log lines of the sync threads (the application log); none by default.
    using LogWriter = void (*)(const char* line);
    static void SetLogWriter(LogWriter writer);

    // zeroCodeFromBytes: a report whose first item decodes to 0 gives report byte 1 | byte 2 << 8.
    NotifySyncThreads(DeviceCommandChannel& channel, INotifyCodeSink& sink, bool zeroCodeFromBytes);
    ~NotifySyncThreads();
    NotifySyncThreads(const NotifySyncThreads&) = delete;
    NotifySyncThreads& operator=(const NotifySyncThreads&) = delete;

    // Opens the side on the path (closing it first) and starts its sync thread, which idles while the
    // open failed. A thread still running on the side is stopped first.
    void Open(NotifySide side, const std::wstring& path);
    // Only when the side is open: stops its thread, then closes the side.
    void Close(NotifySide side);
    void Start(NotifySide side);
    void Stop(NotifySide side);
    void StopAll();

    bool IsOpen(NotifySide side) const;
    bool IsRunning(NotifySide side) const;

    // From a sync thread: runs sink.OnNotifyRequest(request, code) on the UI thread, unless the side's
    // thread is stopped before the request is handled. request: 0-0x7FFF.
    void PostRequest(NotifySide side, int request, uint16_t code);

private:
    struct ThreadParam;
    struct SideRecord {
        HANDLE stopEvent = nullptr;
        HANDLE thread = nullptr;
        std::unique_ptr<ThreadParam> param;
        // Requests carry the generation of the thread that posted them.
        std::atomic<LONG> generation{0};
        std::atomic<LONG> accepting{0};
    };

    static unsigned __stdcall ThreadProc(void* argument);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(NotifySide side, HANDLE stopEvent);
    uint16_t DecodeCode(HidDevice& device, const uint8_t* report, DWORD length) const;
    HidDevice& DeviceOf(NotifySide side);
    CriticalSection& LockOf(NotifySide side);
    SideRecord& RecordOf(NotifySide side) { return m_sides[static_cast<int>(side)]; }
    const SideRecord& RecordOf(NotifySide side) const { return m_sides[static_cast<int>(side)]; }
    // Waits for the thread to end, releasing its read and pumping this thread's messages meanwhile.
    void WaitForThreadEnd(NotifySide side, HANDLE thread);

    DeviceCommandChannel& m_channel;
    INotifyCodeSink& m_sink;
    const bool m_zeroCodeFromBytes;
    HWND m_window = nullptr;
    SideRecord m_sides[2];
};
