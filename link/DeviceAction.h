// One user action (a click, a choice, a timer's turn of the window) may take several exchanges with a device.
// Once one of them has timed out, the device is not asked again during the same action: each further
// exchange would wait its whole time-out too, and the window would not answer for many seconds.
#pragma once

#include <cstdint>

// Who started an action. The user waits for the answer of what they asked; the device tab's timers wait for
// none: their reads and light frames go to the channel's worker (DeviceCommandChannel::PostRead), where each
// read is an action of its own.
enum class DeviceActionPace { User, Timer };

// Opens an action on this thread for the scope's life; a scope opened inside another (a message handled while
// a box of the outer action is open) is an action of its own, and the outer one goes on when it closes.
class DeviceActionScope {
public:
    explicit DeviceActionScope(DeviceActionPace pace = DeviceActionPace::User);
    ~DeviceActionScope();
    DeviceActionScope(const DeviceActionScope&) = delete;
    DeviceActionScope& operator=(const DeviceActionScope&) = delete;

private:
    uint32_t m_outer;
    DeviceActionPace m_outerPace;
    bool m_outerUnanswered;
};

// The action open on this thread; 0 outside any (worker threads, tests that call a page directly).
uint32_t CurrentDeviceAction();
// Whether the action open on this thread is a timer's (false outside any).
bool IsTimerDeviceAction();
// Marks the action open on this thread as one in which a device left an exchange unanswered, or in which an
// exchange was not sent because the device had not answered.
void NoteUnansweredExchange();
// Whether that happened in the action open on this thread: what the action read is then incomplete.
bool CurrentActionWentUnanswered();
