#include "BusFixture.h"
#include "SimulatedProduct.h"

#include "link/DeviceAction.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using ChannelExchange = BusFixture;

TEST_F(ChannelExchange, RequestIsPaddedOrCutToOneFrame)
{
    Connect(DeviceCommandChannel::kWiredMode);
    uint8_t request[70];
    for (int i = 0; i < 70; ++i)
        request[i] = static_cast<uint8_t>(i + 1);
    request[3] = CMD_READ_STATUS;
    uint8_t reply[64];
    DWORD bytesRead = 99;
    EXPECT_EQ(m_channel->Exchange(request, 10, reply, sizeof(reply), &bytesRead), kCommandSuccess);
    EXPECT_EQ(bytesRead, 64u);
    EXPECT_EQ(m_channel->Exchange(request, 70, reply, sizeof(reply), nullptr), kCommandSuccess);

    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_EQ(requests.size(), 2u);
    sim::Bytes padded(request, request + 10);
    padded.resize(64, 0);
    EXPECT_EQ(requests[0], padded);
    EXPECT_EQ(requests[1], sim::Bytes(request, request + 64));
}

TEST_F(ChannelExchange, StaleReplyIsSkippedByOneReRead)
{
    Connect(DeviceCommandChannel::kWiredMode);
    sim::Bytes right = ScriptedCommandDevice::ReplyFor(CMD_BEGIN_CONFIG);
    right[8] = 0x5A;
    m_device->SetResponder([right](const sim::Bytes&) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::ReplyFor(CMD_READ_STATUS)}, {right}};
    });
    const CommandFrame frame = CommandFrame::Request(CMD_BEGIN_CONFIG, 0, 0);
    uint8_t reply[64] = {};
    EXPECT_EQ(m_channel->Exchange(frame.bytes, 64, reply, 64, nullptr), kCommandSuccess);
    EXPECT_EQ(m_device->Requests().size(), 1u);
    EXPECT_EQ(reply[3], CMD_BEGIN_CONFIG);
    EXPECT_EQ(reply[8], 0x5A);  // the second report, so it was read
}

// A reply to another request confirms nothing, on either link: each attempt asks again, and a device that
// only ever answers something else has not answered. A receiver's echo of the link test's code to a request
// says its device is not linked, whatever else the reply holds.
TEST_F(ChannelExchange, ReplyToAnotherRequestNeverConfirmsAnAcknowledgement)
{
    sim::Bytes linkTestAnswer = ScriptedCommandDevice::ReplyFor(CMD_LINK_TEST);
    linkTestAnswer[8] = linkTestAnswer[9] = 0xFF;
    struct Case {
        const char* what;
        int mode;
        std::vector<sim::Bytes> replies;  // to every request
        int result;
        size_t requests;
    };
    const Case cases[] = {
        {"two stale replies, cable", DeviceCommandChannel::kWiredMode,
         {ScriptedCommandDevice::ReplyFor(0x05), ScriptedCommandDevice::ReplyFor(0x1A)}, kCommandNoReply, 4},
        {"two stale replies, receiver", DeviceCommandChannel::kReceiverMode,
         {ScriptedCommandDevice::ReplyFor(0x05), ScriptedCommandDevice::ReplyFor(0x1A)}, kCommandNoReply, 4},
        {"0xAA echo with 0xFF in bytes 8-9, receiver", DeviceCommandChannel::kReceiverMode, {linkTestAnswer},
         kCommandNotLinked, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_channel = std::make_unique<DeviceCommandChannel>();
        Connect(c.mode);
        m_device->ClearRequests();
        m_device->SetResponder([&c](const sim::Bytes&) {
            std::vector<ScriptedCommandDevice::Reply> replies;
            for (const sim::Bytes& reply : c.replies) replies.push_back({reply});
            return replies;
        });
        const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(c.result, m_channel->WriteProfileBlock(block, sizeof(block), 0));
        EXPECT_EQ(c.requests, m_device->Requests().size());
    }
    m_channel.reset();
}

// The late answer of a request the worker was cancelled from is read past by what it echoes where it may say
// something else than the answer to the other thread's request: that exchange neither takes it as its answer
// nor counts it against its own, on the cable and on the receiver (where a cancelled link test's late answer is
// no "not linked"). Where the two cannot differ (a read of the same with no write sent since the cancelled
// one), the first of them is the other thread's answer.
TEST_F(ChannelExchange, LateAnswerOfACancelledRequestIsNoAnswerToTheNext)
{
    struct Case {
        int mode;
        uint8_t cancelled;
        bool writeBetween;  // the other thread writes before its read
        int own;            // the number of the answer its read takes
    };
    const Case cases[] = {
        {DeviceCommandChannel::kWiredMode, CMD_READ_STATUS, true, 3},
        {DeviceCommandChannel::kWiredMode, CMD_READ_STATUS, false, 1},
        {DeviceCommandChannel::kReceiverMode, CMD_READ_STATUS, true, 3},
        {DeviceCommandChannel::kReceiverMode, CMD_READ_STATUS, false, 1},
        {DeviceCommandChannel::kReceiverMode, CMD_LINK_TEST, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.cancelled);
        SCOPED_TRACE(c.writeBetween ? "a write between" : "no write between");
        m_channel = std::make_unique<DeviceCommandChannel>();
        Connect(c.mode);
        m_device->ClearRequests();
        // Each answer comes 300 ms late and holds the number of its request; a link test's says the device
        // is away (the receiver's echo of the link test's code).
        int asked = 0;
        m_device->SetResponder([&asked](const sim::Bytes& request) {
            sim::Bytes reply = ScriptedCommandDevice::Answer(request);
            reply[CommandFrame::kDataOffset] = static_cast<uint8_t>(++asked);
            return std::vector<ScriptedCommandDevice::Reply>{{reply, 300}};
        });
        DeviceCommandChannel& channel = *m_channel;
        uint8_t status[1] = {};
        const std::shared_ptr<WorkerRead> read = channel.PostRead([&] {
            if (c.cancelled == CMD_LINK_TEST) channel.QueryLink();
            else channel.ReadStatus(status, 1, 0);
        });
        for (int wait = 0; wait < 500 && m_device->Requests().empty(); ++wait) Sleep(2);
        ASSERT_EQ(1u, m_device->Requests().size());

        // The user's read of the same address: the late answer comes first, and looks like its own.
        if (c.writeBetween) {
            const uint8_t block[4] = {1, 2, 3, 4};
            EXPECT_EQ(kCommandSuccess, channel.WriteProfileBlock(block, sizeof(block), 0));
        }
        uint8_t own[1] = {};
        EXPECT_EQ(kCommandSuccess, channel.ReadStatus(own, 1, 0));
        EXPECT_EQ(c.own, own[0]);
        EXPECT_EQ(c.writeBetween ? 3u : 2u, m_device->Requests().size()) << "asked once";
        ASSERT_TRUE(channel.WaitForWorker(5000));
        EXPECT_EQ(WorkerRead::Outcome::Cancelled, read->GetOutcome());
        EXPECT_TRUE(channel.IsAnswering());
    }
    m_channel.reset();
}

TEST_F(ChannelExchange, SilentWiredDeviceGetsFourWritesAndFiveReads)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes&) { return std::vector<ScriptedCommandDevice::Reply>{}; });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(m_channel->BeginConfig(), kCommandNoReply);
    const double seconds = SecondsSince(start);
    EXPECT_EQ(m_device->Requests().size(), 4u);
    // Five reads of one second each: the first attempt reads twice.
    EXPECT_GT(seconds, 4.8);
    EXPECT_LT(seconds, 5.9);
    EXPECT_EQ(CountDebugLines(kRequestLine), 4u);
    EXPECT_EQ(CountDebugLines(kReplyLine), 4u);
    EXPECT_FALSE(m_channel->IsBusy());
}

