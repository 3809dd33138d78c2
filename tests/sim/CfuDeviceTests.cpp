// The CFU device: version report, scripted offers and content answers, the rebuilt image.
#include <gtest/gtest.h>

#include "SimTestSupport.h"

using namespace simtest;

namespace {

// Fixture for one simulated CFU device, reached through the ordinary HID calls. Offers go out
// under report ID 0x25 and are answered with the status in byte 13 and the reject reason in byte
// 9. Content goes out under 0x20 and is answered with the sequence number in bytes 1 and 2 and the
// status in byte 5.
class CfuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::CfuConfig config;
        // The HID attributes show this number only after a reset that follows a completed update,
        // so it must differ from the 0x0100 reported before.
        config.versionNumberAfterUpdate = 0x0200;
        cfu = bus->addCfuDevice("cfu", config);
        handle = openOverlapped(pathOf(*bus, "cfu", 0));
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    }
    // Runs before the members are destroyed, so the handle is closed while the bus and its device
    // still exist.
    void TearDown() override { CloseHandle(handle); }

    // Builds a forced offer for component 0x0F with version 0x10004001. The 16 offer bytes follow
    // the report ID, so offer byte n lands in report byte n + 1: the force flag 0x80 is at 2, the
    // component at 3 and the little-endian version at 5 to 8.
    std::vector<uint8_t> offer(uint8_t bank = 0)
    {
        std::vector<uint8_t> r(61, 0);
        r[0] = 0x25;
        const uint8_t bytes[16] = {0, 0x80, 0x0F, 0, 0x01, 0x40, 0x00, 0x10, 0, 0, 0, 0, static_cast<uint8_t>(bank << 4 | 4), 0, 0, 0};
        std::copy(bytes, bytes + 16, r.begin() + 1);
        return r;
    }
    // Builds one content packet: flags (0x80 first block, 0x40 last block), data length, then
    // sequence and address in little-endian order. The data fills bytes 9 to 60, exactly the 52
    // bytes that the length byte announces. Address 104, for example, becomes 68 00 00 00 in bytes
    // 5 to 8.
    std::vector<uint8_t> content(uint8_t flags, uint16_t sequence, uint32_t address, uint8_t fill)
    {
        std::vector<uint8_t> r(61, 0);
        r[0] = 0x20;
        r[1] = flags;
        r[2] = 52;
        r[3] = static_cast<uint8_t>(sequence);
        r[4] = static_cast<uint8_t>(sequence >> 8);
        for (int i = 0; i < 4; ++i) r[5 + i] = static_cast<uint8_t>(address >> (8 * i));
        std::fill(r.begin() + 9, r.end(), fill);
        return r;
    }
    // Sends an output report and reads the response (255-byte read, as the updater does).
    std::vector<uint8_t> send(std::vector<uint8_t> report, DWORD timeoutMs = 300)
    {
        // A failed write yields the single byte 0xEE, while a read that times out yields an empty
        // vector. Both are too short for the status byte, so at() throws in the callers, and tests
        // that index directly check the size first.
        if (!HidD_SetOutputReport(handle, report.data(), static_cast<ULONG>(report.size()))) return {0xEE};
        return readReport(handle, 255, timeoutMs);
    }

    sim::ScopedBus bus;
    std::shared_ptr<sim::CfuDevice> cfu;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

