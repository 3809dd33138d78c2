#include "devices/NotifySyncThreads.h"

#include "link/DebugOutput.h"

#include <process.h>

#include <cstdio>
#include <mutex>

namespace {

constexpr UINT kRequestMessage = WM_APP + 0x51;
constexpr wchar_t kWindowClass[] = L"KestroNotifySyncRequests";
// The time a stop is expected to take; a longer one is reported and the wait goes on.
constexpr DWORD kExpectedStopMs = 500;
constexpr DWORD kCancelRepeatMs = 10;
// The pause before the next read, after a report and while the side is closed or its reads fail.
constexpr DWORD kReadPauseMs = 1;
constexpr DWORD kClosedPauseMs = 50;

std::atomic<NotifySyncThreads::LogWriter> g_logWriter{nullptr};

bool RegisterRequestWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// Handles the messages sent to this thread by other threads, and only those: posted messages and timers
// could re-enter the owner while it is stopping its threads.
void DispatchSentMessages()
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

struct NotifySyncThreads::ThreadParam {
    NotifySyncThreads* owner = nullptr;
    NotifySide side = NotifySide::Wired;
    HANDLE stopEvent = nullptr;
};

void NotifySyncThreads::SetLogWriter(LogWriter writer) { g_logWriter.store(writer); }

NotifySyncThreads::NotifySyncThreads(DeviceCommandChannel& channel, INotifyCodeSink& sink, bool zeroCodeFromBytes)
    : m_channel(channel), m_sink(sink), m_zeroCodeFromBytes(zeroCodeFromBytes)
{
    if (RegisterRequestWindowClass()) {
        m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotifySyncThreads::WindowProc));
    }
}

