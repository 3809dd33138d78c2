// The operation of DeviceCommandChannel behind each DeviceCommand.
#include "link/DeviceCommandChannel.h"

#include "link/DebugOutput.h"
#include "link/DeviceAction.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Turns each device operation into CommandFrames and device replies back into result codes and
// bytes. Single-frame operations go through SendFrame and table or block operations through
// TransferChunks; both hand their frames to Transfer, which holds one lock for the whole list and
// runs each frame through RunExchange until one fails. Colour and light posts are queued on
// m_worker and end in the same write methods, so those methods test OnOwnWorker where the two
// kinds of thread must act differently. m_postedColorsLock guards what the window's thread and the
// worker share about waiting colours.
const wchar_t kLightChunkDropped[] = L"\u653E\u5F03\u706F\u5149\u6570\u636E";  // "放弃灯光数据"

// -102 / -103 for a failure status in an otherwise successful reply.
int ApplyReplyStatus(int result, const uint8_t* reply)
{
    // The status byte counts only once the exchange succeeded; after a failure the reply may still
    // be all zeros or hold no usable answer, so the exchange's own code is kept.
    if (result != kCommandSuccess)
        return result;
    switch (reply[CommandFrame::kStatusByte]) {
    case CommandFrame::kStatusFailed:
        return kCommandStatusFailed;
    case CommandFrame::kStatusRejected:
        return kCommandStatusRejected;
    // Any other status value passes as success.
    default:
        return kCommandSuccess;
    }
}

// Length of the chunk at position: chunkSize, or what is left for the last one. With total 512 and
// chunks of 56, position 448 gives 56 and position 504 gives 512 - 504 = 8. Position must be below
// total, as the callers' loops ensure.
uint8_t ChunkLength(uint32_t position, uint32_t chunkSize, uint32_t total)
{
    return static_cast<uint8_t>(position + chunkSize < total ? chunkSize : total - position);
}

// Every byte of a custom-colour transfer at group x stride + position must be addressable by the
// frame's 16-bit offset; a larger address would wrap into another group.
bool FitsOffsetField(uint32_t group, uint32_t stride, uint32_t length)
{
    // Widened to 64 bits before multiplying, so that a large group cannot wrap to a small product
    // and pass. With stride 512 and length 512, group 127 ends at exactly 0x10000 and fits (its
    // last byte is at 0xFFFF); group 128 does not.
    const uint64_t end = static_cast<uint64_t>(group) * stride + length;
    return end <= 0x10000u;
}

}  // namespace

int DeviceCommandChannel::SendFrame(CriticalSection& lock, Exchanger exchanger, ReplyUse use, uint8_t command,
                                    uint8_t dataLength, uint32_t offset, const uint8_t* data, uint8_t* reply,
                                    AnswerNeed need, bool* written)
{
    // A read passes no data but still states in dataLength how many bytes it wants back.
    const std::vector<CommandFrame> frames = {CommandFrame::Request(
        command, dataLength, static_cast<uint16_t>(offset), data, data != nullptr ? dataLength : 0)};
    const std::vector<FrameAnswer> answers = Transfer(lock, exchanger, use, need, frames);
    // Transfer adds an answer before it sends a frame, so one frame always gives a front(). The
    // reply is copied on failure too, and callers must look at the result before they use it;
    // reply must hold kSize bytes.
    std::memcpy(reply, answers.front().reply, CommandFrame::kSize);
    if (written != nullptr) *written = answers.front().written;
    return answers.front().result;
}

