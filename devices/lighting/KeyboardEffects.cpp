// The keyboard's pattern effects and the light-thread dispatch over them.
#include "devices/lighting/KeyboardLightEngine.h"

#include "devices/lighting/KeyboardLightTables.h"
#include "devices/lighting/LightSpeedTables.h"
#include "devices/lighting/TimedEffectPass.h"
#include "link/device/LedValue.h"

using namespace KeyboardLightTables;
using namespace LightTables;

namespace {

constexpr uint8_t kReactiveLevel = 254;  // running light

using LightSpeedTables::ModeRow;

// The four-colour modes 26 and 27 use the rows of 5 and 23, the ordinary breathing and blink.
// Modes 28 and 29 have no row.
constexpr ModeRow kModeRows[] = {
    {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {10, 10},
    {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20},
    {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 25}, {26, 5},  {27, 23}, {30, 30},
};

// Not a modulo: limit + 3 gives 0, not 3. It suits counters that advance by one.
uint8_t WrapAt(int value, int limit) { return static_cast<uint8_t>(value >= limit ? 0 : value); }

}  // namespace

std::atomic<int> KeyboardLightEngine::musicTriggerCounter{0};

KeyboardLightEngine::KeyboardLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState)
    : PageLightEngine(page, lightState)
{
    ResetMusicBands();
    // The key-slot array has no initial values of its own, so it is filled here, before a key
    // event can look at it.
    UpdateKeySlots();
}

void KeyboardLightEngine::RunPass(uint32_t& ticks)
{
    TimedEffectPass::Run(*this, m_page, m_lightState, kModeRows, LightSpeedTables::KeyboardThreshold, ticks);
    // Runs on every pass, even when no effect step was due, and after the effect so that the
    // per-key layer lies on top.
    m_page.RenderKeyEffects();
}

// Modes 4, 20, 23, 26 and 27 are drawn by the page, the rest by this engine. A mode without a
// case, such as 28, returns false, which leaves it to the custom sequence.
bool KeyboardLightEngine::RunEffect(int mode)
{
    switch (mode) {
    case 1: EffectColumnWave(); break;
    case 2: EffectColumnRainbow(); break;
    case 3: EffectOrderedRainbow(); break;
    case 4: m_page.EffectSpectrum(); break;
    case 5: EffectBreathing(); break;
    case 6: EffectStatic(); break;
    case 7: EffectKeyHoldFade(); break;
    case 8: EffectKeyRipple(); break;
    case 9: EffectKeyFlash(); break;
    case 10: EffectRandomSparkle(); break;
    case 11: EffectPerKeyRainbow(); break;
    case 12: EffectRowRainbow(); break;
    case 13: EffectCentreWave(); break;
    case 14: EffectPathAnimation(); break;
    case 15: EffectColumnBreathing(); break;
    case 16: EffectBouncingWave(); break;
    case 17: EffectPresetHue(); break;
    case 18: EffectConcentricRainbow(); break;
    case 19: EffectCustomColours(); break;
    case 20: m_page.EffectOff(); break;
    case 21: EffectRunningLight(); break;
    case 22: EffectDiagonalBreathing(); break;
    case 23: m_page.EffectBlink(); break;
    case 24: EffectSweepLine(); break;
    case 25: EffectKeyHoldFade(); break;
    case 26: m_page.EffectBreathingFourColor(); break;
    case 27: m_page.EffectBlinkFourColor(); break;
    case 29: RenderMusicEffect(); break;
    case 30: EffectUniformColour(); break;
    default: return false;
    }
    return true;
}

// ---- painting ----

Rgb KeyboardLightEngine::KeyColour(int key) const
{
    // The range check guards the hue table; a key outside it falls back to the single light
    // colour.
    if (m_light.lightInfo.multiColor && key >= 0 && key < kLedSlots) return WheelColor(m_light.hueOffsets[key]);
    return InfoColour();
}

void KeyboardLightEngine::PaintWithLevel(int key)
{
    Paint(key, KeyColour(key), LevelScaled(key));
}

// ---- effects ----

