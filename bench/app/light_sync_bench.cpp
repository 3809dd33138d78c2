// Synchronised lighting across a wired keyboard and a wired mouse on the simulated bus: the sync worker
// runs the colour cycle at the fastest speed while each page's frame timer ticks every 10 ms on a window's
// message loop, as the device tabs run them. Printed per device: frame ticks, the share of ticks that found
// a new synchronised colour in the page's LEDs, and the frames the device itself received; then the
// worker's effect steps and the process CPU with sync on against the same time with nobody taking part.
// The simulated devices answer inside this process, so their share is counted too.
#include "../devices/KeyboardBenchPage.h"
#include "../support/BenchPump.h"
#include "app/lighting/LightSync.h"
#include "devices/TolvarenMouseDevice.h"
#include "sim/ScopedBus.h"
#include "tests/link/MessageOnlyWindow.h"

#include <windows.h>

#include <process.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSeconds = 5;
constexpr UINT kFramePeriodMs = 10;
constexpr int kMouseModel = 7;
constexpr uint8_t kKeyboardColourCycle = 4;

struct DeviceTicks {
    CTolvarenUSBDevice* page = nullptr;
    std::shared_ptr<sim::CommandProduct> device;
    int ticks = 0;
    int newColours = 0;
    uint32_t lastColour = 0;
    int framesBefore = 0;
};

std::vector<DeviceTicks>* g_devices = nullptr;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && g_devices != nullptr && wParam >= 1 && wParam <= g_devices->size()) {
        DeviceTicks& device = (*g_devices)[wParam - 1];
        const uint32_t colour = device.page->GetLedValue(0);
        device.newColours += colour != device.lastColour ? 1 : 0;
        device.lastColour = colour;
        ++device.ticks;
        device.page->SendLightFrame();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

using bench::PumpFor;

using bench::ProcessCpuSeconds;

struct Worker {
    LightSync* sync;
    HANDLE stop;
};

unsigned __stdcall RunWorker(void* argument)
{
    auto* worker = static_cast<Worker*>(argument);
    worker->sync->Run(worker->stop);
    return 0;
}

bool OpenCable(CTolvarenUSBDevice& page, const std::shared_ptr<sim::CommandProduct>& device, int kind)
{
    page.SetDeviceKind(kind, 0);
    DeviceCommandChannel& channel = page.CommandChannel();
    if (!channel.WiredDevice().Open(keyboard_bench::CommandPath(device->cable()).c_str(), true, true, true, false))
        return false;
    channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
    channel.SetConnected(true);
    return true;
}

}  // namespace

int main()
{
    sim::ScopedBus bus;
    auto keyboardDevice = keyboard_bench::AddKeyboard(*bus);
    auto mouseDevice = keyboard_bench::AddMouse(*bus, kMouseModel);

    CTolvarenKeyboardDevice keyboard;
    keyboard_bench::PreparePageOrSay(keyboard);
    CTolvarenMouseDevice mouse;
    mouse.SetDataFolderName((keyboard_bench::FolderName() + L"_mouse").c_str());
    mouse.SetProfileName(keyboard_bench::kProfileName);
    mouse.SetLightConfigName(L"obrec_light");
    mouse.SetLedCount(15);
    CopyFileW(L"DefaultData\\T4416.Json", mouse.GetDefaultProfilePath().c_str(), FALSE);
    if (!OpenCable(keyboard, keyboardDevice, 1) || !OpenCable(mouse, mouseDevice, 2)) {
        std::printf("could not open the simulated devices\n");
        return 1;
    }
    keyboard.OnConnected();
    mouse.OnConnected();

    std::vector<CTolvarenUSBDevice*> keyboards{&keyboard}, mice{&mouse}, none;
    LightSync sync(SyncPageLists{&mice, &keyboards, &none, &none});
    LightInfo light = keyboard.GetLightInfo();
    light.mode = kKeyboardColourCycle;
    light.brightness = 4;
    light.speed = 4;
    keyboard.SetLightInfo(light);

    HWND window = CreateProcedureWindow(L"KestroLightSyncBench", BenchWindowProc);
    std::vector<DeviceTicks> devices(2);
    devices[0].page = &keyboard;
    devices[0].device = keyboardDevice;
    devices[1].page = &mouse;
    devices[1].device = mouseDevice;

    Worker worker{&sync, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunWorker, &worker, 0, nullptr));

    // Nobody takes part yet: the worker idles.
    double cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double idleCpu = ProcessCpuSeconds() - cpu;

    if (!sync.Start(keyboard, 1920, 1080)) {
        std::printf("the keyboard's mode cannot be synchronised\n");
        return 1;
    }
    g_devices = &devices;
    for (size_t i = 0; i < devices.size(); ++i) {
        devices[i].framesBefore = devices[i].device->counters().lightFrames;
        SetTimer(window, i + 1, kFramePeriodMs, nullptr);  // timer n ticks device n - 1
    }
    const uint32_t stepsBefore = sync.StepCount();
    cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double syncCpu = ProcessCpuSeconds() - cpu;
    const uint32_t steps = sync.StepCount() - stepsBefore;
    g_devices = nullptr;

    SetEvent(worker.stop);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(worker.stop);

    const char* names[] = {"keyboard", "mouse"};
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceTicks& device = devices[i];
        const int frames = device.device->counters().lightFrames - device.framesBefore;
        std::printf("%-8s frame ticks %5d  new sync colour per tick %.2f  device frames per tick %.2f\n", names[i],
                    device.ticks, device.ticks ? static_cast<double>(device.newColours) / device.ticks : 0.0,
                    device.ticks ? static_cast<double>(frames) / device.ticks : 0.0);
    }
    std::printf("sync effect steps %u in %d s (%.0f per second)\n", steps, kSeconds,
                static_cast<double>(steps) / kSeconds);
    std::printf("process CPU: sync on %.1f %% of one core, nobody taking part %.1f %%\n",
                100.0 * syncCpu / kSeconds, 100.0 * idleCpu / kSeconds);

    keyboard_bench::RemoveBenchFiles();
    DeleteFileW(mouse.GetDefaultProfilePath().c_str());
    DeleteFileW((mouse.GetUserDataFolder() + keyboard_bench::kProfileName + L".Json").c_str());
    RemoveDirectoryW(mouse.GetUserDataFolder().c_str());
    return 0;
}
