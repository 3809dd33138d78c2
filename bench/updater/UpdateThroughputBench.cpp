// Payload throughput of a firmware update over the in-process simulated bus, against the bus's raw round-trip
// rate for the CFU device's report sizes. CFU moves one 52-byte block per round trip (content packet out, its
// acknowledgement in), so the raw rate is the most an updater can reach; the ratio shows how close it gets. A third
// rate, with the acknowledgement taken by a reader thread as the updater's transport does, shows what that
// structure itself costs on this bus.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/CfuEngine.h"
#include "hidseam/HidSeam.h"
#include "sim/ScopedBus.h"

namespace {

constexpr size_t kBlockBytes = 52;
constexpr size_t kPayloadRecordBytes = 5 + kBlockBytes;   // address, length, data
constexpr double kRawSeconds = 0.5;   // per way and round
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

// A file of the generated image, as a Windows path on Wine's Z: drive.
std::wstring ImagePath(const char* name)
{
    std::wstring path = L"Z:";
    for (const char* c = BENCH_IMAGE_DIR; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    path += L'\\';
    for (const char* c = name; *c; ++c)
        path += static_cast<wchar_t>(*c);
    return path;
}

uint64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring FirstPath()
{
    GUID guid;
    HidD_GetHidGuid(&guid);
    ULONG length = 0;
    if (CM_Get_Device_Interface_List_SizeW(&length, &guid, nullptr, 0) != CR_SUCCESS || length < 2)
        return L"";
    std::vector<wchar_t> list(length);
    CM_Get_Device_Interface_ListW(&guid, nullptr, list.data(), length, 0);
    return list.data();
}

// A content packet as the device's output report carries it: report id, flags, length, sequence, address, data.
std::vector<uint8_t> ContentReport(const sim::CfuConfig& config)
{
    std::vector<uint8_t> report(1 + config.outputDataBytes, 0);
    report[0] = config.contentReportId;
    report[2] = static_cast<uint8_t>(kBlockBytes);
    return report;
}

enum class WriteWay { WriteFile, SetOutputReport };

// Round trips per second on the CFU device of the active bus: one content packet written, its acknowledgement
// (an input report) read, as the simulator's own benchmark does with the command reports.
double MeasureRaw(const sim::CfuConfig& config, WriteWay way)
{
    const std::wstring path = FirstPath();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    std::vector<uint8_t> packet = ContentReport(config);
    const DWORD outputLength = static_cast<DWORD>(packet.size());
    const DWORD inputLength = 1 + config.inputDataBytes;
    std::vector<uint8_t> reply(inputLength);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    long count = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < kRawSeconds) {
        DWORD done = 0;
        bool written = false;
        if (way == WriteWay::SetOutputReport) {
            written = HidD_SetOutputReport(h, packet.data(), outputLength) != FALSE;
        } else {
            written = WriteFile(h, packet.data(), outputLength, &done, &ov) ||
                      (GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(h, &ov, &done, TRUE));
        }
        if (!written)
            break;
        if (!ReadFile(h, reply.data(), inputLength, &done, &ov) &&
            (GetLastError() != ERROR_IO_PENDING || WaitForSingleObject(ov.hEvent, 1000) != WAIT_OBJECT_0 ||
             !GetOverlappedResult(h, &ov, &done, TRUE)))
            break;
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    CloseHandle(ov.hEvent);
    CloseHandle(h);
    return elapsed > 0 ? count / elapsed : 0;
}

// The same round trips in the updater's shape: the acknowledgement is read by a reader thread that always has a
// read pending and hands each input report to the writing thread by an event. This is the limit of a design with
// a reader thread; the two thread wake-ups per block are what it costs over the plain loop above.
double MeasureHandOff(const sim::CfuConfig& config)
{
    const std::wstring path = FirstPath();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    HANDLE acknowledged = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> stop{ false };
    std::thread reader([&] {
        HANDLE readDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        std::vector<uint8_t> buffer(1 + config.inputDataBytes);
        while (!stop) {
            OVERLAPPED ov{};
            ov.hEvent = readDone;
            if (ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &ov))
                SetEvent(readDone);
            else if (GetLastError() != ERROR_IO_PENDING)
                break;
            while (!stop && WaitForSingleObject(readDone, 200) == WAIT_TIMEOUT) {
            }
            DWORD done = 0;
            if (stop)
                CancelIoEx(h, &ov);
            GetOverlappedResult(h, &ov, &done, TRUE);
            if (!stop)
                SetEvent(acknowledged);
        }
        CloseHandle(readDone);
    });

    std::vector<uint8_t> packet = ContentReport(config);
    long count = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < kRawSeconds) {
        ResetEvent(acknowledged);
        if (!HidD_SetOutputReport(h, packet.data(), static_cast<ULONG>(packet.size())) ||
            WaitForSingleObject(acknowledged, 1000) != WAIT_OBJECT_0)
            break;
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    stop = true;
    reader.join();
    CloseHandle(acknowledged);
    CloseHandle(h);
    return elapsed > 0 ? count / elapsed : 0;
}

// The payload phase of one update, timed from the accepted offer (the first progress report) to the last block
// acknowledged (percent 100). Progress comes on the thread that runs CfuUpdate.
struct PayloadClock {
    Clock::time_point accepted;
    Clock::time_point finished;
    bool started = false;
    bool done = false;
};
PayloadClock g_payload;

int OnProgress(CfuHandle, const UpdateProgress* progress)
{
    const auto now = Clock::now();
    if (!g_payload.started) {
        g_payload.started = true;
        g_payload.accepted = now;
    }
    if (progress->percent == 100 && progress->status == 0) {
        g_payload.done = true;
        g_payload.finished = now;
    }
    return 0;
}

CfuDeviceConfig SearchConfig(const sim::CfuConfig& device)
{
    CfuDeviceConfig config = GetDefaultCfuConfig();
    config.vendorId = device.vendorId;
    config.productId = device.productId;
    config.usagePage = device.usagePage;
    config.usage = device.usage;
    config.resolveReports = 1;
    config.reportCapsCheck = 2;
    return config;
}

// The engine calls of the updater's sequence; returns CfuUpdate's code (negative when no endpoint opened).
int RunUpdate(const sim::CfuConfig& device)
{
    const CfuDeviceConfig config = SearchConfig(device);
    CfuSetSearchConfig(config);
    CfuInitialize(1);
    int result = -2;
    const int length = CfuGetDeviceEndpointPathLength();
    if (length > 0) {
        std::vector<wchar_t> paths(static_cast<size_t>(length), L'\0');
        CfuGetDeviceEndpointPaths(paths.data(), length);
        CfuSetDeviceConfig(config);
        CfuSetOfferFlags(1);   // force-ignore-version: every run offers the same image
        CfuHandle handle = kInvalidCfuHandle;
        result = -1;
        if (CfuOpenDeviceEndpoint(paths.data(), &handle) == 0) {
            CfuRegisterUpdateStatusCallback(handle, &OnProgress);
            result = CfuUpdate(handle);
            CfuUnregisterUpdateStatusCallback(handle);
        }
        CfuCloseDeviceEndpoint(handle);
    }
    CfuUninitialize();
    return result;
}

struct Round {
    double rawWrite = 0;
    double rawSetOutput = 0;
    double handOff = 0;
    double payloadSeconds = 0;
};

// One round: the three round-trip rates, then one complete update to a freshly plugged device. The image list is
// built again for every update, as the updater does: the single-bank flow skips offers it saw accepted.
bool RunRound(const sim::CfuConfig& device, const std::wstring& offerPath, const std::wstring& payloadPath,
              Round* round)
{
    {
        sim::ScopedBus bus;
        bus->addCfuDevice("cfu", device);
        round->rawWrite = MeasureRaw(device, WriteWay::WriteFile);
        round->rawSetOutput = MeasureRaw(device, WriteWay::SetOutputReport);
        round->handOff = MeasureHandOff(device);
    }
    if (round->rawWrite <= 0 || round->rawSetOutput <= 0 || round->handOff <= 0) {
        std::printf("cfu raw round trips: not measured (the simulated device did not answer)\n");
        return false;
    }
    if (CfuStartAddImage() != 0 || CfuAddImage(offerPath.c_str(), payloadPath.c_str()) != 0 || CfuStopAddImage() != 0) {
        std::printf("cfu update: not measured (cannot load the bench image %ls)\n", payloadPath.c_str());
        return false;
    }
    sim::ScopedBus bus;
    auto cfu = bus->addCfuDevice("cfu", device);
    g_payload = PayloadClock{};
    const int result = RunUpdate(device);
    const sim::CfuSnapshot snapshot = cfu->snapshot();
    if (result != 0 || !snapshot.updateCompleted || !g_payload.done) {
        std::printf("cfu update: failed with code %d (%zu packets sent)\n", result, snapshot.content.size());
        return false;
    }
    round->payloadSeconds = std::chrono::duration<double>(g_payload.finished - g_payload.accepted).count();
    const size_t records = snapshot.image.size();
    if (snapshot.content.size() != records)
        std::printf("cfu update: %zu content packets for %zu blocks (retries)\n", snapshot.content.size(), records);
    return true;
}

template <typename Value>
double Median(const std::vector<Round>& rounds, Value value)
{
    std::vector<double> values;
    for (const Round& r : rounds)
        values.push_back(value(r));
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain()
{
    const sim::CfuConfig device;   // component 15 on bank 2: the single-bank flow, one offer then the payload
    const std::wstring offerPath = ImagePath("ImgPacketFile.offer.bin");
    const std::wstring payloadPath = ImagePath("ImgPacketFile.payload.bin");
    const size_t blocks = static_cast<size_t>(FileSize(payloadPath) / kPayloadRecordBytes);
    if (blocks == 0) {
        std::printf("cfu update: not measured (no bench image at %ls)\n", payloadPath.c_str());
        return 1;
    }

    // Raw rates and updates alternate, so that a change of machine load between them does not skew the ratio;
    // the medians over the rounds are reported.
    std::vector<Round> rounds(kRounds);
    for (Round& round : rounds) {
        if (!RunRound(device, offerPath, payloadPath, &round))
            return 1;
    }
    const double rawWrite = Median(rounds, [](const Round& r) { return r.rawWrite; });
    const double rawSetOutput = Median(rounds, [](const Round& r) { return r.rawSetOutput; });
    const double payloadSeconds = Median(rounds, [](const Round& r) { return r.payloadSeconds; });
    const double blocksPerSecond = blocks / payloadSeconds;
    const double handOff = Median(rounds, [](const Round& r) { return r.handOff; });
    const double ratioWrite = Median(rounds, [&](const Round& r) { return blocks / r.payloadSeconds / r.rawWrite; });
    const double ratioSetOutput =
        Median(rounds, [&](const Round& r) { return blocks / r.payloadSeconds / r.rawSetOutput; });
    const double ratioHandOff = Median(rounds, [&](const Round& r) { return blocks / r.payloadSeconds / r.handOff; });

    std::printf("cfu raw round trips, in-process bus, %u-byte output + %u-byte input (WriteFile): %.0f per second\n",
                1u + device.outputDataBytes, 1u + device.inputDataBytes, rawWrite);
    std::printf("cfu raw round trips, same reports (HidD_SetOutputReport, as the updater writes): %.0f per second\n",
                rawSetOutput);
    std::printf("cfu round trips, same reports, acknowledgement through a reader thread (the updater's shape): "
                "%.0f per second\n",
                handOff);
    std::printf("cfu update, %zu blocks (%zu payload bytes): payload phase %.3f s\n", blocks, blocks * kBlockBytes,
                payloadSeconds);
    std::printf("cfu update payload: %.0f blocks per second, %.0f bytes per second\n", blocksPerSecond,
                blocksPerSecond * kBlockBytes);
    std::printf("cfu update payload / round trips: %.2f (raw, WriteFile), %.2f (raw, HidD_SetOutputReport), "
                "%.2f (reader thread); medians of %d rounds\n",
                ratioWrite, ratioSetOutput, ratioHandOff, kRounds);
    return 0;
}
