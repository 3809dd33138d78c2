// The page's own software light effects: one call is one step over every LED.
#include "link/device/TolvarenUSBDevice.h"

#include "link/device/LedValue.h"

using namespace LightTables;

namespace {

constexpr uint8_t kBreathWheelAdvance = 16;
constexpr uint8_t kBlinkPhaseAdvance = 16;
constexpr DWORD kBlinkUnitMs = 200;

}  // namespace

// Moves a phase by step within 0 to limit - 1. Upwards the sum is an int, so it cannot wrap before
// the comparison: with limit 192 and step 1, 191 goes to 0. Downwards it relies on the wrap of
// uint8_t: 0 - 1 becomes 255, which is at or above the limit, so the result is 191. That test
// needs limit to be at most 256 - step.
uint8_t CTolvarenUSBDevice::StepPhase(int up, uint8_t limit, uint8_t value, uint8_t step)
{
    if (up) {
        const int next = value + step;
        return next >= limit ? 0 : static_cast<uint8_t>(next);
    }
    const uint8_t next = static_cast<uint8_t>(value - step);
    return next >= limit ? static_cast<uint8_t>(limit - step) : next;
}

void CTolvarenUSBDevice::FillLeds(uint32_t value)
{
    for (auto& led : m_ledValues) led = value;
}

void CTolvarenUSBDevice::PutLed(size_t index, uint32_t value)
{
    // An index beyond the LEDs is ignored.
    if (index < m_ledValues.size()) m_ledValues[index] = value;
}

void CTolvarenUSBDevice::EffectBreathing()
{
    m_effectPhase = StepPhase(m_lightInfo.direction, kBreathLength, m_effectPhase, 1);
    // The colour moves on only when the phase comes to 0, once per breath in either direction.
    // With a turn of 192, 176 steps to 192 and is kept; the next step, 208, goes back to 0.
    if (m_effectPhase == 0) {
        const int next = m_wheelIndex + kBreathWheelAdvance;
        // Index 192 repeats entry 0, so one turn ends there.
        m_wheelIndex = next > kWheelTurn ? 0 : static_cast<uint8_t>(next);
    }
    const Rgb color = m_lightInfo.multiColor ? WheelColor(m_wheelIndex)
                                             : Rgb{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
    FillLeds(MakeLedValue(color, ScaleFactor(BreathFactor(m_effectPhase), Brightness(m_lightInfo.brightness))));
}

void CTolvarenUSBDevice::EffectBreathingFourColor()
{
    m_effectPhase = StepPhase(m_lightInfo.direction, kBreathLength, m_effectPhase, 1);
    // Here m_wheelIndex counts entries of the four-colour table, not of the wheel as in
    // EffectBreathing.
    if (m_effectPhase == 0) m_wheelIndex = m_wheelIndex >= kFourColorCount - 1 ? 0 : m_wheelIndex + 1;
    FillLeds(MakeLedValue(FourColor(m_wheelIndex),
                          ScaleFactor(BreathFactor(m_effectPhase), Brightness(m_lightInfo.brightness))));
}

void CTolvarenUSBDevice::EffectStatic()
{
    FillLeds(MakeLedValue(m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue, Brightness(m_lightInfo.brightness)));
}

void CTolvarenUSBDevice::EffectSpectrum()
{
    // One wheel entry per call, so a full turn takes kWheelTurn calls; the direction only reverses
    // the order.
    m_effectPhase = StepPhase(m_lightInfo.direction, kWheelTurn, m_effectPhase, 1);
    FillLeds(MakeLedValue(WheelColor(m_effectPhase), Brightness(m_lightInfo.brightness)));
}

void CTolvarenUSBDevice::EffectBlink()
{
    const DWORD now = Now();
    // Unsigned subtraction keeps the interval right when the clock wraps: from 0xFFFFFF00 to 0x64
    // is 356 ms. Three speed steps make a toggle due after 600 ms.
    if (now - m_lastBlinkToggle >= SpeedSteps(m_lightInfo.speed) * kBlinkUnitMs) {
        m_blinkOn = !m_blinkOn;
        m_lastBlinkToggle = now;
        // The phase moves at each toggle, lit or dark, so successive lit colours are 32 entries
        // apart: six of them in a turn of 192.
        const int next = m_effectPhase + kBlinkPhaseAdvance;
        m_effectPhase = next >= kWheelTurn ? 0 : static_cast<uint8_t>(next);
    }
    if (!m_blinkOn) {
        FillLeds(0);
        return;
    }
    const Rgb color = m_lightInfo.multiColor ? WheelColor(m_effectPhase)
                                             : Rgb{m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue};
    FillLeds(MakeLedValue(color, Brightness(m_lightInfo.brightness)));
}

// Keeps time as EffectBlink does, through the same m_blinkOn and m_lastBlinkToggle, but
// m_effectPhase here is an index into the four-colour table.
void CTolvarenUSBDevice::EffectBlinkFourColor()
{
    const DWORD now = Now();
    if (now - m_lastBlinkToggle >= SpeedSteps(m_lightInfo.speed) * kBlinkUnitMs) {
        m_blinkOn = !m_blinkOn;
        m_lastBlinkToggle = now;
        m_effectPhase = m_effectPhase >= kFourColorCount - 1 ? 0 : m_effectPhase + 1;
    }
    FillLeds(m_blinkOn ? MakeLedValue(FourColor(m_effectPhase), Brightness(m_lightInfo.brightness)) : 0);
}

void CTolvarenUSBDevice::EffectOff()
{
    FillLeds(0);
}
