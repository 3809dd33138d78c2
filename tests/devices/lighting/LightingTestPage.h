// A device page whose light state the lighting tests set and read directly, with a clock the
// test moves by hand, and a light state the engines dispatch on.
#pragma once

#include "devices/DeviceLightState.h"
#include "link/device/LedValue.h"
#include "link/device/LightTables.h"
#include "link/device/TolvarenUSBDevice.h"

#include <windows.h>

class LightingTestPage : public CTolvarenUSBDevice {
public:
    explicit LightingTestPage(int ledCount)
    {
        SetLedCount(ledCount);
        SetTickSource([this] { return now; });
    }

    using CTolvarenUSBDevice::m_audioLightInfo;
    using CTolvarenUSBDevice::m_deviceInfo;
    using CTolvarenUSBDevice::m_effectPhase;
    using CTolvarenUSBDevice::m_functionPage;
    using CTolvarenUSBDevice::m_hueOffsets;
    using CTolvarenUSBDevice::m_keyLedMap;
    using CTolvarenUSBDevice::m_keyLightStates;
    using CTolvarenUSBDevice::m_keyRing;
    using CTolvarenUSBDevice::m_keySlotMap;
    using CTolvarenUSBDevice::m_lightInfo;
    using CTolvarenUSBDevice::m_reactiveLevels;
    using CTolvarenUSBDevice::m_wheelIndex;

    // Light mode and speed everywhere the engines and the page look for them.
    void SetMode(uint8_t mode, uint8_t speed = 4)
    {
        m_lightInfo.mode = mode;
        m_lightInfo.speed = speed;
        lightState.bytes[DeviceLightState::kMode] = mode;
        lightState.bytes[DeviceLightState::kSpeed] = speed;
    }

    void SetColour(uint8_t red, uint8_t green, uint8_t blue, bool multiColour = false, uint8_t brightness = 4)
    {
        m_lightInfo.red = red;
        m_lightInfo.green = green;
        m_lightInfo.blue = blue;
        m_lightInfo.multiColor = multiColour ? 1 : 0;
        m_lightInfo.brightness = brightness;
    }

    void FillAll(uint32_t value)
    {
        for (int i = 0; i < GetLedCount(); ++i) SetLedValue(i, value);
    }

    DeviceLightState lightState;
    DWORD now = 100000;
};

inline uint32_t Led(LightTables::Rgb colour, uint8_t brightness) { return MakeLedValue(colour, brightness); }
inline LightTables::Rgb Wheel(int index) { return LightTables::WheelColor(static_cast<uint8_t>(index)); }
