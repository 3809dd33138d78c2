// The update engine against the simulated CFU device on the in-process bus: device search, endpoints, the device
// description, the offer and payload exchange with every answer the device can give, and the exported listing.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "UpdaterTestFiles.h"
#include "engine/CfuEngine.h"
#include "engine/CfuEngineState.h"
#include "engine/CfuReports.h"
#include "engine/CfuTestHooks.h"
#include "engine/FlowControlPolicies.h"
#include "sim/ScopedBus.h"

namespace {

constexpr DWORD kTestResponseWaitMs = 40;

std::mutex g_progressLock;
std::vector<UpdateProgress> g_progress;

int RecordProgress(CfuHandle, const UpdateProgress* progress)
{
    std::lock_guard<std::mutex> lock(g_progressLock);
    g_progress.push_back(*progress);
    return 0;
}

CfuDeviceConfig SearchConfig(uint16_t vid = 0x320F, uint16_t pid = 0x5055)
{
    CfuDeviceConfig config = GetDefaultCfuConfig();
    config.vendorId = vid;
    config.productId = pid;
    config.usagePage = 0xFF0B;
    config.usage = 0x0104;
    config.resolveReports = 1;
    config.reportCapsCheck = 2;
    return config;
}

class CfuExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CfuSetResponseWaitForTesting(kTestResponseWaitMs);
        g_progress.clear();
    }
    void TearDown() override
    {
        CfuUninitialize();
        CfuSetResponseWaitForTesting(200);
    }

    std::shared_ptr<sim::CfuDevice> AddDevice(uint8_t component = 0x0F, uint8_t bank = 2, sim::CfuConfig config = {})
    {
        config.components = { sim::CfuComponent{ 0x10003001, bank, 0, component } };
        // The images are for component 15; a device whose first component is another one has it too.
        if (component != 0x0F)
            config.components.push_back(sim::CfuComponent{ 0x10003001, bank, 0, 0x0F });
        return bus->addCfuDevice("cfu", config);
    }

    // Loads one image: a component-15 offer for `bank` and a payload of `records` records.
    void LoadImage(int records = 20, int bank = 0, uint32_t version = 0x10009001)
    {
        LoadPayload(MakePayloadFile(records), bank, version);
    }

    // Loads one image with these payload file bytes.
    void LoadPayload(const std::vector<uint8_t>& payloadFile, int bank = 0, uint32_t version = 0x10009001)
    {
        offer = MakeOfferFile(0, 0x0F, version, bank);
        payload = payloadFile;
        std::wstring offerPath = folder.Write(L"offer.bin", offer);
        std::wstring payloadPath = folder.Write(L"payload.bin", payload);
        ASSERT_EQ(CfuStartAddImage(), 0);
        ASSERT_EQ(CfuAddImage(offerPath.c_str(), payloadPath.c_str()), 0);
        ASSERT_EQ(CfuStopAddImage(), 0);
    }

    // The start of the update sequence up to the open: the search finds the device, whose configuration is set.
    void FindDevice()
    {
        CfuSetSearchConfig(SearchConfig());
        CfuInitialize(1);
        ASSERT_GT(CfuGetDeviceEndpointPathLength(), 0);
        CfuSetDeviceConfig(SearchConfig());
    }

    // The engine calls of the update sequence; returns CfuUpdate's code, or -1 when the endpoint did not open.
    // *rejectReason takes the reason of the last rejected offer (-1 when none was rejected).
    int RunUpdate(int* rejectReason = nullptr)
    {
        const CfuDeviceConfig config = SearchConfig();
        CfuSetSearchConfig(config);
        CfuInitialize(1);
        int length = CfuGetDeviceEndpointPathLength();
        if (length < 1)
            return -2;
        std::vector<wchar_t> paths(static_cast<size_t>(length), L'\0');
        EXPECT_EQ(CfuGetDeviceEndpointPaths(paths.data(), length), 0);
        CfuSetDeviceConfig(config);
        CfuSetOfferFlags(1);
        CfuHandle handle = kInvalidCfuHandle;
        int result = -1;
        if (CfuOpenDeviceEndpoint(paths.data(), &handle) == 0) {
            EXPECT_EQ(CfuRegisterUpdateStatusCallback(handle, &RecordProgress), 0);
            result = CfuUpdate(handle);
            if (rejectReason && CfuGetOfferRejectReason(handle, rejectReason) != 0)
                *rejectReason = -1;
        }
        CfuUnregisterUpdateStatusCallback(handle);
        EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
        CfuUninitialize();
        return result;
    }

    // The image the device rebuilt, as payload records (address, length, data).
    std::vector<uint8_t> DeviceImage(const std::shared_ptr<sim::CfuDevice>& device) const
    {
        std::vector<uint8_t> image;
        for (const auto& block : device->snapshot().image) {
            for (int i = 0; i < 4; ++i)
                image.push_back(static_cast<uint8_t>(block.first >> (8 * i)));
            image.push_back(static_cast<uint8_t>(block.second.size()));
            image.insert(image.end(), block.second.begin(), block.second.end());
        }
        return image;
    }

    sim::ScopedBus bus;
    ScratchFolder folder;
    std::vector<uint8_t> offer;
    std::vector<uint8_t> payload;
};

