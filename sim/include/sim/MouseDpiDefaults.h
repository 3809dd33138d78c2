// What a simulated mouse holds for its DPI when it leaves the factory: the sensor's range in the
// information block and the DPI stages of its settings block, as a real mouse of that model holds them.
// Stage values are in the units of the model's sensor (its DPI step, or the DPI itself for some sensors).
#pragma once

#include "sim/ModelCatalog.h"

#include <cstdint>
#include <vector>

namespace sim {

struct MouseDpiDefaults {
    uint8_t step = 0;           // information block byte 11
    uint16_t sliderMaximum = 0; // bytes 12-13
    uint16_t minimumDpi = 0;    // bytes 14-15
    std::vector<uint16_t> stages;  // one value per stage the settings block holds (X and Y alike)
};

// The extended settings layout (eight stages, sleep in seconds) of the newer cable and receiver PIDs.
bool usesExtendedSettings(const ModelInfo& model);

MouseDpiDefaults mouseDpiDefaults(const ModelInfo& model);

}  // namespace sim
