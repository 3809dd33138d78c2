/*
 * Simulates a HID bus in memory: devices sit in slots, and while a slot is plugged its interfaces
 * can be listed and opened by path. A request on a handle finds the slot, runs the device's
 * handler and is traced; input reports come back through the slot's port to the sinks of open
 * handles, at once or from a timer thread. One recursive mutex guards this state and stays held
 * during device and sink callbacks, so these may call back into the bus on the same thread.
 * Methods ending in Locked expect the caller to hold it.
 */
#include "sim/SimBus.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "sim/CfuDevice.h"
#include "sim/CommandProduct.h"

namespace sim {

namespace {

// Ignores case, as Windows does with device paths. The size check also keeps b[i] in range.
bool samePath(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

}  // namespace

struct SimBus::Slot {
    std::shared_ptr<SimDevice> device;
    bool plugged = false;
    std::vector<InterfaceSpec> specs;  // taken when plugged
    std::unique_ptr<Port> port;
    uint32_t failOpenError = 0;
    int failOpenTimes = 0;
    bool unplugRequested = false;
};

// The plugged device's way to the bus. These methods take no lock, so a device must hold the bus
// mutex when it calls them; inside a handler the bus already holds it.
class SimBus::Port : public DevicePort {
public:
    Port(SimBus& bus, Slot& slot) : bus_(bus), slot_(slot) {}

    void reply(uint64_t handleId, const Bytes& report, int delayMs) override
    {
        SimBus& bus = bus_;
        if (delayMs <= 0) {
            bus.deliverLocked(handleId, report);
            return;
        }
        // Captures the bus and the id, not the port, which a replug replaces and removeDevice
        // destroys. The handle is looked up again when the timer fires, so a reply to a handle
        // closed by then is dropped.
        bus.scheduleLocked(delayMs, [&bus, handleId, report] { bus.deliverLocked(handleId, report); });
    }

    void broadcast(size_t interfaceIndex, const Bytes& report, int delayMs) override
    {
        SimBus& bus = bus_;
        const std::string name = slot_.device->name();
        if (delayMs <= 0) {
            bus.broadcastLocked(name, interfaceIndex, report);
            return;
        }
        // The device is found by name when the timer fires. With a delay of 50 ms, an unplug at 10
        // and a replug at 20, the report still goes out, to handles opened since.
        bus.scheduleLocked(delayMs, [&bus, name, interfaceIndex, report] {
            bus.broadcastLocked(name, interfaceIndex, report);
        });
    }

    void note(const std::string& text) override { bus_.recordLocked(slot_.device->name(), -1, "note", {}, 0, text); }

    // Only sets a flag: the handler that calls this is still using the slot and its handle, so the
    // unplug waits until it has returned.
    void unplugSelf() override { slot_.unplugRequested = true; }

private:
    SimBus& bus_;
    Slot& slot_;
};

SimBus::SimBus() : timerThread_([this] { runTimer(); }) {}

SimBus::~SimBus()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Set under the lock, so the timer thread can't miss it between checking its loop
        // condition and starting to wait.
        stopping_ = true;
        for (auto& slot : slots_) unplugLocked(*slot);
    }
    // Done outside the lock: the timer thread must retake the mutex to leave its wait, so joining
    // while holding it would deadlock. Timers still pending are dropped.
    timerWake_.notify_all();
    timerThread_.join();
}

void SimBus::addDevice(std::shared_ptr<SimDevice> device, bool plugged)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!device || slotLocked(device->name())) return;
    device->attachLock(&mutex_);
    auto slot = std::make_unique<Slot>();
    slot->device = std::move(device);
    slots_.push_back(std::move(slot));
    if (plugged) plugLocked(*slots_.back());
}

std::shared_ptr<CfuDevice> SimBus::addCfuDevice(const std::string& name, const CfuConfig& config, bool plugged)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (slotLocked(name)) return nullptr;
    wchar_t tag[16];
    swprintf(tag, 16, L"%04x", static_cast<unsigned>(slots_.size() + 1) & 0xFFFF);
    auto device = std::make_shared<CfuDevice>(name, config, tag);
    addDevice(device, plugged);
    return device;
}

std::shared_ptr<CommandProduct> SimBus::addProduct(const std::string& name, const ProductConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Checked up front, because addDevice reports nothing when it turns a name down.
    if (products_.count(name) || slotLocked(name) || slotLocked(name + ":rx")) return nullptr;
    auto product = std::make_shared<CommandProduct>(name, config, static_cast<unsigned>(slots_.size() + 1));
    product->attachLock(&mutex_);
    products_[name] = product;
    if (auto cable = product->cable()) addDevice(cable, config.cablePlugged);
    if (auto receiver = product->receiver()) addDevice(receiver, config.receiverPlugged);
    return product;
}