void KeyboardLightEngine::EffectBreathing()
{
    // Breathing has no direction: the phase runs upwards and starts again at 0 after kBreathLength
    // steps.
    m_light.effectPhase = static_cast<uint8_t>((m_light.effectPhase + 1) % kBreathLength);
    const uint8_t brightness = ScaleFactor(Bright(), BreathFactor(m_light.effectPhase));
    for (int c = 0; c < kColumns; ++c) {
        // In multicolour each column has a fixed hue, 7 apart (0, 7, 14 and so on), and only the
        // brightness moves.
        const Rgb colour = m_light.lightInfo.multiColor ? WheelColor(static_cast<uint8_t>(7 * c)) : InfoColour();
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            // Matrix entries from kPaintedKeys on stand for no paintable key and are skipped.
            if (key < kPaintedKeys) Paint(key, colour, brightness);
        }
    }
}

void KeyboardLightEngine::EffectStatic()
{
    if (!m_light.lightInfo.multiColor) {
        for (size_t i = 0; i < m_light.leds.size(); ++i) Paint(static_cast<int>(i), InfoColour(), Bright());
        return;
    }
    // The hue is lowered before a ring is painted, so the first ring gets 138, the second 126 and
    // the twelfth 6. A thirteenth would go below zero and wrap round in the cast to a byte.
    int hue = 150;
    for (int ring = 0; ring < kRingCount; ++ring) {
        hue -= 12;
        for (int entry = 0; entry < kRingWidth; ++entry) {
            const uint8_t key = RingKey(ring, entry);
            if (key < kPaintedKeys) Paint(key, WheelColor(static_cast<uint8_t>(hue)), Bright());
        }
    }
}

void KeyboardLightEngine::EffectColumnWave()
{
    uint8_t& phase = m_light.effectPhase;
    if (m_light.lightInfo.multiColor) {
        phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, phase, 1);
        // The first column is one step ahead of the phase. At phase 9 the columns start with hues
        // 10, 17 and 24, and the modulo below brings them back to 0 at the end of the wheel.
        int hue = WrapAt(phase + 1, kWheelTurn);
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                const uint8_t key = MatrixKey(c, r);
                if (key < kPaintedKeys) Paint(key, WheelColor(static_cast<uint8_t>(hue)), Bright());
            }
            hue = (hue + 7) % kWheelTurn;
        }
        return;
    }
    // In a single colour the wave is one of brightness, so the phase runs over the length of the
    // wave curve instead of the colour wheel.
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWaveLength, phase, 1);
    int position = WrapAt(phase + 1, kWaveLength);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (key < kPaintedKeys) Paint(key, InfoColour(), ScaleFactor(Bright(), WaveFactor(position)));
        }
        position = (position + 7) % kWaveLength;
    }
}

void KeyboardLightEngine::EffectRowRainbow()
{
    uint8_t& phase = m_light.effectPhase;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, phase, 1);
    int hue = WrapAt(phase + 1, kWheelTurn);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const uint8_t key = MatrixKey(c, r);
            if (key < kPaintedKeys) Paint(key, WheelColor(static_cast<uint8_t>(hue)), Bright());
        }
        // Rows lie 24 apart on the wheel: phase 0 gives the first three rows the hues 1, 25 and
        // 49.
        hue = (hue + 24) % kWheelTurn;
    }
}

void KeyboardLightEngine::EffectOrderedRainbow()
{
    uint8_t& phase = m_light.effectPhase;
    const bool multi = m_light.lightInfo.multiColor != 0;
    // The same phase serves both forms; its limit follows the table it indexes, the colour wheel
    // or the wave curve.
    const int limit = multi ? kWheelTurn : kWaveLength;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), static_cast<uint8_t>(limit), phase, 1);
    int position = phase;
    for (int i = 0; i < kOrderLength; ++i) {
        const uint8_t key = OrderKey(i);
        // Skipped before the position advances, so a gap leaves no jump in the pattern: from phase
        // 10, with a gap between two keys, they get 10 and 15.
        if (key == kNoKey) continue;
        PaintWavePosition(key, multi, position);
        position = (position + 5) % limit;
    }
}

