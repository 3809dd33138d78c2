#include "link/DeviceCommandChannel.h"

#include "link/DebugOutput.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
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
};

const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kFullPolicy = {
    true, 4, 1000, 1000, 5000, 2000, true, true, true};
const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kOncePolicy = {
    false, 1, 1000, 1000, 5000, 5000, false, false, true};
const DeviceCommandChannel::ExchangePolicy DeviceCommandChannel::kQuietPolicy = {
    true, 1, 1000, 1000, 500, 500, false, false, false};

namespace {

// Re-reads per exchange: the count is shared by all attempts.
constexpr int kMaxReadsCounted = 2;

const wchar_t kRequestHeading[] = L"\u547D\u4EE4";  // "命令"
const wchar_t kReplyHeading[] = L"\u8FD4\u56DE";    // "返回"
const wchar_t kFrameLineFormat[] =
    L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
    L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x";

void LogFrameHalf(const uint8_t* b)
{
    wchar_t line[128];
    std::swprintf(line, sizeof(line) / sizeof(line[0]), kFrameLineFormat, b[0], b[1], b[2], b[3], b[4], b[5],
                  b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19],
                  b[20], b[21], b[22], b[23], b[24], b[25], b[26], b[27], b[28], b[29], b[30], b[31]);
    DebugOutput(line);
}

void LogFrame(const wchar_t* heading, const uint8_t* frame)
{
    DebugOutput(heading);
    LogFrameHalf(frame);
    LogFrameHalf(frame + 32);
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
    return RunExchange(kFullPolicy, request, requestLength, reply, replyLength, bytesRead);
}

int DeviceCommandChannel::ExchangeOnce(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                       size_t replyLength, DWORD* bytesRead)
{
    return RunExchange(kOncePolicy, request, requestLength, reply, replyLength, bytesRead);
}

int DeviceCommandChannel::ExchangeQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                        size_t replyLength, DWORD* bytesRead)
{
    return RunExchange(kQuietPolicy, request, requestLength, reply, replyLength, bytesRead);
}

int DeviceCommandChannel::RunExchange(const ExchangePolicy& policy, const uint8_t* request, size_t requestLength,
                                      uint8_t* reply, size_t replyLength, DWORD* bytesRead)
{
    BusyScope busy(m_busy);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (policy.requiresConnection && !IsConnected())
        return kCommandNoReply;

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
        if (!written) {
            GetLastError();  // read for the debugger only; callers see -1
            result = kCommandWriteFailed;
            break;
        }

        uint8_t received[CommandFrame::kSize] = {};
        result = ReadReply(policy, frame[CommandFrame::kCommandByte], received, readLength, rereads, lastRead);
        if (reply != nullptr)
            std::memcpy(reply, received, readLength);

        if (policy.logFrames)
            LogFrame(kReplyHeading, received);
        if (result != kCommandNoReply)
            break;
    }
    if (bytesRead != nullptr)
        *bytesRead = lastRead;
    return result;
}

// Reads until the reply to command arrives, re-reading a stale reply (and, for
// the full exchange, a missing one) while the exchange's re-read count allows.
int DeviceCommandChannel::ReadReply(const ExchangePolicy& policy, uint8_t command, uint8_t* reply,
                                    DWORD readLength, int& rereads, DWORD& lastRead)
{
    const bool receiver = IsReceiverLink();
    HidDevice& device = receiver ? m_receiver : m_wired;
    const DWORD readMs = receiver ? policy.receiverReadMs : policy.wiredReadMs;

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
        if (echoed == command)
            return kCommandSuccess;
        if (receiver && echoed == CommandFrame::kNotLinkedEcho)
            return kCommandNotLinked;
        if (++rereads < kMaxReadsCounted)
            continue;
        return kCommandSuccess;  // still another command's reply, but a report came
    }
}
