// The light thread of a device page: a worker that wakes every millisecond and hands each pass
// to the page's light engine, which steps the current effect into the page's LED values. It
// idles while the device is not connected and while the channel's light-pause flag is set
// (the main window then writes the LEDs itself).
//
// While nothing uses the LED values (the idle test says so: the window is hidden or minimised and the
// device runs its effect itself) the thread does not wake every millisecond: it waits for Wake() or the
// stop event, asking the test again now and then, and the effect resumes from where it stood.
//
// Stopping signals the stop event and waits until the thread has ended; the thread is never
// terminated, so it never dies holding the sequence or per-key lock, and nothing it uses is
// released before it has ended. The owner stops the thread before the engine and the page go.
#pragma once

#include "link/DeviceCommandChannel.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

class LightThread {
public:
    // Keyboard and mouse effects follow the millisecond tick counter; mouse pad and headset
    // effects count passes.
    enum class Clock { Ticks, Passes };
    // One pass: runs the effect once ticks has reached its threshold and then sets it to 0.
    using Pass = std::function<void(uint32_t& ticks)>;
    // True while no one uses the LED values the passes compute; asked from the thread.
    using IdleTest = std::function<bool()>;

    LightThread(DeviceCommandChannel& channel, Clock clock, std::wstring exitText);
    ~LightThread();
    LightThread(const LightThread&) = delete;
    LightThread& operator=(const LightThread&) = delete;

    // Stops a running thread first; false when the thread could not be started.
    bool Start(Pass pass);
    // Returns at once when no thread runs.
    void Stop();
    bool IsRunning() const { return m_thread != nullptr; }

    // Millisecond clock of the tick counting (GetTickCount unless replaced; set before Start).
    void SetTickSource(std::function<DWORD()> source) { m_tickSource = std::move(source); }
    // Without a test (the default) the thread never idles; set before Start.
    void SetIdleTest(IdleTest test) { m_idleTest = std::move(test); }
    // Ends an idle wait at once (the window was shown, the mode or profile changed); any thread.
    void Wake();
    // Wake() on every light thread of the process (the main window was shown or restored); any thread.
    static void WakeAll();
    // Idle waits since the start: each is one wait for a wake instead of passes.
    uint32_t IdleWaitCount() const { return static_cast<uint32_t>(InterlockedCompareExchange(&m_idleWaits, 0, 0)); }
    // Passes that reached the effect dispatch since the start.
    uint32_t PassCount() const { return static_cast<uint32_t>(InterlockedCompareExchange(&m_passes, 0, 0)); }

private:
    static unsigned __stdcall ThreadEntry(void* parameter);
    void Run();
    bool StopRequested() const { return InterlockedCompareExchange(&m_stopping, 0, 0) != 0; }
    // Waits while the idle test holds; false when the stop event ended the wait.
    bool WaitWhileIdle();
    // Waits for the thread to end, answering messages other threads send to this one meanwhile.
    void WaitForEnd();

    DeviceCommandChannel& m_channel;
    const Clock m_clock;
    const std::wstring m_exitText;
    Pass m_pass;
    std::function<DWORD()> m_tickSource;
    IdleTest m_idleTest;
    HANDLE m_stopEvent = nullptr;
    // Set with the stop event: the millisecond passes look at it instead of waiting on the event.
    mutable volatile LONG m_stopping = 0;
    HANDLE m_wakeEvent = nullptr;  // auto-reset; lives as long as the object
    HANDLE m_thread = nullptr;
    mutable volatile LONG m_passes = 0;
    mutable volatile LONG m_idleWaits = 0;
};