bool SimBus::removeDevice(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if ((*it)->device->name() != name) continue;
        // Unplugs first, so sinks hear of it and no handle is left naming a slot that is gone.
        unplugLocked(**it);
        slots_.erase(it);
        return true;
    }
    return false;
}

bool SimBus::plug(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Slot* slot = slotLocked(name);
    return slot && plugLocked(*slot);
}

bool SimBus::unplug(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Slot* slot = slotLocked(name);
    return slot && unplugLocked(*slot);
}

bool SimBus::isPlugged(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Slot* slot = slotLocked(name);
    return slot && slot->plugged;
}

std::shared_ptr<SimDevice> SimBus::device(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Slot* slot = slotLocked(name);
    return slot ? slot->device : nullptr;
}

std::shared_ptr<CommandProduct> SimBus::product(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = products_.find(name);
    return it == products_.end() ? nullptr : it->second;
}

std::shared_ptr<CfuDevice> SimBus::cfuDevice(const std::string& name) const
{
    return std::dynamic_pointer_cast<CfuDevice>(device(name));
}

std::vector<std::string> SimBus::deviceNames() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const auto& slot : slots_) names.push_back(slot->device->name());
    return names;
}

// Makes coming opens of the device fail: error 5 with times 2 fails two opens and lets the third
// through, a negative count fails them until it is changed, and error 0 turns this off.
void SimBus::failOpens(const std::string& deviceName, uint32_t win32Error, int times)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Slot* slot = slotLocked(deviceName)) {
        slot->failOpenError = win32Error;
        slot->failOpenTimes = win32Error ? times : 0;
    }
}

void SimBus::setReplyRouting(ReplyRouting routing)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    routing_ = routing;
}

size_t SimBus::openHandleCount(const std::string& deviceName) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    size_t count = 0;
    for (const auto& [id, handle] : handles_)
        if (handle.device == deviceName) ++count;
    return count;
}

// Returns copies of the entries newer than afterSequence; an empty name matches every device. Pass
// a lastTraceSequence() taken before an action to get what was recorded since, as far as the limit
// has kept it.
std::vector<TraceEntry> SimBus::trace(uint64_t afterSequence, const std::string& device) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<TraceEntry> entries;
    for (const TraceEntry& e : trace_)
        if (e.sequence > afterSequence && (device.empty() || e.device == device)) entries.push_back(e);
    return entries;
}

uint64_t SimBus::lastTraceSequence() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return traceSequence_;
}

void SimBus::clearTrace()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    trace_.clear();
}

void SimBus::setTraceLimit(size_t entries)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    traceLimit_ = entries ? entries : 1;
    while (trace_.size() > traceLimit_) trace_.pop_front();
}

std::vector<std::wstring> SimBus::listInterfaces()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::wstring> paths;
    for (const auto& slot : slots_)
        if (slot->plugged)
            for (const InterfaceSpec& spec : slot->specs) paths.push_back(spec.path);
    return paths;
}

