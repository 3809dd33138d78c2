/*
 * Runs HidPathList and HidDevice against the fixture's scripted bus, which starts with one device,
 * the mouse, offering a vendor and a consumer path. The tests list the paths, open a device by
 * path, read its reports with and without a time limit and decode them into data items. Some
 * change the bus first, by adding or unplugging a device or by making an open fail. The bus's
 * count of open handles shows whether closing left one behind.
 */
#include "BusFixture.h"

#include "link/HidDevice.h"
#include "link/HidPathList.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using HidAccess = BusFixture;

TEST_F(HidAccess, EnumerationKeepsEveryPathInOrder)
{
    // The fixture's own device comes first, so the list must hold its 2 paths and then 2 for each
    // of the 5 added devices: 12, in the order of adding.
    std::vector<std::wstring> expected = {m_device->VendorPath(), m_device->ConsumerPath()};
    for (int i = 0; i < 5; ++i) {
        auto device = std::make_shared<ScriptedCommandDevice>("pad" + std::to_string(i), 0x1000 + i, 0x20);
        m_bus->addDevice(device);
        expected.push_back(device->VendorPath());
        expected.push_back(device->ConsumerPath());
    }
    HidPathList paths;
    ASSERT_TRUE(paths.Begin());
    ASSERT_EQ(paths.Count(), 12u);  // beyond the first room of 8
    std::vector<std::wstring> seen;
    while (const wchar_t* path = paths.Next())
        seen.push_back(path);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(paths.Next(), nullptr);

    ASSERT_TRUE(paths.Begin());  // enumerating again starts over
    EXPECT_EQ(std::wstring(paths.Next()), expected[0]);
    paths.Clear();
    EXPECT_EQ(paths.Next(), nullptr);
}

TEST_F(HidAccess, NoInterfacesIsAnEmptyList)
{
    m_bus->unplug("mouse");
    HidPathList paths;
    // Begin succeeds even with nothing attached, so a caller has to look at Count or Next to learn
    // that the list is empty.
    ASSERT_TRUE(paths.Begin());
    EXPECT_EQ(paths.Count(), 0u);
    EXPECT_EQ(paths.Next(), nullptr);
}

TEST_F(HidAccess, OpenReadsIdentityAndLayoutAndReopenKeepsOneHandle)
{
    HidDevice device;
    ASSERT_TRUE(device.Open(m_device->VendorPath().c_str(), true, true, true, false));
    // Opening a device that is already open must not add a second handle, since the later Close
    // could then leave one of them behind.
    ASSERT_TRUE(device.Open(m_device->VendorPath().c_str(), true, true, true, false));
    EXPECT_EQ(m_bus->openHandleCount("mouse"), 1u);
    EXPECT_EQ(device.Attributes().VendorID, 0x38EE);
    EXPECT_EQ(device.Attributes().ProductID, 0x0010);
    EXPECT_EQ(device.Attributes().VersionNumber, 0x0107);
    EXPECT_EQ(device.Caps().UsagePage, 0xFF1C);
    EXPECT_EQ(device.Caps().Usage, 0x0092);
    EXPECT_EQ(device.InputReportLength(), 64u);
    EXPECT_EQ(device.InterfaceNumber(), 1u);
    EXPECT_EQ(device.Collection(), 4u);
    device.Close();
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(m_bus->openHandleCount("mouse"), 0u);
}

TEST_F(HidAccess, PathsThatCannotBeOpened)
{
    HidDevice device;
    const std::wstring tooLong = m_device->VendorPath() + std::wstring(300 - m_device->VendorPath().size(), L'0');
    EXPECT_FALSE(device.Open(tooLong.c_str(), true, true, true, false));
    EXPECT_FALSE(device.IsOpen());

    // One open is made to fail. Reopen takes no arguments, so the device must still remember the
    // path of the Open that failed.
    m_bus->failOpens("mouse", ERROR_ACCESS_DENIED, 1);
    EXPECT_FALSE(device.Open(m_device->VendorPath().c_str(), true, true, true, false));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.Reopen());  // the next pass succeeds
}

TEST_F(HidAccess, TimedOutReadLeavesTheDeviceReadable)
{
    HidDevice device;
    ASSERT_TRUE(device.Open(m_device->ConsumerPath().c_str(), true, true, true, false));
    uint8_t report[64] = {};
    // Starting at 99 shows that Read itself sets the count to 0 when the time runs out.
    DWORD count = 99;
    EXPECT_FALSE(device.Read(report, device.InputReportLength(), &count, 50));
    EXPECT_EQ(count, 0u);
    // A read still pending after the timeout could swallow the next report, or write into the
    // caller's buffer after Read has returned.
    EXPECT_FALSE(device.IsReadPending());

    // The notification has 3 bytes, yet the read gives the full input report length. Byte 0 is the
    // report id, so data starts at report[1].
    m_device->Notify({0x01, 0x01, 0x04});
    EXPECT_TRUE(device.Read(report, device.InputReportLength(), &count, 1000));
    EXPECT_EQ(count, device.InputReportLength());
    EXPECT_EQ(report[1], 0x01);
}

