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
class PadHeadsetPageTest : public DevicePageTest<Page> {
protected:
    static constexpr bool kHeadset = std::is_same<Page, CTolvarenHS7719Device>::value;
    static constexpr const wchar_t* kProfileName = L"test-profile";

    using DevicePageTest<Page>::m_page;
    using DevicePageTest<Page>::m_bus;

    PadHeadsetPageTest() : DevicePageTest<Page>(kProfileName) {}

    void SetUp() override
    {
        this->CreatePage(L"KestroPadHeadsetTest_", kHeadset ? L"HD.Json" : L"MousePad.Json");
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

    std::shared_ptr<sim::CommandProduct> m_device;
};
