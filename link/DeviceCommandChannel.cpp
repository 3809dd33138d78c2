#include "link/DeviceCommandChannel.h"

#include "link/DebugOutput.h"
#include "link/DebugOutputWanted.h"
#include "link/DeviceAction.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// Time-outs, attempts and re-read rules of the three exchange variants.
struct DeviceCommandChannel::ExchangePolicy {
    bool requiresConnection;
    int attempts;
    DWORD wiredWriteMs;
    DWORD wiredReadMs;
    DWORD receiverWriteMs;
    DWORD receiverReadMs;
    bool flushReceiverInput;  // drop stale replies queued on the receiver first
    bool rereadWhenNothingRead;
    bool logFrames;
    // Whether the outcome tells if the device answers. Light frames do not: they go out many times a
    // second, short waits, and a device may let some of them pass unanswered.
    bool showsAnswering;
};

const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kFullPolicy = {
    true, 4, 1000, 1000, 5000, 2000, true, true, true, true};
const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kOncePolicy = {
    false, 1, 1000, 1000, 5000, 5000, false, false, true, true};
const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kQuietPolicy = {
    true, 1, 1000, 1000, 500, 500, false, false, false, false};

namespace {

// Re-reads per exchange: the count is shared by all attempts.
constexpr int kMaxReadsCounted = 2;
// The most reports a HID input queue holds.
constexpr int kMaxQueuedReports = 512;

const wchar_t kRequestHeading[] = L"\u547D\u4EE4";  // "命令"
const wchar_t kReplyHeading[] = L"\u8FD4\u56DE";    // "返回"
// One half of a frame as a debugger line: 32 bytes as two-digit lower-case
// hex, three spaces after each of the first three groups of four and two
// after the others, i.e. "%02x %02x %02x %02x   %02x ... %02x".
void LogFrameHalf(const uint8_t* b)
{
    static const wchar_t kDigits[] = L"0123456789abcdef";
    wchar_t line[128];
    size_t n = 0;
    for (int i = 0; i < 32; ++i) {
        if (i > 0) {
            line[n++] = L' ';
            if (i % 4 == 0) {
                line[n++] = L' ';
                if (i <= 12)
                    line[n++] = L' ';
            }
        }
        line[n++] = kDigits[b[i] >> 4];
        line[n++] = kDigits[b[i] & 0x0F];
    }
    line[n] = L'\0';
    DebugOutput(line);
}

void LogFrame(const wchar_t* heading, const uint8_t* frame)
{
    if (!DebugOutputWanted())
        return;
    DebugOutput(heading);
    LogFrameHalf(frame);
    LogFrameHalf(frame + 32);
}

// A whole frame that echoes the request's offset and data length: the answer to this request, not a late
// one to an earlier request of the same command.
bool IsDataReplyTo(const uint8_t* request, const uint8_t* reply, DWORD count, DWORD frameLength)
{
    return count >= frameLength && count >= CommandFrame::kDataOffset &&
           reply[CommandFrame::kLengthByte] == request[CommandFrame::kLengthByte] &&
           reply[CommandFrame::kOffsetLowByte] == request[CommandFrame::kOffsetLowByte] &&
           reply[CommandFrame::kOffsetHighByte] == request[CommandFrame::kOffsetHighByte];
}

// A reply whose link-test bytes (the first two data bytes) are missing or zero.
bool CarriesNoLinkBytes(const uint8_t* reply, DWORD count)
{
    return count <= CommandFrame::kDataOffset + 1 ||
           (reply[CommandFrame::kDataOffset] == 0 && reply[CommandFrame::kDataOffset + 1] == 0);
}

// The worker job running on this thread: its channel and the cancel count it was handed over at.
thread_local const DeviceCommandChannel* t_workerChannel = nullptr;
thread_local uint32_t t_workerJobEpoch = 0;

class WorkerJobScope {
public:
    WorkerJobScope(const DeviceCommandChannel* channel, uint32_t epoch)
    {
        t_workerChannel = channel;
        t_workerJobEpoch = epoch;
    }
    ~WorkerJobScope() { t_workerChannel = nullptr; }
};

// Clears the busy flag however the exchange ends.
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : m_busy(busy) { m_busy.store(true); }
    ~BusyScope() { m_busy.store(false); }

private:
    std::atomic<bool>& m_busy;
};

}  // namespace

