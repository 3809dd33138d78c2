// What a device page reads of its device for one of the device tab's timers (connect, re-read, status). The
// page builds it on the window's thread; read runs on the command channel's worker (DeviceCommandChannel::
// PostRead) and only exchanges, keeping the answers in the read's own state, never the page's; apply runs on
// the window's thread once the whole read came and is still current, and is the only step that changes the
// page, its profile file or the screen. gone runs on the window's thread in apply's place when the device
// went before the read was taken. Any may be empty.
#pragma once

#include <functional>

struct DeviceRead {
    std::function<void()> read;
    std::function<void()> apply;
    std::function<void()> gone;
};

// Reads and applies on the calling thread, for a caller that waits for the device itself: true, and applied,
// when the device answered every exchange the read needed.
bool ReadAndApplyNow(const DeviceRead& deviceRead);