void KeyboardLightEngine::EffectColumnRainbow()
{
    uint8_t& phase = m_light.effectPhase;
    const bool multi = m_light.lightInfo.multiColor != 0;
    const int limit = multi ? kWheelTurn : kBreathLength;
    // At phase 20 the first columns stand at 20, 22 and 24 in multicolour, and at 20, 27 and 34 on
    // the brightness curve.
    const int spacing = multi ? 2 : 7;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), static_cast<uint8_t>(limit), phase, 1);
    int position = phase;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            if (multi)
                Paint(key, WheelColor(static_cast<uint8_t>(position)), Bright());
            else
                Paint(key, InfoColour(), ScaleFactor(Bright(), LongCurve(position)));
        }
        position = (position + spacing) % limit;
    }
}

void KeyboardLightEngine::EffectConcentricRainbow()
{
    uint8_t& phase = m_light.effectPhase;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, phase, 1);
    int hue = phase;
    for (int ring = 0; ring < kRingCount; ++ring) {
        // Advanced before painting, so the first ring is already 7 ahead of the phase.
        hue = (hue + 7) % kWheelTurn;
        for (int entry = 0; entry < kRingWidth; ++entry) {
            const int key = ValidateLedIndex(RingKey(ring, entry));
            if (key < kPaintedKeys) Paint(key, WheelColor(static_cast<uint8_t>(hue)), Bright());
        }
    }
}

void KeyboardLightEngine::EffectPerKeyRainbow()
{
    for (int i = 0; i < kLedSlots; ++i) {
        // Every slot advances, painted or not, and by the same step, so the keys keep their
        // distance on the wheel. An offset left beyond the wheel by another effect goes to 0 here.
        m_light.hueOffsets[i] = WrapAt(m_light.hueOffsets[i] + 1, kWheelTurn);
        if (i < kPaintedKeys) Paint(i, WheelColor(m_light.hueOffsets[i]), Bright());
    }
}

void KeyboardLightEngine::EffectPresetHue()
{
    // The KWPB mode comes from the page's light setting, which the profile fills; the profile's
    // document is the UI thread's and is not read from here.
    uint8_t hue = 174;
    // Any value other than 1 to 3 keeps the hue 174 set above.
    switch (m_light.lightInfo.kwpbMode) {
    case 1: hue = 25; break;
    case 2: hue = 70; break;
    case 3: hue = 95; break;
    default: break;
    }
    m_light.effectPhase = hue;
    for (size_t i = 0; i < m_light.leds.size(); ++i) Paint(static_cast<int>(i), WheelColor(hue), Bright());
}

void KeyboardLightEngine::EffectUniformColour()
{
    // Uses the first three of the six audio values, and only the low byte of each: 256 would count
    // as 0.
    const Rgb colour{static_cast<uint8_t>(audioColour[0]), static_cast<uint8_t>(audioColour[1]),
                     static_cast<uint8_t>(audioColour[2])};
    for (size_t i = 0; i < m_light.leds.size(); ++i) Paint(static_cast<int>(i), colour, Bright());
}

void KeyboardLightEngine::EffectCustomColours()
{
    const uint8_t brightness = Bright();
    for (int i = 0; i < kPaintedKeys && static_cast<size_t>(i) < m_light.leds.size(); ++i) {
        const uint32_t value = m_light.leds[i];
        // Only the top byte is exchanged: 0x80FF2010 at brightness 0x40 becomes 0x40FF2010.
        // Painting a colour here would overwrite what the user chose.
        m_light.leds[i] = (value & 0x00FFFFFFu) | static_cast<uint32_t>(brightness) << 24;
    }
}