TEST_F(CfuExchangeTest, SingleBankUpdateMovesTheWholeImage)
{
    auto device = AddDevice(0x0F, 2);
    LoadImage(200);

    ASSERT_EQ(RunUpdate(), 0);

    // The short reply wait of these tests can run out on a loaded machine: an offer or a block then goes out
    // again, as it would to a slow device, which is harmless. What counts is what the device took.
    sim::CfuSnapshot snapshot = device->snapshot();
    ASSERT_GE(snapshot.offers.size(), 1u);
    EXPECT_EQ(snapshot.offers[0][1], 0x80);   // offer tag 0 with force-ignore-version
    for (const auto& again : snapshot.offers)
        EXPECT_EQ(again, snapshot.offers[0]) << "an offer sent again must be the same offer";
    EXPECT_TRUE(snapshot.updateCompleted);
    EXPECT_EQ(DeviceImage(device), payload);
    device->reset();
    EXPECT_EQ(device->snapshot().components[0].firmwareVersion, 0x10009001u);
    ASSERT_GE(snapshot.content.size(), 200u);
    EXPECT_EQ(snapshot.content.front().flags, 0x80);
    EXPECT_EQ(snapshot.content.back().flags, 0x40);
    EXPECT_EQ(snapshot.content.back().sequenceNumber, 199);

    // Accepted offer (percent 0), one step per two records up to 99, then 100.
    std::lock_guard<std::mutex> lock(g_progressLock);
    ASSERT_GE(g_progress.size(), 101u);
    EXPECT_EQ(g_progress.front().percent, 0);
    EXPECT_EQ(g_progress.front().offerTag, 0);
    EXPECT_EQ(g_progress.front().reserved, 0);
    std::vector<int> percents;
    for (const UpdateProgress& step : g_progress)
        if (percents.empty() || percents.back() != step.percent) percents.push_back(step.percent);
    ASSERT_EQ(percents.size(), 101u) << "every percent from 0 to 100 once, in order";
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(percents[static_cast<size_t>(percent)], percent);
    EXPECT_EQ(g_progress.back().status, 0u);
}

TEST_F(CfuExchangeTest, OneRecordPayloadCompletesTheUpdate)
{
    auto device = AddDevice(0x0F, 2);
    LoadImage(1);

    ASSERT_EQ(RunUpdate(), 0);

    sim::CfuSnapshot snapshot = device->snapshot();
    ASSERT_EQ(snapshot.content.size(), 1u);
    EXPECT_EQ(snapshot.content.front().flags, 0xC0);
    EXPECT_TRUE(snapshot.updateCompleted) << "the device must see its last block";
    EXPECT_EQ(DeviceImage(device), payload);
}

TEST_F(CfuExchangeTest, DualBankAndPlainPoliciesPickTheirImages)
{
    struct Case {
        uint8_t component;
        uint8_t bank;
        int imageBank;
        int expected;
        size_t offers;
    };
    const Case cases[] = {
        { 0x0F, 1, 0, 0, 1 },    // component 15 off bank 2: dual bank
        { 0x00, 1, 0, 0, 1 },    // component 0 on bank 1: plain, with the bank-0 image
        { 0x00, 0, 0, 13, 0 },   // component 0 on bank 0: no image for bank 1
        { 0xFF, 0, 1, 0, 1 },    // component 0xFF is not checked against the mode table
        { 0x10, 2, 0, 7, 0 },    // component 16 needs mode 3
        { 0x42, 2, 0, 6, 0 },    // unknown component
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "component " << int(c.component) << " bank " << int(c.bank));
        auto device = AddDevice(c.component, c.bank);
        LoadImage(5, c.imageBank);
        EXPECT_EQ(RunUpdate(), c.expected);
        // On a loaded machine a reply may miss the short test wait and the same offer goes out again.
        const std::vector<sim::Bytes> offers = device->snapshot().offers;
        if (c.offers == 0) {
            EXPECT_TRUE(offers.empty());
        } else {
            ASSERT_FALSE(offers.empty());
            for (const sim::Bytes& sent : offers) EXPECT_EQ(sent, offers.front());
        }
        EXPECT_EQ(device->snapshot().updateCompleted, c.expected == 0);
        bus->removeDevice("cfu");
    }
}

