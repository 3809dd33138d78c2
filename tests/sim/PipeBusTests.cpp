// The seam over the simhid pipe: the same overlapped behaviour as in-process, control commands,
// and simhid.exe as a separate process.
#include <gtest/gtest.h>

#include <thread>

#include "SimTestSupport.h"
#include "hidseam/PipeLineChannel.h"
#include "hidseam/PipeProtocol.h"
#include "hidseam/SharedChannel.h"
#include "sim/PipeServer.h"
#include "sim/SimhidProcess.h"

using namespace simtest;

namespace {

std::wstring uniquePipe(const wchar_t* tag)
{
    wchar_t name[128];
    swprintf(name, 128, L"\\\\.\\pipe\\simhid-test-%ls-%lu-%lu", tag, GetCurrentProcessId(), GetTickCount());
    return name;
}

// Installs a pipe client as the seam's bus for the scope.
struct PipeClient {
    explicit PipeClient(const std::wstring& name) { hidseam::installBus(hidseam::connectToSimulator(name)); }
    ~PipeClient() { hidseam::installBus(nullptr); }
};

std::string control(const std::wstring& pipe, const std::string& command) { return sim::sendControl(pipe, command); }

// A bus with one mouse (model 8), served over a pipe of its own for the scope.
struct ServedMouse {
    explicit ServedMouse(const wchar_t* tag) : name(uniquePipe(tag))
    {
        ready = bus->control("add mouse mouse model=8") == "ok mouse" && server.start();
    }
    std::shared_ptr<sim::SimBus> bus = std::make_shared<sim::SimBus>();
    std::wstring name;
    sim::PipeServer server{bus, name};
    bool ready = false;
};

TEST(PipeBus, OverlappedExchangesNotificationsAndUnplugAcrossThePipe)
{
    ServedMouse served(L"inproc");
    ASSERT_TRUE(served.ready);
    PipeClient client(served.name);

    const auto paths = enumerateWithSetupApi();
    ASSERT_EQ(paths.size(), 4u);
    HANDLE command = openOverlapped(paths[0]);
    ASSERT_NE(command, INVALID_HANDLE_VALUE);
    PHIDP_PREPARSED_DATA data = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(command, &data));
    HIDP_CAPS caps{};
    EXPECT_EQ(HidP_GetCaps(data, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.UsagePage, 0xFF1C);
    EXPECT_EQ(caps.InputReportByteLength, 64);
    HidD_FreePreparsedData(data);

    const auto reply = exchangeFrame(command, frame(0x30, 6));
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[11], 3);  // model 8's device id

    HANDLE consumer = openOverlapped(paths[1]);
    EXPECT_EQ(control(served.name, "notify mouse 1123"), "ok");
    const auto note = readReport(consumer, 3, 2000);
    ASSERT_EQ(note.size(), 3u);
    EXPECT_EQ(note[1], 0x23);
    EXPECT_EQ(note[2], 0x11);

    DWORD error = 0;
    std::thread unplugger([&] {
        Sleep(100);
        control(served.name, "unplug mouse");
    });
    EXPECT_TRUE(readReport(consumer, 3, 3000, &error).empty());
    unplugger.join();
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(enumerateWithSetupApi().size(), 2u);
    CloseHandle(consumer);
    CloseHandle(command);
    EXPECT_EQ(served.bus->openHandleCount("mouse"), 0u);
    served.server.stop();
}