TEST_F(CfuTest, SuccessfulUpdateSwitchesBankAndVersion)
{
    // Scripted answers are used in order, one per offer. Once the script is empty, the device
    // decides by its own rules.
    cfu->scriptOffers({sim::CfuOfferAnswer::busy()});
    auto response = send(offer());
    ASSERT_EQ(response.size(), 17u);
    EXPECT_EQ(response[0], 0x25);
    EXPECT_EQ(response[13], 0x03);
    EXPECT_EQ(send(offer()).at(13), 0x01);  // script used up: accept

    EXPECT_EQ(send(content(0x80, 0, 0, 0xA1)).at(5), 0);
    // The middle block carries neither flag. Sequence 1 goes with address 52, because the block
    // before it filled 0 to 51.
    response = send(content(0x00, 1, 52, 0xA2));
    EXPECT_EQ(response[1] | response[2] << 8, 1);
    EXPECT_EQ(send(content(0x40, 2, 104, 0xA3)).at(5), 0);

    // A snapshot is a copy of the state at this moment, so it has to be taken again after the
    // reset below.
    sim::CfuSnapshot s = cfu->snapshot();
    EXPECT_TRUE(s.updateCompleted);
    EXPECT_TRUE(s.swapPending);
    // The offer answered with busy is recorded as well, hence two.
    EXPECT_EQ(s.offers.size(), 2u);
    EXPECT_EQ(s.content.size(), 3u);
    ASSERT_EQ(s.image.size(), 3u);
    // The image is keyed by block address, so the second packet's data is found under 52.
    EXPECT_EQ(s.image.at(52), std::vector<uint8_t>(52, 0xA2));
    // The old firmware runs until the device resets.
    EXPECT_EQ(s.components[0].firmwareVersion, 0x10003001u);
    HIDD_ATTRIBUTES attributes{};
    ASSERT_TRUE(HidD_GetAttributes(handle, &attributes));
    EXPECT_EQ(attributes.VersionNumber, 0x0100);

    // The reset makes the new firmware the running one. The handle from SetUp stays usable across
    // it, as the attribute read below relies on.
    cfu->reset();
    s = cfu->snapshot();
    EXPECT_FALSE(s.swapPending);
    EXPECT_EQ(s.components[0].firmwareVersion, 0x10004001u);
    EXPECT_EQ(s.components[0].bank, 0);
    ASSERT_TRUE(HidD_GetAttributes(handle, &attributes));
    EXPECT_EQ(attributes.VersionNumber, 0x0200);
}

// Like a real device: content is taken only after an accepted offer and until the update it started is
// complete; any other content is answered with status 0x0A (no offer) and changes nothing.
TEST_F(CfuTest, ContentWithoutAnAcceptedOfferIsAnsweredNoOffer)
{
    EXPECT_EQ(send(content(0x80, 0, 0, 0xA1)).at(5), 0x0A);
    // Neither a rejection nor "not supported" arms the device, so the content sent after each of
    // them must still get 0x0A.
    cfu->scriptOffers({sim::CfuOfferAnswer::reject(), sim::CfuOfferAnswer::notSupported()});
    EXPECT_EQ(send(offer()).at(13), 0x02);
    EXPECT_EQ(send(content(0x80, 0, 0, 0xA1)).at(5), 0x0A);
    EXPECT_EQ(send(offer()).at(13), 0xFF);
    EXPECT_EQ(send(content(0xC0, 0, 0, 0xA1)).at(5), 0x0A);
    EXPECT_TRUE(cfu->snapshot().image.empty());
    EXPECT_FALSE(cfu->snapshot().updateCompleted);

    EXPECT_EQ(send(offer()).at(13), 0x01);
    // 0xC0 combines the first and last block flags, so this one packet is a whole update.
    EXPECT_EQ(send(content(0xC0, 0, 0, 0xA2)).at(5), 0);
    EXPECT_TRUE(cfu->snapshot().updateCompleted);
    cfu->reset();
    // The update is complete: more content needs a new offer.
    EXPECT_EQ(send(content(0x80, 0, 52, 0xA3)).at(5), 0x0A);
    const sim::CfuSnapshot s = cfu->snapshot();
    // Counts the four packets answered with 0x0A: before the first offer, after the rejection,
    // after "not supported" and after the reset.
    EXPECT_EQ(s.contentWithoutOffer, 4);
    // The reset keeps the received image, and the refused block for address 52 was not added to
    // it.
    ASSERT_EQ(s.image.size(), 1u);
    EXPECT_EQ(s.image.at(0), std::vector<uint8_t>(52, 0xA2));
}

