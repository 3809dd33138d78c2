// Whether a light frame goes to the device. A frame the device does not take says its link is down (a wireless
// device asleep, a receiver that lost it, a device that stopped answering): the frames after it are skipped
// rather than sent and waited for on the UI thread, and one is tried now and then until the device takes it.
#pragma once

#include <windows.h>

class LightFrameGate {
public:
    // How long frames are skipped after one the device did not take.
    static constexpr DWORD kRetryMs = 1000;

    bool ShouldSend(DWORD now) const { return m_linkUp || now - m_refusedAt >= kRetryMs; }
    void NoteSent(bool taken, DWORD now)
    {
        m_linkUp = taken;
        if (!taken) m_refusedAt = now;
    }

private:
    bool m_linkUp = true;
    DWORD m_refusedAt = 0;  // millisecond tick; the difference survives the wrap of the counter
};
