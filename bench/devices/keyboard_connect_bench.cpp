// Connect time of a keyboard page: from the keyboard plugged into the simulated bus until its page is
// filled (device read, profile loaded or created, settings block and key functions taken), and the
// number of exchanges that takes, on the cable and through the receiver.
#include "devices/TolvarenKeyboardDevice.h"

#include "sim/ScopedBus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 10;
constexpr int kKeyboardModel = 5;

std::wstring CommandPath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces())
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    return std::wstring();
}

struct Figure {
    double milliseconds = 0;
    int exchanges = 0;
};

Figure ConnectOnce(bool receiver, bool firstConnect)
{
    const std::wstring folderName = L"KestroKeyboardBench_" + std::to_wstring(GetCurrentProcessId());
    sim::ScopedBus bus;
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Keyboard;
    config.model = kKeyboardModel;
    const Clock::time_point start = Clock::now();
    auto keyboard = bus->addProduct("keyboard", config);

    CTolvarenKeyboardDevice page;
    page.SetDataFolderName(folderName.c_str());
    page.SetProfileName(L"bench");
    page.SetLightConfigName(L"obrec_light");
    page.SetKeyCount(170);
    page.SetLedCount(170);
    if (firstConnect) DeleteFileW((page.GetUserDataFolder() + L"bench.Json").c_str());
    DeviceCommandChannel& channel = page.CommandChannel();
    HidDevice& side = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
    side.Open(CommandPath(receiver ? keyboard->receiver() : keyboard->cable()).c_str(), true, true, true, false);
    channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
    channel.SetReceiverLink(receiver);
    channel.SetConnected(true);
    page.OnConnected();

    Figure figure;
    figure.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (const auto& entry : keyboard->counters().requests) figure.exchanges += entry.second;
    return figure;
}

void Report(const char* link, bool receiver)
{
    std::vector<double> times;
    int exchanges = 0;
    const Figure first = ConnectOnce(receiver, true);
    for (int i = 0; i < kRounds; ++i) {
        const Figure figure = ConnectOnce(receiver, false);
        times.push_back(figure.milliseconds);
        exchanges = figure.exchanges;
    }
    std::sort(times.begin(), times.end());
    std::printf("keyboard connect, %-8s first (profile created): %7.1f ms, %d exchanges\n", link, first.milliseconds,
                first.exchanges);
    std::printf("keyboard connect, %-8s profile present: median %7.1f ms, best %7.1f ms, %d exchanges\n", link,
                times[times.size() / 2], times.front(), exchanges);
}

}  // namespace

int main()
{
    Report("cable", false);
    Report("receiver", true);
    CTolvarenKeyboardDevice page;
    page.SetDataFolderName((L"KestroKeyboardBench_" + std::to_wstring(GetCurrentProcessId())).c_str());
    const std::wstring folder = page.GetUserDataFolder();
    DeleteFileW((folder + L"bench.Json").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
