#include "sim/MouseDpiDefaults.h"

namespace sim {

namespace {

// Stages 400, 800, 1600 and 3200 DPI, then what the sensor reaches above them.
MouseDpiDefaults ForSensor(const ModelInfo& model)
{
    switch (model.sensor) {
    case 0x3325:  // 100 DPI steps up to 4900, then 200 per step: 9900 at the top
        return {100, 73, 100, {3, 7, 15, 31, 48, 54, 64, 73}};
    case 0x3311:  // 50 DPI steps to 10000, then 100, then 200: 12000, or 26000 on the later models
        if (model.index == 12 || model.index == 18) return {50, 329, 50, {7, 15, 31, 63, 127, 219, 329}};
        return {50, 219, 50, {7, 15, 31, 63, 127, 199, 219}};
    case 0x3395:  // the value is the DPI
        return {50, 40000, 50, {400, 800, 1600, 3200, 6400, 12800, 20000, 26000}};
    case 0x3950:  // the value is the DPI
        return {50, static_cast<uint16_t>(model.index == 13 || model.index == 14 ? 40000 : 42000), 50,
                {400, 800, 1600, 3200, 6400, 12800, 25600, 40000}};
    case 0x3955:  // 50 DPI steps counted from zero, 30000 at the top
        return {50, 600, 100, {8, 16, 32, 64, 128, 256, 400, 600}};
    default:
        return {50, 520, 100, {8, 16, 32, 64, 100, 200, 300, 400}};
    }
}

}  // namespace

bool usesExtendedSettings(const ModelInfo& model)
{
    for (uint16_t pid : {0x10, 0x0D, 0x23, 0x29})
        if (model.productId == pid) return true;
    for (uint16_t pid : {0x11, 0x0F, 0x24, 0x30})
        if (model.receiverProductId == pid) return true;
    return false;
}

MouseDpiDefaults mouseDpiDefaults(const ModelInfo& model)
{
    MouseDpiDefaults defaults = ForSensor(model);
    defaults.stages.resize(usesExtendedSettings(model) ? 8 : 7, defaults.stages.back());
    return defaults;
}

}  // namespace sim