// Transfers take the fast lane; a write the device completes late or never must still leave the caller at
// once, and its completion (or its cancel) comes as it does over the text lines.
TEST(PipeBus, LateStalledAndFailedWritesBehaveAsOverTheTextLines)
{
    ServedMouse served(L"fastfaults");
    ASSERT_TRUE(served.ready);
    PipeClient client(served.name);
    HANDLE command = openOverlapped(enumerateWithSetupApi()[0]);
    ASSERT_NE(command, INVALID_HANDLE_VALUE);
    const auto request = frame(0x30, 6);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD done = 0;

    // Completed after 300 ms on the simulator's timer: pending first, then done with the reply behind it.
    ASSERT_EQ(served.bus->control("fault mouse slowwrite delay=300 times=1"), "ok");
    ASSERT_FALSE(WriteFile(command, request.data(), 64, &done, &ov));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_EQ(WaitForSingleObject(ov.hEvent, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(command, &ov, &done, FALSE));
    EXPECT_EQ(readReport(command, 64, 2000).size(), 64u);

    // Never completed: pending until cancelled.
    ASSERT_EQ(served.bus->control("fault mouse stall times=1"), "ok");
    ASSERT_FALSE(WriteFile(command, request.data(), 64, &done, &ov));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(CancelIoEx(command, &ov));
    EXPECT_FALSE(GetOverlappedResult(command, &ov, &done, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));

    // Refused by the device: the write fails with the device's error.
    ASSERT_EQ(served.bus->control("fault mouse writefail times=1"), "ok");
    const BOOL written = WriteFile(command, request.data(), 64, &done, &ov);
    const DWORD error = written ? 0 : GetLastError();
    if (!written && error == ERROR_IO_PENDING) EXPECT_FALSE(GetOverlappedResult(command, &ov, &done, TRUE));
    else EXPECT_FALSE(written);

    // And the lane keeps working afterwards.
    EXPECT_EQ(exchangeFrame(command, request).size(), 64u);
    CloseHandle(ov.hEvent);
    CloseHandle(command);
    served.server.stop();
}

// A peer that speaks only the text lines (another language's client) still writes and gets its events.
TEST(PipeBus, TextOnlyPeerWritesAndReceivesItsEventsAsLines)
{
    ServedMouse served(L"textpeer");
    ASSERT_TRUE(served.ready);
    HANDLE pipe = CreateFileW(served.name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    hidseam::pipe::LineChannel channel(pipe);
    std::string line;
    ASSERT_TRUE(channel.writeLine("1 hello"));
    ASSERT_TRUE(channel.readLine(line));
    EXPECT_EQ(line, "R 1 0 simhid 4");
    ASSERT_TRUE(channel.writeLine("2 open C0000000 " + hidseam::pipe::toUtf8(pathOf(*served.bus, "mouse", 0))));
    ASSERT_TRUE(channel.readLine(line));
    const auto opened = hidseam::pipe::splitTokens(line);
    ASSERT_GE(opened.size(), 4u);
    ASSERT_EQ(opened[2], "0");
    ASSERT_TRUE(channel.writeLine("0 write " + opened[3] + " 7 " + hidseam::pipe::toHex(frame(0x30, 6))));
    // The write's completion and the device's reply, in the order the device gave them.
    bool completed = false, replied = false;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(channel.readLine(line));
        completed |= line == "E wdone " + opened[3] + " 7 0";
        replied |= line.rfind("E input " + opened[3] + " 04", 0) == 0;
    }
    EXPECT_TRUE(completed);
    EXPECT_TRUE(replied);
    channel.close();
    served.server.stop();
}

// The fast lane's binary fields: what is written reads back, and a frame cut anywhere fails to read.
TEST(PipeBus, FastLaneFramesReadBackAndACutFrameFails)
{
    std::vector<uint8_t> message;
    hidseam::pipe::FrameWriter out(message);
    out.u8(2);
    out.u64(0x0102030405060708ull);
    out.u32(0xA0B0C0D0u);
    out.bytes({9, 8, 7});
    uint8_t kind = 0;
    uint64_t id = 0;
    uint32_t word = 0;
    std::vector<uint8_t> bytes;
    hidseam::pipe::FrameReader in(message);
    ASSERT_TRUE(in.u8(kind) && in.u64(id) && in.u32(word) && in.bytes(bytes));
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(id, 0x0102030405060708ull);
    EXPECT_EQ(word, 0xA0B0C0D0u);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8, 7}));
    for (size_t cut = 0; cut < message.size(); ++cut) {
        const std::vector<uint8_t> shorter(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(cut));
        hidseam::pipe::FrameReader partial(shorter);
        const bool read = partial.u8(kind) && partial.u64(id) && partial.u32(word) && partial.bytes(bytes);
        EXPECT_FALSE(read) << "cut at " << cut;
    }
}

