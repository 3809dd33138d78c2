// What every light engine paints with: the page's light state and the common ways of writing
// one LED from it.
#pragma once

#include "link/device/LedValue.h"
#include "link/device/LightTables.h"
#include "link/device/LightWorkspace.h"

class LightPainter {
protected:
    explicit LightPainter(LightWorkspace light) : m_light(light) {}

    // The brightness-table value of the light setting.
    uint8_t Bright() const { return LightTables::Brightness(m_light.lightInfo.brightness); }
    LightTables::Rgb InfoColour() const
    {
        return {m_light.lightInfo.red, m_light.lightInfo.green, m_light.lightInfo.blue};
    }
    bool Forwards() const { return m_light.lightInfo.direction != 0; }
    // The bright value scaled by the LED's level.
    uint8_t LevelScaled(int led) const
    {
        return led >= 0 && led < LightWorkspace::kLevelCount ? ScaleFactor(Bright(), m_light.levels[led]) : 0;
    }
    // Writes one LED when it is inside the LED values.
    void Paint(int led, LightTables::Rgb colour, uint8_t brightness)
    {
        if (led >= 0 && static_cast<size_t>(led) < m_light.leds.size()) m_light.leds[led] = MakeLedValue(colour, brightness);
    }
    // The colour an LED shows now, without its brightness.
    LightTables::Rgb ShownColour(int led) const
    {
        if (led < 0 || static_cast<size_t>(led) >= m_light.leds.size()) return {0, 0, 0};
        const uint32_t value = m_light.leds[led];
        return {LedRed(value), LedGreen(value), LedBlue(value)};
    }
    // A running effect's LED at position: the wheel entry (multi-colour) or the setting's colour
    // along the wave curve.
    void PaintWavePosition(int led, bool multiColour, int position)
    {
        if (multiColour)
            Paint(led, LightTables::WheelColor(static_cast<uint8_t>(position)), Bright());
        else
            Paint(led, InfoColour(), ScaleFactor(Bright(), LightTables::WaveFactor(position)));
    }

    LightWorkspace m_light;
};
