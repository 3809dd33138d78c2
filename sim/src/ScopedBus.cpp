/*
 * Keeps a fresh simulated bus installed for the object's lifetime.
 */
#include "sim/ScopedBus.h"

namespace sim {

ScopedBus::ScopedBus() : bus_(std::make_shared<SimBus>()) { hidseam::installBus(bus_); }

ScopedBus::~ScopedBus() { hidseam::installBus(nullptr); }

}  // namespace sim
