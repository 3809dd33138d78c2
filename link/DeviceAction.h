// One user action (a click, a choice, a timer's turn of the window) may take several exchanges with a device.
// Once one of them has timed out, the device is not asked again during the same action: each further
// exchange would wait its whole time-out too, and the window would not answer for many seconds.
#pragma once

#include <cstdint>

// Opens an action on this thread for the scope's life; a scope opened inside another (a message handled while
// a box of the outer action is open) is an action of its own, and the outer one goes on when it closes.
class DeviceActionScope {
public:
    DeviceActionScope();
    ~DeviceActionScope();
    DeviceActionScope(const DeviceActionScope&) = delete;
    DeviceActionScope& operator=(const DeviceActionScope&) = delete;

private:
    uint32_t m_outer;
};

// The action open on this thread; 0 outside any (worker threads, tests that call a page directly).
uint32_t CurrentDeviceAction();
