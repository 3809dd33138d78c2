// Software lighting with a wired keyboard (music mode, frames every 10 ms) and a mouse through
// its receiver (music mode, frames every 50 ms) on the simulated bus, both light threads
// running and the frame timers on a window's message loop as the device tab runs them:
//   - frames the devices received per timer tick (goal >= 0.95),
//   - the time one frame takes from LED values to the device,
//   - the process's CPU over 10 s with lighting on, against 10 s with lighting off
//     (goal: at most 1 % of one core more). The simulated devices answer inside this
//     process, so their share is counted too.
#include "devices/lighting/LightFrames.h"
#include "devices/lighting/PageLighting.h"
#include "sim/ScopedBus.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kSeconds = 10;
constexpr UINT_PTR kKeyboardTimer = 1;
constexpr UINT_PTR kMouseTimer = 2;
constexpr UINT kKeyboardPeriodMs = 10;
constexpr UINT kMousePeriodMs = 50;

class BenchPage : public CTolvarenUSBDevice {
public:
    BenchPage(int leds, uint8_t mode, uint8_t audioMode)
    {
        SetLedCount(leds);
        m_lightInfo.mode = mode;
        m_lightInfo.brightness = 4;
        m_lightInfo.speed = 4;
        m_lightInfo.direction = 1;
        m_lightInfo.multiColor = 1;
        m_audioLightInfo.audioMode = audioMode;
        m_audioLightInfo.sevenColor = 1;
        state.bytes[DeviceLightState::kMode] = mode;
        state.bytes[DeviceLightState::kSpeed] = 4;
        for (int key = 0; key < 126; ++key) m_keyLedMap[key] = static_cast<uint8_t>(key);
    }
    void SetKeySlots(uint8_t slots) { m_deviceInfo[5] = slots; }

    DeviceLightState state;
};

std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces()) {
        if (spec.layout.usagePage == 0xFF1C) return spec.path;
    }
    return std::wstring();
}

