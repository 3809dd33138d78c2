/*
 * Paints the light effects into the page's workspace, m_light. On each pass the mode byte selects
 * an effect of this class, one of the base page or the custom sequence, and the per-key layer runs
 * after it. The two flowing effects start with AdvanceFlow, which turns ring markers into full
 * levels, then decay each level and scale the brightness by it. They and the rainbow wave keep
 * their place in the same effectPhase.
 */
#include "devices/lighting/PadLightEngine.h"

#include "devices/lighting/LightSpeedTables.h"
#include "link/device/LedValue.h"

using namespace LightTables;

namespace {

constexpr int kPairCount = 7;
// The two LEDs of a pair add up to 15, as 1 and 14 do; the row number, not the LED number, indexes
// the pair's level.
constexpr uint8_t kPairs[kPairCount][2] = {{1, 14}, {2, 13}, {3, 12}, {4, 11}, {5, 10}, {6, 9}, {7, 8}};
constexpr int kLightsRing = 23;
constexpr int kPairsRing = 8;

// Modes with an effect of their own, each on the speed-table row of its number.
bool HasEffect(int mode) { return (mode >= 0 && mode <= 4) || (mode >= 6 && mode <= 8); }

}  // namespace

PadLightEngine::PadLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState, Family family)
    : PageLightEngine(page, lightState), m_family(family)
{
    // One marker on the ring, as the mouse starts, so that the flowing effects have something to move.
    m_light.keyRing[0] = 1;
}

void PadLightEngine::RunPass(uint32_t& ticks)
{
    const int mode = m_lightState.bytes[DeviceLightState::kMode];
    if (HasEffect(mode)) {
        // Below the threshold ticks stays as it is. HasEffect must name the same modes as the
        // switch in RunEffect: the result is ignored here, so a mode missing there would clear
        // ticks and paint nothing.
        if (ticks >= LightSpeedTables::PadThreshold(mode, m_lightState.bytes[DeviceLightState::kSpeed])) {
            RunEffect(mode);
            ticks = 0;
        }
    } else {
        m_page.PlayLightSequence();
    }
    m_page.RenderKeyEffects();
}

bool PadLightEngine::RunEffect(int mode)
{
    switch (mode) {
    case 0: EffectRainbowWave(); break;
    case 1: m_page.EffectSpectrum(); break;
    case 2: m_page.EffectBreathing(); break;
    case 3: m_page.EffectStatic(); break;
    case 4: m_page.EffectBlink(); break;
    case 6: EffectFlowingLights(); break;
    case 7: EffectFlowingPairs(); break;
    case 8: m_page.EffectOff(); break;
    default: return false;
    }
    return true;
}

void PadLightEngine::EffectRainbowWave()
{
    uint8_t& phase = m_light.effectPhase;
    const bool headset = m_family == Family::Headset;
    const size_t count = m_light.leds.size();
    if (m_light.lightInfo.multiColor) {
        phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, phase, 1);
        // With phase 10 the hues start 11, 18, 25 on the pad and 11, 27, 43 on the headset, each
        // modulo kWheelTurn.
        int hue = (phase + 1) % kWheelTurn;
        for (size_t i = 0; i < count; ++i) {
            Paint(static_cast<int>(i), WheelColor(static_cast<uint8_t>(hue)), Bright());
            hue = (hue + (headset ? 16 : 7)) % kWheelTurn;
        }
        return;
    }
    const Rgb colour{m_light.lightInfo.red, m_light.lightInfo.green, m_light.lightInfo.blue};
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWaveLength, phase, headset ? 3 : 1);
    int position = headset ? phase % kWaveLength : (phase + 1) % kWaveLength;
    for (size_t i = 0; i < count; ++i) {
        Paint(static_cast<int>(i), colour, ScaleFactor(Bright(), WaveFactor(position)));
        position = (position + (headset ? 10 : 7)) % kWaveLength;
    }
}

void PadLightEngine::MarkPressedKeys()
{
    for (size_t i = 0; i < m_light.leds.size() && i < LightWorkspace::kRingSize; ++i) {
        if (m_light.keyRing[i] != 0) m_light.levels[i] = 255;
    }
}

void PadLightEngine::AdvanceFlow(int ringLength, bool towardsEnd)
{
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    // Counting from 0, the third call is the first to move the ring, then the fifth and the
    // seventh.
    if (flowCounter >= 2) {
        flowCounter = 0;
        // Marking comes before rotating so that an LED lights while the marker is still on its
        // entry; the other order would move the constructor's marker off entry 0 before LED 0 had
        // lit.
        MarkPressedKeys();
        m_page.RotateLedRing(ringLength, towardsEnd);
    }
    ++flowCounter;
}

Rgb PadLightEngine::FlowColour(int keep)
{
    if (!m_light.lightInfo.multiColor) return {m_light.lightInfo.red, m_light.lightInfo.green, m_light.lightInfo.blue};
    uint8_t& phase = m_light.effectPhase;
    // In multicolour mode each call moves the phase by 12, even for a dark LED, which spreads the
    // hues along the LEDs.
    phase = static_cast<uint8_t>(phase + 12);
    const size_t count = m_light.leds.size();
    const bool entering =
        count > 0 && (Forwards() ? m_light.levels[0] != 0 : m_light.levels[count - 1] != 0);
    if (entering) return ShownColour(keep);
    return WheelColor(static_cast<uint8_t>(phase >= kWheelTurn ? phase - kWheelTurn : phase));
}

void PadLightEngine::EffectFlowingLights()
{
    AdvanceFlow(kLightsRing, Forwards());
    for (size_t i = 0; i < m_light.leds.size(); ++i) {
        const int led = static_cast<int>(i);
        m_page.DecayKeyLevel(led, m_light.lightInfo.mode);
        Paint(led, FlowColour(led), ScaleFactor(Bright(), m_light.levels[led]));
    }
}

void PadLightEngine::EffectFlowingPairs()
{
    AdvanceFlow(kPairsRing, !Forwards());
    for (int p = 0; p < kPairCount; ++p) {
        m_page.DecayKeyLevel(p, m_light.lightInfo.mode);
        // One call serves both LEDs: a second would move the phase again and could give the pair
        // two colours.
        const Rgb colour = FlowColour(kPairs[p][0]);
        const uint8_t brightness = ScaleFactor(Bright(), m_light.levels[p]);
        Paint(kPairs[p][0], colour, brightness);
        Paint(kPairs[p][1], colour, brightness);
    }
}
