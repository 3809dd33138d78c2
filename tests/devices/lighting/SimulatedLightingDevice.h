// A lighting test page connected to a simulated keyboard or headset on the in-process bus
// through the device's command interface on its cable.
#pragma once

#include "LightingTestPage.h"

#include "../../link/device/PictureButtons.h"

#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The vendor command interface (usage page 0xFF1C); the headset has only its one interface.
inline std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    const std::vector<sim::InterfaceSpec> specs = device->interfaces();
    for (const sim::InterfaceSpec& spec : specs) {
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    }
    return specs.size() == 1 ? specs[0].path : std::wstring();
}

class SimulatedLightingTest : public ::testing::Test {
protected:
    // Plugs the product in and connects the page's command channel to its cable.
    void Connect(sim::ProductKind kind, int model, LightingTestPage& page)
    {
        sim::ProductConfig config;
        config.kind = kind;
        config.model = model;
        config.hasReceiver = kind == sim::ProductKind::Keyboard || kind == sim::ProductKind::Mouse;
        product = bus->addProduct("device", config);
        DeviceCommandChannel& channel = page.CommandChannel();
        const std::wstring path = CommandInterfacePath(product->cable());
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(channel.WiredDevice().Open(path.c_str(), true, true, true, false));
        channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    // Light buttons for the first count LEDs of the page's picture.
    std::vector<OverlayButton*> AddLightButtons(LightingTestPage& page, int count)
    {
        page.SetDeviceXml(L"picture.xml");
        auto* panel = new SelectPanel;
        page.Add(panel);
        std::vector<OverlayButton*> buttons;
        for (int i = 0; i < count; ++i) {
            auto* button = new OverlayButton;
            button->SetUserData((L"light_" + std::to_wstring(i)).c_str());
            panel->Add(button);
            buttons.push_back(button);
        }
        page.InitDevicePage();
        return buttons;
    }

    int Requests(uint8_t command)
    {
        int count = 0;
        for (const sim::CommandRecord& record : product->log()) count += record.command == command ? 1 : 0;
        return count;
    }

    sim::ScopedBus bus;
    std::shared_ptr<sim::CommandProduct> product;
};
