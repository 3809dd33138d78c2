// The operation of DeviceCommandChannel behind each DeviceCommand.
#include "link/DeviceCommandChannel.h"

#include "link/DebugOutput.h"
#include "link/DeviceAction.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

const wchar_t kLightChunkDropped[] = L"\u653E\u5F03\u706F\u5149\u6570\u636E";  // "放弃灯光数据"

// -102 / -103 for a failure status in an otherwise successful reply.
int ApplyReplyStatus(int result, const uint8_t* reply)
{
    if (result != kCommandSuccess)
        return result;
    switch (reply[CommandFrame::kStatusByte]) {
    case CommandFrame::kStatusFailed:
        return kCommandStatusFailed;
    case CommandFrame::kStatusRejected:
        return kCommandStatusRejected;
    default:
        return kCommandSuccess;
    }
}

uint8_t ChunkLength(uint32_t position, uint32_t chunkSize, uint32_t total)
{
    return static_cast<uint8_t>(position + chunkSize < total ? chunkSize : total - position);
}

// Every byte of a custom-colour transfer at group x stride + position must be addressable by the
// frame's 16-bit offset; a larger address would wrap into another group.
bool FitsOffsetField(uint32_t group, uint32_t stride, uint32_t length)
{
    const uint64_t end = static_cast<uint64_t>(group) * stride + length;
    return end <= 0x10000u;
}

}  // namespace

int DeviceCommandChannel::SendFrame(CriticalSection& lock, Exchanger exchanger, ReplyUse use, uint8_t command,
                                    uint8_t dataLength, uint32_t offset, const uint8_t* data, uint8_t* reply,
                                    AnswerNeed need)
{
    const CommandFrame frame = CommandFrame::Request(command, dataLength, static_cast<uint16_t>(offset), data,
                                                     data != nullptr ? dataLength : 0);
    JournalRequest request = RequestOf(lock, exchanger, use, need);
    request.frames.resize(1);
    std::memcpy(request.frames[0].data(), frame.bytes, CommandFrame::kSize);
    const std::vector<JournalAnswer> answers = Transfer(request);
    std::memcpy(reply, answers.front().reply.data(), CommandFrame::kSize);
    return answers.front().result;
}

int DeviceCommandChannel::TransferChunks(CriticalSection& lock, uint8_t command, uint32_t total, uint32_t base,
                                         uint8_t chunkSize, const uint8_t* source, uint8_t* destination)
{
    // Every chunk's frame is known before the first is sent: the whole transfer is one request.
    const ReplyUse use = destination != nullptr ? ReplyUse::Data : ReplyUse::Acknowledgement;
    JournalRequest request = RequestOf(lock, Exchanger::Full, use, AnswerNeed::Needed);
    for (uint32_t position = 0; position < total; position += chunkSize) {
        const uint8_t length = ChunkLength(position, chunkSize, total);
        const CommandFrame frame =
            CommandFrame::Request(command, length, static_cast<uint16_t>(base + position),
                                  source != nullptr ? source + position : nullptr, source != nullptr ? length : 0);
        request.frames.emplace_back();
        std::memcpy(request.frames.back().data(), frame.bytes, CommandFrame::kSize);
    }
    if (request.frames.empty()) return kCommandSuccess;
    const std::vector<JournalAnswer> answers = Transfer(request);
    uint32_t position = 0;
    for (const JournalAnswer& answer : answers) {
        if (answer.result != kCommandSuccess) return answer.result;
        const uint8_t length = ChunkLength(position, chunkSize, total);
        if (destination != nullptr)
            std::memcpy(destination + position, answer.reply.data() + CommandFrame::kDataOffset, length);
        position += chunkSize;
    }
    return answers.size() == request.frames.size() ? kCommandSuccess : kCommandNoReply;
}

const DeviceCommandChannel::ExchangePolicy& DeviceCommandChannel::PolicyOf(Exchanger exchanger)
{
    return exchanger == Exchanger::Once ? kOncePolicy : exchanger == Exchanger::Quiet ? kQuietPolicy : kFullPolicy;
}

JournalRequest DeviceCommandChannel::RequestOf(CriticalSection& lock, Exchanger exchanger, ReplyUse use,
                                               AnswerNeed need)
{
    JournalRequest request;
    request.lock = &lock;
    request.variant = static_cast<int>(exchanger);
    request.use = static_cast<int>(use);
    request.need = static_cast<int>(need);
    return request;
}

std::vector<JournalAnswer> DeviceCommandChannel::Transfer(const JournalRequest& request)
{
    ExchangeJournal* journal = CurrentExchangeJournal();
    // A closed channel answers at once: there is nothing to wait for.
    if (journal == nullptr || !IsConnected()) return TransferNow(request);
    return TransferJournaled(*journal, request);
}