// Once an exchange of an action timed out, the rest of the action sends nothing; the next action asks again.
// Whether the device answers is told on each change. (One read time-out of about a second.)
TEST_F(ChannelExchange, SilentDeviceCostsOneTimeOutPerAction)
{
    Connect(DeviceCommandChannel::kWiredMode);
    std::vector<bool> told;
    m_channel->SetAnswerWatcher([&told](bool answering) { told.push_back(answering); });
    std::atomic<bool> silent{true};
    m_device->SetResponder([&silent](const sim::Bytes& request) {
        return silent ? std::vector<ScriptedCommandDevice::Reply>{}
                      : std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request)}};
    });
    const CommandFrame idRead = CommandFrame::Request(CMD_READ_DEVICE_ID, 6, 0);
    uint8_t status[8] = {};
    {
        DeviceActionScope action;
        EXPECT_EQ(m_channel->ExchangeOnce(idRead.bytes, 64, nullptr, 64, nullptr), kCommandNoReply);
        EXPECT_FALSE(m_channel->IsAnswering());
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(m_channel->BeginConfig(), kCommandNoReply);
        EXPECT_EQ(m_channel->ReadStatus(status, 1, 0), kCommandNoReply);
        EXPECT_LT(SecondsSince(start), 0.5);
        EXPECT_EQ(m_device->Requests().size(), 1u);
        {
            // A message handled while the action waits (a box's own loop) is an action of its own.
            DeviceActionScope inner;
            silent = false;
            EXPECT_EQ(m_channel->BeginConfig(), kCommandSuccess);
        }
        EXPECT_TRUE(m_channel->IsAnswering());
        EXPECT_EQ(m_channel->EndConfig(), kCommandNoReply);  // still the action that met the silence
    }
    {
        DeviceActionScope next;
        EXPECT_EQ(m_channel->ReadStatus(status, 1, 0), kCommandSuccess);
    }
    EXPECT_EQ(m_device->Requests().size(), 3u);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    // Outside any action (threads, direct calls) every exchange is sent; light frames tell nothing.
    silent = true;
    EXPECT_EQ(m_channel->ExchangeOnce(idRead.bytes, 64, nullptr, 64, nullptr), kCommandNoReply);
    EXPECT_EQ(m_channel->ExchangeOnce(idRead.bytes, 64, nullptr, 64, nullptr), kCommandNoReply);
    EXPECT_EQ(m_device->Requests().size(), 5u);
    silent = false;
    const uint8_t frame[8] = {};
    EXPECT_EQ(m_channel->WriteLightFrame(frame, sizeof(frame)), kCommandSuccess);
    EXPECT_FALSE(m_channel->IsAnswering());
    EXPECT_EQ(told, (std::vector<bool>{false, true, false}));

    // A device that goes away is not waited for any more.
    m_channel->SetConnected(false);
    EXPECT_TRUE(m_channel->IsAnswering());
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true}));
}

// Firmware that leaves one command unanswered whose answer its caller does without (the identity at a mouse's
// connect) is neither told as silent nor skipped for the rest of the action. (One read time-out of a second.)
TEST_F(ChannelExchange, AnUnansweredExchangeWhoseAnswerIsIgnoredStopsNothing)
{
    Connect(DeviceCommandChannel::kWiredMode);
    std::vector<bool> told;
    m_channel->SetAnswerWatcher([&told](bool answering) { told.push_back(answering); });
    m_device->SetResponder([](const sim::Bytes& request) {
        return request[CommandFrame::kCommandByte] == CMD_READ_DEVICE_ID
                   ? std::vector<ScriptedCommandDevice::Reply>{}
                   : std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request)}};
    });
    uint8_t identity[kDeviceIdBlockSize] = {};
    uint8_t status[8] = {};
    {
        DeviceActionScope action;
        EXPECT_EQ(m_channel->ReadDeviceId(identity, DeviceCommandChannel::AnswerNeed::Ignored), kCommandNoReply);
        EXPECT_TRUE(m_channel->IsAnswering());
        EXPECT_EQ(m_channel->ReadStatus(status, 1, 0), kCommandSuccess);
        EXPECT_EQ(m_device->Requests().size(), 2u);
    }
    EXPECT_TRUE(told.empty());
}

