#pragma once

#include "link/CommandFrame.h"
#include "link/CommandResult.h"
#include "link/CriticalSection.h"
#include "link/DeviceCommand.h"
#include "link/DeviceExchangeWorker.h"
#include "link/HidDevice.h"
#include "link/WorkerRead.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One device's end of the vendor command protocol: the wired and the receiver
// HidDevice through which it can be reached, the four locks, the exchange
// with its retry and re-read rules, one operation per DeviceCommand, and the
// worker thread on which the device tab's reads and light frames wait for the
// device instead of the window's thread (docs/threads.md).
//
// Lock order: command lock, then light lock, then I/O lock. A command
// operation holds the command lock (the two lighting commands the light lock)
// for all the frames of its transfer; a configuration sequence holds the
// command lock from its begin to its end (SequenceLock), and so does each job
// of the worker. The exchange takes the I/O lock around each write and each
// read. Any other thread cancels the worker's exchanges before it takes a
// lock (CancelWorkerExchanges), so that it never waits for the worker's device.
class DeviceCommandChannel {
public:
    static constexpr uint16_t kMaxTransferSize = 512;
    static constexpr uint8_t kWiredChunkSize = 56;
    static constexpr uint8_t kReceiverChunkSize = 24;
    static constexpr uint8_t kShootChunkSize = 56;  // shoot data ignores the link
    static constexpr int kWiredMode = 1;
    static constexpr int kReceiverMode = 2;

    // Whether the caller goes on without an exchange's answer. An answer the caller ignores that does not come
    // says nothing of the device: it neither counts the device as silent nor stops the action's other exchanges.
    enum class AnswerNeed { Needed, Ignored };

    DeviceCommandChannel();
    ~DeviceCommandChannel();
    DeviceCommandChannel(const DeviceCommandChannel&) = delete;
    DeviceCommandChannel& operator=(const DeviceCommandChannel&) = delete;

    // Mode 2 selects the receiver link (chunks of 24), any other the wired link (56).
    void SetConnectionMode(int mode);
    // False, and nothing changes, above 512.
    bool SetTransferSize(uint16_t size);