TEST_F(CfuTest, VersionReportCarriesProtocolRevisionTwo)
{
    std::vector<uint8_t> feature(61, 0);
    feature[0] = 0x20;
    ASSERT_TRUE(HidD_GetFeature(handle, feature.data(), 61));
    EXPECT_EQ(feature[1], 1);          // one component
    // The header is little-endian in bytes 1 to 4, so bits 24 to 27 are the low half of byte 4.
    EXPECT_EQ(feature[4] & 0x0F, 2);   // header bits 24-27: the CFU protocol revision
}

// What a real device refuses, the simulated one refuses too: one row per rule, each a short conversation whose
// every answer is checked (status byte of the response; for offers also the reject reason).
struct CfuStep {
    // Offer and Content send a report and check its answer. FailPacket and Reset act on the
    // simulated device directly, and Version compares the running firmware version. The meaning of
    // a, b and c depends on this kind.
    enum Kind { Offer, Content, FailPacket, Reset, Version } kind;
    uint32_t a = 0;  // offer: component; content: flags; fail: packet index
    uint32_t b = 0;  // offer: version word; content: sequence number; fail: status; version: expected word
    uint32_t c = 0;  // offer: offer byte 1; content: address
    int length = 52; // content: length byte
    int status = 0;  // expected status
    int reason = -1; // expected reject reason (-1: not checked)
};

CfuStep offerOf(uint32_t component, uint32_t version, int status, int reason = -1, uint8_t byte1 = 0x00)
{
    // The 52 only fills the length field so that status and reason can follow it in the
    // initializer; offer steps do not read it.
    return {CfuStep::Offer, component, version, byte1, 52, status, reason};
}
CfuStep forcedOffer(uint32_t version, int status, int reason = -1)
{
    return offerOf(0x0F, version, status, reason, 0x80);
}
CfuStep block(uint32_t flags, uint32_t sequence, uint32_t address, int status, int length = 52)
{
    // The reason keeps its default of -1; content steps do not look at it.
    return {CfuStep::Content, flags, sequence, address, length, status};
}

struct CfuRuleCase {
    const char* name;
    std::vector<CfuStep> steps;
    // Distinct block addresses in the image after the last step. Refused blocks do not count, and
    // a block taken twice counts once.
    size_t imageBlocks;
    // Read after the last step too. It stays true through a reset and a newly accepted offer, as
    // the row that waits for a reset shows.
    bool completed;
};

// kRunning is the firmware version the simulated device starts with; the other two lie just above
// and below it, so unforced offers test the version comparison from both sides.
constexpr uint32_t kNewer = 0x10004001, kRunning = 0x10003001, kOlder = 0x10002001;