// A read handed to the worker returns at once; the worker sends each exchange once, in order, with the
// exchanges' own time-outs, and the read ends Complete once the device answered all of it.
TEST_F(ChannelExchange, PostedReadNeverWaitsAndEndsOnceTheDeviceAnsweredAllOfIt)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        sim::Bytes reply = ScriptedCommandDevice::Answer(request);
        reply[CommandFrame::kDataOffset] = 0x5A;
        return std::vector<ScriptedCommandDevice::Reply>{{reply, 300}};
    });
    uint8_t status[1] = {};
    int beginResult = 0;
    DeviceCommandChannel& channel = *m_channel;
    const std::shared_ptr<WorkerRead> read = channel.PostRead([&] {
        channel.ReadStatus(status, 1, 0);
        beginResult = channel.BeginConfig();
    });
    EXPECT_FALSE(read->IsDone()) << "returned before the device answered";
    ASSERT_TRUE(m_channel->WaitForWorker(5000));
    EXPECT_EQ(WorkerRead::Outcome::Complete, read->GetOutcome());
    EXPECT_EQ(0x5A, status[0]);
    EXPECT_EQ(kCommandSuccess, beginResult);
    EXPECT_EQ(2u, m_device->Requests().size());
    EXPECT_TRUE(m_channel->IsCurrent(*read));

    // Another connect of the channel is another device: what was read before is not its answer.
    m_channel->SetConnected(false);
    m_channel->SetConnected(true);
    EXPECT_FALSE(m_channel->IsCurrent(*read));
}

// A device that does not answer is judged so on the worker, after the exchange's own attempts and time-outs:
// the read ends Unanswered and asks nothing more.
TEST_F(ChannelExchange, PostedReadJudgesASilentDeviceByTheExchangesOwnTimeOuts)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes&) { return std::vector<ScriptedCommandDevice::Reply>{}; });
    uint8_t status[1] = {};
    DeviceCommandChannel& channel = *m_channel;
    const std::shared_ptr<WorkerRead> read = channel.PostRead([&] {
        channel.ReadStatus(status, 1, 0);
        channel.BeginConfig();
    });
    ASSERT_TRUE(m_channel->WaitForWorker(30000));
    EXPECT_EQ(WorkerRead::Outcome::Unanswered, read->GetOutcome());
    EXPECT_EQ(4u, m_device->Requests().size()) << "the exchange's four attempts, nothing after them";
    EXPECT_FALSE(m_channel->IsAnswering());
}

// Another thread's exchange never waits for the worker's device: the worker's read under way is cancelled at
// once (it ends Cancelled, not as a silent device, and is no longer current), and what one unanswered attempt
// of the worker taught counts: a device that let one attempt pass is asked once. The other thread's write
// sequence comes whole, with no frame of the worker's inside it.
TEST_F(ChannelExchange, AnotherThreadsExchangeCancelsTheWorkersAndLearnsFromIt)
{
    Connect(DeviceCommandChannel::kWiredMode);
    // Silent to the status read, prompt to everything else.
    m_device->SetResponder([](const sim::Bytes& request) {
        if (request[CommandFrame::kCommandByte] == CMD_READ_STATUS) return std::vector<ScriptedCommandDevice::Reply>{};
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request)}};
    });
    DeviceCommandChannel& channel = *m_channel;
    const auto requestsOf = [&](uint8_t command) {
        size_t count = 0;
        for (const sim::Bytes& request : m_device->Requests())
            if (request[CommandFrame::kCommandByte] == command) ++count;
        return count;
    };
    uint8_t status[1] = {};
    const std::shared_ptr<WorkerRead> read = channel.PostRead([&] {
        channel.ReadStatus(status, 1, 0);
        channel.ReadStatus(status, 1, 0);
    });
    // The worker's first attempt went unanswered, its second is under way.
    for (int wait = 0; wait < 1000 && requestsOf(CMD_READ_STATUS) < 2; ++wait) Sleep(5);
    ASSERT_EQ(2u, requestsOf(CMD_READ_STATUS));

    EXPECT_EQ(kCommandNoReply, channel.ReadStatus(status, 1, 0)) << "the user's own read of the silent device";
    EXPECT_EQ(3u, requestsOf(CMD_READ_STATUS)) << "one attempt: the worker's unanswered one counts";
    const uint8_t block[4] = {1, 2, 3, 4};
    channel.SetTransferSize(4);
    EXPECT_EQ(kCommandSuccess, channel.BeginConfig());
    EXPECT_EQ(kCommandSuccess, channel.WriteProfileBlock(block, sizeof(block), 0));
    EXPECT_EQ(kCommandSuccess, channel.EndConfig());

    ASSERT_TRUE(m_channel->WaitForWorker(5000));
    EXPECT_EQ(WorkerRead::Outcome::Cancelled, read->GetOutcome());
    EXPECT_FALSE(m_channel->IsCurrent(*read)) << "overtaken by the user's exchanges";
    EXPECT_EQ(3u, requestsOf(CMD_READ_STATUS)) << "the cancelled read asked nothing more";
    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(CMD_BEGIN_CONFIG, requests[requests.size() - 3][CommandFrame::kCommandByte]);
    EXPECT_EQ(CMD_WRITE_PROFILE_BLOCK, requests[requests.size() - 2][CommandFrame::kCommandByte]);
    EXPECT_EQ(CMD_END_CONFIG, requests.back()[CommandFrame::kCommandByte]);
}

// Light frames of a timer go to the worker: the call returns at once, a frame waiting to be sent is replaced
// by a newer one, and the outcome is told once.
TEST_F(ChannelExchange, PostedLightFramesNeverWaitAndTheNewestWins)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 300}};
    });
    int outcome = 0;
    for (uint8_t shade = 1; shade <= 3; ++shade) {
        const uint8_t frame[3] = {shade, shade, shade};
        m_channel->PostLightFrame(frame, sizeof(frame));
        EXPECT_FALSE(m_channel->TakeLightFrameOutcome(&outcome)) << "returned before the device answered";
        // The first frame is under way before the others come.
        for (int wait = 0; wait < 500 && m_device->Requests().empty(); ++wait) Sleep(2);
    }
    ASSERT_TRUE(m_channel->WaitForWorker(5000));
    ASSERT_EQ(2u, m_device->Requests().size()) << "the first frame, then the newest";
    EXPECT_EQ(1, m_device->Requests()[0][CommandFrame::kDataOffset]);
    EXPECT_EQ(3, m_device->Requests()[1][CommandFrame::kDataOffset]);
    EXPECT_TRUE(m_channel->TakeLightFrameOutcome(&outcome));
    EXPECT_EQ(kCommandSuccess, outcome);
    EXPECT_FALSE(m_channel->TakeLightFrameOutcome(&outcome));
}