NotifySyncThreads::~NotifySyncThreads()
{
    StopAll();
    if (m_window != nullptr) {
        // Requests still queued for the window go with it.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

HidDevice& NotifySyncThreads::DeviceOf(NotifySide side)
{
    return side == NotifySide::Wired ? m_channel.WiredDevice() : m_channel.ReceiverDevice();
}

CriticalSection& NotifySyncThreads::LockOf(NotifySide side)
{
    return side == NotifySide::Wired ? m_channel.IoLock() : m_channel.SecondIoLock();
}

bool NotifySyncThreads::IsOpen(NotifySide side) const
{
    return side == NotifySide::Wired ? m_channel.IsConnected() : m_channel.IsReceiverLink();
}

bool NotifySyncThreads::IsRunning(NotifySide side) const { return RecordOf(side).thread != nullptr; }

void NotifySyncThreads::Open(NotifySide side, const std::wstring& path)
{
    // The side's device must not change under a running thread.
    Stop(side);
    {
        std::lock_guard<CriticalSection> hold(LockOf(side));
        HidDevice& device = DeviceOf(side);
        device.Close();
        const bool opened = device.Open(path.c_str(), true, true, true, false);
        if (side == NotifySide::Wired) {
            m_channel.SetConnected(opened);
        } else {
            m_channel.SetReceiverLink(opened);
        }
    }
    Start(side);
}

void NotifySyncThreads::Close(NotifySide side)
{
    if (!IsOpen(side)) return;
    Stop(side);
    std::lock_guard<CriticalSection> hold(LockOf(side));
    if (side == NotifySide::Wired) {
        m_channel.SetConnected(false);
    } else {
        m_channel.SetReceiverLink(false);
    }
    DeviceOf(side).Close();
}

void NotifySyncThreads::Start(NotifySide side)
{
    Stop(side);
    SideRecord& record = RecordOf(side);
    record.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (record.stopEvent == nullptr) return;
    record.param = std::make_unique<ThreadParam>();
    record.param->owner = this;
    record.param->side = side;
    record.param->stopEvent = record.stopEvent;
    record.generation.fetch_add(1);
    record.accepting.store(1);
    const uintptr_t thread = _beginthreadex(nullptr, 0, &NotifySyncThreads::ThreadProc, record.param.get(), 0, nullptr);
    record.thread = reinterpret_cast<HANDLE>(thread);
    if (record.thread == nullptr) record.accepting.store(0);
}

void NotifySyncThreads::Stop(NotifySide side)
{
    SideRecord& record = RecordOf(side);
    if (record.stopEvent == nullptr) return;
    SetEvent(record.stopEvent);
    // Requests the thread posted but the UI thread has not handled yet are void from now on.
    record.accepting.store(0);
    record.generation.fetch_add(1);
    if (record.thread != nullptr) {
        WaitForThreadEnd(side, record.thread);
        CloseHandle(record.thread);
        record.thread = nullptr;
    }
    CloseHandle(record.stopEvent);
    record.stopEvent = nullptr;
    record.param.reset();
}

void NotifySyncThreads::StopAll()
{
    Stop(NotifySide::Wired);
    Stop(NotifySide::Receiver);
}

void NotifySyncThreads::WaitForThreadEnd(NotifySide side, HANDLE thread)
{
    const DWORD start = GetTickCount();
    bool reportedLate = false;
    for (;;) {
        // Released reads make the thread go round and see its stop event; a read it starts after one
        // release is released by the next.
        DeviceOf(side).CancelPendingRead();
        const DWORD wait = MsgWaitForMultipleObjects(1, &thread, FALSE, kCancelRepeatMs, QS_SENDMESSAGE);
        if (wait == WAIT_OBJECT_0) break;
        if (wait == WAIT_OBJECT_0 + 1) DispatchSentMessages();
        if (wait == WAIT_FAILED) {
            DebugOutput(L"线程退出：：错误\n");
            Sleep(kCancelRepeatMs);
        }
        if (!reportedLate && GetTickCount() - start > kExpectedStopMs) {
            reportedLate = true;
            DebugOutput(L"线程退出：：对象处于非激发状态，超时\n");
        }
    }
    DebugOutput(L"线程退出：：对象处于激发状态\n");
}

void NotifySyncThreads::PostRequest(NotifySide side, int request, uint16_t code)
{
    const SideRecord& record = RecordOf(side);
    if (m_window == nullptr || record.accepting.load() == 0) return;
    const WPARAM tag = (static_cast<WPARAM>(static_cast<ULONG>(record.generation.load())) << 1) |
                       static_cast<WPARAM>(side);
    const LPARAM payload = static_cast<LPARAM>((static_cast<ULONG>(request & 0x7FFF) << 16) | code);
    PostMessageW(m_window, kRequestMessage, tag, payload);
}

LRESULT CALLBACK NotifySyncThreads::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = reinterpret_cast<NotifySyncThreads*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != kRequestMessage || owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const SideRecord& record = owner->m_sides[wParam & 1];
    const LONG generation = static_cast<LONG>(static_cast<ULONG>(wParam >> 1));
    if (record.accepting.load() != 0 && record.generation.load() == generation) {
        const ULONG payload = static_cast<ULONG>(lParam);
        owner->m_sink.OnNotifyRequest(static_cast<int>(payload >> 16), static_cast<uint16_t>(payload & 0xFFFF));
    }
    return 0;
}

unsigned __stdcall NotifySyncThreads::ThreadProc(void* argument)
{
    const auto* param = static_cast<const ThreadParam*>(argument);
    param->owner->Run(param->side, param->stopEvent);
    return 0;
}

uint16_t NotifySyncThreads::DecodeCode(HidDevice& device, const uint8_t* report, DWORD length) const
{
    HidDataItem* items = device.InputItems();
    uint16_t code = 0;
    if (items != nullptr && device.InputItemCount() > 0) {
        HidDevice::UnpackInputReport(report, length, HidP_Input, items, device.InputItemCount(), device.Descriptor());
        const HidDataItem& first = items[0];
        if (first.isButton) {
            code = first.usageList.empty() ? 0 : first.usageList[0];
        } else {
            code = static_cast<uint16_t>(first.rawValue);
        }
    }
    if (code == 0 && m_zeroCodeFromBytes && length >= 3) code = static_cast<uint16_t>(report[1] | report[2] << 8);
    return code;
}

void NotifySyncThreads::Run(NotifySide side, HANDLE stopEvent)
{
    // The stop event is not reset here: a stop asked before the thread first ran must hold.
    HidDevice& device = DeviceOf(side);
    const char* linkName = side == NotifySide::Wired ? "USB" : "Dongle";
    DWORD pauseMs = kReadPauseMs;
    while (WaitForSingleObject(stopEvent, pauseMs) == WAIT_TIMEOUT) {
        // A closed side or a failed read is looked at again a while later, not every millisecond: the
        // handle keeps the reports that come meanwhile, and a stop ends the pause at once.
        pauseMs = kClosedPauseMs;
        if (!IsOpen(side)) continue;
        uint8_t* report = device.InputReport();
        const DWORD length = device.InputReportLength();
        if (report == nullptr || length == 0) continue;
        DWORD read = 0;
        if (!device.Read(report, length, &read, INFINITE) || read == 0) continue;
        pauseMs = kReadPauseMs;
        const uint16_t code = DecodeCode(device, report, read);
        if (LogWriter writer = g_logWriter.load()) {
            char line[128];
            std::snprintf(line, sizeof(line), "Device Index=%d %s Model Receive Synchro Command %02x",
                          m_sink.NotifyModelIndex(), linkName, code);
            writer(line);
        }
        DebugOutput(L"接收到自动添加设备的同步信息要求  TEST");
        m_sink.OnNotifyCode(side, code);
    }
    DebugOutput(L"MS 设备同步线程设定退出");
}
