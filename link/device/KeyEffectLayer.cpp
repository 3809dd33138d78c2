// The per-key effect layer: each LED runs the effect of its own KeyLightState.
#include "link/device/TolvarenUSBDevice.h"

#include "link/device/LedValue.h"

#include <algorithm>
#include <mutex>

using namespace LightTables;

namespace {

enum KeyEffectType : uint8_t {
    kKeyBreathing = 0,
    kKeyStatic = 1,
    kKeyBlink = 2,
    kKeyColorCycle = 3,
    kKeyOff = 4,
};

constexpr int kBreathSpeedBase = 4;
constexpr uint8_t kBlinkWheelAdvance = 14;
constexpr DWORD kBlinkUnitMs = 200;

// States the layer can drive: one per LED, and never more than it keeps state for.
size_t LayerSize(const std::vector<KeyLightState>& states)
{
    return std::min(states.size(), static_cast<size_t>(kMaxLedCount));
}

Rgb StateColor(const KeyLightState& state) { return {state.red, state.green, state.blue}; }

int ClampedSpeed(uint8_t speed) { return std::min<int>(speed, kMaxSpeedStep); }

// One wheel entry further, back to 0 after one turn.
uint8_t NextWheelIndex(uint8_t index) { return index + 1 >= kWheelTurn ? 0 : index + 1; }

DWORD BlinkHalfPeriod(const KeyLightState& state) { return SpeedSteps(state.speed) * kBlinkUnitMs; }

}  // namespace

void CTolvarenUSBDevice::RenderKeyEffects()
{
    std::lock_guard<CriticalSection> lock(m_keyStateLock);
    KeyEffectBreathing(m_keyLightStates, false);
    KeyEffectStatic(m_keyLightStates, false);
    KeyEffectColorCycle(m_keyLightStates, false);
    KeyEffectBlink(m_keyLightStates, false);
    KeyEffectOff(m_keyLightStates, false);
}

void CTolvarenUSBDevice::KeyEffectBreathing(const std::vector<KeyLightState>& states, bool reset)
{
    if (reset) {
        for (KeyEffectState& led : m_keyEffects) {
            led.breathPhase = 0;
            led.breathWheelIndex = 0;
        }
    }
    for (size_t i = 0; i < LayerSize(states); ++i) {
        const KeyLightState& state = states[i];
        if (!state.enabled || state.type != kKeyBreathing) continue;
        KeyEffectState& led = m_keyEffects[i];
        // The colour is the one of the breath in progress, before a finished breath turns the wheel.
        const Rgb color = state.multiColor ? WheelColor(led.breathWheelIndex) : StateColor(state);
        const int phase = led.breathPhase + ClampedSpeed(state.speed) + kBreathSpeedBase;
        if (phase >= kBreathLength) {
            led.breathPhase = 0;
            led.breathWheelIndex = NextWheelIndex(led.breathWheelIndex);
        } else {
            led.breathPhase = static_cast<uint8_t>(phase);
        }
        PutLed(i, MakeLedValue(color, ScaleFactor(BreathFactor(led.breathPhase), Brightness(state.brightness))));
    }
}

void CTolvarenUSBDevice::KeyEffectStatic(const std::vector<KeyLightState>& states, bool)
{
    for (size_t i = 0; i < LayerSize(states); ++i) {
        const KeyLightState& state = states[i];
        if (state.type == kKeyStatic) PutLed(i, MakeLedValue(StateColor(state), Brightness(state.brightness)));
    }
}

void CTolvarenUSBDevice::KeyEffectColorCycle(const std::vector<KeyLightState>& states, bool reset)
{
    for (size_t i = 0; i < LayerSize(states); ++i) {
        const KeyLightState& state = states[i];
        if (!state.enabled) continue;
        KeyEffectState& led = m_keyEffects[i];
        // A reset prepares every enabled LED, so that a later change of its type to
        // colour cycle starts from the wheel's start; a layer that was never reset
        // takes its pace from the state on first use.
        if (reset || led.cycleThreshold == 0) {
            led.cycleCounter = 0;
            if (reset) led.cycleWheelIndex = 0;
            led.cycleThreshold = SpeedSteps(state.speed);
        }
        if (state.type != kKeyColorCycle) continue;
        if (++led.cycleCounter >= led.cycleThreshold) {
            led.cycleCounter = 0;
            led.cycleWheelIndex = NextWheelIndex(led.cycleWheelIndex);
        }
        PutLed(i, MakeLedValue(WheelColor(led.cycleWheelIndex), Brightness(state.brightness)));
    }
}

void CTolvarenUSBDevice::KeyEffectBlink(const std::vector<KeyLightState>& states, bool reset)
{
    const DWORD now = Now();
    for (size_t i = 0; i < LayerSize(states); ++i) {
        const KeyLightState& state = states[i];
        KeyEffectState& led = m_keyEffects[i];
        if (reset) {
            led.lastBlinkToggle = 0;
            led.blinkOn = false;
            led.blinkWheelIndex = 0;
        }
        // A layer that was never reset takes its half-period from the state on first use.
        if (reset || led.blinkHalfPeriod == 0) led.blinkHalfPeriod = BlinkHalfPeriod(state);
        if (now - led.lastBlinkToggle >= led.blinkHalfPeriod) {
            led.blinkOn = !led.blinkOn;
            led.lastBlinkToggle = now;
            const int next = led.blinkWheelIndex + kBlinkWheelAdvance;
            led.blinkWheelIndex = next >= kWheelTurn ? 0 : static_cast<uint8_t>(next);
        }
        if (state.type != kKeyBlink) continue;
        if (!led.blinkOn) {
            PutLed(i, 0);
            continue;
        }
        const Rgb color = state.multiColor ? WheelColor(led.blinkWheelIndex) : StateColor(state);
        PutLed(i, MakeLedValue(color, Brightness(state.brightness)));
    }
}

void CTolvarenUSBDevice::KeyEffectOff(const std::vector<KeyLightState>& states, bool)
{
    for (size_t i = 0; i < LayerSize(states); ++i) {
        if (states[i].type == kKeyOff) PutLed(i, 0);
    }
}

void CTolvarenUSBDevice::RestartKeyLightStates(std::vector<KeyLightState> states)
{
    std::lock_guard<CriticalSection> hold(m_keyStateLock);
    states.resize(m_keyLightStates.size());
    m_keyLightStates = std::move(states);
    KeyEffectBreathing(m_keyLightStates, true);
    KeyEffectBlink(m_keyLightStates, true);
    KeyEffectColorCycle(m_keyLightStates, true);
}