uint32_t SimBus::open(const std::wstring& path, uint32_t access, hidseam::HandleSink* sink, uint64_t* handleId,
                      hidseam::InterfaceDescription* description)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& slot : slots_) {
        if (!slot->plugged) continue;
        for (size_t i = 0; i < slot->specs.size(); ++i) {
            const InterfaceSpec& spec = slot->specs[i];
            if (!samePath(spec.path, path)) continue;
            char accessText[32];
            snprintf(accessText, sizeof accessText, "access %08X", access);
            // Only a path that matches a plugged interface gets this far, so opening an unknown
            // path neither uses up the count nor appears in the trace.
            if (slot->failOpenError && slot->failOpenTimes != 0) {
                if (slot->failOpenTimes > 0) --slot->failOpenTimes;
                recordLocked(slot->device->name(), static_cast<int>(i), "open", {}, slot->failOpenError, accessText);
                return slot->failOpenError;
            }
            OpenHandle handle;
            // Ids are not reused, so a timer that holds an old id can't hit a handle opened later.
            handle.id = nextHandleId_++;
            handle.sink = sink;
            handle.device = slot->device->name();
            handle.interfaceIndex = i;
            handle.access = access;
            handles_[handle.id] = handle;
            *handleId = handle.id;
            *description = spec;
            recordLocked(handle.device, static_cast<int>(i), "open", {}, 0, accessText);
            return 0;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

void SimBus::close(uint64_t handleId)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = handles_.find(handleId);
    if (it == handles_.end()) return;
    recordLocked(it->second.device, static_cast<int>(it->second.interfaceIndex), "close", {});
    handles_.erase(it);
}

void SimBus::write(uint64_t handleId, uint64_t writeToken, const Bytes& report)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const OpenHandle* handle = handleLocked(handleId);
    if (!handle) return;  // unplugged meanwhile: the seam has already failed the write
    // Needs no null check: unplugLocked erases a device's handles and removeDevice unplugs first,
    // so an open handle means its slot exists.
    Slot* slot = slotLocked(handle->device);
    // Copied before the handler runs: a reply without delay reaches the sink inside onWrite, and a
    // sink that closes the handle there erases the entry that handle points to.
    hidseam::HandleSink* sink = handle->sink;
    const int index = static_cast<int>(handle->interfaceIndex);
    const WriteOutcome outcome = slot->device->onWrite(handle->interfaceIndex, handleId, report);
    // Recorded after the handler, whose outcome it needs, so an immediate reply appears in the
    // trace ahead of its write.
    recordLocked(slot->device->name(), index, "write", report, outcome.error,
                 outcome.stall ? "stalled" : (outcome.delayMs > 0 ? "delayed" : ""));
    // The unplug reaches the sink through onUnplugged, and no write completion follows.
    if (slot->unplugRequested) {
        finishHandlerLocked(*slot);
        return;
    }
    if (outcome.stall) return;
    if (outcome.delayMs > 0) {
        scheduleLocked(outcome.delayMs, [this, handleId, writeToken, error = outcome.error] {
            if (const OpenHandle* h = handleLocked(handleId)) h->sink->onWriteDone(writeToken, error);
        });
        return;
    }
    sink->onWriteDone(writeToken, outcome.error);
}

// Common path of the four report requests: run the handler, trace it, then carry out an unplug the
// handler asked for. The handler's error is returned even when the device has just been unplugged.
template <typename Handler>
uint32_t SimBus::requestLocked(uint64_t handleId, const char* event, const Bytes& report, Handler handler)
{
    const OpenHandle* handle = handleLocked(handleId);
    if (!handle) return ERROR_DEVICE_NOT_CONNECTED;
    Slot* slot = slotLocked(handle->device);
    const uint32_t error = handler(*slot->device, handle->interfaceIndex);
    // In the get requests, report is the same buffer the handler was given to fill, so the trace
    // shows its content after the call.
    recordLocked(slot->device->name(), static_cast<int>(handle->interfaceIndex), event, report, error);
    finishHandlerLocked(*slot);
    return error;
}

uint32_t SimBus::getFeature(uint64_t handleId, Bytes& report)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return requestLocked(handleId, "get-feature", report,
                         [&](SimDevice& d, size_t i) { return d.onGetFeature(i, report); });
}

uint32_t SimBus::setFeature(uint64_t handleId, const Bytes& report)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return requestLocked(handleId, "set-feature", report,
                         [&](SimDevice& d, size_t i) { return d.onSetFeature(i, report); });
}

uint32_t SimBus::getInputReport(uint64_t handleId, Bytes& report)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return requestLocked(handleId, "get-input", report,
                         [&](SimDevice& d, size_t i) { return d.onGetInputReport(i, report); });
}

uint32_t SimBus::setOutputReport(uint64_t handleId, const Bytes& report)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return requestLocked(handleId, "set-output", report,
                         [&](SimDevice& d, size_t i) { return d.onSetOutputReport(i, handleId, report); });
}

uint32_t SimBus::describe(uint64_t handleId, hidseam::InterfaceDescription* description)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const OpenHandle* handle = handleLocked(handleId);
    if (!handle) return ERROR_INVALID_HANDLE;
    Slot* slot = slotLocked(handle->device);
    // Version numbers and strings may change while plugged; the layout does not.
    const std::vector<InterfaceSpec> specs = slot->device->interfaces();
    if (handle->interfaceIndex >= specs.size()) return ERROR_DEVICE_NOT_CONNECTED;
    *description = specs[handle->interfaceIndex];
    // The fresh list supplies the rest, but the layout stays the one taken at plugging.
    description->layout = slot->specs[handle->interfaceIndex].layout;
    return 0;
}

SimBus::Slot* SimBus::slotLocked(const std::string& name) const
{
    for (const auto& slot : slots_)
        if (slot->device->name() == name) return slot.get();
    return nullptr;
}

