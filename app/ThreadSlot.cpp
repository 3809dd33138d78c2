/*
 * Runs the life of a worker slot: Prepare makes the event and parameter, Start launches the
 * thread, JoinPumping waits for it and Release frees what is left. Nothing here signals the stop
 * event, so the caller does that before joining. The thread borrows the parameter and event, which
 * is why Release refuses while it runs.
 */
#include "app/ThreadSlot.h"

#include <process.h>

namespace threadslots {

bool Prepare(ThreadSlot& slot, CMainWnd* owner)
{
    // The slot's old values are overwritten without being freed, so a used slot goes through
    // Release first.
    slot.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    slot.param = new ThreadParam{owner, slot.stopEvent};
    return slot.stopEvent != nullptr;
}

bool Start(ThreadSlot& slot, ThreadProc proc)
{
    if (slot.param == nullptr || slot.stopEvent == nullptr)
        return false;
    const uintptr_t handle = _beginthreadex(nullptr, 0, proc, slot.param, 0, nullptr);
    slot.thread = reinterpret_cast<HANDLE>(handle);
    return slot.thread != nullptr;
}

JoinResult JoinPumping(HANDLE thread, DWORD giveUpAfterMs)
{
    const ULONGLONG giveUpAt = GetTickCount64() + giveUpAfterMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // Each pass waits only for the time left: with a limit of 500 ms, a wake-up after 200 ms
        // leaves 300. Past the deadline the wait is 0, which still notices a thread that has
        // ended.
        const DWORD wait = now >= giveUpAt ? 0 : static_cast<DWORD>(giveUpAt - now);
        const DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, wait, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return JoinResult::Ended;
        if (result == WAIT_ABANDONED_0)
            return JoinResult::Abandoned;
        if (result == WAIT_OBJECT_0 + 1) {
            // Handles the messages other threads are sending us; posted ones stay queued.
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            // A worker that keeps sending must not hold the join past its deadline.
            if (GetTickCount64() >= giveUpAt && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
                return JoinResult::StillRunning;
            continue;
        }
        if (result == WAIT_TIMEOUT)
            return JoinResult::StillRunning;
        return JoinResult::Failed;
    }
}

bool HasEnded(const ThreadSlot& slot)
{
    return slot.thread == nullptr || WaitForSingleObject(slot.thread, 0) == WAIT_OBJECT_0;
}

bool Release(ThreadSlot& slot)
{
    // A slot that never started also passes, and since every member is nulled below, a second call
    // does nothing and returns true.
    if (!HasEnded(slot))
        return false;
    if (slot.stopEvent != nullptr) {
        CloseHandle(slot.stopEvent);
        slot.stopEvent = nullptr;
    }
    if (slot.thread != nullptr) {
        CloseHandle(slot.thread);
        slot.thread = nullptr;
    }
    delete slot.param;
    slot.param = nullptr;
    return true;
}

}  // namespace threadslots
