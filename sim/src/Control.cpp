#include "sim/SimBus.h"

std::string sim::SimBus::control(const std::string& line) { return "error not implemented"; }
