// A device page of any kind (keyboard and mouse by cable or by receiver, mouse pad, headset) on its simulated
// product on an in-process bus, with its own data folder and the shipped default profile: the sweeps of the
// integrity rule run their actions on it.
#pragma once

#include "KeyboardPageFixture.h"  // file helpers, PumpUntil

#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "devices/TolvarenMousePadDevice.h"
#include "link/JsonFile.h"
#include "panels/LightControlUI.h"
#include "sim/ModelCatalog.h"
#include "sim/ScopedBus.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace integrity {

constexpr int kKeyboardModel = 5;
constexpr int kMouseModel = 7;
constexpr uint8_t kCustomColourMode = 19;
constexpr int kKeyboardKeyA = 64;
constexpr int kMouseFourthButton = 3;
inline const wchar_t kProfileName[] = L"sweep-profile";
inline const wchar_t kOtherProfileName[] = L"sweep-other";

enum class PageKind { Keyboard, Mouse, MousePad, Headset };

inline const char* NameOf(PageKind kind)
{
    switch (kind) {
    case PageKind::Keyboard: return "keyboard";
    case PageKind::Mouse: return "mouse";
    case PageKind::MousePad: return "mousePad";
    default: return "headset";
    }
}

inline bool HasKeys(PageKind kind) { return kind == PageKind::Keyboard || kind == PageKind::Mouse; }

// The pages an action or a read belongs to.
enum Pages : unsigned {
    kKeyboard = 1u << static_cast<int>(PageKind::Keyboard),
    kMouse = 1u << static_cast<int>(PageKind::Mouse),
    kPad = 1u << static_cast<int>(PageKind::MousePad),
    kHeadset = 1u << static_cast<int>(PageKind::Headset),
    kKeyPages = kKeyboard | kMouse,
    kPadPages = kPad | kHeadset,
};

inline bool Covers(unsigned pages, PageKind kind) { return (pages & (1u << static_cast<int>(kind))) != 0; }

// The device memory an action may change, with the part of it the sweep compares.
struct Area {
    const char* name;
    sim::MemoryArea area;
    size_t length;
};

inline const Area kAreas[] = {
    {"settings", sim::MemoryArea::Settings, 640},   {"keyfunctions", sim::MemoryArea::KeyFunctions, 1024},
    {"colors", sim::MemoryArea::CustomColors, 8 * 512}, {"macros", sim::MemoryArea::Macros, 16 * 128},
    {"shoot", sim::MemoryArea::Shoot, 8192},
};

using Memory = std::map<std::string, sim::Bytes>;

inline const wchar_t* DefaultProfileName(PageKind kind)
{
    const wchar_t* const names[] = {L"5820 QX.Json", L"T4416.Json", L"MousePad.Json", L"HD.Json"};
    return names[static_cast<int>(kind)];
}