const SimBus::OpenHandle* SimBus::handleLocked(uint64_t handleId) const
{
    auto it = handles_.find(handleId);
    return it == handles_.end() ? nullptr : &it->second;
}

bool SimBus::plugLocked(Slot& slot)
{
    if (slot.plugged) return false;
    // Taken once per plugging: listInterfaces and open work from this copy, so the paths hold
    // still until the next plug.
    slot.specs = slot.device->interfaces();
    slot.port = std::make_unique<Port>(*this, slot);
    // Set before onPlugged, since a broadcast the device makes from there would be dropped while
    // plugged is false.
    slot.plugged = true;
    slot.unplugRequested = false;
    slot.device->onPlugged(slot.port.get());
    recordLocked(slot.device->name(), -1, "plug", {});
    return true;
}

bool SimBus::unplugLocked(Slot& slot)
{
    slot.unplugRequested = false;
    if (!slot.plugged) return false;
    // Cleared before the callbacks, so a nested unplug returns at once and a broadcast made from
    // them goes nowhere.
    slot.plugged = false;
    for (auto it = handles_.begin(); it != handles_.end();) {
        if (it->second.device == slot.device->name()) {
            it->second.sink->onUnplugged();
            it = handles_.erase(it);
        } else {
            ++it;
        }
    }
    slot.device->onUnplugged();
    recordLocked(slot.device->name(), -1, "unplug", {});
    // The port stays allocated: timers may still hold a reference to the bus, never to the port.
    return true;
}

void SimBus::finishHandlerLocked(Slot& slot)
{
    if (slot.unplugRequested) unplugLocked(slot);
}

void SimBus::deliverLocked(uint64_t handleId, const Bytes& report)
{
    const OpenHandle* handle = handleLocked(handleId);
    if (!handle) return;
    // The reply then goes to the interface's readers whoever asked, and the asking handle gets it
    // only if its own access lets it hear broadcasts.
    if (routing_ == ReplyRouting::AllHandles) {
        broadcastLocked(handle->device, handle->interfaceIndex, report);
        return;
    }
    recordLocked(handle->device, static_cast<int>(handle->interfaceIndex), "input", report);
    handle->sink->onInputReport(report);
}

void SimBus::broadcastLocked(const std::string& device, size_t interfaceIndex, const Bytes& report)
{
    Slot* slot = slotLocked(device);
    if (!slot || !slot->plugged) return;
    // Recorded once per broadcast, even when no handle hears it.
    recordLocked(device, static_cast<int>(interfaceIndex), "input", report, 0, "broadcast");
    // Delivery needs the top bit of access: a handle opened with 0xC0000000 gets the report, one
    // opened with 0x40000000 or 0 doesn't.
    for (const auto& [id, handle] : handles_)
        if (handle.device == device && handle.interfaceIndex == interfaceIndex && (handle.access & 0x80000000u))
            handle.sink->onInputReport(report);
}

void SimBus::scheduleLocked(int delayMs, std::function<void()> action)
{
    timers_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), timerOrder_++,
                       std::move(action)});
    std::push_heap(timers_.begin(), timers_.end());
    timerWake_.notify_all();
}

void SimBus::recordLocked(const std::string& device, int interfaceIndex, const char* event, const Bytes& bytes,
                          uint32_t error, std::string text)
{
    TraceEntry entry;
    entry.sequence = ++traceSequence_;
    entry.timeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    entry.device = device;
    entry.interfaceIndex = interfaceIndex;
    entry.event = event;
    entry.bytes = bytes;
    entry.error = error;
    entry.text = std::move(text);
    trace_.push_back(std::move(entry));
    while (trace_.size() > traceLimit_) trace_.pop_front();
}

// Body of the timer thread. Each wake-up goes back to the loop condition, because its cause may be
// shutdown, a sooner timer or nothing at all.
void SimBus::runTimer()
{
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    while (!stopping_) {
        if (timers_.empty()) {
            timerWake_.wait(lock);
            continue;
        }
        // Copied, as the wait releases the lock and scheduleLocked may move the elements of
        // timers_ meanwhile.
        const auto due = timers_.front().due;
        if (std::chrono::steady_clock::now() < due) {
            timerWake_.wait_until(lock, due);
            continue;
        }
        // pop_heap moves the front timer to the back. It leaves timers_ before its action runs,
        // since the action may schedule another.
        std::pop_heap(timers_.begin(), timers_.end());
        Timed timed = std::move(timers_.back());
        timers_.pop_back();
        timed.action();
    }
}

}  // namespace sim
