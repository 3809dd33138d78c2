// The keyboard page's entry points into its software lighting: the light thread and the preparation of
// a light mode. The effects themselves belong to the keyboard lighting; until a mode has its own
// preparation the entry points leave the lighting as it is.
#include "devices/TolvarenKeyboardDevice.h"

void CTolvarenKeyboardDevice::PrepareLightMode(uint8_t mode, bool fromDevice)
{
    ResetReactiveState();
    switch (mode) {
    case kCentreWaveMode: SeedCentreWave(); break;
    case kColumnBreathingMode: InitColumnBreathing(); break;
    case kEdgeWaveMode: SeedEdgeWave(); break;
    case kCustomColourMode:
        if (fromDevice) {
            ReadCustomLightColors();
        } else {
            ApplyCustomLightGroup();
        }
        break;
    case kDiagonalBreathingMode: InitDiagonalBreathing(); break;
    default: InitLedHueOffsets(); break;
    }
}

void CTolvarenKeyboardDevice::StartLightThread() {}
void CTolvarenKeyboardDevice::StopLightThread() {}
void CTolvarenKeyboardDevice::ResetReactiveState() { ClearKeyLevels(); }
void CTolvarenKeyboardDevice::OnKeyEvent(int, int) {}
void CTolvarenKeyboardDevice::SelectCustomLightGroup(int) {}
void CTolvarenKeyboardDevice::ApplyCustomLightGroup() {}
void CTolvarenKeyboardDevice::ReadCustomLightColors() {}
void CTolvarenKeyboardDevice::InitDiagonalBreathing() {}
void CTolvarenKeyboardDevice::InitColumnBreathing() {}
void CTolvarenKeyboardDevice::SeedEdgeWave() {}
void CTolvarenKeyboardDevice::SeedCentreWave() {}
void CTolvarenKeyboardDevice::InitLedHueOffsets() {}
