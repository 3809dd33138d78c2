/*
 * Gives each test a fresh simulated bus with one scripted device and a command channel that is not
 * yet connected, and diverts debug output into a list. A test calls Connect to open one side of
 * the link, drives the channel, then checks what the device received or which lines were logged.
 * The collected lines are static, because the sink callback receives only the text, so they
 * outlive a test and are guarded by a lock.
 */
#pragma once

#include "ScriptedCommandDevice.h"

#include "link/DebugOutput.h"
#include "link/DeviceCommandChannel.h"

#include "hidseam/Bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A simulated bus with one scripted device, installed for the seam while a
// test runs, and a command channel that tests connect to it. Diagnostic lines
// are collected.
class BusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bus = std::make_shared<sim::SimBus>();
        m_device = std::make_shared<ScriptedCommandDevice>("mouse", 0x38EE, 0x0010);
        m_bus->addDevice(m_device);
        hidseam::installBus(m_bus);
        m_channel = std::make_unique<DeviceCommandChannel>();
        {
            // Lines left by an earlier test in the same process would otherwise count towards this
            // one.
            std::lock_guard<std::mutex> guard(DebugLinesLock());
            DebugLines().clear();
        }
        m_previousSink = SetDebugOutputSink(CollectDebugLine);
    }

    void TearDown() override
    {
        SetDebugOutputSink(m_previousSink);
        // The channel is destroyed while the bus is still installed, so whatever it does at its
        // end still meets the simulated device.
        m_channel.reset();
        hidseam::installBus(nullptr);
    }

    // Opens the device on the wired (mode 1) or receiver (mode 2) side.
    void Connect(int mode)
    {
        HidDevice& device =
            mode == DeviceCommandChannel::kReceiverMode ? m_channel->ReceiverDevice() : m_channel->WiredDevice();
        // A failed assertion returns from this function only: the mode and connected state stay
        // unset and the test body runs on.
        ASSERT_TRUE(device.Open(m_device->VendorPath().c_str(), true, true, true, false));
        m_channel->SetConnectionMode(mode);
        m_channel->SetConnected(true);
    }

    // (data length, offset) of every request the device has seen.
    std::vector<std::pair<int, int>> RequestShapes() const
    {
        std::vector<std::pair<int, int>> shapes;
        // The offset is little-endian: bytes 4 to 6 of 38 80 00 give (56, 128).
        for (const sim::Bytes& r : m_device->Requests())
            shapes.emplace_back(r[4], r[5] | (r[6] << 8));
        return shapes;
    }

    static std::vector<std::wstring> CollectedDebugLines()
    {
        // The copy is made under the lock, so callers can walk it while other threads log.
        std::lock_guard<std::mutex> guard(DebugLinesLock());
        return DebugLines();
    }

    static size_t CountDebugLines(const std::wstring& text)
    {
        size_t count = 0;
        for (const std::wstring& line : CollectedDebugLines())
            count += line == text;
        return count;
    }

    std::shared_ptr<sim::SimBus> m_bus;
    std::shared_ptr<ScriptedCommandDevice> m_device;
    std::unique_ptr<DeviceCommandChannel> m_channel;

private:
    static std::mutex& DebugLinesLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::wstring>& DebugLines()
    {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void CollectDebugLine(const wchar_t* text)
    {
        std::lock_guard<std::mutex> guard(DebugLinesLock());
        DebugLines().push_back(text);
    }

    DebugOutputSink m_previousSink = nullptr;
};

inline const std::wstring kRequestLine = L"\u547D\u4EE4";
inline const std::wstring kReplyLine = L"\u8FD4\u56DE";