// Each side of the fast lane spins a little for the other, then sleeps and must be woken: every request gets
// its own answer whether the server answers at once or late, and whether the client sends its next request at
// once or after the server has gone to sleep.
TEST(PipeBus, FastLaneAnswersEachRequestWhetherTheSidesSpinOrSleep)
{
    using hidseam::pipe::SharedChannel;
    struct Case {
        DWORD serverDelayMs;
        DWORD clientPauseMs;
    };
    const Case cases[] = {{0, 0}, {5, 0}, {0, 5}, {5, 5}};
    for (const Case& c : cases) {
        const std::wstring name = L"simhid-test-lane-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(c.serverDelayMs) + L"-" + std::to_wstring(c.clientPauseMs);
        auto server = SharedChannel::create(name);
        auto client = SharedChannel::open(name);
        ASSERT_TRUE(server && client);
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread serving([&] {
            std::vector<uint8_t> request;
            while (server->waitRequest(request, stop)) {
                if (c.serverDelayMs) Sleep(c.serverDelayMs);
                request.push_back(0xAA);  // the answer is the request and a mark
                server->answer(request);
            }
        });
        for (uint8_t i = 0; i < 20; ++i) {
            std::vector<uint8_t> answer;
            ASSERT_TRUE(client->transact({i, static_cast<uint8_t>(i * 3)}, answer, 2000, nullptr))
                << "server delay " << c.serverDelayMs << ", client pause " << c.clientPauseMs << ", request " << int(i);
            EXPECT_EQ(answer, (std::vector<uint8_t>{i, static_cast<uint8_t>(i * 3), 0xAA}));
            if (c.clientPauseMs) Sleep(c.clientPauseMs);
        }
        SetEvent(stop);
        serving.join();
        CloseHandle(stop);
    }
}

// A client that gives up on a slow answer sends its next request at once, and the late answer lands while
// that request waits: whether the client still spins or already sleeps on its answer, the late answer must
// neither overwrite the request the server takes next nor be taken as that request's answer.
TEST(PipeBus, FastLaneLateAnswerNeitherOverwritesNorAnswersTheNextRequest)
{
    using hidseam::pipe::SharedChannel;
    const DWORD lateAnswerPausesMs[] = {0, 20};
    for (const DWORD pauseMs : lateAnswerPausesMs) {
        const std::wstring name = L"simhid-test-late-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(pauseMs);
        auto server = SharedChannel::create(name);
        auto client = SharedChannel::open(name);
        ASSERT_TRUE(server && client);
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const std::vector<uint8_t> slow = {1, 2, 3};
        const std::vector<uint8_t> next(300, 0x22);
        const std::vector<uint8_t> lateAnswer(400, 0xEE);  // longer than the request it could overwrite

        std::vector<uint8_t> request;
        std::thread givingUp([&] {
            std::vector<uint8_t> answer;
            EXPECT_FALSE(client->transact(slow, answer, 30, nullptr));
        });
        ASSERT_TRUE(server->waitRequest(request, stop));
        EXPECT_EQ(slow, request);
        givingUp.join();

        bool answered = false;
        std::vector<uint8_t> nextAnswer;
        std::thread asking([&] { answered = client->transact(next, nextAnswer, 5000, nullptr); });
        const DWORD started = GetTickCount();
        while (!server->requestWaiting() && GetTickCount() - started < 5000) Sleep(1);
        EXPECT_TRUE(server->requestWaiting());
        if (pauseMs) Sleep(pauseMs);  // the client goes from spinning to sleeping on its answer
        server->answer(lateAnswer);

        ASSERT_TRUE(server->waitRequest(request, stop));
        EXPECT_EQ(next, request) << "late answer after " << pauseMs << " ms";
        request.push_back(0xAA);
        server->answer(request);
        asking.join();
        EXPECT_TRUE(answered);
        EXPECT_EQ(request, nextAnswer) << "late answer after " << pauseMs << " ms";
        SetEvent(stop);
        CloseHandle(stop);
    }
}

TEST(PipeBus, SimhidProgramServesAnotherProcess)
{
    const char* exe = std::getenv("KESTRO_SIMHID_EXE");
    if (!exe) GTEST_SKIP() << "KESTRO_SIMHID_EXE not set";
    sim::SimhidProcess simulator(hidseam::pipe::fromUtf8(exe));
    ASSERT_TRUE(simulator.running());
    EXPECT_EQ(simulator.control("devices"), "ok keyboard plugged\nkeyboard:rx plugged\nmouse plugged\nmouse:rx plugged");
    {
        PipeClient client(simulator.pipeName());
        const auto paths = enumerateWithSetupApi();
        ASSERT_EQ(paths.size(), 8u);
        HANDLE keyboard = openOverlapped(paths[0]);
        const auto info = exchangeFrame(keyboard, frame(0x03, 34));
        ASSERT_EQ(info.size(), 64u);
        EXPECT_EQ(info[8 + 5], 125);  // key slots
        CloseHandle(keyboard);
    }
    EXPECT_NE(simulator.control("log keyboard").find("03 len=34 off=0 via=cable"), std::string::npos);
    simulator.stop();
    EXPECT_FALSE(simulator.running());
    EXPECT_EQ(simulator.control("devices").rfind("error", 0), 0u);
}

}  // namespace
