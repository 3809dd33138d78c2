// Software lighting with a wired keyboard (its page in music mode, frames every 10 ms) and a mouse
// through its receiver (music mode, frames every 50 ms) on the simulated bus, both light threads
// running and the frame timers on a window's message loop as the device tab runs them:
//   - frames the devices received per timer tick (goal >= 0.95),
//   - the time one frame takes from LED values to the device,
//   - the process's CPU over 10 s with lighting on, against 10 s with lighting off
//     (goal: at most 1 % of one core more). The simulated devices answer inside this
//     process, so their share is counted too.
#include "../devices/KeyboardBenchPage.h"
#include "../support/BenchPump.h"
#include "devices/lighting/PageLighting.h"
#include "sim/ScopedBus.h"
#include "tests/link/MessageOnlyWindow.h"

#include <windows.h>

#include <process.h>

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

constexpr uint8_t kKeyboardMusicMode = 29;
constexpr uint8_t kMouseMusicMode = 11;

// The mouse's lighting as its page runs it: the base page's frame and the mouse light engine.
class MouseBenchPage : public CTolvarenUSBDevice {
public:
    MouseBenchPage()
    {
        SetLedCount(15);
        m_lightInfo.mode = kMouseMusicMode;
        m_lightInfo.brightness = 4;
        m_lightInfo.speed = 4;
        m_lightInfo.direction = 1;
        m_lightInfo.multiColor = 1;
        m_audioLightInfo.audioMode = 3;
        m_audioLightInfo.sevenColor = 1;
        state.bytes[DeviceLightState::kMode] = kMouseMusicMode;
        state.bytes[DeviceLightState::kSpeed] = 4;
        m_deviceInfo[5] = 11;
    }

    DeviceLightState state;
};

bool ConnectMouse(MouseBenchPage& page, const std::shared_ptr<sim::CommandProduct>& mouse)
{
    DeviceCommandChannel& channel = page.CommandChannel();
    if (!channel.ReceiverDevice().Open(keyboard_bench::CommandPath(mouse->receiver()).c_str(), true, true, true, false))
        return false;
    channel.SetConnectionMode(DeviceCommandChannel::kReceiverMode);
    channel.SetReceiverLink(true);
    channel.SetConnected(true);
    return true;
}

// The keyboard page in music mode as the main window's light handlers leave it.
void SelectKeyboardMusic(CTolvarenKeyboardDevice& page)
{
    LightInfo light = page.GetLightInfo();
    light.mode = kKeyboardMusicMode;
    light.brightness = 4;
    light.speed = 4;
    light.direction = 1;
    light.multiColor = 1;
    page.SetLightInfo(light);
    AudioLightInfo audio = page.GetAudioLightInfo(0);
    audio.audioMode = 0;
    audio.sevenColor = 1;
    page.SetAudioLightInfo(audio);
    page.SaveProfile();
    page.ApplyProfileLighting();
}

using bench::ProcessCpuSeconds;

struct FrameStats {
    int ticks = 0;
    double sendSeconds = 0;
};

struct Bench {
    CTolvarenKeyboardDevice* keyboard = nullptr;
    MouseBenchPage* mouse = nullptr;
    MousePageLighting* mouseLighting = nullptr;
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
                bench.keyboard->OnAudioSpectrum(bands, 25);
                bench.mouseLighting->engine.OnAudioSpectrum(bands, 9);
            }
            TimeFrame(bench.keyboardFrames, [&] { bench.keyboard->SendLightFrame(); });
        } else if (wParam == kMouseTimer) {
            TimeFrame(bench.mouseFrames, [&] { bench.mouse->SendLightFrame(); });
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

using bench::PumpFor;

unsigned __stdcall EmptyWaitLoop(void* stopEvent)
{
    while (WaitForSingleObject(static_cast<HANDLE>(stopEvent), 1) == WAIT_TIMEOUT) {
    }
    return 0;
}

// Two threads that only wait on their stop event with the light threads' 1 ms time-out: what the
// passes cost before any effect runs.
double EmptyWaitLoopsCpu()
{
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const double cpu = ProcessCpuSeconds();
    HANDLE threads[2];
    for (HANDLE& thread : threads)
        thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EmptyWaitLoop, stop, 0, nullptr));
    PumpFor(kSeconds);
    SetEvent(stop);
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    const double used = ProcessCpuSeconds() - cpu;
    for (HANDLE thread : threads) CloseHandle(thread);
    CloseHandle(stop);
    return used;
}

}  // namespace

