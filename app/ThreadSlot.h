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
enum class JoinResult { Ended, Abandoned, Failed };

// Waits until thread ends while still handling messages sent to this thread, so a worker blocked in
// SendMessage to the UI thread can finish. Calls onSlow once each time slowAfterMs passes without an end.
// Never gives up on a live thread: its data may only be freed after it has ended.
JoinResult JoinPumping(HANDLE thread, DWORD slowAfterMs, void (*onSlow)(void* context), void* context);

// Closes the slot's handles and frees its parameter (call only after its thread has ended).
void Release(ThreadSlot& slot);

}  // namespace threadslots
