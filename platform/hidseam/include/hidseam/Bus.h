// The interface between the HID seam and a simulated bus.
//
// The seam keeps the Win32 side (handles, OVERLAPPED records, per-handle input queues, SetupAPI
// and CfgMgr emulation, HidP_* over the interface's ReportLayout). A Bus is the device side: it
// lists the present interfaces, opens them, takes reports and delivers input reports. The sim
// library provides an in-process bus; the seam's own pipe client talks to simhid.exe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hidseam/ReportLayout.h"

namespace hidseam {

using Bytes = std::vector<uint8_t>;

struct InterfaceDescription {
    std::wstring path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
    std::wstring manufacturer;
    std::wstring product;
    std::wstring serialNumber;
    ReportLayout layout;
};

// Receives what the bus does to one open handle. Called from the bus's threads; must not call
// back into the bus.
class HandleSink {
public:
    virtual ~HandleSink() = default;
    virtual void onInputReport(const Bytes& report) = 0;
    virtual void onWriteDone(uint64_t writeToken, uint32_t win32Error) = 0;
    virtual void onUnplugged() = 0;
};

class Bus {
public:
    virtual ~Bus() = default;

    // Paths of the present interfaces, in enumeration order.
    virtual std::vector<std::wstring> listInterfaces() = 0;

    // Opens `path` with the CreateFile access mask. Returns a Win32 error (0 on success); on
    // success *handleId names the open handle and *description describes its interface. After
    // close() returns, the sink is never called again.
    virtual uint32_t open(const std::wstring& path, uint32_t access, HandleSink* sink, uint64_t* handleId,
                          InterfaceDescription* description) = 0;
    virtual void close(uint64_t handleId) = 0;

    // An output report written with WriteFile. Completion is reported through
    // HandleSink::onWriteDone(writeToken, error), possibly before write() returns, possibly later,
    // possibly never (a stalled device); the seam cancels on its own.
    virtual void write(uint64_t handleId, uint64_t writeToken, const Bytes& report) = 0;

    // Synchronous report requests (HidD_*). Return a Win32 error, 0 on success.
    virtual uint32_t getFeature(uint64_t handleId, Bytes& report) = 0;  // report[0] = id in; size = buffer size
    virtual uint32_t setFeature(uint64_t handleId, const Bytes& report) = 0;
    virtual uint32_t getInputReport(uint64_t handleId, Bytes& report) = 0;
    virtual uint32_t setOutputReport(uint64_t handleId, const Bytes& report) = 0;

    // Current state of an interface (its version number may change while plugged).
    virtual uint32_t describe(uint64_t handleId, InterfaceDescription* description) = 0;
};

// Installs `bus` as the simulated bus of this process (nullptr: back to the default, which is the
// pipe named by KESTRO_SIM_BUS when that is set, else the real Windows API). Handles opened on a
// previous bus fail from then on.
void installBus(std::shared_ptr<Bus> bus);

// The bus now in use, or nullptr when the seam goes to the real Windows API.
std::shared_ptr<Bus> activeBus();

// A bus served by simhid.exe over `pipeName` (connects on first use, reconnects after a break).
std::shared_ptr<Bus> connectToSimulator(const std::wstring& pipeName);

// Name of the environment variable that points the seam at a simhid.exe pipe.
constexpr const char* kSimBusEnvironmentVariable = "KESTRO_SIM_BUS";

// Default pipe name of simhid.exe.
constexpr const wchar_t* kDefaultPipeName = L"\\\\.\\pipe\\kestro-simhid";

}  // namespace hidseam
