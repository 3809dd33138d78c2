// The flow-control policies against a scripted updater: which offers go out, when payloads are sent and what the
// update returns.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/CfuEngine.h"
#include "engine/CfuEngineState.h"
#include "engine/FlowControlPolicies.h"

namespace {

// Answers each image's offers from its own script (the image is told by its offer tag); the last answer of a
// script repeats.
class ScriptedUpdater : public IUpdater {
public:
    // Keyed by offer tag. An image without a script has its offers accepted.
    std::map<int, std::deque<int>> offerAnswers;
    // One queue for all images, used up in the order payloads are sent. Unlike an offer script,
    // its last answer does not repeat.
    std::deque<int> payloadAnswers;   // default kPayloadDone
    std::string log;                  // "O<tag>" per offer, "P<tag>" per payload, "A<tag>" per accepted report

    // Finds the script by the low four bits of offer byte 1, where MakeImage puts the tag. The
    // script { S, S, A } answers skip, skip, and then accept for every later offer.
    int SendOffer(const uint8_t* offer, uint32_t length) override
    {
        int tag = offer[1] & 0x0F;
        lastTag = tag;
        log += "O" + std::to_string(tag);
        // operator[] adds an empty script for an unknown tag, which the next line turns into
        // acceptance.
        std::deque<int>& script = offerAnswers[tag];
        int answer = script.empty() ? kOfferAccepted : script.front();
        // Keeps the last answer in place so that it repeats, which lets a one-entry script stand
        // for a device that never changes its mind.
        if (script.size() > 1)
            script.pop_front();
        return answer;
    }
    int SendPayload(const PayloadRecord*, int) override
    {
        // SendPayload is not told which image the records belong to, so the log uses the tag of
        // the latest offer. A payload sent after some other image's offer would therefore show up
        // under the wrong tag.
        log += "P" + std::to_string(lastTag);
        if (payloadAnswers.empty())
            return kPayloadDone;
        int answer = payloadAnswers.front();
        payloadAnswers.pop_front();
        return answer;
    }
    VersionReport GetFirmwareVersionReport() const override { return {}; }
    void ReportOfferAccepted(int tag) override { log += "A" + std::to_string(tag); }

private:
    int lastTag = -1;
};

// Builds the smallest image the policies work with: a 16-byte offer and three zeroed records,
// whose content does not matter because ScriptedUpdater ignores it. The tag must stay within 0 to
// 15, since SendOffer reads back four bits.
CfuImage MakeImage(int tag, int bank = 0)
{
    CfuImage image;
    image.offer.assign(16, 0);
    image.offer[1] = static_cast<uint8_t>(tag);
    // The bank goes into the upper half of offer byte 12 and also into image.bank, so the two
    // agree.
    image.offer[12] = static_cast<uint8_t>(bank << 4);
    image.offerLength = 16;
    image.bank = static_cast<uint32_t>(bank);
    image.records.resize(3);
    image.recordCount = 3;
    return image;
}

// The result points into the caller's vector, which must outlive the run and must not grow
// meanwhile, or the pointers would dangle.
ImageRefs Refs(const std::vector<CfuImage>& images)
{
    ImageRefs refs;
    for (const CfuImage& image : images)
        refs.push_back(&image);
    return refs;
}

// Spells out the log of a run that is given up, such as "O1" once for each of the kMaxOfferPasses
// passes.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// SingleBank and Remembering run the same class, UpdateFlowControlSingleB, with 0 and 1 as the
// second argument of Run.
enum class Policy { Plain, DualBank, SingleBank, Remembering };

struct PolicyCase {
    const char* name;
    Policy policy;
    int imageCount;
    // Answers by tag. Image i carries tag i + 1, so the first image is 1 here and in the log.
    std::map<int, std::deque<int>> offers;
    std::deque<int> payloads;
    int expectedResult;
    // The exact sequence of calls, so an extra offer, a missing payload or a changed order fails
    // the case even when the result is right.
    std::string expectedLog;
};

class FlowControlPolicyTest : public ::testing::TestWithParam<PolicyCase> {
protected:
    // The accepted tags outlive a case. Without this, a Remembering case would pass over image 1
    // because an earlier case had it accepted.
    void SetUp() override { CfuStartAddImage(); CfuStopAddImage(); }   // empties the accepted-offer list
};

TEST_P(FlowControlPolicyTest, OffersAndResult)
{
    const PolicyCase& c = GetParam();
    std::vector<CfuImage> images;
    // The vector is complete before Refs takes addresses from it in the switch below.
    for (int i = 0; i < c.imageCount; ++i)
        images.push_back(MakeImage(i + 1));
    ScriptedUpdater updater;
    updater.offerAnswers = c.offers;
    updater.payloadAnswers = c.payloads;

    int result = 0;
    switch (c.policy) {
    case Policy::Plain: result = UpdateFlowControl(updater).Run(Refs(images)); break;
    case Policy::DualBank: result = UpdateFlowControlDualB(updater).Run(Refs(images)); break;
    case Policy::SingleBank: result = UpdateFlowControlSingleB(updater).Run(Refs(images), 0); break;
    case Policy::Remembering: result = UpdateFlowControlSingleB(updater).Run(Refs(images), 1); break;
    }
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(updater.log, c.expectedLog);
}

// Short names keep the case table readable; T is the missing response, as N and R are taken. In
// the offer scripts A is an answer, while in the expected logs the letter A marks a
// ReportOfferAccepted call.
const int A = kOfferAccepted, S = kOfferSkipped, R = kOfferRejected, B = kOfferBusy, W = kOfferWriteFailed,
          N = kOfferNotSupported, T = kOfferNoResponse, U = kOfferUnknownStatus;

// Plain repeats only a skipped offer; rejected and busy end it at once with 1. In
// dual_skip_then_reject_repeats the first pass has a skip, so a second follows: image 1 is
// accepted and sent, image 2 is still offered, and the result is 0. In the remembering cases 0
// means every image is done, 3 that some were taken and others left, and 2 that none was taken.
// The same payload failure gives 20 in a dual-bank run and 24 in a remembering one. Only the
// single-bank class reports acceptance, and it does so before the payload.
INSTANTIATE_TEST_SUITE_P(
    Policies, FlowControlPolicyTest,
    ::testing::Values(
        // Plain: one image for the inactive bank.
        PolicyCase{ "plain_accepted", Policy::Plain, 1, { { 1, { A } } }, {}, 0, "O1P1" },
        PolicyCase{ "plain_skip_then_accept", Policy::Plain, 1, { { 1, { S, S, A } } }, {}, 0, "O1O1O1P1" },
        PolicyCase{ "plain_rejected", Policy::Plain, 1, { { 1, { R } } }, {}, 1, "O1" },
        PolicyCase{ "plain_busy", Policy::Plain, 1, { { 1, { B } } }, {}, 1, "O1" },
        PolicyCase{ "plain_write_failure", Policy::Plain, 1, { { 1, { W } } }, {}, 16, "O1" },
        PolicyCase{ "plain_no_response", Policy::Plain, 1, { { 1, { T } } }, {}, 17, "O1" },
        PolicyCase{ "plain_not_supported", Policy::Plain, 1, { { 1, { N } } }, {}, 18, "O1" },
        PolicyCase{ "plain_unknown_status", Policy::Plain, 1, { { 1, { U } } }, {}, 18, "O1" },
        PolicyCase{ "plain_two_images", Policy::Plain, 2, {}, {}, 15, "" },
        PolicyCase{ "plain_payload_sequence", Policy::Plain, 1, { { 1, { A } } }, { kPayloadSequenceMismatch }, 21,
                    "O1P1" },
        PolicyCase{ "plain_payload_no_response", Policy::Plain, 1, { { 1, { A } } }, { kPayloadNoResponse }, 23,
                    "O1P1" },
        // A device that skips for ever is given up after a bounded number of offers, with the code that says so.
        PolicyCase{ "plain_skips_forever", Policy::Plain, 1, { { 1, { S } } }, {}, kUpdateOfferDeferred,
                    Repeat("O1", kMaxOfferPasses) },

        // Dual bank: passes until an offer is taken or a whole pass is rejected.
        PolicyCase{ "dual_second_accepted", Policy::DualBank, 2, { { 1, { R } }, { 2, { A } } }, {}, 0, "O1O2P2" },
        PolicyCase{ "dual_all_rejected", Policy::DualBank, 2, { { 1, { R } }, { 2, { R } } }, {}, 4, "O1O2" },
        PolicyCase{ "dual_skip_then_reject_repeats", Policy::DualBank, 2, { { 1, { S, A } }, { 2, { R } } }, {}, 0,
                    "O1O2O1P1O2" },
        // No payload goes out without an accepted offer; a pass that took no offer at all ends the run.
        PolicyCase{ "dual_not_supported_sends_no_payload", Policy::DualBank, 2, { { 1, { N } }, { 2, { A } } }, {}, 0,
                    "O1O2P2" },
        PolicyCase{ "dual_nothing_supported", Policy::DualBank, 2, { { 1, { N } }, { 2, { N } } }, {}, 4, "O1O2" },
        PolicyCase{ "dual_rejected_then_not_supported", Policy::DualBank, 2, { { 1, { R } }, { 2, { N } } }, {}, 4,
                    "O1O2" },
        PolicyCase{ "dual_payload_failure", Policy::DualBank, 1, { { 1, { A } } }, { kPayloadFailed }, 20, "O1P1" },
        PolicyCase{ "dual_busy_forever", Policy::DualBank, 1, { { 1, { B } } }, {}, kUpdateOfferDeferred,
                    Repeat("O1", kMaxOfferPasses) },
        PolicyCase{ "dual_skips_forever", Policy::DualBank, 1, { { 1, { S } } }, {}, kUpdateOfferDeferred,
                    Repeat("O1", kMaxOfferPasses) },

        // Single bank: SendImages ends with 3 once an offer was taken.
        PolicyCase{ "single_accepted", Policy::SingleBank, 1, { { 1, { A } } }, {}, 3, "O1A1P1" },
        PolicyCase{ "single_nothing_taken", Policy::SingleBank, 2, { { 1, { R } }, { 2, { R } } }, {}, 2, "O1O2" },
        PolicyCase{ "single_skip_then_accept", Policy::SingleBank, 1, { { 1, { S, A } } }, {}, 3, "O1O1A1P1" },
        PolicyCase{ "single_not_supported_sends_no_payload", Policy::SingleBank, 1, { { 1, { N } } }, {}, 2, "O1" },
        PolicyCase{ "single_payload_end", Policy::SingleBank, 1, { { 1, { A } } }, { kPayloadEnded }, 22, "O1A1P1" },
        PolicyCase{ "single_busy_forever", Policy::SingleBank, 1, { { 1, { B } } }, {}, kUpdateOfferDeferred,
                    Repeat("O1", kMaxOfferPasses) },

        // Remembering pass: an image whose offer was taken is done; a rejected one counts as done too, but a run
        // in which every image was only rejected installed nothing and is not a success.
        PolicyCase{ "remember_accepted", Policy::Remembering, 1, { { 1, { A } } }, {}, 0, "O1A1P1" },
        PolicyCase{ "remember_rejected_only_took_nothing", Policy::Remembering, 1, { { 1, { R } } }, {}, 2, "O1" },
        PolicyCase{ "remember_all_rejected_took_nothing", Policy::Remembering, 2, { { 1, { R } }, { 2, { R } } }, {},
                    2, "O1O2" },
        PolicyCase{ "remember_not_supported_is_no_success", Policy::Remembering, 1, { { 1, { N } } }, {}, 2, "O1" },
        PolicyCase{ "remember_skip_then_accept", Policy::Remembering, 1, { { 1, { S, A } } }, {}, 0, "O1O1A1P1" },
        PolicyCase{ "remember_one_of_two_taken", Policy::Remembering, 2, { { 1, { A } }, { 2, { B } } }, {}, 3,
                    "O1A1P1O2" },
        // A rejected image seen again in a later pass is still one image done.
        PolicyCase{ "remember_reject_and_skip_then_accept", Policy::Remembering, 2, { { 1, { R } }, { 2, { S, A } } },
                    {}, 0, "O1O2O1O2A2P2" },
        PolicyCase{ "remember_payload_failure", Policy::Remembering, 1, { { 1, { A } } }, { kPayloadFailed }, 24,
                    "O1A1P1" },
        PolicyCase{ "remember_payload_no_response", Policy::Remembering, 1, { { 1, { A } } }, { kPayloadNoResponse },
                    23, "O1A1P1" },
        PolicyCase{ "remember_skips_forever", Policy::Remembering, 1, { { 1, { S } } }, {}, kUpdateOfferDeferred,
                    Repeat("O1", kMaxOfferPasses) }),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST(FlowControlPolicy, RememberingPassSkipsImagesAcceptedEarlierInTheSameList)
{
    CfuStartAddImage();
    std::vector<CfuImage> images = { MakeImage(1) };
    ScriptedUpdater first;
    ASSERT_EQ(UpdateFlowControlSingleB(first).Run(Refs(images), 1), 0);
    // The tag is kept in the engine's state and not in the policy object, which is why the
    // separate policy created below can see it.
    ASSERT_EQ(EngineState().acceptedOfferTags, std::vector<int>{ 1 });

    // A fresh updater starts with an empty log and would accept any offer, so an empty log
    // afterwards proves that nothing was offered.
    ScriptedUpdater second;
    // An image accepted earlier counts as done, so a run with nothing left to offer is a success
    // and not the "nothing taken" result 2.
    EXPECT_EQ(UpdateFlowControlSingleB(second).Run(Refs(images), 1), 0);
    EXPECT_EQ(second.log, "");

    CfuStartAddImage();   // a new list forgets what was accepted
    EXPECT_TRUE(EngineState().acceptedOfferTags.empty());
    CfuStopAddImage();
}

TEST(FlowControlPolicy, EmptyOfferEndsTheRun)
{
    std::vector<CfuImage> images = { MakeImage(1) };
    // The offer vector still holds its 16 bytes; the length field alone makes the offer empty.
    images[0].offerLength = 0;
    ScriptedUpdater updater;
    // The three policies can share one updater because none of them may call it. All return 14
    // before any offer goes out, as the empty log at the end confirms.
    EXPECT_EQ(UpdateFlowControl(updater).Run(Refs(images)), 14);
    EXPECT_EQ(UpdateFlowControlDualB(updater).Run(Refs(images)), 14);
    EXPECT_EQ(UpdateFlowControlSingleB(updater).Run(Refs(images), 0), 14);
    EXPECT_EQ(updater.log, "");
}

TEST(FlowControlPolicy, NoImages)
{
    ScriptedUpdater updater;
    // An empty list gives 15 without an offer, the same code the plain policy returns when it is
    // handed two images.
    EXPECT_EQ(UpdateFlowControlDualB(updater).Run({}), 15);
    EXPECT_EQ(UpdateFlowControlSingleB(updater).Run({}, 1), 15);
}

TEST(ComponentModeTable, GatesComponentsByEngineMode)
{
    // The first argument is the component and the second the engine mode; 0 lets the component
    // through. There are two different refusals: 0x10 and 0x0C give 7 in mode 1, while 0x42 gives
    // 6.
    EXPECT_EQ(CheckComponentMode(0x0F, 1), 0);
    EXPECT_EQ(CheckComponentMode(0x00, 1), 0);
    // Component 0x00 passes in mode 0x1800 as well as in mode 1, so the mode is not limited to
    // small numbers.
    EXPECT_EQ(CheckComponentMode(0x00, 0x1800), 0);
    EXPECT_EQ(CheckComponentMode(0xFF, 1), 0);
    EXPECT_EQ(CheckComponentMode(0x10, 1), 7);
    EXPECT_EQ(CheckComponentMode(0x0C, 1), 7);
    EXPECT_EQ(CheckComponentMode(0xA2, 2), 0);
    EXPECT_EQ(CheckComponentMode(0x42, 1), 6);
}

}  // namespace