// The program's folder of shipped data, ending with a backslash.
inline std::wstring ShippedDataFolder()
{
    wchar_t testData[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
    return std::wstring(testData) + L"\\..\\DefaultData\\";
}

// One page with its simulated product on an in-process bus, its own data folder and the shipped default profile.
class Rig {
public:
    Rig(PageKind kind, bool receiver) : m_kind(kind)
    {
        static int counter = 0;
        m_folderName = L"KestroSweep_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        switch (kind) {
        case PageKind::Keyboard: {
            auto keyboard = std::make_unique<CTolvarenKeyboardDevice>();
            keyboard->SetKeyCount(170);
            keyboard->SetLedCount(170);
            m_keyboard = keyboard.get();
            m_page = std::move(keyboard);
            break;
        }
        case PageKind::Mouse: {
            auto mouse = std::make_unique<CTolvarenMouseDevice>();
            m_mouse = mouse.get();
            m_page = std::move(mouse);
            break;
        }
        case PageKind::MousePad: m_page = std::make_unique<CTolvarenMousePadDevice>(); break;
        case PageKind::Headset: m_page = std::make_unique<CTolvarenHS7719Device>(); break;
        }
        m_page->SetDataFolderName(m_folderName.c_str());
        m_page->SetProfileName(kProfileName);
        m_page->SetLightConfigName(L"obrec_light");

        m_defaults = ReadWholeFile(ShippedDataFolder() + DefaultProfileName(kind));
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        WriteWholeFile(m_page->GetDefaultProfilePath(), m_defaults);
        CreateDirectoryW(m_page->GetUserDataFolder().c_str(), nullptr);

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        const sim::ProductKind productKinds[] = {sim::ProductKind::Keyboard, sim::ProductKind::Mouse,
                                                 sim::ProductKind::MousePad, sim::ProductKind::Headset};
        config.kind = productKinds[static_cast<int>(kind)];
        config.model = kind == PageKind::Keyboard ? kKeyboardModel : kMouseModel;
        m_product = (*m_bus)->addProduct("product", config);
        DeviceInterfaceInfo wired{};
        DeviceInterfaceInfo viaReceiver{};
        if (HasKeys(kind)) {
            const sim::ModelInfo* info = sim::findModel(config.model);
            wired.productId = info->productId;
            wired.deviceKind = kind == PageKind::Keyboard ? kKindKeyboard : 2;
            viaReceiver.productId = info->receiverProductId;
            m_page->SetModelIndex(config.model);
        } else {
            wired.vendorId = 0x320F;
            wired.productId = kind == PageKind::Headset ? 0x7719 : 0x5010;
            wired.deviceKind = kind == PageKind::Headset ? kKindHeadset : kKindMousePad;
        }
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        if (!HasKeys(kind)) {
            // A light of the device's own that no profile of the program has: every write of a profile's light
            // changes it.
            m_product->write(sim::MemoryArea::Settings, 1, sim::Bytes{5, 1, 3, 1, 0, 0x11, 0x22, 0x33});
        }
        if (kind == PageKind::Keyboard) {
            // In light mode 19 the connect reads the custom colours too, and the colour actions write them; the
            // user's colours are in the keyboard's first group.
            m_product->write(sim::MemoryArea::Settings, 1, sim::Bytes{kCustomColourMode});
            m_product->write(sim::MemoryArea::CustomColors, 0, sim::Bytes(3 * 125, 0x5A));
            // The light panel's group choice is where a painted key's colour is kept.
            auto* light = new CLightControlUI;
            auto* groups = new DuiLib::CComboUI;
            groups->SetName(_T("light_combo_custommodeSelect"));
            for (int group = 0; group < kCustomLightGroupCount; ++group) groups->Add(new DuiLib::CListLabelElementUI);
            light->Add(groups);
            m_page->Add(light);
            m_page->SetLightPanel(light);
        }

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = receiver ? m_product->receiver() : m_product->cable();
        HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        // The headset has one interface for commands and notifications.
        const std::wstring path =
            kind == PageKind::Headset ? device->interfaces().front().path : CommandInterfacePath(device);
        m_opened = side.Open(path.c_str(), true, true, true, false);
        channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
    }

    ~Rig()
    {
        const std::wstring userFolder = m_page->GetUserDataFolder();
        DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        m_page.reset();
        m_bus.reset();
        RemoveFolderWithFiles(userFolder);
    }

    bool Opened() const { return m_opened; }
    PageKind Kind() const { return m_kind; }
    CTolvarenUSBDevice& Page() { return *m_page; }
    CTolvarenKeyboardDevice* Keyboard() { return m_keyboard; }
    CTolvarenMouseDevice* Mouse() { return m_mouse; }
    sim::CommandProduct& Product() { return *m_product; }
    const std::string& DefaultProfileText() const { return m_defaults; }
    std::wstring Folder() const { return m_page->GetUserDataFolder(); }
    std::wstring ProfilePath(const wchar_t* name) const { return Folder() + name + L".Json"; }

    Memory Snapshot()
    {
        Memory memory;
        for (const Area& area : kAreas) memory[area.name] = m_product->read(area.area, 0, area.length);
        return memory;
    }

    Json::Value Entry() { return ReadJsonFile(ProfilePath(kProfileName).c_str())["Device"][0u]; }

    std::vector<KeyAssignmentEntry> Keys()
    {
        return m_keyboard != nullptr ? m_keyboard->GetKeyAssignments() : m_mouse->GetKeyAssignments();
    }
    void SetKeys(std::vector<KeyAssignmentEntry> keys)
    {
        if (m_keyboard != nullptr)
            m_keyboard->SetKeyAssignments(std::move(keys));
        else
            m_mouse->SetKeyAssignments(std::move(keys));
    }
    size_t UserKey() const { return m_kind == PageKind::Keyboard ? kKeyboardKeyA : kMouseFourthButton; }

private:
    PageKind m_kind;
    std::wstring m_folderName;
    std::string m_defaults;
    std::unique_ptr<CTolvarenUSBDevice> m_page;
    CTolvarenKeyboardDevice* m_keyboard = nullptr;
    CTolvarenMouseDevice* m_mouse = nullptr;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_product;
    bool m_opened = false;
};

}  // namespace integrity