// A custom-colour transfer handed to the worker returns at once and goes out whole, with no frame of another
// thread inside it; one cancelled by the user's exchange goes out again after it, unless the user wrote the
// same group's colours meanwhile (newer than it).
TEST_F(ChannelExchange, PostedColourTransferIsSentWholeAndAgainAfterACancel)
{
    const auto colourRequests = [&](uint8_t value) {
        size_t count = 0;
        for (const sim::Bytes& request : m_device->Requests())
            if (request[CommandFrame::kCommandByte] == CMD_WRITE_CUSTOM_COLORS &&
                request[CommandFrame::kDataOffset] == value)
                ++count;
        return count;
    };
    for (const bool userWritesTheGroup : {false, true}) {
        SCOPED_TRACE(userWritesTheGroup ? "the user writes the group" : "the user reads");
        m_channel = std::make_unique<DeviceCommandChannel>();
        Connect(DeviceCommandChannel::kWiredMode);
        m_device->ClearRequests();
        // Slow enough that the user's exchange comes while the first chunk awaits its answer.
        m_device->SetResponder([](const sim::Bytes& request) {
            return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 400}};
        });
        DeviceCommandChannel& channel = *m_channel;
        std::atomic<int> told{0};
        channel.PostCustomColors(std::vector<uint8_t>(3 * 60, 0x11), 1, 512, [&told](int result) { told = result; });
        EXPECT_EQ(0, told.load()) << "returned before the device answered";
        for (int wait = 0; wait < 500 && colourRequests(0x11) == 0; ++wait) Sleep(2);
        ASSERT_GE(colourRequests(0x11), 1u);

        if (userWritesTheGroup) {
            const std::vector<uint8_t> newer(3 * 60, 0x22);
            EXPECT_EQ(kCommandSuccess, channel.WriteCustomColors(newer.data(), 3 * 60, 1, 512));
        } else {
            uint8_t status[1] = {};
            EXPECT_EQ(kCommandSuccess, channel.ReadStatus(status, 1, 0));
        }
        ASSERT_TRUE(channel.WaitForWorker(10000));
        const std::vector<sim::Bytes> requests = m_device->Requests();
        const uint8_t last = userWritesTheGroup ? 0x22 : 0x11;
        // The last transfer is whole: its four chunks in a row, at the end.
        ASSERT_GE(requests.size(), 4u);
        for (size_t i = requests.size() - 4; i < requests.size(); ++i) {
            EXPECT_EQ(CMD_WRITE_CUSTOM_COLORS, requests[i][CommandFrame::kCommandByte]) << i;
            EXPECT_EQ(last, requests[i][CommandFrame::kDataOffset]) << i;
        }
        EXPECT_EQ(userWritesTheGroup ? 0 : kCommandSuccess, told.load());
    }
    m_channel.reset();
}

// Writes handed to the worker return at once and go out once each, whole and in the order they came; each is
// told its result on the worker, the failure of one whose device did not take it too.
TEST_F(ChannelExchange, PostedWritesGoOutOnceInOrderAndAreToldTheirResult)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 100}};
    });
    DeviceCommandChannel& channel = *m_channel;
    channel.SetTransferSize(4);
    std::mutex toldLock;
    std::vector<std::pair<uint8_t, int>> told;
    for (uint8_t value = 1; value <= 3; ++value) {
        channel.PostWrite(
            [&channel, value] {
                const uint8_t block[4] = {value, value, value, value};
                return channel.WriteProfileBlock(block, sizeof(block), 0);
            },
            [&, value](int result) {
                std::lock_guard<std::mutex> hold(toldLock);
                told.emplace_back(value, result);
            });
    }
    {
        std::lock_guard<std::mutex> hold(toldLock);
        EXPECT_TRUE(told.empty()) << "returned before the device answered";
    }
    ASSERT_TRUE(channel.WaitForWorker(5000));
    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_EQ(3u, requests.size());
    for (uint8_t value = 1; value <= 3; ++value) {
        EXPECT_EQ(CMD_WRITE_PROFILE_BLOCK, requests[value - 1][CommandFrame::kCommandByte]);
        EXPECT_EQ(value, requests[value - 1][CommandFrame::kDataOffset]);
    }
    EXPECT_EQ((std::vector<std::pair<uint8_t, int>>{{1, kCommandSuccess}, {2, kCommandSuccess}, {3, kCommandSuccess}}),
              told);

    // A device that does not take the write: told so, once.
    m_device->SetWriteOutcome({ERROR_DEVICE_NOT_CONNECTED});
    told.clear();
    channel.PostWrite([&channel] { return channel.BeginConfig(); },
                      [&](int result) {
                          std::lock_guard<std::mutex> hold(toldLock);
                          told.emplace_back(0, result);
                      });
    ASSERT_TRUE(channel.WaitForWorker(5000));
    EXPECT_EQ((std::vector<std::pair<uint8_t, int>>{{0, kCommandWriteFailed}}), told);
}

// A posted write that another thread's exchange cancels goes out again after it, whole; it is told once, with
// the result of the write that went out.
TEST_F(ChannelExchange, PostedWriteCancelledByAnotherThreadGoesOutAgainAfterIt)
{
    Connect(DeviceCommandChannel::kWiredMode);
    // Slow enough that the user's exchange comes while the write awaits its answer.
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 300}};
    });
    DeviceCommandChannel& channel = *m_channel;
    std::atomic<int> runs{0};
    std::atomic<int> toldTimes{0};
    std::atomic<int> toldResult{kCommandNoReply};
    const std::vector<uint8_t> block(100, 0x5A);  // two frames
    channel.PostWrite(
        [&] {
            ++runs;
            return channel.WriteProfileBlock(block.data(), static_cast<uint32_t>(block.size()), 0);
        },
        [&](int result) {
            toldResult = result;
            ++toldTimes;
        });
    for (int wait = 0; wait < 500 && m_device->Requests().empty(); ++wait) Sleep(2);
    ASSERT_EQ(1u, m_device->Requests().size());

    uint8_t status[1] = {};
    EXPECT_EQ(kCommandSuccess, channel.ReadStatus(status, 1, 0));
    ASSERT_TRUE(channel.WaitForWorker(5000));
    EXPECT_GE(runs.load(), 2) << "written again after the user's exchange";
    EXPECT_EQ(1, toldTimes.load());
    EXPECT_EQ(kCommandSuccess, toldResult.load());
    // The cancelled first frame, the user's read, then the write again whole.
    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_EQ(4u, requests.size());
    const uint8_t commands[] = {CMD_WRITE_PROFILE_BLOCK, CMD_READ_STATUS, CMD_WRITE_PROFILE_BLOCK,
                                CMD_WRITE_PROFILE_BLOCK};
    const int offsets[] = {0, 0, 0, DeviceCommandChannel::kWiredChunkSize};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(commands[i], requests[i][CommandFrame::kCommandByte]) << i;
        EXPECT_EQ(offsets[i], requests[i][CommandFrame::kOffsetLowByte]) << i;
    }
}