std::vector<JournalAnswer> DeviceCommandChannel::TransferNow(const JournalRequest& request)
{
    const ExchangePolicy& policy = PolicyOf(static_cast<Exchanger>(request.variant));
    const auto use = static_cast<ReplyUse>(request.use);
    const auto need = static_cast<AnswerNeed>(request.need);
    std::vector<JournalAnswer> answers;
    for (const FrameBytes& frame : request.frames) {
        answers.emplace_back();
        JournalAnswer& answer = answers.back();
        {
            std::lock_guard<CriticalSection> guard(*request.lock);
            answer.result = RunExchange(policy, use, frame.data(), CommandFrame::kSize, answer.reply.data(),
                                        CommandFrame::kSize, nullptr, need);
        }
        answer.result = ApplyReplyStatus(answer.result, answer.reply.data());
        if (answer.result != kCommandSuccess) break;
    }
    return answers;
}

std::vector<JournalAnswer> DeviceCommandChannel::TransferJournaled(ExchangeJournal& journal,
                                                                   const JournalRequest& request)
{
    const std::vector<JournalAnswer> notYet(1);  // kCommandNoReply, an empty reply
    if (journal.RunStopped()) {
        // Not asked is not answered: whoever reads in this action learns that its reads are incomplete.
        if (request.need == static_cast<int>(AnswerNeed::Needed)) NoteUnansweredExchange();
        return notYet;
    }
    std::shared_ptr<JournalEntry> entry = journal.Next(request);
    if (entry == nullptr) {
        entry = std::make_shared<JournalEntry>(request);
        journal.Append(entry);
        m_worker.Post([this, entry] {
            entry->answers = TransferNow(entry->request);
            entry->done.store(true);
        });
    }
    if (!entry->done.load()) {
        // The action goes on once the answer has come; until then, what it read is incomplete.
        journal.StopRun(entry);
        NoteUnansweredExchange();
        return notYet;
    }
    const int last = entry->answers.back().result;
    const bool unanswered = last == kCommandNoReply || last == kCommandWriteFailed;
    if (unanswered && request.need == static_cast<int>(AnswerNeed::Needed)) {
        // The device let it pass unanswered within its time-outs: the rest of the action is not asked.
        journal.StopRun(nullptr);
        NoteUnansweredExchange();
    }
    return entry->answers;
}

int DeviceCommandChannel::TransferKeyTable(uint8_t command, uint32_t bank, const uint8_t* source,
                                           uint8_t* destination)
{
    if (bank != 0)
        return kCommandBadBank;
    return TransferChunks(m_commandLock, command, m_transferSize, bank * kKeyTableBankStride, m_chunkSize, source,
                          destination);
}

int DeviceCommandChannel::BeginConfig()
{
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_BEGIN_CONFIG, 0, 0, nullptr, reply);
}

int DeviceCommandChannel::EndConfig()
{
    Sleep(10);  // the device needs a pause before the transaction is closed
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_END_CONFIG, 0, 0, nullptr, reply);
}

int DeviceCommandChannel::StartSoftLight()
{
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_START_SOFT_LIGHT, 0, 0, nullptr,
                     reply);
}

int DeviceCommandChannel::BeginConfigOnce()
{
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Once, ReplyUse::Acknowledgement, CMD_BEGIN_CONFIG, 0, 0, nullptr, reply);
}

int DeviceCommandChannel::ReadDeviceId(uint8_t* destination, AnswerNeed need)
{
    uint8_t reply[CommandFrame::kSize] = {};
    const int result = SendFrame(m_commandLock, Exchanger::Once, ReplyUse::Data, CMD_READ_DEVICE_ID,
                                 kDeviceIdBlockSize, 0, nullptr, reply, need);
    if (result == kCommandSuccess && destination != nullptr)
        std::memcpy(destination, reply + CommandFrame::kDataOffset, kDeviceIdBlockSize);
    return result;
}

int DeviceCommandChannel::ReadStatus(uint8_t* destination, uint32_t length, uint16_t address)
{
    // One frame carries at most 56 data bytes; never copy past the reply.
    const uint8_t wanted = static_cast<uint8_t>(std::min<uint32_t>(length, CommandFrame::kMaxDataLength));
    uint8_t reply[CommandFrame::kSize] = {};
    const int result =
        SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Data, CMD_READ_STATUS, wanted, address, nullptr, reply);
    if (result == kCommandSuccess && destination != nullptr)
        std::memcpy(destination, reply + CommandFrame::kDataOffset, wanted);
    return result;
}

bool DeviceCommandChannel::QueryLink()
{
    if (!IsReceiverLink())
        return true;
    uint8_t reply[CommandFrame::kSize] = {};
    const int result = SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Data, CMD_LINK_TEST, 0, 0, nullptr, reply);
    if (result != kCommandSuccess)
        return false;
    const uint8_t* data = reply + CommandFrame::kDataOffset;
    return data[0] == 0xFF || data[1] == 0xFF;
}