DeviceCommandChannel::DeviceCommandChannel() : m_abandon(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

DeviceCommandChannel::~DeviceCommandChannel()
{
    // The worker's exchange under way is released and nothing runs on it afterwards.
    StopWorker();
    m_answerWatcher = nullptr;  // its owner is going away
    // A device that answers is not left in a configuration; one that does not is not waited for.
    if (IsConnected() && IsAnswering() && !m_lastAttemptUnanswered.load() && m_openConfigurations.load() > 0) {
        const auto sequence = CommandLockAfterCancel();
        EndOpenConfigurations();
    }
    m_wired.Close();
    m_receiver.Close();
    SetConnected(false);
    if (m_abandon != nullptr) ::CloseHandle(m_abandon);
}

void DeviceCommandChannel::SetConnectionMode(int mode)
{
    const bool receiver = mode == kReceiverMode;
    SetReceiverLink(receiver);
    m_chunkSize.store(receiver ? kReceiverChunkSize : kWiredChunkSize);
    m_dataOffset = CommandFrame::kDataOffset;
}

void DeviceCommandChannel::SetConnected(bool connected)
{
    if (m_connected.exchange(connected ? 1 : 0) == 0 && connected) {
        ++m_connectNumber;
        m_openConfigurations.store(0);  // what an earlier connect began is not this one's to end
        ForgetCancelledRequests();      // nor are its late answers this one's to meet
    }
    if (!connected) NoteAnsweringAgain();
}

void DeviceCommandChannel::SetReceiverLink(bool receiver)
{
    // The other link's late answers never come on this one.
    if (m_receiverLink.exchange(receiver ? 1 : 0) != (receiver ? 1 : 0)) ForgetCancelledRequests();
}

bool DeviceCommandChannel::SetTransferSize(uint16_t size)
{
    if (size > kMaxTransferSize)
        return false;
    m_transferSize.store(size);
    return true;
}

// ---- the worker ----

bool DeviceCommandChannel::OnOwnWorker() const
{
    return t_workerChannel == this;
}

bool DeviceCommandChannel::WorkerJobCancelled() const
{
    return OnOwnWorker() && m_cancelEpoch.load() != t_workerJobEpoch;
}

void DeviceCommandChannel::CancelWorkerExchanges()
{
    if (OnOwnWorker()) return;
    // The count first, then the event: a job that starts in between sees the count.
    ++m_cancelEpoch;
    if (m_abandon != nullptr) ::SetEvent(m_abandon);
}

void DeviceCommandChannel::RunWorkerJob(uint32_t cancelEpoch, const std::function<void()>& job)
{
    // A thread that waits for the channel goes first: it cancelled the worker's exchanges before it began to
    // wait, and never waits for a job of the worker's to end.
    std::unique_lock<CriticalSection> sequence(m_commandLock, std::defer_lock);
    for (;;) {
        while (m_commandLock.HasWaiters()) ::Sleep(1);
        sequence.lock();
        if (!m_commandLock.HasWaiters()) break;
        sequence.unlock();
    }
    if (m_workerStopping.load()) return;  // a job that starts once the worker is told to stop sends nothing
    WorkerJobScope scope(this, cancelEpoch);
    // The event of an earlier cancel goes; a cancel from here on sets it again after moving the count on, which
    // each exchange of the job looks at before it starts.
    if (m_abandon != nullptr) ::ResetEvent(m_abandon);
    job();
}

std::shared_ptr<WorkerRead> DeviceCommandChannel::PostRead(std::function<void()> read)
{
    auto handed = std::make_shared<WorkerRead>();
    handed->m_connectNumber = ConnectNumber();
    handed->m_receiverLink = IsReceiverLink();
    handed->m_userExchanges = m_userExchanges.load();
    const uint32_t epoch = m_cancelEpoch.load();
    const bool posted = m_worker.Post([this, handed, epoch, read = std::move(read)] {
        WorkerRead::Outcome outcome = WorkerRead::Outcome::Cancelled;
        RunWorkerJob(epoch, [&] {
            DeviceActionScope action(DeviceActionPace::Timer);
            // The worker's jobs are the outermost sequences of their thread: a configuration an earlier read left
            // open (one whose action went silent before its end) is ended first, while the device answers.
            EndOpenConfigurations();
            if (read) read();
            if (WorkerJobCancelled()) outcome = WorkerRead::Outcome::Cancelled;
            else if (CurrentActionWentUnanswered()) outcome = WorkerRead::Outcome::Unanswered;
            else outcome = WorkerRead::Outcome::Complete;
        });
        handed->m_outcome.store(outcome);
    });
    // No worker, no read: the device could not be asked, which the caller learns at once.
    if (!posted) handed->m_outcome.store(WorkerRead::Outcome::Unanswered);
    return handed;
}

bool DeviceCommandChannel::IsCurrent(const WorkerRead& read) const
{
    return IsConnected() && read.m_connectNumber == ConnectNumber() && read.m_receiverLink == IsReceiverLink() &&
           read.m_userExchanges == m_userExchanges.load();
}

void DeviceCommandChannel::StopWorker()
{
    m_workerStopping.store(true);
    CancelWorkerExchanges();
    m_worker.Stop();
}

std::unique_lock<CriticalSection> DeviceCommandChannel::SequenceLock()
{
    // A sequence inside another (or inside a worker job) leaves the configurations to the outer one.
    const bool outermost = !m_commandLock.HeldByCaller();
    std::unique_lock<CriticalSection> sequence = CommandLockAfterCancel();
    if (outermost) EndOpenConfigurations();
    return sequence;
}

std::unique_lock<CriticalSection> DeviceCommandChannel::CommandLockAfterCancel()
{
    // Seen waiting before the cancel: the worker's next job does not take the lock first.
    m_commandLock.LockAfter([this] { CancelWorkerExchanges(); });
    return std::unique_lock<CriticalSection>(m_commandLock, std::adopt_lock);
}

void DeviceCommandChannel::EndOpenConfigurations()
{
    while (m_openConfigurations.load() > 0) {
        if (!DeviceAnswered(EndConfig())) return;
    }
}

int DeviceCommandChannel::Exchange(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                   size_t replyLength, DWORD* bytesRead)
{
    return RunExchange(kFullPolicy, ReplyUse::Acknowledgement, request, requestLength, reply, replyLength,
                       bytesRead);
}

int DeviceCommandChannel::ExchangeOnce(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                       size_t replyLength, DWORD* bytesRead)
{
    return RunExchange(kOncePolicy, ReplyUse::Acknowledgement, request, requestLength, reply, replyLength,
                       bytesRead);
}

int DeviceCommandChannel::ExchangeQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                        size_t replyLength, DWORD* bytesRead)
{
    return RunExchange(kQuietPolicy, ReplyUse::Acknowledgement, request, requestLength, reply, replyLength,
                       bytesRead);
}

