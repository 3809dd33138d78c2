// The simulated HID bus: devices plugged into it, the handles the host opened on their interfaces,
// delivery of input reports (at once or after a delay), and the traffic trace. It implements
// hidseam::Bus, so the seam can use it in-process (sim::ScopedBus) and simhid.exe can serve it over
// its pipe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hidseam/Bus.h"
#include "sim/SimDevice.h"
#include "sim/Trace.h"

namespace sim {

class CfuDevice;
struct CfuConfig;
class CommandProduct;
struct ProductConfig;

// Who receives the reply to a request: the handle that wrote it (the default; keeps a probe handle's
// replies away from a channel open on the same interface), or every open handle of the interface
// as a real HID stack does with every input report.
enum class ReplyRouting { Writer, AllHandles };

class SimBus : public hidseam::Bus {
public:
    SimBus();
    ~SimBus() override;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Devices. Names are unique; a product adds "<name>" (cable) and "<name>:rx" (receiver).
    void addDevice(std::shared_ptr<SimDevice> device, bool plugged = true);
    std::shared_ptr<CfuDevice> addCfuDevice(const std::string& name, const CfuConfig& config, bool plugged = true);
    std::shared_ptr<CommandProduct> addProduct(const std::string& name, const ProductConfig& config);
    bool removeDevice(const std::string& name);
    bool plug(const std::string& name);
    bool unplug(const std::string& name);
    bool isPlugged(const std::string& name) const;
    std::shared_ptr<SimDevice> device(const std::string& name) const;
    std::shared_ptr<CommandProduct> product(const std::string& name) const;
    std::shared_ptr<CfuDevice> cfuDevice(const std::string& name) const;
    std::vector<std::string> deviceNames() const;

    // Opens of this device's interfaces fail with `win32Error` (e.g. ERROR_ACCESS_DENIED) `times`
    // times (-1: until cleared with error 0).
    void failOpens(const std::string& deviceName, uint32_t win32Error, int times = -1);
    void setReplyRouting(ReplyRouting routing);
    size_t openHandleCount(const std::string& deviceName) const;

    // Trace.
    std::vector<TraceEntry> trace(uint64_t afterSequence = 0, const std::string& device = std::string()) const;
    uint64_t lastTraceSequence() const;
    void clearTrace();
    void setTraceLimit(size_t entries);

    // The text control interface (docs/simulated-bus.md); returns "ok ..." or "error ...".
    std::string control(const std::string& line);

    // The lock shared with the devices.
    std::recursive_mutex& lockObject() { return mutex_; }

    // hidseam::Bus
    std::vector<std::wstring> listInterfaces() override;
    uint32_t open(const std::wstring& path, uint32_t access, hidseam::HandleSink* sink, uint64_t* handleId,
                  hidseam::InterfaceDescription* description) override;
    void close(uint64_t handleId) override;
    void write(uint64_t handleId, uint64_t writeToken, const Bytes& report) override;
    uint32_t getFeature(uint64_t handleId, Bytes& report) override;
    uint32_t setFeature(uint64_t handleId, const Bytes& report) override;
    uint32_t getInputReport(uint64_t handleId, Bytes& report) override;
    uint32_t setOutputReport(uint64_t handleId, const Bytes& report) override;
    uint32_t describe(uint64_t handleId, hidseam::InterfaceDescription* description) override;

private:
    class Port;
    struct Slot;
    struct OpenHandle {
        uint64_t id = 0;
        hidseam::HandleSink* sink = nullptr;
        std::string device;
        size_t interfaceIndex = 0;
        uint32_t access = 0;
    };
    struct Timed {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        std::function<void()> action;
        bool operator<(const Timed& other) const
        {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    Slot* slotLocked(const std::string& name) const;
    const OpenHandle* handleLocked(uint64_t handleId) const;
    bool plugLocked(Slot& slot);
    bool unplugLocked(Slot& slot);
    void deliverLocked(uint64_t handleId, const Bytes& report);
    void broadcastLocked(const std::string& device, size_t interfaceIndex, const Bytes& report);
    void scheduleLocked(int delayMs, std::function<void()> action);
    void recordLocked(const std::string& device, int interfaceIndex, const char* event, const Bytes& bytes,
                      uint32_t error = 0, std::string text = std::string());
    void runTimer();
    void finishHandlerLocked(Slot& slot);
    // Runs a HidD_* request of a handle against its device and traces `report` as the handler left it.
    template <typename Handler>
    uint32_t requestLocked(uint64_t handleId, const char* event, const Bytes& report, Handler handler);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;  // in enumeration order
    std::map<uint64_t, OpenHandle> handles_;
    uint64_t nextHandleId_ = 1;
    ReplyRouting routing_ = ReplyRouting::Writer;
    std::map<std::string, std::shared_ptr<CommandProduct>> products_;

    std::deque<TraceEntry> trace_;
    size_t traceLimit_ = 50000;
    uint64_t traceSequence_ = 0;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    std::condition_variable_any timerWake_;
    std::vector<Timed> timers_;  // heap
    uint64_t timerOrder_ = 0;
    bool stopping_ = false;
    std::thread timerThread_;
};

}  // namespace sim