// Refused packets must not move the transfer on: in the jumping row sequence 2 gets 0x0B after 0,
// and sequence 1 is then still taken. A new first block drops the earlier image, so four accepted
// blocks leave two. An injected failure ends the transfer, so the same block sent again gets 0x0A.
const CfuRuleCase kCfuRules[] = {
    {"offer_for_another_component_is_rejected", {offerOf(0x10, kNewer, 0x02, 0x01, 0x80)}, 0, false},
    {"older_version_without_force_is_rejected",
     {offerOf(0x0F, kOlder, 0x02, 0x00), forcedOffer(kOlder, 0x01), offerOf(0x0F, kNewer, 0x01)}, 0, false},
    {"same_version_without_force_is_rejected",
     {offerOf(0x0F, kRunning, 0x02, 0x00), forcedOffer(kRunning, 0x01)}, 0, false},
    {"information_offer_arms_nothing", {offerOf(0xFF, 0, 0x01), block(0xC0, 0, 0, 0x0A)}, 0, false},
    {"first_packet_needs_the_first_block_flag", {forcedOffer(kNewer, 0x01), block(0x40, 0, 0, 0x0B)}, 0, false},
    {"first_block_starts_a_new_image",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), block(0x00, 1, 52, 0), block(0x80, 0, 0x100, 0),
      block(0x40, 1, 0x134, 0)},
     2, true},
    {"length_over_52_is_invalid", {forcedOffer(kNewer, 0x01), block(0xC0, 0, 0, 0x0B, 60)}, 0, false},
    {"length_0_is_invalid", {forcedOffer(kNewer, 0x01), block(0xC0, 0, 0, 0x0B, 0)}, 0, false},
    {"repeated_sequence_for_another_block_is_invalid",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), block(0x00, 0, 52, 0x0B), block(0x40, 1, 52, 0)}, 2, true},
    {"jumping_sequence_is_invalid",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), block(0x40, 2, 104, 0x0B), block(0x40, 1, 52, 0)}, 2, true},
    {"block_sent_again_after_a_lost_answer_is_taken_again",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), block(0x00, 1, 52, 0), block(0x00, 1, 52, 0),
      block(0x40, 2, 104, 0)},
     3, true},
    {"offer_during_a_transfer_is_busy",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), forcedOffer(0x10005001, 0x03), block(0x40, 1, 52, 0),
      {CfuStep::Reset}, {CfuStep::Version, 0, kNewer}},
     2, true},
    {"failed_last_block_ends_the_transfer",
     {forcedOffer(kNewer, 0x01), block(0x80, 0, 0, 0), {CfuStep::FailPacket, 1, 0x05}, block(0x40, 1, 52, 0x05),
      block(0x40, 1, 52, 0x0A), forcedOffer(kNewer, 0x01)},
     1, false},
    {"offer_after_a_completed_update_waits_for_a_reset",
     {forcedOffer(kNewer, 0x01), block(0xC0, 0, 0, 0), {CfuStep::Version, 0, 0x10003001},
      forcedOffer(0x10005001, 0x02, 0x02), {CfuStep::Reset}, {CfuStep::Version, 0, kNewer},
      forcedOffer(0x10005001, 0x01)},
     1, true},
    {"content_after_a_completed_update_is_swap_pending",
     {forcedOffer(kNewer, 0x01), block(0xC0, 0, 0, 0), block(0x80, 0, 52, 0x08), block(0xC0, 1, 52, 0x08),
      {CfuStep::Reset}, block(0x80, 0, 52, 0x0A)},
     1, true},
    {"failed_first_block_leaves_the_device_open_to_a_new_offer",
     {forcedOffer(kNewer, 0x01), {CfuStep::FailPacket, 0, 0x05}, block(0x80, 0, 0, 0x05), forcedOffer(kNewer, 0x01),
      block(0xC0, 0, 0, 0)},
     1, true},
};

// GoogleTest builds a new fixture for each row, so a row starts with a fresh device and cannot
// depend on another row.
class CfuRuleTest : public CfuTest, public ::testing::WithParamInterface<CfuRuleCase> {};