// A write the worker stopped before it was done is told once that it was not written: one under way when the
// worker stops, one waiting behind it, one handed over after the stop. None goes out afterwards.
TEST_F(ChannelExchange, PostedWriteTheWorkerStoppedBeforeItWasDoneIsToldOnce)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 300}};
    });
    DeviceCommandChannel& channel = *m_channel;
    struct Posted {
        std::atomic<int> runs{0};
        std::atomic<int> toldTimes{0};
        std::atomic<int> result{kCommandSuccess};
    };
    Posted posted[3];
    const auto post = [&channel](Posted& p) {
        channel.PostWrite(
            [&channel, &p] {
                ++p.runs;
                return channel.BeginConfig();
            },
            [&p](int result) {
                p.result = result;
                ++p.toldTimes;
            });
    };
    post(posted[0]);
    post(posted[1]);
    for (int wait = 0; wait < 500 && m_device->Requests().empty(); ++wait) Sleep(2);
    ASSERT_EQ(1u, m_device->Requests().size()) << "the first write is under way";
    channel.StopWorker();
    post(posted[2]);
    const char* const what[] = {"under way", "waiting", "handed over after the stop"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(what[i]);
        EXPECT_EQ(i == 0 ? 1 : 0, posted[i].runs.load());
        EXPECT_EQ(1, posted[i].toldTimes.load());
        EXPECT_EQ(kCommandCancelled, posted[i].result.load());
    }
    EXPECT_EQ(1u, m_device->Requests().size()) << "nothing sent after the stop";
}

TEST_F(ChannelExchange, ReceiverWithoutItsDeviceAnswersNotLinked)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    m_device->SetResponder([](const sim::Bytes&) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::ReplyFor(CMD_LINK_TEST)}};
    });
    EXPECT_EQ(m_channel->BeginConfig(), kCommandNotLinked);
    EXPECT_EQ(m_device->Requests().size(), 1u);
    EXPECT_EQ(m_channel->ExchangeOnce(CommandFrame::Request(CMD_READ_DEVICE_ID, 6, 0).bytes, 64, nullptr, 64, nullptr),
              kCommandNotLinked);
}

// Whatever request meets the receiver without its device leaves that known for the tab's next presence check;
// an answer from the device leaves nothing.
TEST_F(ChannelExchange, ReceiverSayingItsDeviceIsAwayIsRemembered)
{
    const sim::Bytes notLinkedEcho = ScriptedCommandDevice::ReplyFor(CMD_LINK_TEST);
    struct Case {
        const char* name;
        bool linked;
        std::function<void(DeviceCommandChannel&)> request;
    };
    const uint8_t block[128] = {};
    const Case cases[] = {
        {"link test, device away", false, [](DeviceCommandChannel& c) { EXPECT_FALSE(c.QueryLink()); }},
        {"link test, device there", true, [](DeviceCommandChannel& c) { EXPECT_TRUE(c.QueryLink()); }},
        {"begin configuration, device away", false,
         [](DeviceCommandChannel& c) { EXPECT_EQ(kCommandNotLinked, c.BeginConfig()); }},
        {"settings block, device away", false,
         [&](DeviceCommandChannel& c) { EXPECT_EQ(kCommandNotLinked, c.WriteProfileBlock(block, 128, 0)); }},
        {"settings block, device there", true,
         [&](DeviceCommandChannel& c) { EXPECT_EQ(kCommandSuccess, c.WriteProfileBlock(block, 128, 0)); }},
    };
    Connect(DeviceCommandChannel::kReceiverMode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool linked = c.linked;
        m_device->SetResponder([linked, notLinkedEcho](const sim::Bytes& request) {
            sim::Bytes reply = ScriptedCommandDevice::Answer(request);
            if (request[CommandFrame::kCommandByte] == CMD_LINK_TEST) reply[8] = reply[9] = linked ? 0xFF : 0x00;
            else if (!linked) reply = notLinkedEcho;
            return std::vector<ScriptedCommandDevice::Reply>{{reply}};
        });
        c.request(*m_channel);
        EXPECT_EQ(!linked, m_channel->TakeNotLinkedSeen());
        EXPECT_FALSE(m_channel->TakeNotLinkedSeen()) << "told once";
    }
}

// A reply that came too late for its exchange waits in the input queue. On a
// receiver link the queue is emptied before each request; a wired link
// takes the late reply when it carries the same command.
TEST_F(ChannelExchange, ReceiverDropsRepliesQueuedBeforeTheRequest)
{
    for (const int mode : {DeviceCommandChannel::kReceiverMode, DeviceCommandChannel::kWiredMode}) {
        SCOPED_TRACE(mode);
        m_channel = std::make_unique<DeviceCommandChannel>();
        Connect(mode);
        int requests = 0;
        m_device->SetResponder([&requests](const sim::Bytes& request) {
            sim::Bytes reply = ScriptedCommandDevice::Answer(request);
            reply[8] = static_cast<uint8_t>(0xA0 + requests);
            ++requests;
            // The first request is answered twice: one reply stays queued.
            return std::vector<ScriptedCommandDevice::Reply>(requests == 1 ? 2 : 1, {reply});
        });
        uint8_t reply[64] = {};
        ASSERT_EQ(m_channel->ReadStatus(reply, 1, 0), kCommandSuccess);
        EXPECT_EQ(reply[0], 0xA0);
        ASSERT_EQ(m_channel->ReadStatus(reply, 1, 0), kCommandSuccess);
        EXPECT_EQ(reply[0], mode == DeviceCommandChannel::kReceiverMode ? 0xA1 : 0xA0);
        m_channel.reset();
    }
}

