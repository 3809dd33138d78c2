// A device tab's timer reads a device without waiting for it on the window's thread. Its action runs as it
// always does, but each exchange goes to the channel's worker thread, and the action stops at the first
// exchange whose answer has not come yet. Once it has, the timer runs the action again from its start: every
// exchange already answered is answered at once from this journal, and the action goes one exchange further.
// The device sees each exchange once, in the action's order, with the full time-outs; the action sees the
// device's answers as if it had waited for them; the window waits for none of them.
#pragma once

#include "link/CommandFrame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CriticalSection;

using FrameBytes = std::array<uint8_t, CommandFrame::kSize>;

// What the worker is asked: one frame, or the frames of one chunked transfer, sent in order under one lock
// until one of them does not succeed.
struct JournalRequest {
    CriticalSection* lock = nullptr;
    int variant = 0;  // the channel's exchange variant (full, once, quiet)
    int use = 0;      // how the reply is used (acknowledgement or data)
    int need = 0;     // whether the caller goes on without the answer
    std::vector<FrameBytes> frames;

    bool operator==(const JournalRequest& other) const
    {
        return lock == other.lock && variant == other.variant && use == other.use && need == other.need &&
               frames == other.frames;
    }
};

// The device's answer to one frame: the reply and the frame's result, with the reply's status applied.
struct JournalAnswer {
    FrameBytes reply{};
    int result = 0;
};

// One request and, once the worker has sent it, the answers: one per frame sent, the last the first that did
// not succeed.
struct JournalEntry {
    explicit JournalEntry(JournalRequest asked) : request(std::move(asked)) {}
    const JournalRequest request;
    std::vector<JournalAnswer> answers;  // written by the worker before done is set
    std::atomic<bool> done{false};
};

class ExchangeJournal {
public:
    // Starts one run of the action. What was answered on an earlier connect of the channel is forgotten.
    void BeginRun(uint32_t connectNumber);
    // Whether the run before stopped at an exchange whose answer has not come yet.
    bool AwaitsAnswer() const { return m_awaited != nullptr && !m_awaited->done.load(); }
    // Whether the run before stopped at an exchange still with the worker (its answer may have come since).
    bool StoppedForAnswer() const { return m_awaited != nullptr; }
    // The entry that answers the run's next exchange: a recorded one with the same request that no earlier
    // exchange of this run took; null when there is none (the request is new).
    std::shared_ptr<JournalEntry> Next(const JournalRequest& request);
    // Records a request just handed to the worker; it answers the exchange that asked it.
    void Append(const std::shared_ptr<JournalEntry>& entry);
    // The run met an exchange whose answer has not come, or one the device left unanswered: the rest of the
    // run asks nothing.
    void StopRun(const std::shared_ptr<JournalEntry>& awaited) { m_stopped = true; m_awaited = awaited; }
    bool RunStopped() const { return m_stopped; }
    // Forgets every answer: the next run asks the device anew.
    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }

private:
    std::vector<std::shared_ptr<JournalEntry>> m_entries;  // in the order they were asked
    std::vector<bool> m_usedInRun;                          // per entry: it answered an exchange of this run
    uint32_t m_connectNumber = 0;
    bool m_stopped = false;
    std::shared_ptr<JournalEntry> m_awaited;  // the entry the last run stopped at, while its answer was not there
};