    // One request/reply exchange: up to 4 attempts, re-reads of stale or missing
    // replies, debugger log. The caller holds the command or the light lock.
    int Exchange(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                 DWORD* bytesRead);
    // A single attempt with long time-outs that also works while not connected.
    int ExchangeOnce(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                     DWORD* bytesRead);
    // A single attempt with short time-outs, no input flush and no logging (light frames).
    int ExchangeQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                      DWORD* bytesRead);

    // Single-frame operations.
    int BeginConfig();
    int EndConfig();
    int StartSoftLight();
    int BeginConfigOnce();
    int ReadDeviceId(uint8_t* destination, AnswerNeed need = AnswerNeed::Needed);  // kDeviceIdBlockSize bytes
    int ReadStatus(uint8_t* destination, uint32_t length, uint16_t address);
    bool QueryLink();

    // Chunked operations. Key tables move TransferSize() bytes (the LED map a
    // third of it), or size bytes where it is given; destinations and sources
    // must hold that many.
    int ReadDeviceInfo(uint8_t* destination);  // kDeviceInfoBlockSize bytes
    int ReadKeyCodes(uint8_t* destination);
    int ReadKeyCodes(uint8_t* destination, uint16_t size);
    int ReadKeyLedMap(uint8_t* destination);
    int ReadKeyLedMap(uint8_t* destination, uint16_t size);
    int ReadKeyAssignments(uint8_t* destination, uint32_t bank);
    int ReadKeyAssignments(uint8_t* destination, uint32_t bank, uint16_t size);
    int WriteKeyAssignments(const uint8_t* source, uint32_t bank);
    int WriteSecondKeyAssignments(const uint8_t* source, uint32_t bank);
    int WriteMacroData(const uint8_t* source, uint32_t length);
    int WriteShootData(const uint8_t* source, uint32_t length);
    int ReadProfileBlock(uint8_t* destination, uint32_t length, uint32_t base);
    int WriteProfileBlock(const uint8_t* source, uint32_t length, uint32_t base);
    int ReadCustomColors(uint8_t* destination, uint32_t length, uint32_t group, uint32_t stride);
    int WriteCustomColors(const uint8_t* source, uint32_t length, uint32_t group, uint32_t stride);
    int WriteLightFrame(const uint8_t* source, uint32_t length);

    // ---- The worker ----
    // Hands a read of the device to the channel's worker thread and returns at once. The read runs as one
    // sequence (no frame of another thread comes between its frames) and as one action (DeviceAction.h): once
    // a needed exchange is left unanswered, the rest are not sent and the read ends Unanswered. It only
    // exchanges and keeps what the device answered; the caller takes that once the read is done and current.
    std::shared_ptr<WorkerRead> PostRead(std::function<void()> read);
    // Whether the answers of a done read still stand: the same connect over the same link, still open, and no
    // exchange of another thread with the device since the read was handed over (a write may have changed
    // what it read).
    bool IsCurrent(const WorkerRead& read) const;
    // Ends at once the worker's exchange under way and everything handed to it so far: those reads end
    // Cancelled, those frames unsent. Every exchange of another thread does this first; so does whoever takes
    // the I/O lock to open, switch or close the channel's devices.
    void CancelWorkerExchanges();
    // A light frame sent on the channel's worker, so that the window's thread never waits for the device: it
    // returns at once, and a frame still waiting to be sent is replaced by this one.
    void PostLightFrame(const uint8_t* source, uint32_t length);
    // Whether a posted frame was sent since the last call, and with which result.
    bool TakeLightFrameOutcome(int* result);
    // Cancels the worker's exchanges and waits for its thread to end; nothing is handed to it afterwards. A
    // page calls it first in its destructor: a read under way may still ask the page's link test.
    void StopWorker();
    // Test seam: waits until the worker has done everything handed to it.
    bool WaitForWorker(DWORD timeoutMs) { return m_worker.WaitIdle(timeoutMs); }
    // Held by a configuration sequence (begin, writes, end) of the caller's thread from its start to its end,
    // after the worker's exchanges were cancelled: no frame of another sequence comes between. A configuration
    // an earlier sequence began and did not end (one cancelled or cut short) is ended first.
    std::unique_lock<CriticalSection> SequenceLock();
    // Ends every configuration begun on this channel and not yet ended; stops at the first end the device does
    // not answer. In an action in which the device left an exchange unanswered the end is not sent: the next
    // outermost sequence (a window's SequenceLock, each read of the worker) or the channel's destruction, where
    // the device answers, sends it. So a command the device never answers leaves at most one open.
    void EndOpenConfigurations();
    // A custom-colour transfer sent on the channel's worker as one sequence, so that the window's thread never
    // waits for the device: it returns at once, and a transfer still waiting is replaced by this one. One that
    // another thread's exchange cancelled is sent again after it, unless that thread wrote the same group's
    // colours itself. told runs on the worker with the transfer's result (never with a cancel).
    void PostCustomColors(std::vector<uint8_t> source, uint32_t group, uint32_t stride,
                          std::function<void(int result)> told);
    // A write sent on the channel's worker as one sequence and one action, so that the window's thread never
    // waits for the device: it returns at once. One that another thread's exchange cancelled is sent again after
    // it; write decides each time it runs whether it is still wanted. told runs once for each write handed over:
    // on the worker with write's result, or with kCommandCancelled when the worker stopped before the write was
    // done (on the thread that stopped it, or that handed the write over after the stop), so that a write never
    // sent is never taken for one sent.
    void PostWrite(std::function<int()> write, std::function<void(int result)> told);

    // State the owner and other users read or set.
    bool IsConnected() const { return m_connected.load() != 0; }
    // Every change from closed to open starts a new connect; ConnectNumber() names the present one.
    // A closed channel has no device to wait for: one that did not answer is no longer told as silent.
    void SetConnected(bool connected);
    uint32_t ConnectNumber() const { return m_connectNumber.load(); }
    // False from an exchange that timed out (one whose answer was needed) until the device answers again. Within
    // the action in which an exchange timed out (see DeviceAction.h), further exchanges are not sent and give
    // kCommandNoReply. Meanwhile each exchange is tried once, and so is each exchange after a single attempt
    // went unanswered (on any thread: one cancelled there leaves what it learned).
    bool IsAnswering() const { return m_answering.load(); }
    // Told of every change of IsAnswering(), on the thread of the exchange. Set before the first exchange.
    void SetAnswerWatcher(std::function<void(bool answering)> watcher) { m_answerWatcher = std::move(watcher); }
    bool IsReceiverLink() const { return m_receiverLink.load() != 0; }
    // Whether the receiver said, since the last call, that its device is not linked (to a link test or to any
    // other request, on any thread): a write refused so between two presence checks would otherwise leave the
    // page showing what the device never took, with the device back before the next check.
    bool TakeNotLinkedSeen() { return m_notLinkedSeen.exchange(false); }
    void NoteNotLinked() { m_notLinkedSeen.store(true); }
    void SetReceiverLink(bool receiver);
    bool IsBusy() const { return m_busy.load(); }
    bool IsSyncLighting() const { return m_syncLighting.load() != 0; }
    void SetSyncLighting(bool on) { m_syncLighting.store(on ? 1 : 0); }
    uint16_t TransferSize() const { return m_transferSize.load(); }
    uint8_t ChunkSize() const { return m_chunkSize.load(); }
    uint32_t DataOffset() const { return m_dataOffset; }

    HidDevice& WiredDevice() { return m_wired; }
    HidDevice& ReceiverDevice() { return m_receiver; }
    // The HidDevice of the link in use.
    HidDevice& ActiveDevice() { return IsReceiverLink() ? m_receiver : m_wired; }

    CriticalSection& IoLock() { return m_ioLock; }
    CriticalSection& SecondIoLock() { return m_secondIoLock; }
    CriticalSection& CommandLock() { return m_commandLock; }
    CriticalSection& LightLock() { return m_lightLock; }

