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

// Clears the busy flag however the exchange ends.
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : m_busy(busy) { m_busy.store(true); }
    ~BusyScope() { m_busy.store(false); }

private:
    std::atomic<bool>& m_busy;
};

}  // namespace

DeviceCommandChannel::DeviceCommandChannel() = default;

DeviceCommandChannel::~DeviceCommandChannel()
{
    // The worker's exchange under way is released by closing the devices; nothing runs on it afterwards.
    m_wired.Close();
    m_receiver.Close();
    m_worker.Stop();
    m_answerWatcher = nullptr;  // its owner is going away
    SetConnected(false);
}

void DeviceCommandChannel::SetConnectionMode(int mode)
{
    const bool receiver = mode == kReceiverMode;
    m_receiverLink.store(receiver ? 1 : 0);
    m_chunkSize = receiver ? kReceiverChunkSize : kWiredChunkSize;
    m_dataOffset = CommandFrame::kDataOffset;
}

bool DeviceCommandChannel::SetTransferSize(uint16_t size)
{
    if (size > kMaxTransferSize)
        return false;
    m_transferSize = size;
    return true;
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
                                      AnswerNeed need)
{
    BusyScope busy(m_busy);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (requested.requiresConnection && !IsConnected())
        return kCommandNoReply;
    // A device that let an exchange of this action time out is not kept waiting for again in it.
    const uint32_t action = CurrentDeviceAction();
    const bool answering = IsAnswering();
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
    HidDevice& device = receiver ? m_receiver : m_wired;
    const DWORD writeMs = receiver ? policy.receiverWriteMs : policy.wiredWriteMs;

    int result = kCommandNoReply;
    int rereads = 0;
    DWORD lastRead = 0;
    for (int attempt = 0; attempt < policy.attempts; ++attempt) {
        if (policy.logFrames)
            LogFrame(kRequestHeading, frame);

        bool written;
        {
            std::lock_guard<CriticalSection> io(m_ioLock);
            if (receiver && policy.flushReceiverInput && device.Handle() != nullptr)
                HidD_FlushQueue(device.Handle());
            written = device.Write(frame, CommandFrame::kSize, nullptr, writeMs);
        }
        if (!written) {  // unplugged, closed or stalled: no retry
            result = kCommandWriteFailed;
            break;
        }

        uint8_t received[CommandFrame::kSize] = {};
        result = ReadReply(policy, use, device, receiver, frame, received, readLength, rereads, lastRead);
        if (reply != nullptr)
            std::memcpy(reply, received, readLength);

        if (policy.logFrames)
            LogFrame(kReplyHeading, received);
        if (result != kCommandNoReply)
            break;
    }
    if (bytesRead != nullptr)
        *bytesRead = lastRead;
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
    if (!m_answering.exchange(true) && m_answerWatcher)
        m_answerWatcher(true);
}

// Reads until the answer to frame arrives, re-reading a stale reply (and, for
// the full exchange, a missing one) while the exchange's re-read count allows.
int DeviceCommandChannel::ReadReply(const ExchangePolicy& policy, ReplyUse use, HidDevice& device, bool receiver,
                                    const uint8_t* frame, uint8_t* reply, DWORD readLength, int& rereads,
                                    DWORD& lastRead)
{
    const DWORD readMs = receiver ? policy.receiverReadMs : policy.wiredReadMs;
    const uint8_t command = frame[CommandFrame::kCommandByte];

    for (;;) {
        std::memset(reply, 0, CommandFrame::kSize);
        DWORD count = 0;
        {
            std::lock_guard<CriticalSection> io(m_ioLock);
            if (!device.Read(reply, readLength, &count, readMs))
                count = 0;
        }
        lastRead = count;

        if (count == 0) {
            if (policy.rereadWhenNothingRead && ++rereads < kMaxReadsCounted)
                continue;
            return kCommandNoReply;
        }
        const uint8_t echoed = reply[CommandFrame::kCommandByte];
        const bool answer =
            echoed == command && (use == ReplyUse::Acknowledgement || IsDataReplyTo(frame, reply, count, readLength));
        if (answer)
            return kCommandSuccess;
        if (receiver && echoed == CommandFrame::kNotLinkedEcho && command != CommandFrame::kNotLinkedEcho)
            return kCommandNotLinked;
        if (++rereads < kMaxReadsCounted)
            continue;
        // Still not the answer. An acknowledgement takes any report that came; data never comes from one.
        return use == ReplyUse::Acknowledgement ? kCommandSuccess : kCommandNoReply;
    }
}