// A read passes destination and no source, a write the reverse. A total of 512 makes 10 frames
// over the wired link (56 each) and 22 over the receiver (24 each), the last one carrying 8 bytes
// in both cases.
int DeviceCommandChannel::TransferChunks(CriticalSection& lock, uint8_t command, uint32_t total, uint32_t base,
                                         uint8_t chunkSize, const uint8_t* source, uint8_t* destination)
{
    // Every chunk's frame is known before the first is sent: the whole transfer goes under one hold of the lock.
    std::vector<CommandFrame> frames;
    for (uint32_t position = 0; position < total; position += chunkSize) {
        const uint8_t length = ChunkLength(position, chunkSize, total);
        frames.push_back(CommandFrame::Request(command, length, static_cast<uint16_t>(base + position),
                                               source != nullptr ? source + position : nullptr,
                                               source != nullptr ? length : 0));
    }
    // Nothing to move is a success, without taking the lock or disturbing the worker.
    if (frames.empty()) return kCommandSuccess;
    // Bytes that will be copied out need a reply matching offset and length as well; for a write
    // the echoed command is enough.
    const ReplyUse use = destination != nullptr ? ReplyUse::Data : ReplyUse::Acknowledgement;
    const std::vector<FrameAnswer> answers = Transfer(lock, Exchanger::Full, use, AnswerNeed::Needed, frames);
    uint32_t position = 0;
    for (const FrameAnswer& answer : answers) {
        // Chunks copied before the failing one stay in destination, so after an error the caller
        // may hold a partly filled buffer.
        if (answer.result != kCommandSuccess) return answer.result;
        const uint8_t length = ChunkLength(position, chunkSize, total);
        if (destination != nullptr)
            std::memcpy(destination + position, answer.reply + CommandFrame::kDataOffset, length);
        position += chunkSize;
    }
    // A failed frame is also the last answer and has been returned above; the count check keeps a
    // short list from passing as a complete transfer.
    return answers.size() == frames.size() ? kCommandSuccess : kCommandNoReply;
}

const DeviceCommandChannel::ExchangePolicy& DeviceCommandChannel::PolicyOf(Exchanger exchanger)
{
    return exchanger == Exchanger::Once ? kOncePolicy : exchanger == Exchanger::Quiet ? kQuietPolicy : kFullPolicy;
}

std::vector<DeviceCommandChannel::FrameAnswer> DeviceCommandChannel::Transfer(CriticalSection& lock,
                                                                              Exchanger exchanger, ReplyUse use,
                                                                              AnswerNeed need,
                                                                              const std::vector<CommandFrame>& frames)
{
    // Deferred, because the two kinds of thread take the lock differently; either way the guard
    // releases it on return.
    std::unique_lock<CriticalSection> guard(lock, std::defer_lock);
    // The worker must not cancel here: it would end the very job it is running.
    if (OnOwnWorker()) {
        guard.lock();
    } else {
        // The worker's read or frame under way ends at once: this thread waits only for its own device answers.
        // It is seen waiting before the cancel, so the worker's next job does not take the lock first.
        lock.LockAfter([this] {
            CancelWorkerExchanges();
            // Counted once per transfer, not per frame. This is how a read handed to the worker
            // earlier is found to be no longer current.
            ++m_userExchanges;
        });
        // LockAfter has already taken the lock; adopting it only hands over the release.
        guard = std::unique_lock<CriticalSection>(lock, std::adopt_lock);
    }
    const ExchangePolicy& policy = PolicyOf(exchanger);
    std::vector<FrameAnswer> answers;
    for (const CommandFrame& frame : frames) {
        answers.emplace_back();
        FrameAnswer& answer = answers.back();
        answer.result = RunExchange(policy, use, frame.bytes, CommandFrame::kSize, answer.reply, CommandFrame::kSize,
                                    nullptr, need, &answer.written);
        answer.result = ApplyReplyStatus(answer.result, answer.reply);
        // The failing answer stays in the list, so the caller finds the reason in the last entry.
        // Later frames are not sent.
        if (answer.result != kCommandSuccess) break;
    }
    return answers;
}

int DeviceCommandChannel::TransferKeyTable(uint8_t command, uint32_t bank, uint16_t size, const uint8_t* source,
                                           uint8_t* destination)
{
    // Only bank 0 gets past this test, so the base passed on below is 0.
    if (bank != 0)
        return kCommandBadBank;
    if (size > kMaxTransferSize)
        return kCommandBadAddress;
    return TransferChunks(m_commandLock, command, size, bank * kKeyTableBankStride, ChunkSize(), source,
                          destination);
}

int DeviceCommandChannel::BeginConfig()
{
    uint8_t reply[CommandFrame::kSize] = {};
    bool written = false;
    const int result = SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_BEGIN_CONFIG, 0, 0,
                                 nullptr, reply, AnswerNeed::Needed, &written);
    // Open once the device took it, whether or not its answer came (or was waited for): a receiver that says
    // its device is away did not pass it on.
    if (written && result != kCommandNotLinked) ++m_openConfigurations;
    return result;
}

