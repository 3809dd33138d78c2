/*
 * Runs posted jobs one at a time on a single thread that the first successful post starts. Post
 * and PostReplacing store the job under m_lock and signal m_wake; Run drains the jobs through
 * TakeJob, then sleeps on m_wake. Resetting and setting m_idle under that same lock keeps it from
 * showing idle while a job is queued. Stop is final: m_stopping is never cleared, so later posts
 * are refused.
 */
#include "link/DeviceExchangeWorker.h"

#include <process.h>

#include <mutex>

DeviceExchangeWorker::~DeviceExchangeWorker()
{
    Stop();
    if (m_wake != nullptr) ::CloseHandle(m_wake);
    if (m_idle != nullptr) ::CloseHandle(m_idle);
}

bool DeviceExchangeWorker::StartLocked()
{
    if (m_stopping) return false;
    if (m_thread != nullptr) return true;
    if (m_wake == nullptr) m_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_idle == nullptr) m_idle = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (m_wake == nullptr || m_idle == nullptr) return false;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &DeviceExchangeWorker::ThreadEntry, this, 0, nullptr);
    m_thread = reinterpret_cast<HANDLE>(handle);
    // Without a thread no job would ever run: the caller learns so now, not by waiting for an answer.
    return m_thread != nullptr;
}

bool DeviceExchangeWorker::Post(Job job)
{
    std::lock_guard<CriticalSection> guard(m_lock);
    if (!StartLocked()) return false;
    m_jobs.push_back(std::move(job));
    ::ResetEvent(m_idle);
    ::SetEvent(m_wake);
    return true;
}

bool DeviceExchangeWorker::PostReplacing(Job job)
{
    std::lock_guard<CriticalSection> guard(m_lock);
    if (!StartLocked()) return false;
    m_replaceable = std::move(job);
    ::ResetEvent(m_idle);
    ::SetEvent(m_wake);
    return true;
}

void DeviceExchangeWorker::Stop()
{
    HANDLE thread;
    // Dropped outside the lock: what a job holds may tell its owner that it never ran.
    std::deque<Job> dropped;
    Job droppedReplaceable;
    {
        std::lock_guard<CriticalSection> guard(m_lock);
        m_stopping = true;
        dropped.swap(m_jobs);
        droppedReplaceable.swap(m_replaceable);
        thread = m_thread;
        // A second Stop, such as the destructor's after an explicit one, finds null here and does
        // not wait on a closed handle.
        m_thread = nullptr;
        if (m_wake != nullptr) ::SetEvent(m_wake);
    }
    if (thread == nullptr) return;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

bool DeviceExchangeWorker::WaitIdle(DWORD timeoutMs)
{
    HANDLE idle;
    {
        std::lock_guard<CriticalSection> guard(m_lock);
        if (m_thread == nullptr) return true;
        idle = m_idle;
    }
    // Waited for outside the lock, because the worker needs m_lock to set m_idle.
    return ::WaitForSingleObject(idle, timeoutMs) == WAIT_OBJECT_0;
}

unsigned __stdcall DeviceExchangeWorker::ThreadEntry(void* self)
{
    static_cast<DeviceExchangeWorker*>(self)->Run();
    return 0;
}

bool DeviceExchangeWorker::TakeJob(Job& job)
{
    std::lock_guard<CriticalSection> guard(m_lock);
    if (m_stopping) return false;
    // Queued jobs go first, so a replaceable job runs only once the queue is empty.
    if (!m_jobs.empty()) {
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    } else if (m_replaceable) {
        job = std::move(m_replaceable);
        m_replaceable = nullptr;
    } else {
        ::SetEvent(m_idle);
        return false;
    }
    return true;
}

void DeviceExchangeWorker::Run()
{
    for (;;) {
        Job job;
        while (TakeJob(job)) {
            job();
            // Frees what the job captured before TakeJob can report idle.
            job = nullptr;
        }
        {
            std::lock_guard<CriticalSection> guard(m_lock);
            // TakeJob returns false for stopping and for empty alike; this tells them apart. A
            // Stop or post arriving after this check leaves m_wake signalled, so the wait below
            // returns at once.
            if (m_stopping) {
                ::SetEvent(m_idle);
                return;
            }
        }
        ::WaitForSingleObject(m_wake, INFINITE);
    }
}
