/*
 * Simulates a device that takes new firmware in numbered blocks: it reports its component versions
 * in a feature report, judges offers and content blocks sent as output reports, and answers them
 * with broadcast input reports. Both write paths end in onSetOutputReport, which hands an offer to
 * handleOffer and a block to handleContent. An accepted offer arms a transfer, a first block
 * starts it, and a good last block leaves a swap pending until reset() makes the offered version
 * the running one. Scripted answers can replace or precede the device's own verdicts. The handlers
 * rely on the bus lock being held, and the setters take that same lock.
 */
#include "sim/CfuDevice.h"

#include <windows.h>

#include <cstdio>

#include "sim/InterfaceLayouts.h"

namespace sim {

namespace {

constexpr uint8_t kFlagFirstBlock = 0x80;
constexpr uint8_t kFlagLastBlock = 0x40;
constexpr uint8_t kForceIgnoreVersion = 0x80;   // offer byte 1
constexpr uint8_t kInformationComponent = 0xFF; // an offer that only informs: nothing to take
// Block data starts at byte 9, so a full block of 52 bytes needs a report of at least 61 bytes
// with its id.
constexpr size_t kContentMaxData = 52;
constexpr int kStatusSwapPending = 0x08;
constexpr int kStatusNoOffer = 0x0A;
constexpr int kStatusInvalid = 0x0B;
// Offer reject reasons.
constexpr uint8_t kRejectOldFirmware = 0x00;
constexpr uint8_t kRejectInvalidComponent = 0x01;
constexpr uint8_t kRejectSwapPending = 0x02;

// Positions in the reports (byte 0 is the report id).
constexpr size_t kOfferBytes = 16;
// Response positions count the report id, while handleOffer strips it from the offer: the token is
// read from offer[3] and goes out at response byte 4.
constexpr size_t kOfferResponseToken = 4;
constexpr size_t kOfferResponseRejectReason = 9;
constexpr size_t kOfferResponseStatus = 13;
constexpr size_t kContentFlags = 1, kContentLength = 2, kContentSequence = 3, kContentAddress = 5, kContentData = 9;
constexpr size_t kContentResponseSequence = 1, kContentResponseStatus = 5;

// Little-endian read: 05 00 01 00 gives 0x00010005. The caller must make sure that at + 3 lies
// inside the buffer. Widening before the shift keeps a top byte of 0x80 or more out of a signed
// int's sign bit.
uint32_t u32At(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void putU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The live version and component list are copies, because an update changes them while the
// configured ones stay as they were.
CfuDevice::CfuDevice(std::string name, CfuConfig config, std::wstring instanceTag)
    : SimDevice(std::move(name)), config_(std::move(config)), instanceTag_(std::move(instanceTag))
{
    versionNumber_ = config_.versionNumber;
    record_.components = config_.components;
}

// Replaces what is left of an earlier script. Each offer uses up one entry, an information-only
// offer too; once the script is empty the default answer applies.
void CfuDevice::scriptOffers(std::vector<CfuOfferAnswer> answers)
{
    auto guard = lock();
    offerScript_.assign(answers.begin(), answers.end());
}

void CfuDevice::setDefaultOfferAnswer(CfuOfferAnswer answer)
{
    auto guard = lock();
    defaultOffer_ = answer;
}

// The index counts blocks from 0 at the first block of a transfer. A positive `times` is used up
// answer by answer; zero or less keeps the entry for good. A second call for the same index
// replaces the first.
void CfuDevice::setContentAnswer(int packetIndex, CfuContentAnswer answer, int times)
{
    auto guard = lock();
    contentAnswers_[packetIndex] = {answer, times};
}

void CfuDevice::setDefaultContentAnswer(CfuContentAnswer answer)
{
    auto guard = lock();
    defaultContent_ = answer;
}

// Replaces the live list. If a swap is pending, the next reset still applies the offered version
// to whatever entry here has the offered component id.
void CfuDevice::setComponents(std::vector<CfuComponent> components)
{
    auto guard = lock();
    record_.components = std::move(components);
}

void CfuDevice::setResponseDelay(int ms)
{
    auto guard = lock();
    config_.responseDelayMs = ms;
}

void CfuDevice::setVersionReadFailure(bool fail)
{
    auto guard = lock();
    versionReadFailure_ = fail;
}

// A negative value turns duplicates off. The delay is added to the response delay: with 5 ms there
// and 20 ms here, the copies leave after 5 and 25 ms.
void CfuDevice::setDuplicateResponses(int delayMs)
{
    auto guard = lock();
    duplicateDelayMs_ = delayMs;
}

// The callback runs inside reset() with the bus lock held, so it must not wait for another thread
// that needs that lock.
void CfuDevice::setOnUpdated(std::function<void(const CfuSnapshot&)> onUpdated)
{
    auto guard = lock();
    onUpdated_ = std::move(onUpdated);
}

CfuSnapshot CfuDevice::snapshot() const
{
    auto guard = lock();
    return record_;
}

// The component versions, a pending swap and the transfer state survive. Clearing during a
// transfer therefore lets it go on, with an image that holds just the later blocks.
void CfuDevice::clearRecord()
{
    auto guard = lock();
    record_.offers.clear();
    record_.content.clear();
    record_.image.clear();
    record_.versionReads = 0;
    record_.updateCompleted = false;
    record_.contentWithoutOffer = 0;
}

// Plugging counts as a power cycle, so a pending swap takes effect here. The port is set first
// because reset() may write a note through it.
void CfuDevice::onPlugged(DevicePort* port)
{
    SimDevice::onPlugged(port);
    reset();
}

// Ends any transfer. The rest happens only with a swap pending: the offered version and bank move
// into the matching component, and the callback runs last so that it sees the new state.
void CfuDevice::reset()
{
    auto guard = lock();
    dropTransfer();
    if (!record_.swapPending) return;
    record_.swapPending = false;
    for (CfuComponent& component : record_.components) {
        if (component.componentId != offeredComponent_) continue;
        component.firmwareVersion = offeredVersion_;
        component.bank = offeredBank_;
    }
    // Zero means that the update leaves the USB version number alone.
    if (config_.versionNumberAfterUpdate) versionNumber_ = config_.versionNumberAfterUpdate;
    if (port_) port_->note("reset: the new firmware runs");
    if (onUpdated_) onUpdated_(record_);
}

// The offered component, version and bank are kept on purpose: reset() calls this first and still
// needs them to carry out the swap.
void CfuDevice::dropTransfer()
{
    offerAccepted_ = false;
    transferStarted_ = false;
    takenSequence_ = -1;
}

// Dropping the acceptance together with setting swapPending makes later offers and blocks meet the
// swap-pending refusals until reset() runs.
void CfuDevice::completeUpdate()
{
    record_.updateCompleted = true;
    record_.swapPending = true;
    dropTransfer();
    if (port_) port_->note("last block acknowledged: update complete, swap pending");
}

// Built anew on each call because versionNumber_ can change with an update. The instance tag keeps
// apart the paths of two devices with the same USB ids.
std::vector<InterfaceSpec> CfuDevice::interfaces() const
{
    InterfaceSpec spec;
    wchar_t path[200];
    swprintf(path, 200, L"\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x#8&%ls&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
             config_.vendorId, config_.productId, config_.interfaceNumber, instanceTag_.c_str());
    spec.path = path;
    spec.vendorId = config_.vendorId;
    spec.productId = config_.productId;
    spec.versionNumber = versionNumber_;
    spec.manufacturer = L"Simulated";
    spec.product = L"CFU device";
    spec.layout = cfuLayout(config_);
    return {spec};
}

// Fills the host's buffer at the size it came with: component count and header in bytes 1-4, then
// 8 bytes per component from byte 5, so the second one starts at byte 13.
uint32_t CfuDevice::onGetFeature(size_t, Bytes& report)
{
    if (report.empty() || report[0] != config_.versionReportId) return ERROR_INVALID_PARAMETER;
    // Counted before the failure check, so that failed reads show in the record too.
    ++record_.versionReads;
    if (versionReadFailure_) return ERROR_GEN_FAILURE;
    std::fill(report.begin() + 1, report.end(), 0);
    if (report.size() > 4) {
        report[1] = static_cast<uint8_t>(record_.components.size());
        for (int i = 0; i < 3; ++i) report[2 + i] = config_.headerBytes[i];
    }
    for (size_t j = 0; j < record_.components.size(); ++j) {
        const size_t at = 5 + 8 * j;
        // Only whole components are written. A 61-byte report has room for seven (5 + 8 * 7 = 61),
        // while the count in byte 1 still tells the full number.
        if (at + 8 > report.size()) break;
        const CfuComponent& c = record_.components[j];
        putU32(report, at, c.firmwareVersion);
        // Bank in bits 0-1, role in bits 2-3, component id from bit 8. Bank 1, role 2 and id 0x30
        // give 0x3009, stored as 09 30 00 00.
        putU32(report, at + 4,
               static_cast<uint32_t>(c.bank & 0x03) | (static_cast<uint32_t>(c.budRole & 0x03) << 2) |
                   (static_cast<uint32_t>(c.componentId) << 8));
    }
    return 0;
}

WriteOutcome CfuDevice::onWrite(size_t interfaceIndex, uint64_t handleId, const Bytes& report)
{
    return {onSetOutputReport(interfaceIndex, handleId, report)};
}

// The length checks protect the fixed positions read later: an offer needs at least 17 bytes with
// its id, a block at least 10, which leaves it one data byte or more.
uint32_t CfuDevice::onSetOutputReport(size_t, uint64_t handleId, const Bytes& report)
{
    if (report.empty()) return ERROR_INVALID_PARAMETER;
    if (report[0] == config_.offerReportId && report.size() > kOfferBytes) return handleOffer(handleId, report);
    if (report[0] == config_.contentReportId && report.size() > kContentData) return handleContent(handleId, report);
    return ERROR_INVALID_PARAMETER;
}

void CfuDevice::respond(uint64_t, const Bytes& report)
{
    if (!port_) return;
    // A device's input report reaches every open handle of the collection.
    port_->broadcast(0, report, config_.responseDelayMs);
    if (duplicateDelayMs_ >= 0) port_->broadcast(0, report, config_.responseDelayMs + duplicateDelayMs_);
}

// The device's own verdict, with indices that do not count the report id. The order matters: a
// running transfer answers busy before anything else is looked at, and a pending swap refuses even
// a component the device does not have. With version 0x00010005 running, an offer of the same
// number is rejected unless the force flag is set.
CfuOfferAnswer CfuDevice::judgeOffer(const Bytes& offer) const
{
    if (transferStarted_) return CfuOfferAnswer::busy();
    if (record_.swapPending) return CfuOfferAnswer::reject(kRejectSwapPending);
    const CfuComponent* target = nullptr;
    for (const CfuComponent& component : record_.components)
        if (component.componentId == offer[2]) target = &component;
    if (!target) return CfuOfferAnswer::reject(kRejectInvalidComponent);
    // Without the force flag only a newer version is taken: the reason covers "older or the same".
    if (!(offer[1] & kForceIgnoreVersion) && u32At(offer, 4) <= target->firmwareVersion)
        return CfuOfferAnswer::reject(kRejectOldFirmware);
    return CfuOfferAnswer::accept();
}

// Records the offer, picks the scripted or default answer, lets judgeOffer overrule it, then arms
// the transfer and responds. A rejection travels in the response; the write itself still succeeds.
uint32_t CfuDevice::handleOffer(uint64_t handleId, const Bytes& report)
{
    const Bytes offer(report.begin() + 1, report.begin() + 1 + kOfferBytes);
    record_.offers.push_back(offer);
    CfuOfferAnswer answer = defaultOffer_;
    if (!offerScript_.empty()) {
        answer = offerScript_.front();
        offerScript_.pop_front();
    }
    const bool information = offer[2] == kInformationComponent;
    bool accepted = answer.status == 0x01 || answer.status == 0x04;
    // A script may refuse what the device would take, never make it take what it refuses; a device busy
    // with a transfer is busy whatever the script says.
    if (!information && !answer.noResponse && !answer.writeFailure && (accepted || transferStarted_)) {
        const CfuOfferAnswer own = judgeOffer(offer);
        if (own.status != 0x01) {
            answer = own;
            accepted = false;
        }
    }
    char note[96];
    snprintf(note, sizeof note, "offer component %02X: status %02X%s%s", offer[2], answer.status & 0xFF,
             answer.noResponse ? ", no response" : "", answer.writeFailure ? ", write failure" : "");
    if (port_) port_->note(note);
    // Returns before the state below changes, so an offer whose write fails arms nothing and
    // leaves an earlier acceptance in place.
    if (answer.writeFailure) return ERROR_GEN_FAILURE;
    // An information-only offer is answered and arms nothing; a transfer under way goes on.
    if (!information && !transferStarted_) {
        // A refused offer also withdraws an earlier acceptance. An accepted one arms the transfer
        // even when its response is held back.
        offerAccepted_ = accepted;
        if (accepted) {
            offeredComponent_ = offer[2];
            offeredVersion_ = u32At(offer, 4);
            // Bits 4-5 of offer byte 12: 0x10 selects bank 1.
            offeredBank_ = static_cast<uint8_t>((offer[12] >> 4) & 0x03);
            // No 16-bit sequence number equals -1, so the first block after the offer always
            // counts as new and gets index 0.
            packetIndex_ = -1;
            lastSequence_ = -1;
        }
    }
    if (answer.noResponse) return 0;
    Bytes response(1 + config_.inputDataBytes, 0);
    response[0] = config_.offerResponseReportId;
    if (response.size() > kOfferResponseStatus) {
        response[kOfferResponseToken] = offer[3];
        response[kOfferResponseRejectReason] = answer.rejectReason;
        response[kOfferResponseStatus] = static_cast<uint8_t>(answer.status);
    }
    respond(handleId, response);
    return 0;
}

// Returns 0 for a block to take, else the status to refuse it with. A first block may carry any
// sequence number because it sets the start of the count.
int CfuDevice::judgeContent(const CfuContentPacket& packet) const
{
    if (packet.length == 0 || packet.length > kContentMaxData || packet.length > packet.data.size())
        return kStatusInvalid;
    if (packet.flags & kFlagFirstBlock) return 0;
    if (!transferStarted_) return kStatusInvalid;  // a transfer starts with its first block
    if (packet.sequenceNumber == nextSequence_) return 0;
    // The block last taken, sent again because its acknowledgement was lost.
    if (packet.sequenceNumber == takenSequence_ && packet.address == takenAddress_) return 0;
    return kStatusInvalid;
}

// Numbers and records the block, applies the scripted failures, then judges and stores it before
// responding. Blocks that fail are therefore in the record as well.
uint32_t CfuDevice::handleContent(uint64_t handleId, const Bytes& report)
{
    CfuContentPacket packet;
    packet.flags = report[kContentFlags];
    packet.length = report[kContentLength];
    packet.sequenceNumber = static_cast<uint16_t>(report[kContentSequence] | (report[kContentSequence + 1] << 8));
    packet.address = u32At(report, kContentAddress);
    packet.data.assign(report.begin() + kContentData, report.end());
    // The index counts distinct blocks, so a block sent again keeps its index and meets the same
    // scripted answer: sequence numbers 0, 1, 1, 2 give indices 0, 1, 1, 2. A first block starts
    // again at 0.
    if ((packet.flags & kFlagFirstBlock) || packet.sequenceNumber != lastSequence_) {
        packetIndex_ = (packet.flags & kFlagFirstBlock) ? 0 : packetIndex_ + 1;
        lastSequence_ = packet.sequenceNumber;
    }
    record_.content.push_back(packet);

    CfuContentAnswer answer = defaultContent_;
    auto scripted = contentAnswers_.find(packetIndex_);
    if (scripted != contentAnswers_.end()) {
        answer = scripted->second.first;
        // The answer was copied out above, so the entry can be erased once its count runs out.
        if (scripted->second.second > 0 && --scripted->second.second == 0) contentAnswers_.erase(scripted);
    }
    if (answer.unplug) {
        if (port_) port_->unplugSelf();
        return ERROR_DEVICE_NOT_CONNECTED;
    }
    if (answer.writeFailure) return ERROR_GEN_FAILURE;
    if (!offerAccepted_) {
        ++record_.contentWithoutOffer;
        // After a completed update the device takes nothing until its reset runs the new firmware.
        answer.status = record_.swapPending ? kStatusSwapPending : kStatusNoOffer;
        // -1 makes the response echo the block's own sequence number instead of a scripted one.
        answer.sequenceNumber = -1;
    } else if (const int refused = judgeContent(packet)) {
        answer.status = refused;
        answer.sequenceNumber = -1;
    } else {
        if (packet.flags & kFlagFirstBlock) {
            // A first block starts a new image: blocks of an earlier start are gone. A first block the device
            // fails starts no transfer, so the next offer is judged, not answered busy.
            record_.image.clear();
            transferStarted_ = answer.status == 0;
            // Set to this block's own number so that the common step below moves it on by one.
            nextSequence_ = packet.sequenceNumber;
            takenSequence_ = -1;
        }
        if (answer.status == 0) {
            // Keyed by address, so a block sent again overwrites itself. Padding after the stated
            // length is left out.
            record_.image[packet.address] = Bytes(packet.data.begin(), packet.data.begin() + packet.length);
            takenSequence_ = packet.sequenceNumber;
            takenAddress_ = packet.address;
            // A repeated block does not advance the count. After 0xFFFF the next number is 0.
            if (packet.sequenceNumber == nextSequence_) nextSequence_ = (packet.sequenceNumber + 1) & 0xFFFF;
            if (packet.flags & kFlagLastBlock) completeUpdate();
        } else if (packet.flags & kFlagLastBlock) {
            // The last block carries the image's check: its failure ends the transfer.
            dropTransfer();
            if (port_) port_->note("last block failed: transfer ended");
        }
    }
    // A taken block is already stored at this point; a host that hears nothing and sends a middle
    // block again meets the repeat rule in judgeContent.
    if (answer.noResponse) return 0;
    Bytes response(1 + config_.inputDataBytes, 0);
    response[0] = config_.contentResponseReportId;
    const uint16_t sequence =
        answer.sequenceNumber >= 0 ? static_cast<uint16_t>(answer.sequenceNumber) : packet.sequenceNumber;
    if (response.size() > kContentResponseStatus) {
        response[kContentResponseSequence] = static_cast<uint8_t>(sequence & 0xFF);
        response[kContentResponseSequence + 1] = static_cast<uint8_t>(sequence >> 8);
        response[kContentResponseStatus] = static_cast<uint8_t>(answer.status);
    }
    respond(handleId, response);
    return 0;
}

}  // namespace sim