// Replies that are not the answer to a read: late answers to an earlier request of the same command and cut
// reports. The answer, when it follows, is taken; without it the read fails and nothing is copied.
TEST_F(ChannelExchange, ReadDataComesOnlyFromTheAnswerToItsOwnRequest)
{
    constexpr uint16_t kOffset = 128;
    constexpr uint8_t kLength = 8;
    struct Case {
        const char* what;
        std::function<sim::Bytes(const sim::Bytes& request)> wrong;
    };
    auto withOffset = [](const sim::Bytes& request, uint16_t offset) {
        sim::Bytes earlier = request;
        earlier[5] = static_cast<uint8_t>(offset & 0xFF);
        earlier[6] = static_cast<uint8_t>(offset >> 8);
        return ScriptedCommandDevice::Answer(earlier);
    };
    const Case cases[] = {
        {"answer to the chunk before", [&](const sim::Bytes& r) { return withOffset(r, kOffset - 56); }},
        {"offset high byte differs", [&](const sim::Bytes& r) { return withOffset(r, kOffset + 0x100); }},
        {"other data length",
         [](const sim::Bytes& r) {
             sim::Bytes other = r;
             other[4] = 56;
             return ScriptedCommandDevice::Answer(other);
         }},
        {"cut after the header",
         [](const sim::Bytes& r) {
             sim::Bytes cut = ScriptedCommandDevice::Answer(r);
             cut.resize(12);
             return cut;
         }},
        {"one byte short",
         [](const sim::Bytes& r) {
             sim::Bytes cut = ScriptedCommandDevice::Answer(r);
             cut.resize(63);
             return cut;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool answerFollows : {true, false}) {
            SCOPED_TRACE(answerFollows ? "answer follows" : "no answer");
            m_channel = std::make_unique<DeviceCommandChannel>();
            Connect(DeviceCommandChannel::kWiredMode);
            m_device->ClearRequests();
            m_device->SetResponder([&](const sim::Bytes& request) {
                std::vector<ScriptedCommandDevice::Reply> replies{{c.wrong(request)}};
                if (answerFollows)
                    replies.push_back({ScriptedCommandDevice::Answer(request)});
                return replies;
            });
            uint8_t data[kLength];
            std::memset(data, 0xEE, sizeof(data));
            if (answerFollows) {
                EXPECT_EQ(m_channel->ReadProfileBlock(data, kLength, kOffset), kCommandSuccess);
                EXPECT_EQ(m_device->Requests().size(), 1u);
                for (unsigned i = 0; i < kLength; ++i)
                    EXPECT_EQ(data[i], ScriptedCommandDevice::MemoryByte(kOffset + i)) << i;
            } else {
                EXPECT_EQ(m_channel->ReadProfileBlock(data, kLength, kOffset), kCommandNoReply);
                EXPECT_EQ(m_device->Requests().size(), 4u);  // each attempt asks again
                EXPECT_EQ(data[0], 0xEE);
            }
        }
    }
    m_channel.reset();
}

TEST_F(ChannelExchange, LinkTestAndStatusReadsNeedTheirOwnAnswer)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    // A linked answer of another offset, then a cut one: neither says the device is linked.
    m_device->SetResponder([](const sim::Bytes& request) {
        sim::Bytes shifted = ScriptedCommandDevice::Answer(request);
        shifted[5] = 1;
        shifted[8] = shifted[9] = 0xFF;
        sim::Bytes cut = ScriptedCommandDevice::Answer(request);
        cut[8] = cut[9] = 0xFF;
        cut.resize(10);
        return std::vector<ScriptedCommandDevice::Reply>{{shifted}, {cut}};
    });
    EXPECT_FALSE(m_channel->QueryLink());
    uint8_t status[4] = {};
    EXPECT_EQ(m_channel->ReadStatus(status, sizeof(status), 0x20), kCommandNoReply);
}

// Acknowledgements carry no data: a late one of the same command still confirms the write.
TEST_F(ChannelExchange, WriteAcknowledgementsKeepTheCommandEchoRule)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        sim::Bytes late = ScriptedCommandDevice::Answer(request);
        late[5] = 0;
        late[4] = 56;
        late.resize(20);
        return std::vector<ScriptedCommandDevice::Reply>{{late}};
    });
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(m_channel->WriteProfileBlock(block, sizeof(block), 128), kCommandSuccess);
    EXPECT_EQ(m_device->Requests().size(), 1u);
}

TEST_F(ChannelExchange, FailedWriteEndsTheExchangeAtOnce)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetWriteOutcome(sim::WriteOutcome{ERROR_GEN_FAILURE, 0, false});
    EXPECT_EQ(m_channel->BeginConfig(), kCommandWriteFailed);
    EXPECT_EQ(m_device->Requests().size(), 1u);
    EXPECT_EQ(CountDebugLines(kRequestLine), 1u);
}

TEST_F(ChannelExchange, UnpluggedDeviceGivesWriteFailure)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_bus->unplug("mouse");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(m_channel->BeginConfig(), kCommandWriteFailed);
    EXPECT_LT(SecondsSince(start), 0.5);
    EXPECT_EQ(CountDebugLines(kRequestLine), 1u);
    // A wired link needs no link test, plugged or not.
    EXPECT_TRUE(m_channel->QueryLink());
    EXPECT_EQ(CountDebugLines(kRequestLine), 1u);
}

TEST_F(ChannelExchange, ChannelThatIsNotConnectedDoesNoIo)
{
    ASSERT_TRUE(m_channel->WiredDevice().Open(m_device->VendorPath().c_str(), true, true, true, false));
    m_channel->SetConnectionMode(DeviceCommandChannel::kWiredMode);
    const CommandFrame frame = CommandFrame::Request(CMD_BEGIN_CONFIG, 0, 0);
    uint8_t reply[64];
    DWORD bytesRead = 7;
    EXPECT_EQ(m_channel->Exchange(frame.bytes, 64, reply, 64, &bytesRead), kCommandNoReply);
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(m_channel->ExchangeQuiet(frame.bytes, 64, reply, 64, nullptr), kCommandNoReply);
    EXPECT_EQ(m_channel->BeginConfig(), kCommandNoReply);
    EXPECT_TRUE(m_device->Requests().empty());
    EXPECT_TRUE(CollectedDebugLines().empty());

    // Identification works without the connection.
    uint8_t id[6] = {};
    EXPECT_EQ(m_channel->BeginConfigOnce(), kCommandSuccess);
    EXPECT_EQ(m_channel->ReadDeviceId(id), kCommandSuccess);
    EXPECT_EQ(id[3], ScriptedCommandDevice::MemoryByte(3));
    ASSERT_EQ(m_device->Requests().size(), 2u);
    EXPECT_EQ(m_device->Requests()[1][3], CMD_READ_DEVICE_ID);
}

