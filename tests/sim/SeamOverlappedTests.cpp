// Overlapped semantics of the seam over a simulated bus: time-outs, cancels, unplug, shared opens,
// flush, enumeration.
#include <gtest/gtest.h>

#include <thread>

#include "SimTestSupport.h"

using namespace simtest;

namespace {

// Each test runs on a fresh fixture, so it starts with its own bus holding one plugged-in mouse,
// and an unplug, a routing change or an open handle in one test cannot reach the next.
class SeamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The product has to be on the bus before its paths are asked for, because pathOf returns
        // an empty string for a device it cannot find. Interface 0 carries the 64-byte command
        // frames and interface 1 the 3-byte consumer reports.
        mouse = bus->addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, 7));
        commandPath = pathOf(*bus, "mouse", 0);
        consumerPath = pathOf(*bus, "mouse", 1);
    }

    sim::ScopedBus bus;
    std::shared_ptr<sim::CommandProduct> mouse;
    std::wstring commandPath;
    std::wstring consumerPath;
};

TEST_F(SeamTest, EnumerationListsEveryInterfaceThroughSetupApiAndCfgMgr)
{
    const auto paths = enumerateWithSetupApi();
    ASSERT_EQ(paths.size(), 4u);  // cable command + consumer, receiver command + consumer
    EXPECT_EQ(paths[0], commandPath);
    EXPECT_NE(paths[0].find(L"vid_38ee&pid_0010&mi_01&col04"), std::wstring::npos);
    EXPECT_NE(paths[2].find(L"vid_38ee&pid_0011&mi_01&col04"), std::wstring::npos);

    GUID guid;
    HidD_GetHidGuid(&guid);
    ULONG length = 0;
    ASSERT_EQ(CM_Get_Device_Interface_List_SizeW(&length, &guid, nullptr, CM_GET_DEVICE_INTERFACE_LIST_PRESENT),
              CR_SUCCESS);
    // The length counts characters, not bytes, and covers the whole list of null-separated paths.
    // Building a wstring from its start stops at the first null, so the comparison below sees just
    // the first path.
    std::vector<wchar_t> list(length);
    ASSERT_EQ(CM_Get_Device_Interface_ListW(&guid, nullptr, list.data(), length, CM_GET_DEVICE_INTERFACE_LIST_PRESENT),
              CR_SUCCESS);
    EXPECT_EQ(std::wstring(list.data()), paths[0]);
    // Three characters cannot hold a path, so the call has to refuse the buffer instead of cutting
    // the path short.
    std::vector<wchar_t> tooSmall(3);
    EXPECT_EQ(CM_Get_Device_Interface_ListW(&guid, nullptr, tooSmall.data(), 3, 0), CR_BUFFER_SMALL);

    // This takes away the receiver side alone, so two of the four interfaces remain: the cable's
    // command and consumer paths.
    bus->unplug("mouse:rx");
    EXPECT_EQ(enumerateWithSetupApi().size(), 2u);
}

TEST_F(SeamTest, ReadTimesOutAndTheHandleCanBeReadAgain)
{
    HANDLE h = openOverlapped(consumerPath);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD error = 0;
    const DWORD start = GetTickCount();
    EXPECT_TRUE(readReport(h, 3, 150, &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(WAIT_TIMEOUT));
    // The bound is 140 for a 150 ms wait because GetTickCount advances in steps of several
    // milliseconds, so the measured time can come out a little short.
    EXPECT_GE(GetTickCount() - start, 140u);

    // If the timed-out read were still pending, it would take this report and the next read would
    // get nothing. The code travels low byte first: 0x0401 arrives as 0x01 in byte 1 and 0x04 in
    // byte 2.
    mouse->notify(0x0401);
    const auto report = readReport(h, 3, 1000, &error);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[1], 0x01);
    EXPECT_EQ(report[2], 0x04);
    CloseHandle(h);
}