void KeyboardLightEngine::EffectRunningLight()
{
    uint8_t& phase = m_light.effectPhase;
    if (Forwards()) {
        // Past the last position this step only restarts the run; no new key is lit, and the
        // others go on fading.
        if (phase > kLedSlots - 1) {
            phase = 0;
        } else {
            const uint8_t key = RunningOrderKey(phase);
            if (key < kLedSlots) m_light.levels[key] = kReactiveLevel;
            ++phase;
        }
    } else if (phase != 0) {
        // Backwards the run lights positions down to 1. The step that finds phase 0 only jumps to
        // the far end, so position 0 is lit when running forwards.
        const uint8_t key = RunningOrderKey(phase);
        if (key < kLedSlots) m_light.levels[key] = kReactiveLevel;
        --phase;
    } else {
        phase = kLedSlots - 1;
    }
    for (int i = 0; i < kOrderLength; ++i) {
        const uint8_t key = OrderKey(i);
        if (key == kNoKey) continue;
        // The fade covers the key lit just above as well, so it has to follow the lighting.
        m_page.DecayKeyLevel(key, 21);
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectDiagonalBreathing()
{
    for (int i = 0; i < kOrderLength; ++i) {
        const uint8_t key = OrderKey(i);
        if (key == kNoKey) continue;
        // Each key has its own place on the curve, so the pattern lies in the differences between
        // these phases, which advance alike.
        uint8_t& position = diagonalPhases[key];
        position = static_cast<uint8_t>(position + 1);
        if (position >= kLongCurveLength) {
            position = 0;
            // A new hue is drawn only when the key's curve starts over, so its colour holds for a
            // whole breath.
            m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
        }
        Paint(key, KeyColour(key), ScaleFactor(Bright(), LongCurve(position)));
    }
}

void KeyboardLightEngine::EffectColumnBreathing()
{
    for (int i = 0; i < kOrderLength; ++i) {
        const uint8_t key = OrderKey(i);
        if (key == kNoKey) continue;
        uint8_t& level = m_light.levels[key];
        // Here the level is a position on the curve, not a brightness. The sum is an int because a
        // byte would overflow: a level of 255 gives 257 and restarts, where a byte would show 1
        // and carry on.
        const int next = level + 2;
        if (next >= kLongCurveLength) {
            level = 0;
            m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
        } else {
            level = static_cast<uint8_t>(next);
        }
        Paint(key, KeyColour(key), ScaleFactor(Bright(), LongCurve(level)));
    }
}

void KeyboardLightEngine::EffectRandomSparkle()
{
    // Up to six keys light up per step: a draw may hit a gap in the order or the same key twice.
    for (int n = 0; n < 6; ++n) {
        const uint8_t key = OrderKey(SparklePosition(m_random.Next(kSparkleCount)));
        if (key == kNoKey) continue;
        m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
        m_light.levels[key] = 255;
    }
    // Goes over all painted keys, not just the new ones, so that earlier sparkles fade out.
    for (int key = 0; key < kPaintedKeys; ++key) {
        m_page.DecayKeyLevel(key, 10);
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectSweepLine()
{
    uint8_t& phase = m_light.effectPhase;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kSweepPositions, phase, 1);
    for (int entry = 0; entry < kSweepWidth; ++entry) {
        const uint8_t key = SweepKey(phase, entry);
        if (key >= kLedSlots) continue;
        // The loop below ages these keys in the same step, so a fresh line is painted with level
        // 250 and hue 3.
        m_light.levels[key] = 255;
        m_light.hueOffsets[key] = 0;
    }
    for (int i = 0; i < kLedSlots; ++i) {
        uint8_t& level = m_light.levels[i];
        // Levels of 5 or less drop to 0 instead of wrapping below it; a key left by the line is
        // dark after 51 steps.
        level = level > 5 ? static_cast<uint8_t>(level - 5) : 0;
        uint8_t& hue = m_light.hueOffsets[i];
        // The hue runs 0, 3, ... up to 255 behind the line and rests there.
        if (hue != 255) hue = static_cast<uint8_t>(hue + 3 > 255 ? 255 : hue + 3);
        // In multicolour the trail shows in the hue alone at full brightness; in a single colour
        // it shows in the fading level.
        if (m_light.lightInfo.multiColor)
            Paint(i, WheelColor(hue), Bright());
        else
            Paint(i, InfoColour(), LevelScaled(i));
    }
}

void KeyboardLightEngine::EffectKeyHoldFade()
{
    for (int key = 0; key < kPaintedKeys; ++key) {
        uint8_t& level = m_light.levels[key];
        // A held key climbs from 0 to 255 in 17 steps, and a released one takes 51 steps back to
        // 0. An idle key keeps its level. The states are only read here; key events arrive on
        // other threads.
        if (keyStates[key] == 1)
            level = static_cast<uint8_t>(level + 15 > 255 ? 255 : level + 15);
        else if (keyStates[key] == 2)
            level = static_cast<uint8_t>(level < 5 ? 0 : level - 5);
        // Painted even when the level did not change, so a new colour or brightness setting shows
        // on resting keys too.
        PaintWithLevel(key);
    }
}
