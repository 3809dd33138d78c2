// The thread on which a command channel waits for its device when the window's thread must not: the exchanges
// of the device tab's timers and the light frames. Jobs run one at a time, in the order they came; a light frame
// waits in a slot of its own, where a newer frame replaces one not yet sent.
#pragma once

#include "link/CriticalSection.h"

#include <windows.h>

#include <deque>
#include <functional>

class DeviceExchangeWorker {
public:
    using Job = std::function<void()>;

    DeviceExchangeWorker() = default;
    ~DeviceExchangeWorker();
    DeviceExchangeWorker(const DeviceExchangeWorker&) = delete;
    DeviceExchangeWorker& operator=(const DeviceExchangeWorker&) = delete;

    // Queues a job; the thread starts with the first one. False, and the job is dropped, when the worker is
    // stopping or its thread could not be started.
    bool Post(Job job);
    // Puts a job in the replaceable slot, which runs after the queued jobs. False as Post.
    bool PostReplacing(Job job);
    // Drops the jobs not started and waits for the running one to end. The owner first releases whatever that
    // job may be waiting for (it closes its devices). No job runs afterwards.
    void Stop();
    // Test seam: waits until no job is queued or running; false if that did not happen within timeoutMs.
    bool WaitIdle(DWORD timeoutMs);

private:
    static unsigned __stdcall ThreadEntry(void* self);
    void Run();
    bool StartLocked();
    bool TakeJob(Job& job);

    CriticalSection m_lock;
    std::deque<Job> m_jobs;
    Job m_replaceable;
    bool m_stopping = false;
    HANDLE m_thread = nullptr;
    HANDLE m_wake = nullptr;  // auto-reset: a job came, or stop
    HANDLE m_idle = nullptr;  // manual-reset: set while nothing is queued or running
};