private:
    struct ExchangePolicy;
    static const ExchangePolicy kFullPolicy;
    static const ExchangePolicy kOncePolicy;
    static const ExchangePolicy kQuietPolicy;

    // What makes a report the answer to a request. An acknowledgement only has to echo the command; a
    // reply whose data the caller uses must also echo the offset and the data length and be a whole
    // frame, or it is a late answer to an earlier request (or a cut one) and never taken as data.
    enum class ReplyUse { Acknowledgement, Data };

    // written, when given, tells whether the device took the request (a write of it completed).
    int RunExchange(const ExchangePolicy& policy, ReplyUse use, const uint8_t* request, size_t requestLength,
                    uint8_t* reply, size_t replyLength, DWORD* bytesRead, AnswerNeed need = AnswerNeed::Needed,
                    bool* written = nullptr);
    // Whether the calling thread is this channel's worker, and whether the job it runs was cancelled.
    bool OnOwnWorker() const;
    bool WorkerJobCancelled() const;
    // Runs one job of the worker: one sequence under the command lock, cancellable from then on.
    void RunWorkerJob(uint32_t cancelEpoch, const std::function<void()>& job);
    // The attempts of an exchange by whether the device answers.
    static ExchangePolicy PolicyFor(const ExchangePolicy& policy, bool answering);
    // Records whether the device answered an exchange of the given action.
    void NoteAnswer(const ExchangePolicy& policy, AnswerNeed need, int result, uint32_t action);
    void NoteAnsweringAgain();
    int ReadReply(const ExchangePolicy& policy, ReplyUse use, HidDevice& device, bool receiver,
                  const uint8_t* frame, uint8_t* reply, DWORD readLength, int& rereads, DWORD& lastRead,
                  HANDLE abandon);
    // A request of the worker that the device took and whose answer was then no longer waited for: that answer
    // may still come, within the wait the exchange would have given it, and is then no answer to any later
    // request of any thread. Forgotten when met, when the replies queued are dropped with it among them, at a
    // new connect and when the link changes.
    void NoteCancelledRequest(const uint8_t* frame, bool receiver, uint32_t connect, uint32_t writesTaken,
                              DWORD answerWaitMs);
    // True, and the request forgotten, when the reply is what a cancelled request's answer echoes (the command,
    // the data length and the offset). receiverRequest is the request a receiver's reply may answer instead:
    // a reply that could be its answer as well (a "not linked" echo) is left to it. answersRead: the reply is
    // also the answer to the read under way; where the two answers cannot differ (a link test, or no write taken
    // since the cancelled request was sent), the request is forgotten and the reply left to the read (false).
    bool IsAnswerOfCancelledRequest(const uint8_t* reply, DWORD count, const uint8_t* receiverRequest,
                                    bool answersRead);
    void ForgetCancelledRequests();
    // Empties the device's input queue before a request (the I/O lock held).
    void DropQueuedReplies(HidDevice& device);

    enum class Exchanger { Full, Once, Quiet };
    // One frame under lock: builds it, exchanges it, maps the reply status.
    int SendFrame(CriticalSection& lock, Exchanger exchanger, ReplyUse use, uint8_t command, uint8_t dataLength,
                  uint32_t offset, const uint8_t* data, uint8_t* reply, AnswerNeed need = AnswerNeed::Needed,
                  bool* written = nullptr);
    // The device's answer to one frame: the reply and the frame's result, with the reply's status applied, and
    // whether the device took the frame.
    struct FrameAnswer {
        uint8_t reply[CommandFrame::kSize] = {};
        int result = kCommandNoReply;
        bool written = false;
    };
    static const ExchangePolicy& PolicyOf(Exchanger exchanger);
    // Sends frames in order under lock, held for all of them, until one does not succeed; one answer per frame
    // sent. On any thread but the worker the worker's exchanges are cancelled first.
    std::vector<FrameAnswer> Transfer(CriticalSection& lock, Exchanger exchanger, ReplyUse use, AnswerNeed need,
                                      const std::vector<CommandFrame>& frames);
    // Cuts total bytes into chunks; copies each chunk's reply data into
    // destination, or sends each chunk of source.
    int TransferChunks(CriticalSection& lock, uint8_t command, uint32_t total, uint32_t base, uint8_t chunkSize,
                       const uint8_t* source, uint8_t* destination);
    int TransferKeyTable(uint8_t command, uint32_t bank, uint16_t size, const uint8_t* source, uint8_t* destination);
    // The command lock, taken after the worker's exchanges were cancelled (on the worker: at once, it holds it).
    std::unique_lock<CriticalSection> CommandLockAfterCancel();
    struct PostedColors {
        std::vector<uint8_t> source;
        uint32_t group = 0;
        uint32_t stride = 0;
        std::function<void(int)> told;
    };
    // The worker's job: sends the waiting colour transfer, if any.
    void SendPostedColors();
    void PostColorJob();
    struct PostedWrite {
        std::function<int()> write;
        std::function<void(int)> told;  // emptied once told
        // Dropped untold: the worker stopped before the write was done.
        ~PostedWrite()
        {
            if (told) told(kCommandCancelled);
        }
    };
    void PostWriteJob(std::shared_ptr<PostedWrite> posted);

    std::atomic<uint16_t> m_transferSize{kMaxTransferSize};
    std::atomic<bool> m_busy{false};
    std::atomic<LONG> m_connected{0};
    std::atomic<uint32_t> m_connectNumber{0};
    std::atomic<bool> m_answering{true};
    std::atomic<uint32_t> m_silentAction{0};  // the action in which an exchange last timed out
    std::atomic<bool> m_lastAttemptUnanswered{false};  // the last attempt of a needed exchange timed out
    std::atomic<bool> m_notLinkedSeen{false};          // see TakeNotLinkedSeen
    std::function<void(bool)> m_answerWatcher;
    std::atomic<LONG> m_syncLighting{0};
    // The locks are declared before the devices so that they are destroyed after them: closing a device
    // releases a transfer whose thread then leaves the lock it holds.
    CriticalSection m_ioLock;
    CriticalSection m_secondIoLock;
    CriticalSection m_commandLock;
    CriticalSection m_lightLock;
    HidDevice m_wired;
    HidDevice m_receiver;
    std::atomic<LONG> m_receiverLink{0};
    std::atomic<uint8_t> m_chunkSize{kReceiverChunkSize};
    uint32_t m_dataOffset = CommandFrame::kDataOffset;
    static constexpr int kNoLightFrameOutcome = 0x7fffffff;
    std::atomic<int> m_lightFrameOutcome{kNoLightFrameOutcome};
    // Each cancel moves it on: a worker job handed over before is cancelled. The manual-reset event releases a
    // transfer of the worker that waits for the device.
    std::atomic<uint32_t> m_cancelEpoch{0};
    std::atomic<bool> m_workerStopping{false};  // StopWorker was called: no job starts any more
    HANDLE m_abandon = nullptr;
    std::atomic<uint32_t> m_userExchanges{0};  // requests sent by other threads than the worker
    std::atomic<uint32_t> m_writesTaken{0};    // requests other than reads whose write completed, on any thread
    std::atomic<int> m_openConfigurations{0};   // begins the device took, less the ends it answered
    std::mutex m_postedColorsLock;
    std::unique_ptr<PostedColors> m_postedColors;  // the colour transfer waiting for the worker
    int64_t m_sendingColorsGroup = -1;              // the group of the one the worker is sending
    uint32_t m_userColorWrites = 0;                 // other threads' writes of that group meanwhile
    struct CancelledRequest {
        uint8_t command;
        uint8_t length;
        uint8_t offsetLow;
        uint8_t offsetHigh;
        bool receiver;      // the link and the connect it was sent on
        uint32_t connect;
        uint32_t writesTaken;  // m_writesTaken once it was sent
        DWORD answerDueBy;     // tick count after which its answer is no longer waited for
    };
    std::mutex m_cancelledLock;
    std::vector<CancelledRequest> m_cancelledRequests;
    // Last: stopped first, while everything its jobs use is still there.
    DeviceExchangeWorker m_worker;
};
