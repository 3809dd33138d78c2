#include "devices/lighting/LightThread.h"

#include "link/DebugOutput.h"
#include "link/LightOutputIdle.h"

#include <process.h>

#include <mutex>
#include <set>

namespace {

constexpr DWORD kPassWaitMs = 1;
constexpr DWORD kDisconnectedWaitMs = 100;
constexpr DWORD kStopReportMs = 1000;
// How often a running thread asks the idle test, and how long an idle wait lasts before it asks again (a
// window shown without a Wake() is noticed this late).
constexpr DWORD kIdleCheckMs = 100;

// Every light thread object of the process, for WakeAll.
std::mutex g_threadsLock;
std::set<LightThread*>& AllThreads()
{
    static std::set<LightThread*> threads;
    return threads;
}

}  // namespace

LightThread::LightThread(DeviceCommandChannel& channel, Clock clock, std::wstring exitText)
    : m_channel(channel), m_clock(clock), m_exitText(std::move(exitText)), m_tickSource([] { return ::GetTickCount(); }),
      m_wakeEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    std::lock_guard<std::mutex> hold(g_threadsLock);
    AllThreads().insert(this);
}

LightThread::~LightThread()
{
    {
        std::lock_guard<std::mutex> hold(g_threadsLock);
        AllThreads().erase(this);
    }
    Stop();
    if (m_wakeEvent != nullptr) ::CloseHandle(m_wakeEvent);
}

void LightThread::Wake()
{
    if (m_wakeEvent != nullptr) ::SetEvent(m_wakeEvent);
}

void LightThread::WakeAll()
{
    std::lock_guard<std::mutex> hold(g_threadsLock);
    for (LightThread* thread : AllThreads()) thread->Wake();
}

bool LightThread::Start(Pass pass)
{
    Stop();
    m_pass = std::move(pass);
    InterlockedExchange(&m_passes, 0);
    InterlockedExchange(&m_idleWaits, 0);
    InterlockedExchange(&m_stopping, 0);
    m_stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_stopEvent == nullptr) return false;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &LightThread::ThreadEntry, this, 0, nullptr);
    if (handle == 0) {
        ::CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
        return false;
    }
    m_thread = reinterpret_cast<HANDLE>(handle);
    return true;
}

void LightThread::Stop()
{
    if (m_stopEvent == nullptr) return;
    InterlockedExchange(&m_stopping, 1);
    ::SetEvent(m_stopEvent);
    if (m_thread != nullptr) {
        WaitForEnd();
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    ::CloseHandle(m_stopEvent);
    m_stopEvent = nullptr;
}

void LightThread::WaitForEnd()
{
    // Only messages sent by other threads are answered here (PeekMessage runs them without
    // removing anything), so a thread that sends to this one while it is being waited for
    // cannot deadlock the wait, and no timer or paint of the page runs half-way through a stop.
    const DWORD started = ::GetTickCount();
    DWORD reported = 0;
    for (;;) {
        const DWORD result = ::MsgWaitForMultipleObjects(1, &m_thread, FALSE, kStopReportMs, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0) return;
        if (result == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (result == WAIT_TIMEOUT) {
            // Still running: the effect pass is waiting for a lock; keep waiting, and say so.
            const DWORD waited = ::GetTickCount() - started;
            if (waited / kStopReportMs != reported) {
                reported = waited / kStopReportMs;
                DebugOutputFormat(L"light thread still ending after %lu ms\n", static_cast<unsigned long>(waited));
            }
            continue;
        }
        // The message wait failed: wait for the thread alone.
        ::WaitForSingleObject(m_thread, INFINITE);
        return;
    }
}

unsigned __stdcall LightThread::ThreadEntry(void* parameter)
{
    static_cast<LightThread*>(parameter)->Run();
    return 0;
}

bool LightThread::WaitWhileIdle()
{
    const HANDLE waits[2] = {m_stopEvent, m_wakeEvent};
    const DWORD count = m_wakeEvent != nullptr ? 2 : 1;
    LightOutputIdle::Mark(m_channel, true);
    bool goOn = true;
    do {
        InterlockedIncrement(&m_idleWaits);
        const DWORD result = ::WaitForMultipleObjects(count, waits, FALSE, kIdleCheckMs);
        if (result == WAIT_OBJECT_0 + 1) break;  // woken: run passes again
        if (result != WAIT_TIMEOUT) {
            goOn = false;
            break;
        }
    } while (m_idleTest());
    LightOutputIdle::Mark(m_channel, false);
    return goOn;
}

void LightThread::Run()
{
    DWORD lastTick = m_tickSource();
    DWORD lastIdleCheck = ::GetTickCount();
    uint32_t ticks = 0;
    // A plain sleep between passes: waiting on the stop event instead would cost the same millisecond on
    // Windows but, under Wine, a round trip to the server on every pass.
    for (;;) {
        ::Sleep(kPassWaitMs);
        if (StopRequested()) break;
        if (!m_channel.IsConnected()) {
            if (::WaitForSingleObject(m_stopEvent, kDisconnectedWaitMs) != WAIT_TIMEOUT) break;
            continue;
        }
        // The main window is applying a light change or writes the LEDs itself.
        if (m_channel.IsSyncLighting()) continue;
        if (m_idleTest && ::GetTickCount() - lastIdleCheck >= kIdleCheckMs) {
            lastIdleCheck = ::GetTickCount();
            if (m_idleTest()) {
                if (!WaitWhileIdle()) break;
                // The effect goes on from where it stood: the idle time counts as no tick.
                lastTick = m_tickSource();
                lastIdleCheck = ::GetTickCount();
                continue;
            }
        }
        if (m_clock == Clock::Ticks) {
            const DWORD now = m_tickSource();
            if (now - lastTick > 1) {
                lastTick = now;
                ++ticks;
            }
        } else {
            ++ticks;
            ::Sleep(1);
        }
        m_pass(ticks);
        InterlockedIncrement(&m_passes);
    }
    DebugOutput(m_exitText.c_str());
}