int DeviceCommandChannel::RunExchange(const ExchangePolicy& requested, ReplyUse use, const uint8_t* request,
                                      size_t requestLength, uint8_t* reply, size_t replyLength, DWORD* bytesRead,
                                      AnswerNeed need, bool* written)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (written != nullptr)
        *written = false;
    // The worker's job gives way to any other thread's exchange; another thread never waits for the worker's.
    const bool onWorker = OnOwnWorker();
    if (onWorker && WorkerJobCancelled()) return kCommandCancelled;
    if (!onWorker) CancelWorkerExchanges();
    const HANDLE abandon = onWorker ? m_abandon : nullptr;
    BusyScope busy(m_busy);
    if (requested.requiresConnection && !IsConnected())
        return kCommandNoReply;
    // A device that let an exchange of this action time out is not kept waiting for again in it.
    const uint32_t action = CurrentDeviceAction();
    const bool answering = IsAnswering() && !m_lastAttemptUnanswered.load();
    if (action != 0 && m_silentAction.load() == action) {
        // Not asked is not answered: whoever reads in this action learns that its reads are incomplete.
        if (need == AnswerNeed::Needed) NoteUnansweredExchange();
        return kCommandNoReply;
    }
    const ExchangePolicy policy = PolicyFor(requested, answering);

    uint8_t frame[CommandFrame::kSize] = {};
    if (request != nullptr)
        std::memcpy(frame, request, std::min(requestLength, CommandFrame::kSize));

    // Replies never exceed one frame, whatever buffer the caller offers.
    const DWORD readLength = static_cast<DWORD>(std::min(replyLength, CommandFrame::kSize));
    const bool receiver = IsReceiverLink();
    const uint32_t connect = ConnectNumber();
    HidDevice& device = receiver ? m_receiver : m_wired;
    const DWORD writeMs = receiver ? policy.receiverWriteMs : policy.wiredWriteMs;

    int result = kCommandNoReply;
    int rereads = 0;
    DWORD lastRead = 0;
    for (int attempt = 0; attempt < policy.attempts; ++attempt) {
        if (WorkerJobCancelled()) {
            result = kCommandCancelled;
            break;
        }
        if (policy.logFrames)
            LogFrame(kRequestHeading, frame);

        bool sent;
        {
            std::lock_guard<CriticalSection> io(m_ioLock);
            if (receiver && policy.flushReceiverInput && device.Handle() != nullptr)
                DropQueuedReplies(device);
            sent = device.Write(frame, CommandFrame::kSize, nullptr, writeMs, abandon);
        }
        // Unplugged, closed or stalled: no retry. A request whose write never completed is not waited for an
        // answer by anyone: the device did not take it.
        if (!sent) {
            result = WorkerJobCancelled() ? kCommandCancelled : kCommandWriteFailed;
            break;
        }
        if (written != nullptr)
            *written = true;
        // Anything but a read may change what a read answers.
        if (use == ReplyUse::Acknowledgement) ++m_writesTaken;
        const uint32_t writesTaken = m_writesTaken.load();

        uint8_t received[CommandFrame::kSize] = {};
        result = ReadReply(policy, use, device, receiver, frame, received, readLength, rereads, lastRead, abandon);
        if (result == kCommandCancelled) {
            NoteCancelledRequest(frame, receiver, connect, writesTaken,
                                 receiver ? policy.receiverReadMs : policy.wiredReadMs);
            break;
        }
        // What one attempt teaches counts at once, for the next exchange of any thread.
        if (policy.showsAnswering && need == AnswerNeed::Needed)
            m_lastAttemptUnanswered.store(result == kCommandNoReply && lastRead == 0);
        if (reply != nullptr)
            std::memcpy(reply, received, readLength);

        if (policy.logFrames)
            LogFrame(kReplyHeading, received);
        if (result != kCommandNoReply)
            break;
    }
    if (bytesRead != nullptr)
        *bytesRead = lastRead;
    // Cancelled says nothing of the device.
    if (result == kCommandCancelled)
        return result;
    NoteAnswer(policy, need, result, action);
    return result;
}

DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::PolicyFor(const ExchangePolicy& policy, bool answering)
{
    ExchangePolicy paced = policy;
    // A device that does not answer is tried once, not four times.
    if (!answering) {
        paced.attempts = 1;
        paced.rereadWhenNothingRead = false;
    }
    return paced;
}

void DeviceCommandChannel::NoteAnswer(const ExchangePolicy& policy, AnswerNeed need, int result, uint32_t action)
{
    if (!policy.showsAnswering)
        return;
    // A receiver that says its device is not linked has answered; the presence check deals with the link.
    const bool answered = result != kCommandNoReply && result != kCommandWriteFailed;
    // Firmware may leave a command unanswered that the caller can do without; the device is judged by the rest.
    if (!answered && need == AnswerNeed::Ignored)
        return;
    if (!answered) {
        NoteUnansweredExchange();
        m_silentAction.store(action);
        DebugOutput(L"the device did not answer: the rest of this action's exchanges are skipped");
    }
    if (m_answering.exchange(answered) != answered && m_answerWatcher)
        m_answerWatcher(answered);
}

void DeviceCommandChannel::NoteAnsweringAgain()
{
    m_lastAttemptUnanswered.store(false);
    if (!m_answering.exchange(true) && m_answerWatcher)
        m_answerWatcher(true);
}