int DeviceCommandChannel::ReadDeviceInfo(uint8_t* destination)
{
    uint8_t block[kDeviceInfoBlockSize] = {};
    const int result = TransferChunks(m_commandLock, CMD_READ_DEVICE_INFO, kDeviceInfoBlockSize, 0, m_chunkSize,
                                      nullptr, block);
    if (result == kCommandSuccess && destination != nullptr)
        std::memcpy(destination, block, sizeof(block));
    return result;
}

int DeviceCommandChannel::ReadKeyCodes(uint8_t* destination)
{
    return TransferChunks(m_commandLock, CMD_READ_KEY_CODES, m_transferSize, 0, m_chunkSize, nullptr, destination);
}

int DeviceCommandChannel::ReadKeyLedMap(uint8_t* destination)
{
    return TransferChunks(m_commandLock, CMD_READ_KEY_LED_MAP, m_transferSize / 3u, 0, m_chunkSize, nullptr,
                          destination);
}

int DeviceCommandChannel::ReadKeyAssignments(uint8_t* destination, uint32_t bank)
{
    return TransferKeyTable(CMD_READ_KEY_ASSIGNMENTS, bank, nullptr, destination);
}

int DeviceCommandChannel::WriteKeyAssignments(const uint8_t* source, uint32_t bank)
{
    return TransferKeyTable(CMD_WRITE_KEY_ASSIGNMENTS, bank, source, nullptr);
}

int DeviceCommandChannel::WriteSecondKeyAssignments(const uint8_t* source, uint32_t bank)
{
    return TransferKeyTable(CMD_WRITE_SECOND_KEY_ASSIGNMENTS, bank, source, nullptr);
}

int DeviceCommandChannel::WriteMacroData(const uint8_t* source, uint32_t length)
{
    return TransferChunks(m_commandLock, CMD_WRITE_MACROS, length, 0, m_chunkSize, source, nullptr);
}

int DeviceCommandChannel::WriteShootData(const uint8_t* source, uint32_t length)
{
    return TransferChunks(m_commandLock, CMD_WRITE_SHOOT_DATA, length, 0, kShootChunkSize, source, nullptr);
}

int DeviceCommandChannel::ReadProfileBlock(uint8_t* destination, uint32_t length, uint32_t base)
{
    return TransferChunks(m_commandLock, CMD_READ_PROFILE_BLOCK, length, base, m_chunkSize, nullptr, destination);
}

int DeviceCommandChannel::WriteProfileBlock(const uint8_t* source, uint32_t length, uint32_t base)
{
    return TransferChunks(m_commandLock, CMD_WRITE_PROFILE_BLOCK, length, base, m_chunkSize, source, nullptr);
}

int DeviceCommandChannel::ReadCustomColors(uint8_t* destination, uint32_t length, uint32_t group, uint32_t stride)
{
    if (!FitsOffsetField(group, stride, length))
        return kCommandBadAddress;
    return TransferChunks(m_commandLock, CMD_READ_CUSTOM_COLORS, length, group * stride, m_chunkSize, nullptr,
                          destination);
}

int DeviceCommandChannel::WriteCustomColors(const uint8_t* source, uint32_t length, uint32_t group,
                                            uint32_t stride)
{
    if (!FitsOffsetField(group, stride, length))
        return kCommandBadAddress;
    return TransferChunks(m_lightLock, CMD_WRITE_CUSTOM_COLORS, length, group * stride, m_chunkSize, source,
                          nullptr);
}

int DeviceCommandChannel::WriteLightFrame(const uint8_t* source, uint32_t length)
{
    const uint8_t chunkSize = m_chunkSize;
    for (uint32_t position = 0; position < length; position += chunkSize) {
        const uint8_t chunk = ChunkLength(position, chunkSize, length);
        // A configuration exchange is running: drop this chunk, the next
        // frame replaces it anyway.
        if (m_busy.load()) {
            DebugOutput(kLightChunkDropped);
            continue;
        }
        uint8_t reply[CommandFrame::kSize] = {};
        const int result = SendFrame(m_lightLock, Exchanger::Quiet, ReplyUse::Acknowledgement, CMD_LIGHT_FRAME, chunk,
                                     position, source != nullptr ? source + position : nullptr, reply);
        if (result != kCommandSuccess)
            return result;
    }
    return kCommandSuccess;
}

void DeviceCommandChannel::PostLightFrame(const uint8_t* source, uint32_t length)
{
    std::vector<uint8_t> frame(source, source + length);
    m_worker.PostReplacing([this, frame = std::move(frame)] {
        m_lightFrameOutcome.store(WriteLightFrame(frame.data(), static_cast<uint32_t>(frame.size())));
    });
}

bool DeviceCommandChannel::TakeLightFrameOutcome(int* result)
{
    const int outcome = m_lightFrameOutcome.exchange(kNoLightFrameOutcome);
    if (outcome == kNoLightFrameOutcome) return false;
    *result = outcome;
    return true;
}