TEST_F(SeamTest, CancelIoExFromAnotherThreadReleasesABlockedRead)
{
    HANDLE h = openOverlapped(consumerPath);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint8_t buffer[3];
    OVERLAPPED ov{};
    // The event resets itself, so the successful wait further down uses up its signal.
    // GetOverlappedResult is then called with TRUE and must return from the finished state in ov;
    // waiting for the event again would hang the test.
    ov.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_FALSE(ReadFile(h, buffer, 3, nullptr, &ov));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 50), static_cast<DWORD>(WAIT_TIMEOUT));

    // CancelIo only cancels the calling thread's transfers, as on Windows.
    std::thread([h] { EXPECT_TRUE(CancelIo(h)); }).join();
    // The cancel on the other thread reported success, yet this thread's read must still be
    // pending.
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 50), static_cast<DWORD>(WAIT_TIMEOUT));

    // CancelIoEx picks the transfer by its OVERLAPPED, so it does not matter which thread started
    // it.
    std::thread([h, &ov] { EXPECT_TRUE(CancelIoEx(h, &ov)); }).join();
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 1000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Starting at 1 makes the later check for 0 prove that the call wrote the count even though it
    // failed.
    DWORD got = 1;
    EXPECT_FALSE(GetOverlappedResult(h, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_EQ(got, 0u);
    // The read has already completed, so a second cancel finds nothing to act on and says so.
    EXPECT_FALSE(CancelIoEx(h, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
    CloseHandle(ov.hEvent);
    CloseHandle(h);
}

TEST_F(SeamTest, UnplugFailsPendingAndNewTransfersAndOpens)
{
    HANDLE h = openOverlapped(commandPath);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    uint8_t buffer[64];
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // This read must be pending before the unplug, so that the test covers a transfer caught in
    // flight as well as the ones started afterwards.
    ASSERT_FALSE(ReadFile(h, buffer, 64, nullptr, &ov));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));

    std::thread([this] { bus->unplug("mouse"); }).join();
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 1000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD got = 0;
    // No waiting is asked for here, since the signalled event already shows that the read has
    // ended.
    EXPECT_FALSE(GetOverlappedResult(h, &ov, &got, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));

    // Once the device is gone, new transfers fail at once with the same code and do not become
    // pending, so ov can be reused without another wait.
    EXPECT_FALSE(ReadFile(h, buffer, 64, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    const auto request = frame(0x01);
    EXPECT_FALSE(WriteFile(h, request.data(), 64, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    HIDD_ATTRIBUTES attributes{};
    EXPECT_FALSE(HidD_GetAttributes(h, &attributes));

    // An open without access rights fails once the device is gone.
    EXPECT_EQ(CreateFileW(commandPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    CloseHandle(ov.hEvent);
    EXPECT_TRUE(CloseHandle(h));

    // Plugging in again brings the interface back under the same path, so the path saved in SetUp
    // still opens it.
    bus->plug("mouse");
    HANDLE again = openOverlapped(commandPath);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST_F(SeamTest, SharedOpensGetNotificationsEachAndRepliesGoToTheWriter)
{
    HANDLE a = openOverlapped(consumerPath);
    HANDLE b = openOverlapped(consumerPath);
    // An open with no access rights still counts as an open handle, which makes the count below 3,
    // but reading through it is denied.
    HANDLE probe = CreateFileW(consumerPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(bus->openHandleCount("mouse"), 3u);
    // One notification reaches both readers: reading it through a does not take it from b. Code
    // 0x1002 gives 0x02 in byte 1 and 0x10 in byte 2, and each handle is checked for one of them.
    mouse->notify(0x1002);
    EXPECT_EQ(readReport(a, 3, 1000).at(1), 0x02);
    EXPECT_EQ(readReport(b, 3, 1000).at(2), 0x10);
    uint8_t buffer[3];
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_FALSE(ReadFile(probe, buffer, 3, nullptr, &ov));  // no read access
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(ov.hEvent);

    HANDLE channel = openOverlapped(commandPath);
    HANDLE other = openOverlapped(commandPath);
    const auto reply = exchangeFrame(channel, frame(0x03, 34));
    ASSERT_EQ(reply.size(), 64u);
    EXPECT_EQ(reply[3], 0x03);
    DWORD error = 0;
    // The reply went to the handle that wrote the request, so the second command handle waits out
    // its 100 ms with nothing to read.
    EXPECT_TRUE(readReport(other, 64, 100, &error).empty());
    for (HANDLE h : {a, b, probe, channel, other}) CloseHandle(h);
    EXPECT_EQ(bus->openHandleCount("mouse"), 0u);
}

TEST_F(SeamTest, FlushQueueDropsQueuedInput)
{
    HANDLE h = openOverlapped(consumerPath);
    // Both reports are queued before any read is started, so the flush has something to drop.
    mouse->notify(0x0401);
    mouse->notify(0x0402);
    EXPECT_TRUE(HidD_FlushQueue(h));
    DWORD error = 0;
    EXPECT_TRUE(readReport(h, 3, 100, &error).empty());
    // A report sent after the flush must still arrive, which shows that the flush empties the
    // queue without stopping input.
    mouse->notify(0x0403);
    EXPECT_EQ(readReport(h, 3, 1000).at(1), 0x03);
    CloseHandle(h);
}

TEST_F(SeamTest, FullInputQueueDropsTheOldestReports)
{
    HANDLE h = openOverlapped(consumerPath);
    ULONG buffers = 0;
    ASSERT_TRUE(HidD_GetNumInputBuffers(h, &buffers));
    EXPECT_EQ(buffers, 32u);
    // A queue of one report is below the allowed minimum, so the request is refused.
    EXPECT_FALSE(HidD_SetNumInputBuffers(h, 1));
    ASSERT_TRUE(HidD_SetNumInputBuffers(h, 4));
    // Six reports go into a queue of four: codes 1 and 2 are pushed out, 3 to 6 remain, and the
    // first read returns 3.
    for (uint16_t code = 1; code <= 6; ++code) mouse->notify(code);
    EXPECT_EQ(readReport(h, 3, 1000).at(1), 3);
    CloseHandle(h);
}

TEST_F(SeamTest, BroadcastRoutingGivesRepliesToEveryHandle)
{
    bus->setReplyRouting(sim::ReplyRouting::AllHandles);
    HANDLE channel = openOverlapped(commandPath);
    HANDLE probe = openOverlapped(commandPath);
    ASSERT_EQ(exchangeFrame(channel, frame(0x30, 6)).at(3), 0x30);
    // This handle wrote nothing, yet it gets its own copy of the reply. Had none come, at() would
    // throw on the empty vector and fail the test.
    EXPECT_EQ(readReport(probe, 64, 1000).at(3), 0x30);
    CloseHandle(channel);
    CloseHandle(probe);
}

TEST_F(SeamTest, ShortBuffersAndWrongLengthsAreRefused)
{
    HANDLE h = openOverlapped(commandPath);
    uint8_t buffer[64] = {0x04};
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A command report is 64 bytes, so a 32-byte read buffer is refused at once instead of being
    // left pending or filled in part.
    EXPECT_FALSE(ReadFile(h, buffer, 32, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    EXPECT_FALSE(WriteFile(h, buffer, 17, nullptr, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
    EXPECT_FALSE(ReadFile(h, buffer, 64, nullptr, nullptr));  // overlapped handle needs an OVERLAPPED
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(ov.hEvent);
    CloseHandle(h);
}

TEST_F(SeamTest, NonOverlappedHandleBlocksUntilTheReplyArrives)
{
    // Without FILE_FLAG_OVERLAPPED the handle is synchronous, so the calls below pass no
    // OVERLAPPED and return when the transfer is done.
    HANDLE h = CreateFileW(commandPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The delay keeps the reply from being ready when ReadFile starts, so the read has to block
    // for it.
    mouse->setReplyDelay(50);
    const auto request = frame(0x30, 6);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, request.data(), 64, &done, nullptr));
    EXPECT_EQ(done, 64u);
    uint8_t reply[64];
    ASSERT_TRUE(ReadFile(h, reply, 64, &done, nullptr));
    EXPECT_EQ(done, 64u);
    EXPECT_EQ(reply[3], 0x30);
    EXPECT_EQ(reply[11], 1);  // model 7's device id
    CloseHandle(h);
}

TEST_F(SeamTest, OtherHandlesAndFilesPassThroughToWindows)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"hidseam-passthrough.txt";
    // This path is not an interface of the bus, so the open, write and close must act on a real
    // file. CREATE_ALWAYS also replaces a file left behind by an interrupted run.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(f, "abc", 3, &written, nullptr));
    EXPECT_TRUE(CloseHandle(f));
    DeleteFileW(path.c_str());
    EXPECT_EQ(written, 3u);
}

}  // namespace
