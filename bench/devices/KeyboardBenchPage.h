// A keyboard page as the benches use it: its own per-user data folder, the model's default profile
// taken from the program folder the benches run in, and its command channel opened on a simulated
// keyboard's cable or receiver; the simulated keyboard and mouse of the benches. RemoveBenchFiles takes
// away what the page and this header wrote.
#pragma once

#include "devices/TolvarenKeyboardDevice.h"
#include "sim/ScopedBus.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace keyboard_bench {

constexpr int kModel = 5;
// Relative to the program folder, where ./scripts/bench runs the benchmarks.
constexpr wchar_t kDefaultProfile[] = L"DefaultData\\5820 QX.Json";
constexpr wchar_t kProfileName[] = L"bench";

inline std::wstring FolderName() { return L"KestroKeyboardBench_" + std::to_wstring(GetCurrentProcessId()); }

// Names the page as the main window does. False when the program folder's default profile is missing
// (the page then connects without one).
inline bool PreparePage(CTolvarenKeyboardDevice& page)
{
    page.SetDataFolderName(FolderName().c_str());
    page.SetProfileName(kProfileName);
    page.SetLightConfigName(L"obrec_light");
    page.SetKeyCount(170);
    page.SetLedCount(170);
    CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
    return CopyFileW(kDefaultProfile, page.GetDefaultProfilePath().c_str(), FALSE) != 0;
}

// PreparePage, saying in the bench's output when the page connects without a default profile.
inline void PreparePageOrSay(CTolvarenKeyboardDevice& page, const char* connectsWithout = "the keyboard page connects")
{
    if (!PreparePage(page))
        std::printf("(no default profile in the working folder: %s without one)\n", connectsWithout);
}

// A simulated keyboard of the bench model ("keyboard"), or a simulated mouse of a model ("mouse"), on the bus.
inline std::shared_ptr<sim::CommandProduct> AddKeyboard(sim::SimBus& bus)
{
    return bus.addProduct("keyboard", sim::ProductConfig::Of(sim::ProductKind::Keyboard, kModel));
}

inline std::shared_ptr<sim::CommandProduct> AddMouse(sim::SimBus& bus, int model)
{
    return bus.addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, model));
}

inline std::wstring CommandPath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces())
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    return std::wstring();
}

inline bool OpenKeyboard(CTolvarenKeyboardDevice& page, const std::shared_ptr<sim::CommandProduct>& keyboard,
                         bool receiver)
{
    DeviceCommandChannel& channel = page.CommandChannel();
    HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
    if (!side.Open(CommandPath(receiver ? keyboard->receiver() : keyboard->cable()).c_str(), true, true, true, false))
        return false;
    channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
    channel.SetReceiverLink(receiver);
    channel.SetConnected(true);
    return true;
}

inline void DeleteProfile(CTolvarenKeyboardDevice& page)
{
    DeleteFileW((page.GetUserDataFolder() + kProfileName + L".Json").c_str());
}

inline void RemoveBenchFiles()
{
    CTolvarenKeyboardDevice page;
    page.SetDataFolderName(FolderName().c_str());
    const std::wstring folder = page.GetUserDataFolder();
    DeleteProfile(page);
    RemoveDirectoryW(folder.c_str());
    DeleteFileW(page.GetDefaultProfilePath().c_str());
    RemoveDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str());  // only when the bench made it
}

}  // namespace keyboard_bench
