// The seam over the simhid pipe: the same overlapped behaviour as in-process, control commands,
// and simhid.exe as a separate process.
#include <gtest/gtest.h>

#include <thread>

#include "SimTestSupport.h"
#include "hidseam/PipeLineChannel.h"
#include "hidseam/PipeProtocol.h"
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

TEST(PipeBus, OverlappedExchangesNotificationsAndUnplugAcrossThePipe)
{
    auto bus = std::make_shared<sim::SimBus>();
    ASSERT_EQ(bus->control("add mouse mouse model=8"), "ok mouse");
    const std::wstring name = uniquePipe(L"inproc");
    sim::PipeServer server(bus, name);
    ASSERT_TRUE(server.start());
    PipeClient client(name);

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
    EXPECT_EQ(control(name, "notify mouse 1123"), "ok");
    const auto note = readReport(consumer, 3, 2000);
    ASSERT_EQ(note.size(), 3u);
    EXPECT_EQ(note[1], 0x23);
    EXPECT_EQ(note[2], 0x11);

    DWORD error = 0;
    std::thread unplugger([&] {
        Sleep(100);
        control(name, "unplug mouse");
    });
    EXPECT_TRUE(readReport(consumer, 3, 3000, &error).empty());
    unplugger.join();
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(enumerateWithSetupApi().size(), 2u);
    CloseHandle(consumer);
    CloseHandle(command);
    EXPECT_EQ(bus->openHandleCount("mouse"), 0u);
    server.stop();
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
