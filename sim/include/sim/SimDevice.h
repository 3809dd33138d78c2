// A simulated USB device as the bus sees it: a set of HID interfaces and handlers for what the host
// sends to them. Devices answer through the DevicePort the bus gives them when they are plugged.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hidseam/Bus.h"

namespace sim {

using hidseam::Bytes;

// One interface of a device: exactly what the seam hands the host when it is opened.
using InterfaceSpec = hidseam::InterfaceDescription;

// How the device takes one WriteFile: at once, after a delay, failing, or never (stalled).
struct WriteOutcome {
    uint32_t error = 0;   // Win32 error of the write; 0 = written
    int delayMs = 0;      // completion delay
    bool stall = false;   // never completes; the host has to time out and cancel
};

// What a device may ask of the bus. Call it only with the bus lock held: handlers run under it, and
// a device's own public methods take it with lock().
class DevicePort {
public:
    virtual ~DevicePort() = default;
    // An input report to the handle that sent the request (or, with broadcast routing, to every
    // reading handle of the interface), after delayMs.
    virtual void reply(uint64_t handleId, const Bytes& report, int delayMs) = 0;
    // An input report to every open handle of one of the device's interfaces (notifications).
    virtual void broadcast(size_t interfaceIndex, const Bytes& report, int delayMs) = 0;
    // Adds a note to the traffic trace.
    virtual void note(const std::string& text) = 0;
    // Unplugs this device (after the current handler returns).
    virtual void unplugSelf() = 0;
};

class SimDevice {
public:
    explicit SimDevice(std::string name) : name_(std::move(name)) {}
    virtual ~SimDevice() = default;

    const std::string& name() const { return name_; }
    virtual std::vector<InterfaceSpec> interfaces() const = 0;

    // Handlers; interfaceIndex indexes interfaces().
    virtual WriteOutcome onWrite(size_t interfaceIndex, uint64_t handleId, const Bytes& report) { return {}; }
    virtual uint32_t onGetFeature(size_t interfaceIndex, Bytes& report) { return 31; /* ERROR_GEN_FAILURE */ }
    virtual uint32_t onSetFeature(size_t interfaceIndex, const Bytes& report) { return 31; }
    virtual uint32_t onGetInputReport(size_t interfaceIndex, Bytes& report) { return 31; }
    virtual uint32_t onSetOutputReport(size_t interfaceIndex, uint64_t handleId, const Bytes& report) { return 31; }
    // Called when the device is plugged (port set) and unplugged (port cleared).
    virtual void onPlugged(DevicePort* port) { port_ = port; }
    virtual void onUnplugged() { port_ = nullptr; }

    // The bus shares its lock with the devices it holds (set when the device is added).
    void attachLock(std::recursive_mutex* busLock) { busLock_ = busLock; }

protected:
    std::unique_lock<std::recursive_mutex> lock() const
    {
        return busLock_ ? std::unique_lock<std::recursive_mutex>(*busLock_) : std::unique_lock<std::recursive_mutex>();
    }

    DevicePort* port_ = nullptr;
    std::recursive_mutex* busLock_ = nullptr;

private:
    std::string name_;
};

}  // namespace sim