int main()
{
    sim::ScopedBus bus;
    auto keyboardDevice = keyboard_bench::AddKeyboard(*bus);
    auto mouseDevice = keyboard_bench::AddMouse(*bus, 7);

    // Music modes: the program computes the frames of both devices.
    CTolvarenKeyboardDevice keyboard;
    keyboard_bench::PreparePageOrSay(keyboard);
    MouseBenchPage mouse;
    if (!keyboard_bench::OpenKeyboard(keyboard, keyboardDevice, false) || !ConnectMouse(mouse, mouseDevice)) {
        std::printf("could not open the simulated devices\n");
        return 1;
    }
    keyboard.OnConnected();  // reads the keyboard and starts its light thread
    keyboard.StopLightThread();
    SelectKeyboardMusic(keyboard);
    MousePageLighting mouseLighting(mouse, mouse.state);
    Bench bench;
    bench.keyboard = &keyboard;
    bench.mouse = &mouse;
    bench.mouseLighting = &mouseLighting;
    g_bench = &bench;

    HWND window = CreateProcedureWindow(L"KestroLightingBench", BenchWindowProc);

    // Lighting off: the same process with its devices open, no light threads and no frame timers.
    double cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double offCpu = ProcessCpuSeconds() - cpu;

    const double waitLoopsCpu = EmptyWaitLoopsCpu();

    // The light threads alone: effects stepped, no frame built or sent.
    keyboard.StartLightThread();
    mouseLighting.StartLightThread();
    cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double threadsCpu = ProcessCpuSeconds() - cpu;

    const int keyboardBefore = keyboardDevice->counters().lightFrames;
    const int mouseBefore = mouseDevice->counters().lightFrames;
    const int keyboardChunksBefore = keyboardDevice->counters().lightChunks;
    const int mouseChunksBefore = mouseDevice->counters().lightChunks;
    SetTimer(window, kKeyboardTimer, kKeyboardPeriodMs, nullptr);
    SetTimer(window, kMouseTimer, kMousePeriodMs, nullptr);
    cpu = ProcessCpuSeconds();
    PumpFor(kSeconds);
    const double onCpu = ProcessCpuSeconds() - cpu;
    KillTimer(window, kKeyboardTimer);
    KillTimer(window, kMouseTimer);
    keyboard.StopLightThread();
    mouseLighting.StopLightThread();
    DestroyWindow(window);

    const int keyboardDelivered = keyboardDevice->counters().lightFrames - keyboardBefore;
    const int mouseDelivered = mouseDevice->counters().lightFrames - mouseBefore;
    const int keyboardChunks = keyboardDevice->counters().lightChunks - keyboardChunksBefore;
    const int mouseChunks = mouseDevice->counters().lightChunks - mouseChunksBefore;
    const auto perTick = [](int delivered, int ticks) { return ticks > 0 ? static_cast<double>(delivered) / ticks : 0.0; };
    const auto perFrameMs = [](const FrameStats& stats) {
        return stats.ticks > 0 ? stats.sendSeconds * 1000 / stats.ticks : 0.0;
    };
    std::printf("keyboard, wired, %d key slots, every %u ms: %d ticks, %d frames, %.3f frames per tick (goal >= 0.95)\n",
                keyboard.KeySlotCount(), kKeyboardPeriodMs, bench.keyboardFrames.ticks, keyboardDelivered,
                perTick(keyboardDelivered, bench.keyboardFrames.ticks));
    std::printf("mouse, receiver, 15 LEDs, every %u ms: %d ticks, %d frames, %.3f frames per tick (goal >= 0.95)\n",
                kMousePeriodMs, bench.mouseFrames.ticks, mouseDelivered, perTick(mouseDelivered, bench.mouseFrames.ticks));
    std::printf("time per frame, LED values to device: keyboard %.3f ms, mouse %.3f ms\n",
                perFrameMs(bench.keyboardFrames), perFrameMs(bench.mouseFrames));
    const auto perFrame = [](int chunks, int frames) { return frames > 0 ? static_cast<double>(chunks) / frames : 0.0; };
    std::printf("  exchanges per frame (one per chunk, each waiting for its echo): keyboard %.1f, mouse %.1f\n",
                perFrame(keyboardChunks, keyboardDelivered), perFrame(mouseChunks, mouseDelivered));
    const double offPercent = offCpu * 100 / kSeconds;
    const double onPercent = onCpu * 100 / kSeconds;
    const double threadsPercent = threadsCpu * 100 / kSeconds;
    const double framePercent = (bench.keyboardFrames.sendSeconds + bench.mouseFrames.sendSeconds) * 100 / kSeconds;
    std::printf("process CPU over %d s: lighting off %.2f %%, on %.2f %% of one core; %+.2f %% (goal <= +1 %%)\n",
                kSeconds, offPercent, onPercent, onPercent - offPercent);
    std::printf("  where the time goes: the two light threads alone %.2f %% (%+.2f %% over off); frame sends on "
                "the UI thread take %.2f %% of the wall time (the exchanges above, the simulated devices' answers "
                "in this process included)\n",
                threadsPercent, threadsPercent - offPercent, framePercent);
    std::printf("  two empty 1 ms wait loops, the light threads' passes without their work: %.2f %% of one core\n",
                waitLoopsCpu * 100 / kSeconds);
    keyboard_bench::RemoveBenchFiles();
    return 0;
}
