// Exchanges per second over the simulated bus: the raw write/read round trip
// of one 64-byte frame, then DeviceCommandChannel::Exchange and
// ExchangeQuiet. The ratio to the raw rate shows what the channel adds.
#include "link/DeviceCommandChannel.h"

#include "hidseam/HidSeam.h"
#include "sim/ScopedBus.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsPerFigure = 1.0;

// Returns the path of the first interface on usage page 0xFF1C, or an empty string when the device
// has none.
std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces()) {
        if (spec.layout.usagePage == 0xFF1C)
            return spec.path;
    }
    return std::wstring();
}

// Calls round until the time is up; returns round trips per second.
template <typename Round>
double RoundsPerSecond(Round round)
{
    // The clock is read once per 50 rounds, which spreads its cost thinly, so a run can overshoot
    // the second by up to one batch. The rate therefore divides by the measured time: batches of
    // 0.3 s stop at 1.2 s with 200 rounds, giving about 167 per second. One failed round discards
    // the whole count and returns 0, which main reads as failure for the channel figures.
    const Clock::time_point start = Clock::now();
    long rounds = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 50; ++i) {
            if (!round())
                return 0;
        }
        rounds += 50;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < kSecondsPerFigure);
    return rounds / elapsed;
}

// One overlapped WriteFile and ReadFile through the seam, as bare as it gets.
bool RawRoundTrip(HANDLE handle, HANDLE event, const CommandFrame& frame)
{
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    DWORD count = 0;
    // FALSE with ERROR_IO_PENDING means the write has started and will finish later; any other
    // error is a real failure.
    if (!WriteFile(handle, frame.bytes, CommandFrame::kSize, nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        return false;
    // Waiting here keeps the stack-held OVERLAPPED alive until the write is done and lets the same
    // structure and event serve the read.
    if (!GetOverlappedResult(handle, &overlapped, &count, TRUE))
        return false;
    uint8_t reply[CommandFrame::kSize];
    overlapped = {};
    overlapped.hEvent = event;
    if (!ReadFile(handle, reply, sizeof(reply), nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
        return false;
    // A reply whose byte 3 differs from the request's counts as a failed round, so an answer to
    // something else can't raise the rate.
    return GetOverlappedResult(handle, &overlapped, &count, TRUE) && reply[3] == frame.bytes[3];
}

}  // namespace

int main()
{
    sim::ScopedBus bus;
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Mouse;
    config.model = 7;
    auto mouse = bus->addProduct("mouse", config);
    const std::wstring path = CommandInterfacePath(mouse->cable());
    const CommandFrame frame = CommandFrame::Request(CMD_READ_STATUS, 6, 0);

    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    // Manual-reset, because GetOverlappedResult waits on this event and an auto-reset one could be
    // consumed by another wait.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE || event == nullptr) {
        std::printf("cannot open the simulated mouse\n");
        return 1;
    }
    // The raw loop runs first and closes its handle before the channel opens the same path.
    const double raw = RoundsPerSecond([&] { return RawRoundTrip(handle, event, frame); });
    CloseHandle(handle);
    CloseHandle(event);

    DeviceCommandChannel channel;
    if (!channel.WiredDevice().Open(path.c_str(), true, true, true, false)) {
        std::printf("cannot open the channel\n");
        return 1;
    }
    channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
    channel.SetConnected(true);
    uint8_t reply[CommandFrame::kSize];
    // The lock is taken anew in each round, so its cost is part of the figure; ExchangeQuiet below
    // runs under the light lock instead.
    const double exchange = RoundsPerSecond([&] {
        std::lock_guard<CriticalSection> lock(channel.CommandLock());
        return channel.Exchange(frame.bytes, CommandFrame::kSize, reply, sizeof(reply), nullptr) == kCommandSuccess;
    });
    const double quiet = RoundsPerSecond([&] {
        std::lock_guard<CriticalSection> lock(channel.LightLock());
        return channel.ExchangeQuiet(frame.bytes, CommandFrame::kSize, reply, sizeof(reply), nullptr) ==
               kCommandSuccess;
    });

    std::printf("simulated bus, wired mouse, one 64-byte request and reply per round trip\n");
    std::printf("  raw WriteFile/ReadFile round trips : %10.0f /s\n", raw);
    std::printf("  Exchange                           : %10.0f /s  (%.2f of raw; goal: at least 0.95)\n", exchange,
                raw > 0 ? exchange / raw : 0);
    std::printf("  ExchangeQuiet                      : %10.0f /s  (%.2f of raw; goal: at least 0.95)\n", quiet,
                raw > 0 ? quiet / raw : 0);
    // Only a channel loop that failed makes the exit code 1; the 0.95 goal is printed, not
    // enforced.
    return exchange > 0 && quiet > 0 ? 0 : 1;
}
