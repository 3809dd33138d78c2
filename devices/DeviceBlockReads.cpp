/*
 * Reads a device's key layout, settings block and status into records the caller owns. Each read
 * gives up at once on a closed channel, then holds the channel's sequence lock until it returns.
 * The exchanges run one after another, and the first needed one that fails ends the read. Answers
 * stored before that stay in the record, so only the success flags tell whether the data is whole.
 */
#include "devices/DeviceBlockReads.h"

#include <optional>

namespace {

constexpr int kSlotCountByte = 5;
constexpr int kBytesPerSlot = 3;

bool Succeeded(int result) { return result == kCommandSuccess; }

// Begins a configuration and ends it however the read ends; one cancelled part-way is ended by the channel's
// next sequence.
class ConfigurationScope {
public:
    explicit ConfigurationScope(DeviceCommandChannel& channel) : m_channel(channel) { m_channel.BeginConfig(); }
    ~ConfigurationScope() { m_channel.EndOpenConfigurations(); }
    ConfigurationScope(const ConfigurationScope&) = delete;
    ConfigurationScope& operator=(const ConfigurationScope&) = delete;

private:
    DeviceCommandChannel& m_channel;
};

}  // namespace

void ReadKeyLayout(DeviceCommandChannel& channel, const KeyLayoutReadPlan& plan, KeyLayoutAnswers& answers)
{
    if (!channel.IsConnected()) {
        answers.reachable = false;
        return;
    }
    const auto sequence = channel.SequenceLock();
    if (plan.testLinkFirst && channel.IsReceiverLink() && !channel.QueryLink()) {
        answers.reachable = false;
        return;
    }
    // Declared after the lock and so destroyed before it: the configuration is ended while the
    // sequence is still held.
    ConfigurationScope configuration(channel);
    answers.infoResult = channel.ReadDeviceInfo(answers.info);
    // The identity is kept, not used: a device that leaves it unanswered is still read.
    if (plan.readIdentity)
        answers.identityRead = Succeeded(
            channel.ReadDeviceId(answers.identity, DeviceCommandChannel::AnswerNeed::Ignored));
    const int slots = answers.info[kSlotCountByte];
    // The upper limit keeps slots x 3 within the kMaxTransferSize bytes of each answer buffer.
    if (!Succeeded(answers.infoResult) || slots < 1 || slots > kMaxKeySlotCount) return;
    // The slot count sizes every key transfer; the channel's own size is set when the page takes the read.
    answers.transferSize = static_cast<uint16_t>(slots * kBytesPerSlot);
    if (!Succeeded(channel.ReadKeyCodes(answers.keyCodes, answers.transferSize))) return;
    if (plan.readLedMap && !Succeeded(channel.ReadKeyLedMap(answers.keyLeds, answers.transferSize))) return;
    if (!Succeeded(channel.ReadKeyAssignments(answers.keyFunctions, plan.bank, answers.transferSize))) return;
    answers.layoutRead = true;
}

void ReadSettingsBlock(DeviceCommandChannel& channel, const SettingsBlockReadPlan& plan, SettingsBlockAnswers& answers)
{
    if (!channel.IsConnected()) return;
    const auto sequence = channel.SequenceLock();
    if (plan.testLinkFirst && channel.IsReceiverLink() && !channel.QueryLink()) return;
    answers.asked = true;
    // Stays empty unless the plan asks for a configuration; once filled, it lasts through
    // readExtra and ends before the lock is released.
    std::optional<ConfigurationScope> configuration;
    if (plan.beginConfigFirst) configuration.emplace(channel);
    uint8_t index = 0;
    if (!Succeeded(channel.ReadProfileBlock(&index, 1, 0))) return;
    answers.index = index;
    // Profile 2 with a stride of 256 is read from address 512.
    answers.address = index * plan.stride;
    answers.block.assign(plan.size, 0);
    if (!Succeeded(channel.ReadProfileBlock(answers.block.data(), plan.size, answers.address))) return;
    // Set before the extra read, so a failure there still leaves the block marked as read.
    answers.read = true;
    if (plan.readExtra) plan.readExtra(channel, plan, answers);
}

void ReadStatusReport(DeviceCommandChannel& channel, bool linkTestFirst, StatusAnswers& answers)
{
    if (!channel.IsConnected()) return;
    const auto sequence = channel.SequenceLock();
    if (linkTestFirst && !channel.QueryLink()) return;
    // Kept before the status exchange, so it is filled in even when that exchange fails.
    answers.receiverLink = channel.IsReceiverLink();
    answers.read = Succeeded(channel.ReadStatus(answers.report, sizeof(answers.report), 0));
}