bool Connect(BenchPage& page, const std::shared_ptr<sim::SimDevice>& transport, bool receiver)
{
    DeviceCommandChannel& channel = page.CommandChannel();
    HidDevice& device = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
    if (!device.Open(CommandInterfacePath(transport).c_str(), true, true, true, false)) return false;
    channel.SetConnectionMode(receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
    channel.SetReceiverLink(receiver);
    channel.SetConnected(true);
    return true;
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

struct FrameStats {
    int ticks = 0;
    double sendSeconds = 0;
};

struct Bench {
    BenchPage* keyboard = nullptr;
    BenchPage* mouse = nullptr;
    KeyboardPageLighting* keyboardLighting = nullptr;
    MousePageLighting* mouseLighting = nullptr;
    int keySlots = 0;
    FrameStats keyboardFrames;
    FrameStats mouseFrames;
    std::minstd_rand random{7};
};

Bench* g_bench = nullptr;

template <typename Send>
void TimeFrame(FrameStats& stats, Send send)
{
    LARGE_INTEGER before, after, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    send();
    QueryPerformanceCounter(&after);
    stats.sendSeconds += static_cast<double>(after.QuadPart - before.QuadPart) / frequency.QuadPart;
    ++stats.ticks;
}

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && g_bench != nullptr) {
        Bench& bench = *g_bench;
        if (wParam == kKeyboardTimer) {
            // Every third tick brings new spectrum data, as the audio-capture helper's messages do.
            if (bench.keyboardFrames.ticks % 3 == 0) {
                int bands[25];
                for (int& band : bands) band = static_cast<int>(bench.random() % 2400);
                bench.keyboardLighting->engine.OnAudioSpectrum(bands, 25);
                bench.mouseLighting->engine.OnAudioSpectrum(bands, 9);
            }
            TimeFrame(bench.keyboardFrames, [&] { LightFrames::SendKeyboardFrame(*bench.keyboard, bench.keySlots); });
        } else if (wParam == kMouseTimer) {
            TimeFrame(bench.mouseFrames, [&] { bench.mouse->SendLightFrame(); });
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the window's messages for the given time.
void PumpFor(int seconds)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

}  // namespace

int main()
{
    sim::ScopedBus bus;
    sim::ProductConfig keyboardConfig;
    keyboardConfig.kind = sim::ProductKind::Keyboard;
    keyboardConfig.model = 11;
    sim::ProductConfig mouseConfig;
    mouseConfig.kind = sim::ProductKind::Mouse;
    mouseConfig.model = 7;
    auto keyboardDevice = bus->addProduct("keyboard", keyboardConfig);
    auto mouseDevice = bus->addProduct("mouse", mouseConfig);

    BenchPage keyboard(170, 29, 0);  // music: the program computes the keyboard's frames
    BenchPage mouse(15, 11, 3);      // music through the receiver
    Bench bench;
    bench.keySlots = keyboardDevice->keySlots();
    if (bench.keySlots < 1 || bench.keySlots > 170) bench.keySlots = 104;
    keyboard.SetKeySlots(static_cast<uint8_t>(bench.keySlots));
    mouse.SetKeySlots(11);
    if (!Connect(keyboard, keyboardDevice->cable(), false) || !Connect(mouse, mouseDevice->receiver(), true)) {
        std::printf("could not open the simulated devices\n");
        return 1;
    }
    KeyboardPageLighting keyboardLighting(keyboard, keyboard.state);
    MousePageLighting mouseLighting(mouse, mouse.state);
    bench.keyboard = &keyboard;
    bench.mouse = &mouse;
    bench.keyboardLighting = &keyboardLighting;
    bench.mouseLighting = &mouseLighting;
    g_bench = &bench;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestroLightingBench";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);

    // Lighting off: the same process with its devices open, no light threads and no frame timers.
    double cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double offCpu = ProcessCpuSeconds() - cpu;

    const int keyboardBefore = keyboardDevice->counters().lightFrames;
    const int mouseBefore = mouseDevice->counters().lightFrames;
    keyboardLighting.StartLightThread();
    mouseLighting.StartLightThread();
    SetTimer(window, kKeyboardTimer, kKeyboardPeriodMs, nullptr);
    SetTimer(window, kMouseTimer, kMousePeriodMs, nullptr);
    cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double onCpu = ProcessCpuSeconds() - cpu;
    KillTimer(window, kKeyboardTimer);
    KillTimer(window, kMouseTimer);
    keyboardLighting.StopLightThread();
    mouseLighting.StopLightThread();
    DestroyWindow(window);

    const int keyboardDelivered = keyboardDevice->counters().lightFrames - keyboardBefore;
    const int mouseDelivered = mouseDevice->counters().lightFrames - mouseBefore;
    const auto perTick = [](int delivered, int ticks) { return ticks > 0 ? static_cast<double>(delivered) / ticks : 0.0; };
    const auto perFrameMs = [](const FrameStats& stats) {
        return stats.ticks > 0 ? stats.sendSeconds * 1000 / stats.ticks : 0.0;
    };
    std::printf("keyboard, wired, %d key slots, every %u ms: %d ticks, %d frames, %.3f frames per tick (goal >= 0.95)\n",
                bench.keySlots, kKeyboardPeriodMs, bench.keyboardFrames.ticks, keyboardDelivered,
                perTick(keyboardDelivered, bench.keyboardFrames.ticks));
    std::printf("mouse, receiver, 15 LEDs, every %u ms: %d ticks, %d frames, %.3f frames per tick (goal >= 0.95)\n",
                kMousePeriodMs, bench.mouseFrames.ticks, mouseDelivered, perTick(mouseDelivered, bench.mouseFrames.ticks));
    std::printf("time per frame, LED values to device: keyboard %.3f ms, mouse %.3f ms\n",
                perFrameMs(bench.keyboardFrames), perFrameMs(bench.mouseFrames));
    const double offPercent = offCpu * 100 / kSeconds;
    const double onPercent = onCpu * 100 / kSeconds;
    const double framePercent = (bench.keyboardFrames.sendSeconds + bench.mouseFrames.sendSeconds) * 100 / kSeconds;
    std::printf("process CPU over %d s: lighting off %.2f %%, on %.2f %% of one core; %+.2f %% (goal <= +1 %%)\n",
                kSeconds, offPercent, onPercent, onPercent - offPercent);
    std::printf("  where the time goes: frame sends on the UI thread take %.2f %% of the wall time (waiting for "
                "the device's echo included); the rest is the two light threads' 1 ms passes and the simulated "
                "devices answering\n",
                framePercent);
    return 0;
}