TEST_F(ChannelExchange, FramesAreLoggedForTheDebugger)
{
    Connect(DeviceCommandChannel::kWiredMode);
    ASSERT_EQ(m_channel->BeginConfig(), kCommandSuccess);
    const std::vector<std::wstring> lines = CollectedDebugLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], kRequestLine);
    EXPECT_EQ(lines[1], L"04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                        L"00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[3], kReplyLine);
    EXPECT_EQ(lines[4].substr(0, 12), L"04 00 00 01 ");

    // Every byte of the frame, in the debugger's fixed format.
    uint8_t request[64];
    for (int i = 0; i < 64; ++i)
        request[i] = static_cast<uint8_t>(i * 37 + 5);
    request[3] = CMD_READ_STATUS;
    uint8_t reply[64];
    ASSERT_EQ(m_channel->Exchange(request, 64, reply, 64, nullptr), kCommandSuccess);
    const std::vector<std::wstring> all = CollectedDebugLines();
    ASSERT_EQ(all.size(), 12u);
    for (int half = 0; half < 2; ++half) {
        const uint8_t* b = request + 32 * half;
        wchar_t expected[128];
        swprintf(expected, 128,
                 L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
                 L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x",
                 b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                 b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22], b[23], b[24], b[25], b[26], b[27], b[28],
                 b[29], b[30], b[31]);
        EXPECT_EQ(all[7 + half], expected);
    }

    // Light frames are exchanged quietly.
    const uint8_t frame[3] = {1, 2, 3};
    EXPECT_EQ(m_channel->WriteLightFrame(frame, 3), kCommandSuccess);
    EXPECT_EQ(CollectedDebugLines().size(), 12u);
}

TEST_F(ChannelExchange, TransferSizeAndConnectionMode)
{
    EXPECT_EQ(m_channel->TransferSize(), 512);
    EXPECT_EQ(m_channel->ChunkSize(), 24);
    EXPECT_FALSE(m_channel->SetTransferSize(513));
    EXPECT_EQ(m_channel->TransferSize(), 512);
    EXPECT_TRUE(m_channel->SetTransferSize(33));
    EXPECT_TRUE(m_channel->SetTransferSize(512));
    EXPECT_EQ(m_channel->TransferSize(), 512);

    const int wiredModes[] = {0, 1, 3};
    for (int mode : wiredModes) {
        m_channel->SetConnectionMode(mode);
        EXPECT_FALSE(m_channel->IsReceiverLink()) << mode;
        EXPECT_EQ(m_channel->ChunkSize(), 56) << mode;
        EXPECT_EQ(m_channel->DataOffset(), 8u);
    }
    m_channel->SetConnectionMode(2);
    EXPECT_TRUE(m_channel->IsReceiverLink());
    EXPECT_EQ(m_channel->ChunkSize(), 24);
}

TEST_F(ChannelExchange, LightFrameGivesWayToARunningExchange)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request), 300}};
    });
    std::thread configuration([this] { EXPECT_EQ(m_channel->BeginConfig(), kCommandSuccess); });
    while (m_device->Requests().empty())
        Sleep(1);
    ASSERT_TRUE(m_channel->IsBusy());
    const uint8_t frame[60] = {};
    EXPECT_EQ(m_channel->WriteLightFrame(frame, sizeof(frame)), kCommandSuccess);
    configuration.join();

    ASSERT_EQ(m_device->Requests().size(), 1u);  // only the configuration command
    EXPECT_EQ(CountDebugLines(L"\u653E\u5F03\u706F\u5149\u6570\u636E"), 2u);  // both chunks dropped
}

// The simulator's own mouse, reached through its receiver or its cable, with the simulator's faults.
class ProductChannel : public ::testing::Test {
public:  // for the cases' own steps
    void SetUp() override
    {
        m_mouse = m_bus->addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, 8));
        m_channel = std::make_unique<DeviceCommandChannel>();
    }
    void TearDown() override { m_channel.reset(); }

    void Open(int mode)
    {
        const bool receiver = mode == DeviceCommandChannel::kReceiverMode;
        HidDevice& device = receiver ? m_channel->ReceiverDevice() : m_channel->WiredDevice();
        const std::wstring path = CommandInterfacePath(receiver ? m_mouse->receiver() : m_mouse->cable());
        ASSERT_TRUE(device.Open(path.c_str(), true, true, true, false));
        m_channel->SetConnectionMode(mode);
        m_channel->SetConnected(true);
    }
    bool Control(const std::string& command) { return m_bus->control(command).rfind("ok", 0) == 0; }
    // How many requests of the command the device has seen.
    size_t Asked(uint8_t command) const
    {
        size_t count = 0;
        for (const sim::CommandRecord& record : m_mouse->log()) count += record.command == command;
        return count;
    }
    void WaitUntilAsked(uint8_t command, size_t times) const
    {
        for (int wait = 0; wait < 2500 && Asked(command) < times; ++wait) Sleep(2);
        ASSERT_EQ(times, Asked(command));
    }
    // Whether an answer echoing the command has reached the receiver's handle.
    bool ReceiverGotAnswerOf(uint8_t command) const
    {
        for (const sim::TraceEntry& entry : m_bus->trace(0, m_mouse->name() + ":rx"))
            if (entry.event == "input" && entry.bytes.size() > CommandFrame::kCommandByte &&
                entry.bytes[CommandFrame::kCommandByte] == command)
                return true;
        return false;
    }

    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    std::unique_ptr<DeviceCommandChannel> m_channel;
};