TEST_P(CfuRuleTest, DeviceRefusesWhatARealDeviceRefuses)
{
    int stepNumber = 0;
    for (const CfuStep& step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++stepNumber);
        if (step.kind == CfuStep::Offer) {
            std::vector<uint8_t> report = offer();
            // Overwrites the force flag that offer() sets, so an unforced step really goes out
            // with 0.
            report[2] = static_cast<uint8_t>(step.c);
            report[3] = static_cast<uint8_t>(step.a);
            for (int i = 0; i < 4; ++i) report[5 + i] = static_cast<uint8_t>(step.b >> (8 * i));
            const std::vector<uint8_t> response = send(report);
            ASSERT_GE(response.size(), 14u);
            EXPECT_EQ(response[13], step.status);
            if (step.reason >= 0) {
                EXPECT_EQ(response[9], step.reason);
            }
        } else if (step.kind == CfuStep::Content) {
            std::vector<uint8_t> packet = content(static_cast<uint8_t>(step.a), static_cast<uint16_t>(step.b), step.c, 0x5A);
            // Changes only the announced length. The report still carries 52 data bytes, so the
            // rows with 60 and 0 test the length byte alone.
            packet[2] = static_cast<uint8_t>(step.length);
            const std::vector<uint8_t> response = send(packet);
            ASSERT_GE(response.size(), 6u);
            EXPECT_EQ(response[5], step.status);
        } else if (step.kind == CfuStep::FailPacket) {
            // Sets up the answer for a packet index and sends nothing; the failure shows in a
            // later Content step.
            cfu->setContentAnswer(static_cast<int>(step.a), sim::CfuContentAnswer::withStatus(static_cast<int>(step.b)));
        } else if (step.kind == CfuStep::Reset) {
            cfu->reset();
        } else {
            EXPECT_EQ(cfu->snapshot().components[0].firmwareVersion, step.b);
        }
    }
    const sim::CfuSnapshot s = cfu->snapshot();
    EXPECT_EQ(s.image.size(), GetParam().imageBlocks);
    EXPECT_EQ(s.updateCompleted, GetParam().completed);
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, CfuRuleTest, ::testing::ValuesIn(kCfuRules),
                         [](const ::testing::TestParamInfo<CfuRuleCase>& info) { return std::string(info.param.name); });

TEST_F(CfuTest, LateAndDuplicateResponses)
{
    // The delay leaves a wide margin over the "not yet" read, so a busy machine cannot make the reply early.
    cfu->setResponseDelay(600);
    cfu->setDuplicateResponses(50);
    DWORD error = 0;
    auto o = offer();
    // Written directly instead of through send(), because the reads that follow need their own
    // timeouts.
    ASSERT_TRUE(HidD_SetOutputReport(handle, o.data(), 61));
    EXPECT_TRUE(readReport(handle, 255, 100, &error).empty());  // not yet
    EXPECT_EQ(readReport(handle, 255, 3000).at(13), 0x01);
    EXPECT_EQ(readReport(handle, 255, 3000).at(13), 0x01);      // the duplicate
    EXPECT_TRUE(readReport(handle, 255, 100, &error).empty());
}

TEST_F(CfuTest, ScriptedFailures)
{
    // One answer per offer below: no response at all, a write that fails, and a rejection with
    // reason 7.
    cfu->scriptOffers({sim::CfuOfferAnswer::none(), sim::CfuOfferAnswer::failWrite(), sim::CfuOfferAnswer::reject(7)});
    DWORD error = 0;
    HidD_SetOutputReport(handle, offer().data(), 61);
    EXPECT_TRUE(readReport(handle, 255, 100, &error).empty());
    auto o = offer();
    EXPECT_FALSE(HidD_SetOutputReport(handle, o.data(), 61));
    const auto rejected = send(offer());
    EXPECT_EQ(rejected[13], 0x02);
    EXPECT_EQ(rejected[9], 7);

    // The script is used up, so this offer is accepted and opens the transfer for the packets
    // below.
    send(offer());
    cfu->setContentAnswer(1, sim::CfuContentAnswer::withStatus(2));
    // Packet index 2 is answered twice with status 1 and sequence 9 instead of 2; the third
    // attempt succeeds.
    cfu->setContentAnswer(2, sim::CfuContentAnswer::wrongSequence(1, 9), 2);
    EXPECT_EQ(send(content(0x80, 0, 0, 1)).at(5), 0);
    EXPECT_EQ(send(content(0, 1, 52, 2)).at(5), 2);
    EXPECT_EQ(send(content(0, 1, 52, 2)).at(5), 0);  // a retry of the same packet is the same index
    auto wrong = send(content(0, 2, 104, 3));
    EXPECT_EQ(wrong[5], 1);
    EXPECT_EQ(wrong[1], 9);
    EXPECT_EQ(send(content(0, 2, 104, 3)).at(5), 1);
    EXPECT_EQ(send(content(0, 2, 104, 3)).at(5), 0);
    // No packet so far carried the last block flag 0x40, so the transfer is still open.
    EXPECT_FALSE(cfu->snapshot().updateCompleted);

    cfu->setVersionReadFailure(true);
    std::vector<uint8_t> feature(61, 0);
    feature[0] = 0x20;
    EXPECT_FALSE(HidD_GetFeature(handle, feature.data(), 61));

    cfu->setContentAnswer(3, sim::CfuContentAnswer::unplugDevice());
    // The device disappears during the write, so send() returns its 0xEE marker instead of a
    // response.
    EXPECT_EQ(send(content(0, 3, 156, 4)), std::vector<uint8_t>{0xEE});
    EXPECT_FALSE(bus->isPlugged("cfu"));
}

}  // namespace

