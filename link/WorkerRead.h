// A read of a device that a command channel's worker thread makes for the window's thread
// (DeviceCommandChannel::PostRead). The window's thread hands it over, goes on, and looks now and then whether
// it is done; it takes what was read only when the read is complete and still current
// (DeviceCommandChannel::IsCurrent), and then once.
#pragma once

#include <atomic>
#include <cstdint>

class WorkerRead {
public:
    enum class Outcome {
        Awaiting,    // handed to the worker, not yet done
        Complete,    // the device answered every exchange the read needed
        Unanswered,  // the device left a needed exchange unanswered within its time-outs (or could not be asked)
        Cancelled,   // another thread needed the device first: nothing is known of it, the read is made again
    };

    Outcome GetOutcome() const { return m_outcome.load(); }
    bool IsDone() const { return GetOutcome() != Outcome::Awaiting; }

private:
    friend class DeviceCommandChannel;

    std::atomic<Outcome> m_outcome{Outcome::Awaiting};
    // What the channel was when the read was handed over.
    uint32_t m_connectNumber = 0;
    bool m_receiverLink = false;
    uint32_t m_userExchanges = 0;
};
