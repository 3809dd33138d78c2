// A keyboard page wired to a simulated keyboard on the in-process bus, with its own per-user data folder
// and default profile, both removed afterwards.
#pragma once

#include "MousePageFixture.h"  // file helpers

#include "devices/TolvarenKeyboardDevice.h"
#include "panels/DeviceOptionUI.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The keyboard models of the model tables, with the data folder their default profile ships under.
struct KeyboardModel {
    const char* name;
    int model;
    const wchar_t* defaultProfile;
};

inline const KeyboardModel kKeyboardModels[] = {
    {"Model5820QX", 5, L"5820 QX.Json"},
    {"Model6194", 11, L"6194.Json"},
};

class KeyboardPageTest : public DevicePageTest<CTolvarenKeyboardDevice> {
protected:
    static constexpr const wchar_t* kProfileName = L"kb-profile";

    KeyboardPageTest() : DevicePageTest(kProfileName) {}

    void SetUp() override { CreatePage(L"5820 QX.Json"); }

    void CreatePage(const wchar_t* defaultProfile)
    {
        DevicePageTest::CreatePage(L"KestroKeyboardTest_", defaultProfile);
        m_page->SetKeyCount(170);
        m_page->SetLedCount(170);
    }

    void TearDown() override
    {
        DevicePageTest::TearDown();
        m_tab.reset();
    }

    // A simulated keyboard of the model, reached by the page through its cable or its receiver.
    void AttachKeyboard(int model, bool receiver = false, bool linked = true)
    {
        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Keyboard;
        config.model = model;
        config.linked = linked;
        m_keyboard = (*m_bus)->addProduct("keyboard", config);
        const sim::ModelInfo* info = sim::findModel(model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        wired.deviceKind = kKindKeyboard;
        m_page->SetWiredInterface(wired);
        m_page->SetModelIndex(model);

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = receiver ? m_keyboard->receiver() : m_keyboard->cable();
        HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        ASSERT_TRUE(side.Open(InterfacePath(device, 0xFF1C).c_str(), true, true, true, false));
        channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetReceiverLink(receiver);
        channel.SetConnected(true);
    }

    // A device tab whose re-read requests are counted instead of armed.
    void AttachTab()
    {
        m_tab = std::make_unique<CDeviceOptionUI>();
        m_tab->SetTimerHooks([this](UINT timerId, UINT periodMs) { m_armedTimers.push_back({timerId, periodMs}); },
                             [](UINT) {});
        m_page->SetDeviceOption(m_tab.get());
    }

    sim::Bytes DeviceBlock(int profile) const
    {
        return m_keyboard->read(sim::MemoryArea::Settings, static_cast<size_t>(profile) * 33, 34);
    }
    // Requests of one command code the keyboard received.
    int RequestsOf(uint8_t command) const
    {
        int count = 0;
        for (const sim::CommandRecord& record : m_keyboard->log())
            if (record.command == command) ++count;
        return count;
    }
    void WriteMacroList(int count)
    {
        Json::Value list;
        for (int i = 0; i < count; ++i) list["MacroInfo"][i]["MacroName"] = "macro " + std::to_string(i);
        ASSERT_TRUE(WriteJsonFile((m_page->GetUserDataFolder() + L"macro.config").c_str(), list));
    }

    static std::wstring InterfacePath(const std::shared_ptr<sim::SimDevice>& device, uint16_t usagePage)
    {
        for (const sim::InterfaceSpec& spec : device->interfaces())
            if (spec.layout.usagePage == usagePage) return spec.path;
        return std::wstring();
    }

    struct ArmedTimer {
        UINT id;
        UINT periodMs;
    };

    std::unique_ptr<CDeviceOptionUI> m_tab;
    std::shared_ptr<sim::CommandProduct> m_keyboard;
    std::vector<ArmedTimer> m_armedTimers;
};