// Reads until the answer to frame arrives, re-reading a stale reply (and, for
// the full exchange, a missing one) while the exchange's re-read count allows.
int DeviceCommandChannel::ReadReply(const ExchangePolicy& policy, ReplyUse use, HidDevice& device, bool receiver,
                                    const uint8_t* frame, uint8_t* reply, DWORD readLength, int& rereads,
                                    DWORD& lastRead, HANDLE abandon)
{
    const DWORD readMs = receiver ? policy.receiverReadMs : policy.wiredReadMs;
    const uint8_t command = frame[CommandFrame::kCommandByte];
    // Each read gives the answer readMs from its start; reading past a cancelled request's answer does not
    // start that wait again.
    DWORD readStart = ::GetTickCount();

    for (;;) {
        std::memset(reply, 0, CommandFrame::kSize);
        DWORD count = 0;
        {
            const DWORD spent = ::GetTickCount() - readStart;
            std::lock_guard<CriticalSection> io(m_ioLock);
            if (!device.Read(reply, readLength, &count, spent < readMs ? readMs - spent : 0, abandon))
                count = 0;
        }
        lastRead = count;
        if (count == 0 && WorkerJobCancelled())
            return kCommandCancelled;

        if (count == 0) {
            if (policy.rereadWhenNothingRead && ++rereads < kMaxReadsCounted) {
                readStart = ::GetTickCount();
                continue;
            }
            return kCommandNoReply;
        }
        const uint8_t echoed = reply[CommandFrame::kCommandByte];
        const bool answer =
            echoed == command && (use == ReplyUse::Acknowledgement || IsDataReplyTo(frame, reply, count, readLength));
        // The late answer of a request the worker was cancelled from is read past, whatever this request is:
        // the device answers in order, so the first such reply is that answer. It costs no re-read. Where it
        // would say the same as this request's answer, it is taken as that.
        if (IsAnswerOfCancelledRequest(reply, count, receiver ? frame : nullptr, answer && use == ReplyUse::Data))
            continue;
        if (answer)
            return kCommandSuccess;
        // A receiver without its device echoes the link test's code.
        if (receiver && echoed == CommandFrame::kNotLinkedEcho && command != CommandFrame::kNotLinkedEcho) {
            NoteNotLinked();
            return kCommandNotLinked;
        }
        if (++rereads < kMaxReadsCounted) {
            readStart = ::GetTickCount();
            continue;
        }
        // Still not the answer: a reply to another request confirms nothing, the next attempt asks again.
        return kCommandNoReply;
    }
}