struct OfferCase {
    const char* name;
    std::vector<sim::CfuOfferAnswer> script;   // then every further offer gets `rest`
    sim::CfuOfferAnswer rest;
    int plainResult;
    int rememberingResult;
    int dualBankResult;
};

class CfuOfferTest : public CfuExchangeTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(CfuOfferTest, AnswersToTheOffer)
{
    const OfferCase& c = GetParam();
    struct Policy {
        const char* name;
        uint8_t component;
        uint8_t bank;
        int expected;
    };
    // Plain: component 0 on bank 1 takes the bank-0 image; remembering: component 15 on bank 2; dual bank:
    // component 15 on bank 1.
    const Policy policies[] = { { "plain", 0x00, 1, c.plainResult },
                                { "single bank", 0x0F, 2, c.rememberingResult },
                                { "dual bank", 0x0F, 1, c.dualBankResult } };
    for (const Policy& policy : policies) {
        SCOPED_TRACE(policy.name);
        auto device = AddDevice(policy.component, policy.bank);
        device->scriptOffers(c.script);
        device->setDefaultOfferAnswer(c.rest);
        LoadImage(4);
        EXPECT_EQ(RunUpdate(), policy.expected);
        // Content goes out only after an accepted offer, and only a completed payload is a success.
        const sim::CfuSnapshot snapshot = device->snapshot();
        EXPECT_EQ(snapshot.contentWithoutOffer, 0);
        EXPECT_EQ(snapshot.updateCompleted, policy.expected == 0);
        if (policy.expected != 0) {
            EXPECT_TRUE(snapshot.content.empty());
        }
        bus->removeDevice("cfu");
    }
}

