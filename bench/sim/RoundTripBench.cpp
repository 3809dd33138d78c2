// Round trips per second through the simulated bus: one 64-byte command written and its reply
// read through the seam, in-process, over the pipe inside one process, and to simhid.exe in
// another process. Prints one line per way.
#include <chrono>
#include <cstdio>
#include <string>

#include "hidseam/HidSeam.h"
#include "hidseam/PipeProtocol.h"
#include "sim/CommandProduct.h"
#include "sim/PipeServer.h"
#include "sim/ScopedBus.h"

namespace {

// Builds the same valid 64-byte frame on each call. Bytes that are not set here stay zero, and the
// checksum covers the frame while its own two bytes are still zero.
std::vector<uint8_t> request()
{
    std::vector<uint8_t> f(64, 0);
    f[0] = 0x04;
    f[3] = 0x05;
    f[4] = 24;
    // Must come after bytes 0, 3 and 4 are set and before bytes 1 and 2 are. The sum is stored low
    // byte first: 0x1234 would give f[1] = 0x34 and f[2] = 0x12.
    const uint16_t sum = sim::frameChecksum(f);
    f[1] = static_cast<uint8_t>(sum);
    f[2] = static_cast<uint8_t>(sum >> 8);
    return f;
}

// Returns the first HID interface path, or an empty string when there is none. The list is a run
// of null-terminated strings closed by an extra null, so a length below 2 holds no path, and
// converting list.data() to a string stops after the first entry.
std::wstring firstPath()
{
    GUID guid;
    HidD_GetHidGuid(&guid);
    ULONG length = 0;
    if (CM_Get_Device_Interface_List_SizeW(&length, &guid, nullptr, 0) != CR_SUCCESS || length < 2) return L"";
    std::vector<wchar_t> list(length);
    CM_Get_Device_Interface_ListW(&guid, nullptr, list.data(), length, 0);
    return list.data();
}

// Round trips per second on the first interface of the active bus, over `seconds`.
double measure(double seconds)
{
    const std::wstring path = firstPath();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    const auto frame = request();
    uint8_t reply[64];
    // One OVERLAPPED serves both directions because the write has completed before the read
    // starts.
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    long count = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        DWORD done = 0;
        if (!WriteFile(h, frame.data(), 64, &done, &ov) &&
            (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(h, &ov, &done, TRUE)))
            break;
        // A reply that takes longer than 1000 ms ends the loop. Time and count advance only after
        // a full round trip, so a failure on the first one returns 0.
        if (!ReadFile(h, reply, 64, &done, &ov) &&
            (GetLastError() != ERROR_IO_PENDING || WaitForSingleObject(ov.hEvent, 1000) != WAIT_OBJECT_0 ||
             !GetOverlappedResult(h, &ov, &done, TRUE)))
            break;
        ++count;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    CloseHandle(ov.hEvent);
    CloseHandle(h);
    return elapsed > 0 ? count / elapsed : 0;
}

// Strips two path components, the program's name and its folder: C:\out\bench\b.exe becomes
// C:\out\sim\simhid.exe.
std::wstring siblingSimhid()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path = path.substr(0, path.find_last_of(L"\\/"));
    return path.substr(0, path.find_last_of(L"\\/")) + L"\\sim\\simhid.exe";
}

}  // namespace

int wmain()
{
    const double seconds = 2.0;
    {
        sim::ScopedBus bus;
        bus->addProduct("mouse", sim::ProductConfig{});
        std::printf("sim round trips, in-process bus: %.0f per second\n", measure(seconds));
    }
    {
        auto bus = std::make_shared<sim::SimBus>();
        bus->addProduct("mouse", sim::ProductConfig{});
        // The process id keeps the pipe names of two simultaneous runs apart.
        const std::wstring pipe = L"\\\\.\\pipe\\simhid-bench-" + std::to_wstring(GetCurrentProcessId());
        sim::PipeServer server(bus, pipe);
        server.start();
        hidseam::installBus(hidseam::connectToSimulator(pipe));
        std::printf("sim round trips, pipe within one process: %.0f per second\n", measure(seconds));
        hidseam::installBus(nullptr);
        server.stop();
    }
    {
        const std::wstring pipe = L"\\\\.\\pipe\\simhid-bench-proc-" + std::to_wstring(GetCurrentProcessId());
        // The quotes keep a path with spaces together as one argument.
        std::wstring commandLine = L"\"" + siblingSimhid() + L"\" --pipe " + pipe;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into the command line, hence the pointer to a modifiable
        // buffer.
        if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            std::printf("sim round trips, simhid.exe in another process: not measured (cannot start %ls)\n",
                        siblingSimhid().c_str());
            return 0;
        }
        hidseam::installBus(hidseam::connectToSimulator(pipe));
        // Waits up to about 10 seconds (100 tries, 100 ms apart) for the other process's interface
        // to appear.
        for (int i = 0; i < 100 && firstPath().empty(); ++i) Sleep(100);
        std::printf("sim round trips, simhid.exe in another process: %.0f per second   (goal: at least 2000)\n",
                    measure(seconds));
        hidseam::installBus(nullptr);
        TerminateProcess(pi.hProcess, 0);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return 0;
}
