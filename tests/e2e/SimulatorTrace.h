// The simulator's record of one device's traffic ("trace"), followed as it grows: a test times its steps by
// what the program sent and the device answered, never by sleeps against the program's own timers.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// One entry: "<seq> <ms> <device> <interface> <event> <error> <bytes> [note]".
struct TraceEntry {
    unsigned long long sequence = 0;
    double ms = 0;  // simulator time
    int interfaceIndex = -1;  // of the device's interfaces (a keyboard's or mouse's command interface is 0)
    std::string event;  // "write", "input", "open", ...
    std::string hex;    // the bytes
    std::string note;   // what the simulator added, such as an open's "access C0000000"

    // A byte of the report (0 = report id), or -1 past its end.
    int Byte(size_t index) const;
    // A command frame (report 4) of the command, as written by the program or answered by the device.
    bool IsFrame(const char* eventName, int command) const;
};

class TraceFollower {
public:
    // Follows what the device sends and receives from now on; what the simulator recorded before is dropped.
    TraceFollower(std::wstring pipe, std::wstring device);

    // The next entry the condition holds for, passing over those before it; false when none came in time.
    bool Next(const std::function<bool(const TraceEntry&)>& match, DWORD timeoutMs, TraceEntry* found = nullptr);

private:
    bool Fetch();

    std::wstring m_pipe;
    std::wstring m_device;
    std::vector<TraceEntry> m_unread;
    size_t m_next = 0;
    unsigned long long m_after = 0;
};

// The link test a page sends its receiver (command AA): its presence check, or the start of its connect read.
constexpr int kLinkTest = 0xAA;

// Waits until the receiver has answered one of the page's link tests saying its device is there. The page's
// next presence check then comes a full period later (kPresenceMs, panels/DeviceTabTimers.h): the time a test
// has to act on the page as that check left it.
bool WaitForLinkedAnswer(TraceFollower& receiver, DWORD timeoutMs, TraceEntry* answer = nullptr);

// Waits until the receiver has refused a request because its device is not linked (a link test's "not there",
// or any other command answered with byte 3 = AA).
bool WaitForNotLinkedAnswer(TraceFollower& receiver, DWORD timeoutMs, TraceEntry* answer = nullptr);

}  // namespace e2e
