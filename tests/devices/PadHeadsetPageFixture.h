// A mouse pad or headset page wired to its simulated device on the in-process bus, with its own per-user data
// folder and the shipped default profile of its kind, both removed afterwards.
#pragma once

#include "MousePageFixture.h"
#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenMousePadDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

template <class Page>
class PadHeadsetPageTest : public ::testing::Test {
protected:
    static constexpr bool kHeadset = std::is_same<Page, CTolvarenHS7719Device>::value;
    static constexpr const wchar_t* kProfileName = L"test-profile";

    void SetUp() override
    {
        static int counter = 0;
        m_folderName = L"KestroPadHeadsetTest_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                       std::to_wstring(++counter);
        m_page = std::make_unique<Page>();
        m_page->SetDataFolderName(m_folderName.c_str());
        m_page->SetProfileName(kProfileName);
        m_page->SetLightConfigName(L"obrec_light");
        wchar_t testData[MAX_PATH] = {};
        ASSERT_GT(GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH), 0u);
        const std::wstring shipped = kHeadset ? L"HD.Json" : L"MousePad.Json";
        const std::string defaults = ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + shipped);
        ASSERT_FALSE(defaults.empty());
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_page->GetUserDataFolder();
        DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        m_page.reset();
        m_bus.reset();
        RemoveFolderWithFiles(userFolder);
    }

    void Attach()
    {
        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = kHeadset ? sim::ProductKind::Headset : sim::ProductKind::MousePad;
        m_device = (*m_bus)->addProduct("device", config);
        DeviceInterfaceInfo wired{};
        wired.vendorId = 0x320F;
        wired.productId = kHeadset ? 0x7719 : 0x5010;
        wired.deviceKind = kHeadset ? kKindHeadset : kKindMousePad;
        m_page->SetWiredInterface(wired);
        DeviceCommandChannel& channel = m_page->CommandChannel();
        ASSERT_TRUE(channel.WiredDevice().Open(CommandPath().c_str(), true, true, true, false));
        channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    // The headset has one interface for commands and notifications; the pad a vendor one for commands.
    std::wstring CommandPath() const
    {
        const auto cable = m_device->cable();
        return kHeadset ? cable->interfaces().front().path : CommandInterfacePath(cable);
    }

    std::wstring ProfilePath() const { return m_page->GetUserDataFolder() + kProfileName + L".Json"; }
    Json::Value ProfileEntry() const { return ReadJsonFile(ProfilePath().c_str())["Device"][0]; }
    sim::Bytes Settings(size_t offset, size_t length) const
    {
        return m_device->read(sim::MemoryArea::Settings, offset, length);
    }
    // The commands the device received, in order.
    std::vector<uint8_t> Commands() const
    {
        std::vector<uint8_t> codes;
        for (const sim::CommandRecord& record : m_device->log()) codes.push_back(record.command);
        return codes;
    }

    std::wstring m_folderName;
    std::unique_ptr<Page> m_page;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_device;
};
