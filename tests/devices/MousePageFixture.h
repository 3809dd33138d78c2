// A mouse page wired to a simulated mouse on the in-process bus, with its own per-user data folder and
// default profile, both removed afterwards.
#pragma once

#include "DevicePageFixture.h"

#include "devices/TolvarenMouseDevice.h"
#include "sim/ModelCatalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class MousePageTest : public DevicePageTest<CTolvarenMouseDevice> {
protected:
    static constexpr const wchar_t* kProfileName = L"test-profile";

    MousePageTest() : DevicePageTest(kProfileName) {}

    // The shipped default profile of a mouse seeds the page's profile file.
    void SetUp() override { CreatePage(L"KestroMouseTest_", L"T4416.Json"); }

    // A simulated mouse of the model, reached by the page through its cable or its receiver.
    void AttachMouse(int model, bool receiver, bool linked = true)
    {
        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Mouse;
        config.model = model;
        config.linked = linked;
        m_mouse = (*m_bus)->addProduct("mouse", config);
        const sim::ModelInfo* info = sim::findModel(model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        DeviceInterfaceInfo viaReceiver{};
        viaReceiver.productId = info->receiverProductId;
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        m_page->SetModelIndex(model);

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = receiver ? m_mouse->receiver() : m_mouse->cable();
        HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        ASSERT_TRUE(side.Open(CommandPath(device).c_str(), true, true, true, false));
        channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    sim::Bytes DeviceBlock(int profile) const
    {
        return m_mouse->read(sim::MemoryArea::Settings, profile * 128, 128);
    }

    static std::wstring CommandPath(const std::shared_ptr<sim::SimDevice>& device) { return CommandInterfacePath(device); }

    std::shared_ptr<sim::CommandProduct> m_mouse;
};