TEST_F(HidAccess, CloseFromAnotherThreadReleasesAnEndlessRead)
{
    HidDevice device;
    ASSERT_TRUE(device.Open(m_device->ConsumerPath().c_str(), true, true, true, false));
    // -1 means the read has not ended, 1 that it succeeded, 0 that it failed with a count of 0,
    // and 2 that it failed with another count.
    std::atomic<int> result{-1};
    std::thread reader([&] {
        uint8_t report[64];
        DWORD count = 99;
        const bool ok = device.Read(report, device.InputReportLength(), &count, INFINITE);
        result = ok ? 1 : (count == 0 ? 0 : 2);
    });
    while (!device.IsReadPending())
        Sleep(1);
    Sleep(20);
    device.Close();  // returns only once the read has
    EXPECT_EQ(result.load(), 0);
    reader.join();
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(HidAccess, InputReportsDecodeIntoTheItemsOfTheirId)
{
    HidDevice device;
    ASSERT_TRUE(device.Open(m_device->ConsumerPath().c_str(), true, true, true, false));
    ASSERT_EQ(device.InputItemCount(), 2u);
    HidDataItem* items = device.InputItems();
    const HidDataItem& buttons = items[0];  // button items come first
    const HidDataItem& code = items[1];
    EXPECT_TRUE(buttons.isButton);
    EXPECT_EQ(buttons.reportId, 2u);
    EXPECT_EQ(buttons.usageMin, 1u);
    EXPECT_EQ(buttons.usageMax, 8u);
    EXPECT_FALSE(code.isButton);
    EXPECT_EQ(code.reportId, 1u);
    EXPECT_EQ(code.usage, 0x0001);

    const ULONG length = device.InputReportLength();
    std::vector<uint8_t> report(length, 0);

    report[0] = 3;  // no item has this id
    EXPECT_TRUE(HidDevice::UnpackInputReport(report.data(), length, HidP_Input, items, device.InputItemCount(),
                                             device.Descriptor()));
    EXPECT_FALSE(code.isSet);
    EXPECT_FALSE(buttons.isSet);

    report[0] = 1;
    // The value spans two bytes, low byte first: 0x02 + (0x04 << 8) = 0x0402.
    report[1] = 0x02;
    report[2] = 0x04;
    EXPECT_TRUE(HidDevice::UnpackInputReport(report.data(), length, HidP_Input, items, device.InputItemCount(),
                                             device.Descriptor()));
    EXPECT_TRUE(code.isSet);
    EXPECT_EQ(code.rawValue, 0x0402u);
    EXPECT_FALSE(buttons.isSet);

    report.assign(length, 0);
    report[0] = 2;
    report[1] = 0x05;  // buttons 1 and 3
    EXPECT_TRUE(HidDevice::UnpackInputReport(report.data(), length, HidP_Input, items, device.InputItemCount(),
                                             device.Descriptor()));
    EXPECT_TRUE(buttons.isSet);
    // 0x05 has bits 0 and 2 set; bit 0 belongs to usageMin 1, which gives usages 1 and 3. The list
    // can be longer than the number of pressed buttons, and a 0 marks its end.
    ASSERT_GE(buttons.usageList.size(), 3u);
    EXPECT_EQ(buttons.usageList[0], 1);
    EXPECT_EQ(buttons.usageList[1], 3);
    EXPECT_EQ(buttons.usageList[2], 0);
    EXPECT_EQ(code.rawValue, 0x0402u);  // other report ids stay as they were
}

// The notification threads' pattern: the reader opens (under the owner's lock) and reads into the device's
// own input buffer, while the owner closes the device from another thread at any moment and reports keep
// arriving. Every read must be released, nothing may be read into freed buffers, and no handle may stay open.
TEST_F(HidAccess, CloseAndReadFromTwoThreadsStaySafe)
{
    HidDevice device;
    // Guards opening and closing but not the read: a reader holding it through an endless read
    // would keep the owner from ever reaching Close.
    CriticalSection openLock;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    const std::wstring path = m_device->ConsumerPath();
    HANDLE readerDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread reader([&] {
        while (!stop.load()) {
            {
                std::lock_guard<CriticalSection> hold(openLock);
                if (!device.IsOpen() && !device.Open(path.c_str(), true, true, true, false))
                    continue;
            }
            DWORD count = 0;
            // The result is ignored because a read ended by Close is a normal outcome here; the
            // next turn opens the device again.
            device.Read(device.InputReport(), device.InputReportLength(), &count, INFINITE);
            ++reads;
        }
        SetEvent(readerDone);
    });
    std::thread notifier([&] {
        while (!stop.load()) {
            m_device->Notify({0x01, 0x01, 0x04});
            Sleep(0);
        }
    });
    for (int cycle = 0; cycle < 300; ++cycle) {
        // Pauses of 0, 1 and 2 ms in turn let Close fall on different points of the reader's open
        // and read cycle.
        Sleep(cycle % 3);
        std::lock_guard<CriticalSection> hold(openLock);
        device.Close();
    }
    // One Close after this is not enough: the reader may already have passed its check of stop and
    // may open the device for one more endless read. So the owner closes again after each 10 ms
    // wait, up to 500 times, until the reader signals that it has left its loop.
    stop = true;
    bool released = false;
    for (int i = 0; i < 500 && !released; ++i) {
        {
            std::lock_guard<CriticalSection> hold(openLock);
            device.Close();
        }
        released = WaitForSingleObject(readerDone, 10) == WAIT_OBJECT_0;
    }
    ASSERT_TRUE(released) << "a read outlived every Close";
    reader.join();
    notifier.join();
    CloseHandle(readerDone);
    device.Close();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(m_bus->openHandleCount("mouse"), 0u);
}

}  // namespace
