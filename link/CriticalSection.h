#pragma once

#include <windows.h>

#include <atomic>

// A Win32 critical section (recursive for its owner) usable with
// std::lock_guard and std::unique_lock; it knows whether the calling thread holds it.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock()
    {
        ++m_waiting;
        EnterCriticalSection(&m_section);
        --m_waiting;
        Entered();
    }
    void unlock()
    {
        if (--m_depth == 0) m_owner.store(0);
        LeaveCriticalSection(&m_section);
    }
    // Enters once `before` has run, counted as waiting from before it runs: for a thread whose `before` lets
    // another thread go on to enter, which must see it waiting by then.
    template <typename Before>
    void LockAfter(Before&& before)
    {
        ++m_waiting;
        before();
        EnterCriticalSection(&m_section);
        --m_waiting;
        Entered();
    }
    bool try_lock()
    {
        if (TryEnterCriticalSection(&m_section) == FALSE) return false;
        Entered();
        return true;
    }
    bool HeldByCaller() const { return m_owner.load() == GetCurrentThreadId(); }
    // Whether a thread waits to enter it.
    bool HasWaiters() const { return m_waiting.load() > 0; }

private:
    void Entered()
    {
        if (m_depth++ == 0) m_owner.store(GetCurrentThreadId());
    }

    CRITICAL_SECTION m_section;
    std::atomic<DWORD> m_owner{0};
    std::atomic<int> m_waiting{0};
    int m_depth = 0;  // changed by the owner only
};