int DeviceCommandChannel::EndConfig()
{
    // The pause comes before SendFrame takes the command lock, so it holds up other threads only
    // if the caller already holds that lock for a sequence.
    Sleep(10);  // the device needs a pause before the transaction is closed
    uint8_t reply[CommandFrame::kSize] = {};
    const int result =
        SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_END_CONFIG, 0, 0, nullptr, reply);
    // An end without an answer leaves the count up, so that EndOpenConfigurations can send it
    // again. The test against 0 keeps an end with no counted begin from taking the count negative.
    if (DeviceAnswered(result) && m_openConfigurations.load() > 0) --m_openConfigurations;
    return result;
}

int DeviceCommandChannel::StartSoftLight()
{
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Acknowledgement, CMD_START_SOFT_LIGHT, 0, 0, nullptr,
                     reply);
}

// Uses the single attempt that also works while the channel is not connected, and leaves
// m_openConfigurations unchanged.
int DeviceCommandChannel::BeginConfigOnce()
{
    uint8_t reply[CommandFrame::kSize] = {};
    return SendFrame(m_commandLock, Exchanger::Once, ReplyUse::Acknowledgement, CMD_BEGIN_CONFIG, 0, 0, nullptr, reply);
}

int DeviceCommandChannel::ReadDeviceId(uint8_t* destination, AnswerNeed need)
{
    uint8_t reply[CommandFrame::kSize] = {};
    // Exchanger::Once lets the identity be read before the channel counts as connected. On failure
    // destination is left untouched.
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
    // Over the wired link there is nothing to ask, so no frame is sent.
    if (!IsReceiverLink())
        return true;
    uint8_t reply[CommandFrame::kSize] = {};
    const int result = SendFrame(m_commandLock, Exchanger::Full, ReplyUse::Data, CMD_LINK_TEST, 0, 0, nullptr, reply);
    // A failed exchange also reads as not linked, but is not noted here: it is not the receiver's
    // word that the device is away.
    if (result != kCommandSuccess)
        return false;
    const uint8_t* data = reply + CommandFrame::kDataOffset;
    // Either of the first two data bytes at 0xFF means linked: 00 FF is linked, 00 00 is not.
    const bool linked = data[0] == 0xFF || data[1] == 0xFF;
    if (!linked) NoteNotLinked();
    return linked;
}

int DeviceCommandChannel::ReadDeviceInfo(uint8_t* destination)
{
    // Read into a local block first, so destination changes only when every chunk arrived, and a
    // null destination still makes the replies be checked as data.
    uint8_t block[kDeviceInfoBlockSize] = {};
    const int result = TransferChunks(m_commandLock, CMD_READ_DEVICE_INFO, kDeviceInfoBlockSize, 0, ChunkSize(),
                                      nullptr, block);
    if (result == kCommandSuccess && destination != nullptr)
        std::memcpy(destination, block, sizeof(block));
    return result;
}

int DeviceCommandChannel::ReadKeyCodes(uint8_t* destination) { return ReadKeyCodes(destination, TransferSize()); }

int DeviceCommandChannel::ReadKeyCodes(uint8_t* destination, uint16_t size)
{
    if (size > kMaxTransferSize) return kCommandBadAddress;
    return TransferChunks(m_commandLock, CMD_READ_KEY_CODES, size, 0, ChunkSize(), nullptr, destination);
}

int DeviceCommandChannel::ReadKeyLedMap(uint8_t* destination) { return ReadKeyLedMap(destination, TransferSize()); }

int DeviceCommandChannel::ReadKeyLedMap(uint8_t* destination, uint16_t size)
{
    if (size > kMaxTransferSize) return kCommandBadAddress;
    // The limit above applies to size before the division. A size of 512 reads 170 bytes, over the
    // wired link as 56, 56, 56 and 2.
    return TransferChunks(m_commandLock, CMD_READ_KEY_LED_MAP, size / 3u, 0, ChunkSize(), nullptr, destination);
}

int DeviceCommandChannel::ReadKeyAssignments(uint8_t* destination, uint32_t bank)
{
    return ReadKeyAssignments(destination, bank, TransferSize());
}