using Answer = sim::CfuOfferAnswer;
INSTANTIATE_TEST_SUITE_P(
    Offers, CfuOfferTest,
    ::testing::Values(OfferCase{ "accepted", {}, Answer::accept(), 0, 0, 0 },
                      OfferCase{ "command_ready", {}, Answer::commandReady(), 0, 0, 0 },
                      OfferCase{ "rejected", {}, Answer::reject(), 1, 2, 4 },
                      OfferCase{ "busy_then_accepted", { Answer::busy(), Answer::busy() }, Answer::accept(), 0, 0, 0 },
                      OfferCase{ "busy_always", {}, Answer::busy(), 1, kUpdateOfferDeferred, kUpdateOfferDeferred },
                      OfferCase{ "skipped_then_accepted", { Answer::skip() }, Answer::accept(), 0, 0, 0 },
                      OfferCase{ "not_supported", { Answer::notSupported() }, Answer::accept(), 18, 2, 4 },
                      OfferCase{ "unknown_status", {}, Answer::withStatus(0x07), 18, 18, 18 },
                      OfferCase{ "no_response", {}, Answer::none(), 17, 17, 17 },
                      OfferCase{ "dropped_once", { Answer::none() }, Answer::accept(), 0, 0, 0 },
                      OfferCase{ "write_failure", {}, Answer::failWrite(), 16, 16, 16 }),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(CfuExchangeTest, BusyOfferIsWrittenTenTimes)
{
    auto device = AddDevice(0x00, 1);
    device->setDefaultOfferAnswer(Answer::busy());
    LoadImage(4);
    EXPECT_EQ(RunUpdate(), 1);
    EXPECT_EQ(device->snapshot().offers.size(), 10u);
}

struct ContentCase {
    const char* name;
    int packet;
    sim::CfuContentAnswer answer;
    int times;   // -1: every time
    int expected;
    bool completed;
};

class CfuContentTest : public CfuExchangeTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(CfuContentTest, AnswersToContentPackets)
{
    const ContentCase& c = GetParam();
    auto device = AddDevice(0x0F, 2);
    device->setContentAnswer(c.packet, c.answer, c.times < 0 ? 1000 : c.times);
    LoadImage(8);
    EXPECT_EQ(RunUpdate(), c.expected);
    EXPECT_EQ(device->snapshot().updateCompleted, c.completed);
    if (c.completed) {
        EXPECT_EQ(DeviceImage(device), payload);
    }
    std::lock_guard<std::mutex> lock(g_progressLock);
    ASSERT_FALSE(g_progress.empty());
    // A failure that the payload reports reaches the callback with its code.
    if (!c.completed && c.expected != 24) {
        EXPECT_EQ(g_progress.back().status, static_cast<uint32_t>(c.expected - 10));
    }
}

using Content = sim::CfuContentAnswer;
INSTANTIATE_TEST_SUITE_P(
    Content, CfuContentTest,
    ::testing::Values(ContentCase{ "dropped_response", 2, Content::none(), 1, 0, true },
                      ContentCase{ "no_response", 2, Content::none(), -1, 23, false },
                      ContentCase{ "failing_status_then_ok", 3, Content::withStatus(1), 2, 0, true },
                      ContentCase{ "failing_status", 3, Content::withStatus(1), -1, 24, false },
                      ContentCase{ "end_of_payload", 5, Content::withStatus(2), 1, 22, false },
                      // A success that names another packet is dropped; the resent packet is answered properly.
                      ContentCase{ "ok_with_wrong_sequence", 4, Content::wrongSequence(0, 77), 1, 0, true },
                      ContentCase{ "ok_with_wrong_sequence_always", 4, Content::wrongSequence(0, 3), -1, 21, false },
                      ContentCase{ "end_with_wrong_sequence", 4, Content::wrongSequence(2, 77), -1, 21, false },
                      ContentCase{ "write_failure", 6, Content::failWrite(), 1, 24, false }),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

TEST_F(CfuExchangeTest, PlainPolicyMapsContentFailureTo20)
{
    auto device = AddDevice(0x00, 1);
    device->setContentAnswer(1, Content::withStatus(9), 1000);
    LoadImage(4);
    EXPECT_EQ(RunUpdate(), 20);
    // The failing packet was tried ten times.
    size_t tries = 0;
    for (const sim::CfuContentPacket& packet : device->snapshot().content)
        tries += packet.sequenceNumber == 1;
    EXPECT_EQ(tries, 10u);
}

// Every answer comes after the packet was sent again, so each packet is answered once per try, late. The last
// block fails (CRC error) every time: the update must end with that failure, not slide the earlier blocks'
// late successes onto it.
TEST_F(CfuExchangeTest, LateRepliesAreMatchedToTheirPacket)
{
    struct Case {
        const char* name;
        uint8_t component;
        uint8_t bank;
        int lastBlockStatus;
        int expected;
    };
    const Case cases[] = { { "single bank, CRC error", 0x0F, 2, 0x05, kUpdateRememberingPayloadFailed },
                           { "plain, CRC error", 0x00, 1, 0x05, kUpdatePayloadFailed },
                           { "single bank, all good", 0x0F, 2, 0x00, kUpdateOk } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = AddDevice(c.component, c.bank);
        device->setResponseDelay(static_cast<int>(kTestResponseWaitMs * 5 / 2));
        device->setContentAnswer(5, Content::withStatus(c.lastBlockStatus), 1000);
        LoadImage(6);
        EXPECT_EQ(RunUpdate(), c.expected);
        EXPECT_EQ(device->snapshot().updateCompleted, c.expected == kUpdateOk);
        if (c.expected == kUpdateOk) {
            EXPECT_EQ(DeviceImage(device), payload);
        } else {
            std::lock_guard<std::mutex> lock(g_progressLock);
            ASSERT_FALSE(g_progress.empty());
            EXPECT_NE(g_progress.back().percent, 100);
            EXPECT_EQ(g_progress.back().status, static_cast<uint32_t>(kPayloadFailed));
        }
        bus->removeDevice("cfu");
        g_progress.clear();
    }
}

// Records are read by their own length byte, so a payload whose records are not all 52 bytes long reaches the
// device whole, with each packet's length byte as in the file.
TEST_F(CfuExchangeTest, ShortRecordsUpdate)
{
    const std::vector<uint8_t> shortLast = PayloadFileOf({ { 0x000, 52 }, { 0x034, 52 }, { 0x068, 7 } });
    // 114 bytes: as many as two records of 52, but three records.
    const std::vector<uint8_t> mixed = PayloadFileOf({ { 0, 20 }, { 20, 52 }, { 72, 27 } });
    for (const std::vector<uint8_t>& file : { shortLast, mixed }) {
        auto device = AddDevice(0x0F, 2);
        LoadPayload(file);
        ASSERT_EQ(RunUpdate(), 0);
        const sim::CfuSnapshot snapshot = device->snapshot();
        EXPECT_TRUE(snapshot.updateCompleted);
        ASSERT_FALSE(snapshot.content.empty());
        EXPECT_EQ(snapshot.content.back().length, file == shortLast ? 7 : 27);
        EXPECT_EQ(snapshot.content.back().flags, 0x40);
        EXPECT_EQ(DeviceImage(device), file);
        bus->removeDevice("cfu");
    }
}

TEST_F(CfuExchangeTest, TheRejectReasonIsKept)
{
    auto device = AddDevice(0x00, 1);
    device->setDefaultOfferAnswer(Answer::reject(0x04));
    LoadImage(3);
    int reason = 0;
    EXPECT_EQ(RunUpdate(&reason), kUpdatePlainRefused);
    EXPECT_EQ(reason, 0x04);
    EXPECT_STREQ(cfu::offer_response::RejectReasonText(reason), "bank not allowed");
    bus->removeDevice("cfu");

    AddDevice(0x00, 1);
    EXPECT_EQ(RunUpdate(&reason), kUpdateOk);
    EXPECT_EQ(reason, -1);
}

TEST_F(CfuExchangeTest, UnpluggedDeviceEndsTheUpdate)
{
    auto device = AddDevice(0x0F, 2);
    device->setContentAnswer(3, Content::unplugDevice());
    LoadImage(8);
    int result = RunUpdate();
    EXPECT_EQ(kUpdateRememberingPayloadFailed, result);
    EXPECT_FALSE(device->snapshot().updateCompleted);
}

TEST_F(CfuExchangeTest, StaleResponsesDoNotAnswerTheNextReport)
{
    auto device = AddDevice(0x0F, 2);
    device->setDefaultOfferAnswer(Answer::none());
    device->setDefaultContentAnswer(Content::none());
    LoadImage(2);

    ASSERT_NO_FATAL_FAILURE(FindDevice());
    CfuSetOfferFlags(1);
    CfuHandle handle = kInvalidCfuHandle;
    ASSERT_EQ(CfuOpenDeviceEndpoint(EngineState().filter.Paths()[0].c_str(), &handle), 0);
    CDownloadProcedure& procedure = EngineState().Endpoint(handle);
    ASSERT_EQ(procedure.Start(true), 0);

    // Responses that came in before the reports were sent (accept, content success) must not count for them.
    const uint8_t offerResponse[17] = { 0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 };
    const uint8_t contentResponse[17] = { 0x22, 0, 0, 0, 0, 0 };
    procedure.OnInputReport(offerResponse, sizeof(offerResponse));
    EXPECT_EQ(procedure.SendOffer(offer.data(), 16), kOfferNoResponse);
    procedure.OnInputReport(contentResponse, sizeof(contentResponse));
    const CfuImage& image = EngineState().images.At(0);
    EXPECT_EQ(procedure.SendPayload(image.records.data(), 2), kPayloadNoResponse);

    // A response too short to hold its status is ignored.
    const uint8_t shortOffer[5] = { 0x25, 0, 0, 0, 1 };
    procedure.OnInputReport(shortOffer, sizeof(shortOffer));
    procedure.Start(false);
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
}

TEST_F(CfuExchangeTest, DeviceWhoseReportsAreTooShortIsRefused)
{
    struct Case {
        uint16_t inputBytes;
        uint16_t outputBytes;
        uint16_t featureBytes;
    };
    // Offer report under 17 bytes, content report under 61, responses under 14 bytes.
    const Case cases[] = { { 16, 15, 60 }, { 16, 40, 60 }, { 10, 60, 60 } };
    for (const Case& c : cases) {
        sim::CfuConfig config;
        config.inputDataBytes = c.inputBytes;
        config.outputDataBytes = c.outputBytes;
        config.featureDataBytes = c.featureBytes;
        auto device = AddDevice(0x0F, 2, config);
        LoadImage(3);
        EXPECT_EQ(RunUpdate(), -1);
        EXPECT_TRUE(device->snapshot().offers.empty());
        bus->removeDevice("cfu");
    }
    // A version report shorter than 61 bytes opens, but its version cannot be read.
    sim::CfuConfig shortVersion;
    shortVersion.featureDataBytes = 40;
    auto shortDevice = AddDevice(0x0F, 2, shortVersion);
    LoadImage(3);
    EXPECT_EQ(RunUpdate(), 5);
    EXPECT_TRUE(shortDevice->snapshot().offers.empty());
    bus->removeDevice("cfu");

    // With the configured lengths (no resolution) the exchange itself refuses them.
    auto device = AddDevice(0x0F, 2);
    CfuDeviceConfig config = SearchConfig();
    config.resolveReports = 0;
    config.reports[kOfferReport] = { 0x25, 0x8E, 16, CfuReportOutput };
    CfuSetSearchConfig(config);
    CfuSetDeviceConfig(config);
    CfuInitialize(1);
    ASSERT_GT(CfuGetDeviceEndpointPathLength(), 0);
    CfuHandle handle = kInvalidCfuHandle;
    ASSERT_EQ(CfuOpenDeviceEndpoint(EngineState().filter.Paths()[0].c_str(), &handle), 0);
    EXPECT_EQ(EngineState().Endpoint(handle).SendOffer(offer.data(), 16), kOfferWriteFailed);
    EXPECT_TRUE(device->snapshot().offers.empty());
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
}

TEST_F(CfuExchangeTest, ReaderStopsWithinOneSliceAndIgnoresOtherReports)
{
    AddDevice();
    ASSERT_NO_FATAL_FAILURE(FindDevice());
    CfuHandle handle = kInvalidCfuHandle;
    ASSERT_EQ(CfuOpenDeviceEndpoint(EngineState().filter.Paths()[0].c_str(), &handle), 0);
    CDownloadProcedure& procedure = EngineState().Endpoint(handle);
    ASSERT_EQ(procedure.Start(true), 0);

    // A report of another id is no response.
    const uint8_t other[17] = { 0x7E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 };
    procedure.OnInputReport(other, sizeof(other));
    bus->cfuDevice("cfu")->setDefaultOfferAnswer(Answer::none());
    const std::vector<uint8_t> probeOffer = MakeOfferFile(0, 0x0F, 1, 0);
    EXPECT_EQ(procedure.SendOffer(probeOffer.data(), 16), kOfferNoResponse);

    Sleep(50);   // the reader is waiting in a read now
    const DWORD start = GetTickCount();
    procedure.Start(false);
    EXPECT_LT(GetTickCount() - start, 1000u);   // one 200 ms slice, with room for a loaded machine
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
}

TEST_F(CfuExchangeTest, ReportsGoOutAtTheLengthTheDeviceAnnounces)
{
    sim::CfuConfig config;
    config.outputDataBytes = 63;   // 64-byte output reports
    config.inputDataBytes = 31;
    auto device = AddDevice(0x0F, 2, config);
    LoadImage(6);
    ASSERT_EQ(RunUpdate(), 0);
    sim::CfuSnapshot snapshot = device->snapshot();
    ASSERT_EQ(snapshot.content.size(), 6u);
    EXPECT_EQ(snapshot.content[0].data.size(), 64u - 9u);   // 52 data bytes, then zeros up to the report's end
    EXPECT_EQ(snapshot.content[0].data[52], 0);
    EXPECT_EQ(DeviceImage(device), payload);
}

TEST_F(CfuExchangeTest, DeviceDescription)
{
    sim::CfuConfig config;
    config.headerBytes[0] = 0xA1;
    auto device = bus->addCfuDevice("cfu", config);
    std::vector<sim::CfuComponent> components;
    for (int i = 0; i < 9; ++i)
        components.push_back(sim::CfuComponent{ 0x10003001u + static_cast<uint32_t>(i), 2, 1, static_cast<uint8_t>(0x0F + i) });
    device->setComponents(components);

    ASSERT_NO_FATAL_FAILURE(FindDevice());
    CfuHandle handle = kInvalidCfuHandle;
    ASSERT_EQ(CfuOpenDeviceEndpoint(EngineState().filter.Paths()[0].c_str(), &handle), 0);

    std::vector<uint8_t> description(1015, 0xEE);
    ASSERT_EQ(CfuGetDeviceDescription(handle, description.data()), 0);
    EXPECT_EQ(description[0], 0xEE);
    EXPECT_EQ(description[1], 9);      // the count as reported
    EXPECT_EQ(description[2], 0xA1);
    // Component 0: A 1, B 0, D 2, C 3, then the information word (bank 2, bud role 1, id 0x0F).
    const uint8_t expected0[20] = { 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x06, 0x0F, 0, 0 };
    EXPECT_EQ(std::vector<uint8_t>(description.begin() + 5, description.begin() + 25),
              std::vector<uint8_t>(expected0, expected0 + 20));
    EXPECT_EQ(description[5 + 6 * 20 + 16 + 1], 0x0F + 6);   // seventh component described
    EXPECT_EQ(description[5 + 7 * 20], 0xEE);                // no eighth

    device->setVersionReadFailure(true);
    EXPECT_EQ(CfuGetDeviceDescription(handle, description.data()), 2);
    device->setVersionReadFailure(false);
    device->setComponents({ sim::CfuComponent{ 0, 0, 0, 0 } });
    EXPECT_EQ(CfuGetDeviceDescription(handle, description.data()), 2);
    EXPECT_EQ(CfuUpdate(handle), 5);
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
}

TEST_F(CfuExchangeTest, EndpointsAndAdoptedHandles)
{
    AddDevice();
    ASSERT_NO_FATAL_FAILURE(FindDevice());
    const std::wstring path = EngineState().filter.Paths()[0];

    CfuHandle handle = kInvalidCfuHandle;
    ASSERT_EQ(CfuOpenDeviceEndpoint(path.c_str(), &handle), 0);
    CfuHandle again = handle;
    EXPECT_EQ(CfuOpenDeviceEndpoint(path.c_str(), &again), 1);
    EXPECT_EQ(again, kInvalidCfuHandle);
    EXPECT_EQ(CfuRegisterUpdateStatusCallback(handle, &RecordProgress), 0);
    EXPECT_EQ(CfuRegisterUpdateStatusCallback(handle, &RecordProgress), 1);
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 0);
    EXPECT_EQ(CfuCloseDeviceEndpoint(handle), 1);

    EXPECT_EQ(CfuCloseDeviceEndpoint(0x1234), 1);
    EXPECT_EQ(CfuUnregisterUpdateStatusCallback(kInvalidCfuHandle), 0);   // adopts the handle
    EXPECT_EQ(CfuCloseDeviceEndpoint(kInvalidCfuHandle), 0);

    // A device that cannot be opened leaves the invalid handle, which the caller closes like any other.
    handle = kInvalidCfuHandle;
    EXPECT_EQ(CfuOpenDeviceEndpoint(L"\\\\?\\hid#vid_0000&pid_0000#nothing", &handle), 1);
    EXPECT_EQ(handle, kInvalidCfuHandle);
}

TEST_F(CfuExchangeTest, UnresolvableReportsFailTheOpen)
{
    sim::CfuConfig config;
    config.omitVersionUsage = true;
    auto device = bus->addCfuDevice("cfu", config);
    LoadImage(3);
    EXPECT_EQ(RunUpdate(), -1);
    EXPECT_TRUE(device->snapshot().offers.empty());
}

TEST_F(CfuExchangeTest, SearchMatchesIdsUsageAndVersionReport)
{
    sim::CfuConfig other;
    other.usage = 0x0105;
    bus->addCfuDevice("other-usage", other);
    sim::CfuConfig noVersion;
    noVersion.omitVersionUsage = true;
    noVersion.interfaceNumber = 3;
    bus->addCfuDevice("no-version", noVersion);
    sim::CfuConfig second;
    second.interfaceNumber = 4;
    bus->addCfuDevice("second", second);

    CfuSetSearchConfig(SearchConfig());
    int length = CfuGetDeviceEndpointPathLength();
    const std::vector<std::wstring> found = EngineState().filter.Paths();
    ASSERT_EQ(found.size(), 2u);   // the version report is not looked for by the search configuration
    EXPECT_EQ(length, static_cast<int>(found[0].size() + found[1].size() + 2));

    std::vector<wchar_t> buffer(static_cast<size_t>(length), L'#');
    EXPECT_EQ(CfuGetDeviceEndpointPaths(buffer.data(), length), 0);
    EXPECT_EQ(std::wstring(buffer.data()), found[0]);
    EXPECT_EQ(std::wstring(buffer.data() + found[0].size() + 1), found[1]);
    std::fill(buffer.begin(), buffer.end(), L'#');
    EXPECT_EQ(CfuGetDeviceEndpointPaths(buffer.data(), length - 1), 1);
    EXPECT_EQ(std::wstring(buffer.data()), found[0]);
    EXPECT_EQ(buffer[found[0].size() + 1], L'#');

    CfuSetDeviceConfig(SearchConfig());   // resolve flag and caps check: the version report is required
    EXPECT_EQ(CfuGetDeviceEndpointPathLength(), static_cast<int>(found[1].size() + 1));
    CfuDeviceConfig noCheck = SearchConfig();
    noCheck.reportCapsCheck = 0;
    CfuSetDeviceConfig(noCheck);
    CfuGetDeviceEndpointPathLength();
    EXPECT_EQ(EngineState().filter.Paths().size(), 2u);

    bus->removeDevice("second");
    bus->removeDevice("no-version");
    bus->removeDevice("other-usage");
}

TEST(HidDeviceFilterPaths, MatchesVendorAndProductInThePath)
{
    HidDeviceFilter filter;
    CfuDeviceConfig config = SearchConfig(0x320F, 0x5055);
    filter.SetConfig(config, false);
    EXPECT_TRUE(filter.MatchPathIds(L"\\\\?\\HID#VID_320F&PID_5055&MI_02#8&1&0&0000#{guid}"));
    EXPECT_TRUE(filter.MatchPathIds(L"\\\\?\\hid#vid_320f&pid_5055&mi_02#8&1&0&0000#{guid}"));
    EXPECT_TRUE(filter.MatchPathIds(L"\\\\?\\HID#{00001124-0000}_VID&0001320F_PID&5055&Col01#9&2"));
    EXPECT_FALSE(filter.MatchPathIds(L"\\\\?\\HID#{00001124-0000}_VID&0002320F_PID&5055&Col01#9&2"));
    EXPECT_FALSE(filter.MatchPathIds(L"\\\\?\\hid#vid_320f&pid_5056#8&1"));
    EXPECT_FALSE(filter.MatchPathIds(L"VID_320F&PID_5055"));   // needs text on both sides

    config.productId = 0;
    filter.SetConfig(config, false);
    EXPECT_TRUE(filter.MatchPathIds(L"\\\\?\\hid#vid_320f&pid_1234#8&1"));
    EXPECT_TRUE(filter.MatchPathIds(L"\\\\?\\HID#{x}_VID&0002320F_PID&1234#9"));
    EXPECT_FALSE(filter.MatchPathIds(L"\\\\?\\hid#vid_320e&pid_1234#8&1"));
}

TEST_F(CfuExchangeTest, ExportedListingNeverOutgrowsItsCount)
{
    AddDevice();
    HidDeviceInfoRecord none[1];
    EXPECT_EQ(HIDGetAllDeviceInfo(none), 0);   // nothing listed yet

    ASSERT_EQ(HIDGetAllDeviceNumber(), 1);
    std::vector<HidDeviceInfoRecord> records(2);
    records[1].usage = 0xBEEF;
    sim::CfuConfig second;
    second.interfaceNumber = 5;
    bus->addCfuDevice("second", second);
    CfuSetSearchConfig(SearchConfig());
    ASSERT_EQ(CfuGetDeviceEndpointPathLength() > 0, true);   // a search in between finds two

    EXPECT_EQ(HIDGetAllDeviceInfo(records.data()), 0);
    EXPECT_EQ(records[1].usage, 0xBEEF);
    const HidDeviceInfoRecord& record = records[0];
    EXPECT_EQ(record.usage, 0x0104);
    EXPECT_EQ(record.usagePage, 0xFF0B);
    EXPECT_EQ(record.inputReportByteLength, 17);
    EXPECT_EQ(record.outputReportByteLength, 61);
    EXPECT_EQ(record.featureReportByteLength, 61);
    ASSERT_EQ(record.listCount, 3);
    EXPECT_EQ(record.idLists[0].reportType, 2u);   // feature values first
    EXPECT_EQ(record.idLists[0].capsCount, 1);
    EXPECT_EQ(record.idLists[0].reportIds[0], 0x20);
    EXPECT_EQ(record.idLists[1].reportType, 0u);
    EXPECT_EQ(record.idLists[2].reportType, 1u);
    EXPECT_NE(std::wstring(record.path).find(L"vid_320f&pid_5055"), std::wstring::npos);

    bus->removeDevice("second");
    bus->unplug("cfu");
    EXPECT_EQ(HIDGetAllDeviceInfo(records.data()), 1);   // the listed interface is gone
}

}  // namespace
