// The main window's worker slots: each has a manual-reset stop event and, when started, a thread.
#pragma once

#include <windows.h>

class CMainWnd;

// The argument a slot's thread procedure receives.
struct ThreadParam {
    CMainWnd* owner;
    HANDLE stopEvent;
};

struct ThreadSlot {
    HANDLE stopEvent = nullptr;
    HANDLE thread = nullptr;
    ThreadParam* param = nullptr;
};

constexpr int kThreadSlotCount = 20;
constexpr int kDeviceScanSlot = 0;
constexpr int kLightSyncSlot = 8;

using ThreadProc = unsigned(__stdcall*)(void*);

namespace threadslots {

// Creates the stop event (manual reset, unsignalled) and the parameter of one slot.
bool Prepare(ThreadSlot& slot, CMainWnd* owner);

// Starts the slot's thread with its parameter; false (thread stays null) when it cannot be started.
bool Start(ThreadSlot& slot, ThreadProc proc);

// How a join ended.
enum class JoinResult { Ended, Abandoned, Failed, StillRunning };

// Waits until thread ends while still handling messages sent to this thread, so a worker blocked in
// SendMessage to the UI thread can finish; gives up with StillRunning once giveUpAfterMs has passed. A thread
// given up on is not terminated here: it may hold a lock or be half way through a write.
JoinResult JoinPumping(HANDLE thread, DWORD giveUpAfterMs);

// True when the slot's thread was never started or has ended; only then may its parameter be freed.
bool HasEnded(const ThreadSlot& slot);

// Closes the slot's handles and frees its parameter. A slot whose thread still runs is left as it is (its
// parameter and stop event stay valid for that thread); false then.
bool Release(ThreadSlot& slot);

}  // namespace threadslots