int DeviceCommandChannel::ReadKeyAssignments(uint8_t* destination, uint32_t bank, uint16_t size)
{
    return TransferKeyTable(CMD_READ_KEY_ASSIGNMENTS, bank, size, nullptr, destination);
}

int DeviceCommandChannel::WriteKeyAssignments(const uint8_t* source, uint32_t bank)
{
    return TransferKeyTable(CMD_WRITE_KEY_ASSIGNMENTS, bank, TransferSize(), source, nullptr);
}

int DeviceCommandChannel::WriteSecondKeyAssignments(const uint8_t* source, uint32_t bank)
{
    return TransferKeyTable(CMD_WRITE_SECOND_KEY_ASSIGNMENTS, bank, TransferSize(), source, nullptr);
}

int DeviceCommandChannel::WriteMacroData(const uint8_t* source, uint32_t length)
{
    return TransferChunks(m_commandLock, CMD_WRITE_MACROS, length, 0, ChunkSize(), source, nullptr);
}

int DeviceCommandChannel::WriteShootData(const uint8_t* source, uint32_t length)
{
    // The fixed chunk of 56 is used on the receiver link too, in place of ChunkSize().
    return TransferChunks(m_commandLock, CMD_WRITE_SHOOT_DATA, length, 0, kShootChunkSize, source, nullptr);
}

int DeviceCommandChannel::ReadProfileBlock(uint8_t* destination, uint32_t length, uint32_t base)
{
    // base is a byte offset added to each chunk's position, while destination is filled from its
    // start.
    return TransferChunks(m_commandLock, CMD_READ_PROFILE_BLOCK, length, base, ChunkSize(), nullptr, destination);
}

int DeviceCommandChannel::WriteProfileBlock(const uint8_t* source, uint32_t length, uint32_t base)
{
    return TransferChunks(m_commandLock, CMD_WRITE_PROFILE_BLOCK, length, base, ChunkSize(), source, nullptr);
}

int DeviceCommandChannel::ReadCustomColors(uint8_t* destination, uint32_t length, uint32_t group, uint32_t stride)
{
    if (!FitsOffsetField(group, stride, length))
        return kCommandBadAddress;
    // The check above bounds group * stride to 0x10000, so this 32-bit product cannot overflow.
    return TransferChunks(m_commandLock, CMD_READ_CUSTOM_COLORS, length, group * stride, ChunkSize(), nullptr,
                          destination);
}

int DeviceCommandChannel::WriteCustomColors(const uint8_t* source, uint32_t length, uint32_t group,
                                            uint32_t stride)
{
    if (!FitsOffsetField(group, stride, length))
        return kCommandBadAddress;
    // Done before the cancel below. The other way round, the worker could see its transfer
    // cancelled, find no newer write counted and queue its older colours again, to land on top of
    // these.
    if (!OnOwnWorker()) {
        // The caller's colours of this group are newer than any waiting for the worker.
        std::lock_guard<std::mutex> hold(m_postedColorsLock);
        // The dropped transfer's told is not called.
        if (m_postedColors != nullptr && m_postedColors->group == group) m_postedColors.reset();
        if (m_sendingColorsGroup == static_cast<int64_t>(group)) ++m_userColorWrites;
    }
    // One sequence: no frame of the worker's comes between its chunks.
    const auto sequence = CommandLockAfterCancel();
    return TransferChunks(m_lightLock, CMD_WRITE_CUSTOM_COLORS, length, group * stride, ChunkSize(), source,
                          nullptr);
}

void DeviceCommandChannel::PostCustomColors(std::vector<uint8_t> source, uint32_t group, uint32_t stride,
                                            std::function<void(int result)> told)
{
    {
        std::lock_guard<std::mutex> hold(m_postedColorsLock);
        // A transfer still waiting is destroyed here untold. Its job stays queued: after two quick
        // posts the first job sends the second's colours and the second job finds nothing.
        m_postedColors = std::make_unique<PostedColors>(PostedColors{std::move(source), group, stride, std::move(told)});
    }
    PostColorJob();
}

void DeviceCommandChannel::PostColorJob()
{
    // The cancel count is taken as the job starts: a transfer cancelled before it is sent goes out after all.
    m_worker.Post([this] { RunWorkerJob(m_cancelEpoch.load(), [this] { SendPostedColors(); }); });
}

