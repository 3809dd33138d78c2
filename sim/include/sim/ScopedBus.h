// Attaches a fresh simulated bus to the HID seam of this process for the lifetime of the object:
//   sim::ScopedBus bus;
//   auto mouse = bus->addProduct("mouse", sim::ProductConfig{});
//   ... code under test calls SetupDi*/CreateFileW/ReadFile ... through hidseam ...
// On destruction the seam goes back to its default and handles still open on the bus fail as
// unplugged.
#pragma once

#include <memory>

#include "sim/CfuDevice.h"
#include "sim/CommandProduct.h"
#include "sim/SimBus.h"

namespace sim {

class ScopedBus {
public:
    ScopedBus();
    ~ScopedBus();
    ScopedBus(const ScopedBus&) = delete;
    ScopedBus& operator=(const ScopedBus&) = delete;

    SimBus* operator->() const { return bus_.get(); }
    SimBus& operator*() const { return *bus_; }
    const std::shared_ptr<SimBus>& shared() const { return bus_; }

private:
    std::shared_ptr<SimBus> bus_;
};

}  // namespace sim