// What a cancelled request of the worker leaves is read past only while its answer can still come and can be
// told from the answer to the window's own request: the window's exchange is answered on its first attempt
// after a worker's request the device never took, whose answer the flush before a receiver's request dropped,
// that was sent before a reconnect or on the other link, and when the receiver's "not linked" echo to the
// window's write looks like the cancelled link test's answer; and after one the device took and never
// answered, when the window asks the same and both answers would say the same (a link test, a read with no
// write since).
TEST_F(ProductChannel, CancelledRequestsNeverTakeTheWindowsOwnAnswer)
{
    constexpr uint8_t kWindowsCommand[] = {CMD_LINK_TEST, CMD_WRITE_PROFILE_BLOCK, CMD_READ_STATUS};
    enum WindowAsks { LinkTest, SettingsWrite, StatusRead };
    struct Case {
        const char* what;
        const char* fault;  // on the worker's request
        bool workersLinkTest;
        std::function<void(ProductChannel&)> meanwhile;  // after the worker's request was sent
        WindowAsks window;
        int result;
    };
    const auto cancelWorker = [](ProductChannel& t) {
        t.m_channel->CancelWorkerExchanges();
        ASSERT_TRUE(t.m_channel->WaitForWorker(5000));
    };
    const Case cases[] = {
        {"link test whose write never completed", "stall cmd=aa times=1 via=receiver", true, nullptr, LinkTest,
         kCommandSuccess},
        {"unanswered link test, then a write to a device that is away", "noreply cmd=aa times=1 via=receiver", true,
         [](ProductChannel& t) { t.m_mouse->setLinked(false); }, SettingsWrite, kCommandNotLinked},
        {"status read whose late answer the flush drops", "late cmd=1a times=1 delay=200 via=receiver", false,
         [&](ProductChannel& t) {
             cancelWorker(t);
             for (int wait = 0; wait < 2500 && !t.ReceiverGotAnswerOf(CMD_READ_STATUS); ++wait) Sleep(2);
             ASSERT_TRUE(t.ReceiverGotAnswerOf(CMD_READ_STATUS));
         },
         StatusRead, kCommandSuccess},
        {"unanswered status read, then a reconnect", "noreply cmd=1a times=1 via=receiver", false,
         [&](ProductChannel& t) {
             cancelWorker(t);
             t.m_channel->SetConnected(false);
             t.m_channel->SetConnected(true);
         },
         StatusRead, kCommandSuccess},
        {"unanswered status read, then the cable", "noreply cmd=1a times=1 via=receiver", false,
         [&](ProductChannel& t) {
             cancelWorker(t);
             t.Open(DeviceCommandChannel::kWiredMode);
         },
         StatusRead, kCommandSuccess},
        {"link test the device never answered", "noreply cmd=aa times=1 via=receiver", true, nullptr, LinkTest,
         kCommandSuccess},
        {"status read the device never answered, then the same read", "noreply cmd=1a times=1 via=receiver", false,
         cancelWorker, StatusRead, kCommandSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_channel = std::make_unique<DeviceCommandChannel>();
        m_mouse->setLinked(true);
        Open(DeviceCommandChannel::kReceiverMode);
        ASSERT_TRUE(Control(std::string("fault mouse ") + c.fault));
        m_mouse->clearLog();
        m_bus->clearTrace();
        DeviceCommandChannel& channel = *m_channel;
        const uint8_t workersCommand = c.workersLinkTest ? CMD_LINK_TEST : CMD_READ_STATUS;
        const std::shared_ptr<WorkerRead> read = channel.PostRead([&channel, &c] {
            uint8_t status[1] = {};
            if (c.workersLinkTest) channel.QueryLink();
            else channel.ReadStatus(status, 1, 0);
        });
        WaitUntilAsked(workersCommand, 1);
        if (c.meanwhile) c.meanwhile(*this);

        const uint8_t windowsCommand = kWindowsCommand[c.window];
        const size_t before = Asked(windowsCommand);
        int result = kCommandNoReply;
        if (c.window == LinkTest) {
            result = channel.QueryLink() ? kCommandSuccess : kCommandNoReply;
        } else if (c.window == SettingsWrite) {
            const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            result = channel.WriteProfileBlock(block, sizeof(block), 0);
        } else {
            uint8_t status[1] = {};
            result = channel.ReadStatus(status, 1, 0);
        }
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(before + 1, Asked(windowsCommand)) << "answered on its first attempt";
        ASSERT_TRUE(channel.WaitForWorker(10000));
        EXPECT_EQ(WorkerRead::Outcome::Cancelled, read->GetOutcome());
        ASSERT_TRUE(Control("clearfaults mouse"));
    }
    m_channel.reset();
}

// A connect whose one command the device never answers (it answers the rest) is tried again and again: each
// read ends the configuration an earlier one left open before it begins its own, so the device is never in
// more than one, and the channel's end, with the device answering, ends that one. (Each attempt waits out the
// command's wired time-outs, about five seconds: as many attempts as a connect makes in about 30 seconds.)
TEST_F(ProductChannel, ANeverAnsweredCommandLeavesAtMostOneConfigurationOpen)
{
    Open(DeviceCommandChannel::kWiredMode);
    ASSERT_TRUE(Control("fault mouse noreply cmd=07"));
    DeviceCommandChannel& channel = *m_channel;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::shared_ptr<WorkerRead> read = channel.PostRead([&channel] {
            uint8_t info[kDeviceInfoBlockSize] = {};
            uint8_t codes[33] = {};
            channel.BeginConfig();
            channel.ReadDeviceInfo(info);
            channel.ReadKeyCodes(codes, sizeof(codes));
            channel.EndOpenConfigurations();
        });
        ASSERT_TRUE(channel.WaitForWorker(60000));
        EXPECT_EQ(WorkerRead::Outcome::Unanswered, read->GetOutcome());
        EXPECT_LE(m_mouse->counters().configDepth, 1);
    }
    uint8_t status[1] = {};
    ASSERT_EQ(kCommandSuccess, channel.ReadStatus(status, 1, 0)) << "the device answers other commands";
    m_channel.reset();
    EXPECT_EQ(0, m_mouse->counters().configDepth) << "ended at the channel's end";
}

// A begin the device took whose answer the worker no longer waited for (the window's sequence cancelled it)
// counts as open: the window's sequence ends it first.
TEST_F(ProductChannel, ABeginCancelledWhileItAwaitsItsAnswerIsEnded)
{
    Open(DeviceCommandChannel::kWiredMode);
    ASSERT_TRUE(Control("fault mouse late cmd=01 times=1 delay=300"));
    DeviceCommandChannel& channel = *m_channel;
    const std::shared_ptr<WorkerRead> read = channel.PostRead([&channel] {
        channel.BeginConfig();
        channel.EndOpenConfigurations();
    });
    WaitUntilAsked(CMD_BEGIN_CONFIG, 1);
    ASSERT_EQ(1, m_mouse->counters().configDepth);
    {
        const auto sequence = channel.SequenceLock();
    }
    ASSERT_TRUE(channel.WaitForWorker(5000));
    EXPECT_EQ(WorkerRead::Outcome::Cancelled, read->GetOutcome());
    EXPECT_EQ(0, m_mouse->counters().configDepth);
}

}  // namespace