void DeviceCommandChannel::SendPostedColors()
{
    std::unique_ptr<PostedColors> posted;
    uint32_t userWritesBefore = 0;
    {
        std::lock_guard<std::mutex> hold(m_postedColorsLock);
        // Moved out, so that newer colours can be posted while these are being sent.
        posted = std::move(m_postedColors);
        if (posted == nullptr) return;
        m_sendingColorsGroup = posted->group;
        // Read under the same hold that sets the group, so no write of this group by another
        // thread slips in uncounted. Only a difference matters, so the counter is never reset.
        userWritesBefore = m_userColorWrites;
    }
    // Sent without m_postedColorsLock: other threads need it to post or write colours meanwhile.
    const int result = WriteCustomColors(posted->source.data(), static_cast<uint32_t>(posted->source.size()),
                                         posted->group, posted->stride);
    {
        std::lock_guard<std::mutex> hold(m_postedColorsLock);
        m_sendingColorsGroup = -1;
        if (result == kCommandCancelled) {
            // Sent again once the other thread is done, unless newer colours came meanwhile.
            if (m_postedColors != nullptr || m_userColorWrites != userWritesBefore) return;
            m_postedColors = std::move(posted);
        }
    }
    if (result != kCommandCancelled) {
        // Called after the mutex is released, so told may itself post colours; std::mutex cannot
        // be locked twice by one thread.
        if (posted->told) posted->told(result);
        return;
    }
    // A new job rather than a loop: this one stays cancelled and holds the command lock the other
    // thread is waiting for, while the new one starts with a fresh cancel count.
    PostColorJob();
}

int DeviceCommandChannel::WriteLightFrame(const uint8_t* source, uint32_t length)
{
    // Read once, so a link change midway cannot alter the step between chunks.
    const uint8_t chunkSize = ChunkSize();
    for (uint32_t position = 0; position < length; position += chunkSize) {
        const uint8_t chunk = ChunkLength(position, chunkSize, length);
        // A configuration exchange is running: drop this chunk, the next
        // frame replaces it anyway.
        if (m_busy.load()) {
            DebugOutput(kLightChunkDropped);
            continue;
        }
        uint8_t reply[CommandFrame::kSize] = {};
        // The lock is taken anew for each chunk; what keeps a posted frame together is the command
        // lock its worker job holds.
        const int result = SendFrame(m_lightLock, Exchanger::Quiet, ReplyUse::Acknowledgement, CMD_LIGHT_FRAME, chunk,
                                     position, source != nullptr ? source + position : nullptr, reply);
        if (result != kCommandSuccess)
            return result;
    }
    return kCommandSuccess;
}

void DeviceCommandChannel::PostLightFrame(const uint8_t* source, uint32_t length)
{
    // Copied, because the frame is sent after this call has returned and the caller may reuse its
    // buffer.
    std::vector<uint8_t> frame(source, source + length);
    // Taken at posting, unlike for colours and writes: a cancel between now and the job's start
    // leaves this frame unsent, and it is not queued again.
    const uint32_t epoch = m_cancelEpoch.load();
    const bool posted = m_worker.PostReplacing([this, epoch, frame = std::move(frame)] {
        // A frame is a sequence of its own: no other frame comes between its chunks.
        RunWorkerJob(epoch, [&] {
            const int result = WriteLightFrame(frame.data(), static_cast<uint32_t>(frame.size()));
            // A cancelled frame says nothing of the device; the next one goes out.
            if (result != kCommandCancelled) m_lightFrameOutcome.store(result);
        });
    });
    // A frame the worker did not accept is reported as a failed write, so the caller polling for
    // outcomes still learns of it.
    if (!posted) m_lightFrameOutcome.store(kCommandWriteFailed);
}

bool DeviceCommandChannel::TakeLightFrameOutcome(int* result)
{
    // Read and reset in one step, so a result the worker stores at the same moment is not lost.
    // Only the latest is kept: two frames sent between calls give one outcome. When none is
    // waiting, *result is left as it was.
    const int outcome = m_lightFrameOutcome.exchange(kNoLightFrameOutcome);
    if (outcome == kNoLightFrameOutcome) return false;
    *result = outcome;
    return true;
}