namespace {

// Drives the same device through the bus's text commands and ties it to a mouse, whose version
// must follow the update.
TEST(CfuControl, CompletedUpdateGivesTheNamedProductItsNewVersion)
{
    sim::ScopedBus bus;
    ASSERT_EQ(bus->control("add mouse m model=7 version=0105"), "ok m");
    // rfind with position 0 tests whether the answer starts with "error". The device list after it
    // shows that the refused command added nothing.
    EXPECT_EQ(bus->control("add cfu c product=nobody after=0109").rfind("error", 0), 0u);
    EXPECT_EQ(bus->control("devices"), "ok m plugged\nm:rx plugged");
    ASSERT_EQ(bus->control("add cfu c vid=38EE pid=0010 product=m after=0109"), "ok c");
    EXPECT_EQ(bus->control("cfu c offers busy accept"), "ok");

    HANDLE h = openOverlapped(pathOf(*bus, "c", 0));
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<uint8_t> offer(61, 0);
    offer[0] = 0x25;
    offer[2] = 0x80;  // force-ignore-version: the offered version word is 0
    offer[3] = 0x0F;
    EXPECT_TRUE(HidD_SetOutputReport(h, offer.data(), 61));
    EXPECT_EQ(readReport(h, 255, 1000).at(13), 0x03);
    EXPECT_TRUE(HidD_SetOutputReport(h, offer.data(), 61));
    EXPECT_EQ(readReport(h, 255, 1000).at(13), 0x01);
    std::vector<uint8_t> last(61, 0);
    last[0] = 0x20;
    // First and last block in one packet. Sequence, address and data stay zero, which is enough
    // for a complete update.
    last[1] = 0xC0;
    last[2] = 52;
    EXPECT_TRUE(HidD_SetOutputReport(h, last.data(), 61));
    EXPECT_EQ(readReport(h, 255, 1000).at(5), 0);
    // The mouse gets its new version when the device runs the new firmware, after its reset.
    EXPECT_EQ(bus->product("m")->version(sim::Transport::Cable), 0x0105);
    EXPECT_EQ(bus->control("cfu c reset"), "ok");

    // A refused offer carries the reason the control command gives.
    EXPECT_EQ(bus->control("cfu c offers reject:04"), "ok");
    EXPECT_TRUE(HidD_SetOutputReport(h, offer.data(), 61));
    const std::vector<uint8_t> rejected = readReport(h, 255, 1000);
    ASSERT_GE(rejected.size(), 14u);
    EXPECT_EQ(rejected[13], 0x02);
    EXPECT_EQ(rejected[9], 0x04);
    CloseHandle(h);

    // Checked after the refused offer, so this also shows that the refusal left the updated
    // version alone.
    EXPECT_EQ(bus->product("m")->version(sim::Transport::Cable), 0x0109);
    EXPECT_EQ(bus->product("m")->version(sim::Transport::Receiver), 0x0110);
    // Three offers: busy, accepted and rejected. The later rejection does not clear the completed
    // mark.
    EXPECT_NE(bus->control("cfu c state").find("completed=1 offers=3 packets=1"), std::string::npos);
}

}  // namespace