void DeviceCommandChannel::NoteCancelledRequest(const uint8_t* frame, bool receiver, uint32_t connect,
                                                uint32_t writesTaken, DWORD answerWaitMs)
{
    const CancelledRequest request = {frame[CommandFrame::kCommandByte],
                                      frame[CommandFrame::kLengthByte],
                                      frame[CommandFrame::kOffsetLowByte],
                                      frame[CommandFrame::kOffsetHighByte],
                                      receiver,
                                      connect,
                                      writesTaken,
                                      ::GetTickCount() + answerWaitMs};
    std::lock_guard<std::mutex> hold(m_cancelledLock);
    m_cancelledRequests.push_back(request);
}

void DeviceCommandChannel::ForgetCancelledRequests()
{
    std::lock_guard<std::mutex> hold(m_cancelledLock);
    m_cancelledRequests.clear();
}

void DeviceCommandChannel::DropQueuedReplies(HidDevice& device)
{
    // The replies queued so far are dropped; a cancelled request's answer among them ends its record, which
    // would otherwise take a later reply of the same shape for that answer. One still on its way keeps it.
    bool awaited;
    {
        std::lock_guard<std::mutex> hold(m_cancelledLock);
        awaited = !m_cancelledRequests.empty();
    }
    uint8_t report[CommandFrame::kSize];
    for (int queued = 0; awaited && queued < kMaxQueuedReports; ++queued) {
        DWORD count = 0;
        if (!device.Read(report, static_cast<DWORD>(sizeof(report)), &count, 0) || count == 0) break;
        IsAnswerOfCancelledRequest(report, count, nullptr, false);
    }
    HidD_FlushQueue(device.Handle());
}

bool DeviceCommandChannel::IsAnswerOfCancelledRequest(const uint8_t* reply, DWORD count,
                                                      const uint8_t* receiverRequest, bool answersRead)
{
    std::lock_guard<std::mutex> hold(m_cancelledLock);
    if (m_cancelledRequests.empty())
        return false;
    const DWORD now = ::GetTickCount();
    const bool receiver = IsReceiverLink();
    const uint32_t connect = ConnectNumber();
    // A request whose wait is over gets no answer any more (the tick count may wrap: compare differences), nor
    // does one of another connect or link (noted by a worker that was cancelled while they changed).
    m_cancelledRequests.erase(std::remove_if(m_cancelledRequests.begin(), m_cancelledRequests.end(),
                                             [&](const CancelledRequest& request) {
                                                 return static_cast<LONG>(now - request.answerDueBy) > 0 ||
                                                        request.receiver != receiver || request.connect != connect;
                                             }),
                              m_cancelledRequests.end());
    if (count <= CommandFrame::kOffsetHighByte)
        return false;
    for (auto it = m_cancelledRequests.begin(); it != m_cancelledRequests.end(); ++it) {
        if (reply[CommandFrame::kCommandByte] != it->command)
            continue;
        if (reply[CommandFrame::kLengthByte] != it->length || reply[CommandFrame::kOffsetLowByte] != it->offsetLow ||
            reply[CommandFrame::kOffsetHighByte] != it->offsetHigh)
            continue;
        // A receiver echoes the link test's code, with no data, to any other request while its device is away. A
        // link test's answer whose two link bytes are zero (not linked) cannot be told from that echo: it is
        // taken as the echo, the answer to this request, never read past.
        if (it->command == CMD_LINK_TEST && receiverRequest != nullptr &&
            receiverRequest[CommandFrame::kCommandByte] != CMD_LINK_TEST && CarriesNoLinkBytes(reply, count))
            continue;
        // The same read, with nothing written since the cancelled one was sent, is answered the same: whichever
        // of the two answers comes first is this one's. The other, if it comes, comes before the answer to any
        // later request (the device answers in order): a later exchange reads it first, as a stale reply.
        const bool alike =
            answersRead && (it->command == CMD_LINK_TEST || it->writesTaken == m_writesTaken.load());
        m_cancelledRequests.erase(it);
        return !alike;
    }
    return false;
}
