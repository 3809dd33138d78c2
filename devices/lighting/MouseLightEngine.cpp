/*
 * Computes a mouse page's LED values, one effect step at a time. RunPass hands the engine, its
 * mode table and the threshold function to TimedEffectPass::Run, and RunEffect maps a mode to an
 * effect, either one written here or one of the page's. The effects share the levels, hues and
 * phase in m_light, and what a level index means depends on the effect. For music, OnAudioSpectrum
 * stores the band values that the music effects fetch with TakeBands; in audio mode 5 it also
 * seeds waves, which LightReactiveCells turns into lit LEDs.
 */
#include "devices/lighting/MouseLightEngine.h"

#include "devices/lighting/LightSpeedTables.h"
#include "devices/lighting/MusicLevels.h"
#include "devices/lighting/TimedEffectPass.h"
#include "link/device/LedValue.h"

#include <algorithm>
#include <cstring>

using namespace LightTables;
using MusicLevels::Quietness;
using MusicLevels::QuietnessOrSilent;

namespace {

// Marks a table cell without an LED. The music and reactive loops skip it, while the column wave
// and the flowing colour pass it on to Paint, which writes only indexes inside the LED values.
constexpr uint8_t N = MouseLightEngine::kNoLed;
constexpr int kColumns = 7;

// Columns of the wave and the flowing colour: entry 0 is the LED whose colour a column keeps.
constexpr uint8_t kColumnTable[kColumns][3] = {{0, 15, 13}, {1, N, 12}, {2, N, 11}, {3, N, 10},
                                               {4, N, 9},   {5, N, 8},  {6, 14, 7}};
// The byte matrix of the waves; its columns run the other way round.
constexpr uint8_t kByteMatrix[kColumns][3] = {{6, 7, 14}, {5, 8, N},  {4, 9, N},  {3, 10, N},
                                              {2, 11, N}, {1, 12, N}, {0, 13, 15}};
// Holds each LED index 0 to 15 once. ValidateLedIndex uses it as the set of known LEDs,
// MusicEffectMode5 as its painting order.
constexpr uint8_t kOrder[16] = {0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 13, 15};
// Runs from the middle outwards: after LEDs 14 and 15, ring 1 is column 3 of kColumnTable, ring 2
// columns 2 and 4, and ring 4 the outer columns 0 and 6 without 15 and 14.
constexpr uint8_t kRings[5][5] = {
    {14, 15, N, N, N}, {3, 10, N, N, N}, {2, 11, 4, 9, N}, {1, 12, 5, 8, N}, {0, 13, 6, 7, N}};
constexpr uint8_t kMusicLists[2][8] = {{6, 5, 4, 3, 2, 1, 0, 15}, {13, 12, 11, 10, 9, 8, 7, 14}};

constexpr int kTriggerLimit = 64;
constexpr uint8_t kLitLevel = 10;

using LightSpeedTables::ModeRow;

// Modes 5 and 9 run the same effect at different rates: at speed 2, row 5 has threshold 8 and row
// 9 has 4. Modes 7 and 8 borrow the rows of modes 2 and 4.
constexpr ModeRow kModeRows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                                 {6, 6}, {7, 2}, {8, 4}, {9, 9}, {10, 10}};

}  // namespace

// Static, so all engine objects add to one count, and the one that reaches the limit resets it for
// the others too.
std::atomic<int> MouseLightEngine::musicTriggerCounter{0};

MouseLightEngine::MouseLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState)
    : PageLightEngine(page, lightState)
{
    m_light.keyRing[0] = 1;
}

void MouseLightEngine::RunPass(uint32_t& ticks)
{
    TimedEffectPass::Run(*this, m_page, m_lightState, kModeRows, LightSpeedTables::MouseThreshold, ticks);
}

// Returns false for a mode without a case and then leaves the LED values as they are.
bool MouseLightEngine::RunEffect(int mode)
{
    switch (mode) {
    case 0: EffectColumnWave(); break;
    case 1: m_page.EffectSpectrum(); break;
    case 2: m_page.EffectBreathing(); break;
    case 3: m_page.EffectStatic(); break;
    case 4: m_page.EffectBlink(); break;
    case 5:
    case 9: EffectFlowingColour(); break;
    case 6: EffectKeyPressFade(); break;
    case 7: m_page.EffectBreathingFourColor(); break;
    case 8: m_page.EffectBlinkFourColor(); break;
    case 10: m_page.EffectOff(); break;
    case kMusicLightMode: RenderMusicEffect(); break;
    default: return false;
    }
    return true;
}

// Moves the phase one step a pass and paints the columns 7 positions apart: phase 10 puts column 0
// at position 11, column 1 at 18 and column 2 at 25, each wrapped at the limit.
void MouseLightEngine::EffectColumnWave()
{
    uint8_t& phase = m_light.effectPhase;
    const bool multi = m_light.lightInfo.multiColor != 0;
    const int limit = multi ? kWheelTurn : kWaveLength;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), static_cast<uint8_t>(limit), phase, 1);
    int position = (phase + 1) % limit;
    for (int c = 0; c < kColumns; ++c) {
        for (uint8_t led : kColumnTable[c]) PaintWavePosition(led, multi, position);
        position = (position + 7) % limit;
    }
}

// Here levels 0 to 6 belong to columns, not to LEDs: every LED of column c is scaled by levels[c].
void MouseLightEngine::EffectFlowingColour()
{
    uint8_t& phase = m_light.effectPhase;
    phase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, phase, 1);
    m_page.MarkPressedKeys();
    m_page.RotateKeyRing(Forwards());
    for (int c = 0; c < kColumns; ++c) {
        m_page.DecayKeyLevel(c, m_light.lightInfo.mode);
        Rgb colour = InfoColour();
        if (m_light.lightInfo.multiColor) {
            // phase refers to the stored effectPhase, so these additions outlast the pass: seven
            // columns add 84 on top of the step made above.
            phase = static_cast<uint8_t>(phase + 12);
            colour = WheelColor(static_cast<uint8_t>(phase >= kWheelTurn ? phase - kWheelTurn : phase));
            // While the flow enters, a column keeps the colour it shows.
            const bool entering = Forwards() ? m_light.levels[0] != 0 : m_light.levels[6] != 0;
            const uint8_t first = kColumnTable[c][0];
            if (entering) colour = ShownColour(first);
        }
        for (uint8_t led : kColumnTable[c]) Paint(led, colour, ScaleFactor(Bright(), m_light.levels[c]));
    }
}

// State 1 raises a level by 15 a pass and state 2 lowers it. From 0 it takes 17 passes to reach
// 255, one more to switch the state, and 17 to return to 0. An LED in any other state keeps its
// level.
void MouseLightEngine::EffectKeyPressFade()
{
    for (size_t i = 0; i < m_light.leds.size() && i < sizeof(pressFadeStates); ++i) {
        uint8_t& level = m_light.levels[i];
        if (pressFadeStates[i] == 1) {
            if (level < 255)
                level = static_cast<uint8_t>(std::min(level + 15, 255));
            else
                pressFadeStates[i] = 2;
        } else if (pressFadeStates[i] == 2) {
            // The subtraction is done in int, so a level of 10 becomes -5 and is held at 0 instead
            // of wrapping. The state stays 2, so the LED remains dark until it is set to 1 again.
            level = static_cast<uint8_t>(std::max(level - 15, 0));
        }
        const Rgb colour = m_light.lightInfo.multiColor ? WheelColor(m_light.hueOffsets[i]) : InfoColour();
        Paint(static_cast<int>(i), colour, LevelScaled(static_cast<int>(i)));
    }
}

void MouseLightEngine::FlashAllLedsRandom()
{
    if (m_light.lightInfo.mode != 6) return;
    for (size_t i = 0; i < m_light.leds.size() && i < sizeof(pressFadeStates); ++i) {
        // With the level already at 255, the next pass only switches the state to 2; the one after
        // it begins the fade with 240.
        pressFadeStates[i] = 1;
        m_light.levels[i] = 255;
        m_light.hueOffsets[i] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
    }
}

void MouseLightEngine::RestartRing()
{
    m_page.ClearKeyLevels();
    m_light.keyRing[0] = 1;
}

// ---- reactive waves ----

void MouseLightEngine::SeedKeyWave(int led, int action)
{
    if (action != 1) return;
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kMatrixRows; ++r) {
            if (kByteMatrix[c][r] != led) continue;
            // The row becomes one bit: LED 8 is in column 1, row 1, and seeds mask 2.
            waves.Seed(c, static_cast<uint8_t>(1 << r));
            return;
        }
    }
}

void MouseLightEngine::LightReactiveCells()
{
    for (int c = 0; c < kColumns; ++c) {
        const uint8_t fronts = waves.Fronts(c);
        for (int r = 0; r < kMatrixRows; ++r) {
            const uint8_t led = kByteMatrix[c][r];
            // An empty cell has to be skipped before its value is used as an index into the
            // levels.
            if (!(fronts & (1 << r)) || led == kNoLed) continue;
            m_light.levels[led] = 255;
            // The hue runs on from cell to cell.
            if (m_light.lightInfo.multiColor) {
                m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
                m_light.hueOffsets[led] = m_light.effectPhase;
            }
        }
    }
}

void MouseLightEngine::SpreadReactiveWave()
{
    waves.Spread();
}

void MouseLightEngine::ResetReactiveState()
{
    waves.Clear();
    std::memset(bandInput, 0, sizeof(bandInput));
}

int MouseLightEngine::ValidateLedIndex(int led)
{
    for (uint8_t entry : kOrder) {
        if (entry == led) return led;
    }
    return kNoLed;
}

// ---- music ----

void MouseLightEngine::OnAudioSpectrum(const int* values, int count)
{
    if (values == nullptr || count <= 0) return;
    const int n = std::min(count, kBandCount);
    // Stored in every light mode; only the beat count below is limited to audio mode 5. With fewer
    // values than bands, the remaining entries are not written.
    for (int i = 0; i < n; ++i) bandInput[i] = MusicLevels::BoundedLevel(values[i]);
    if (m_lightState.bytes[DeviceLightState::kMode] != kMusicLightMode || m_light.audioLightInfo.audioMode != 5)
        return;
    int32_t bands[kBandCount];
    TakeBands(bands);
    int sum = 0;
    for (int32_t band : bands) sum += QuietnessOrSilent(band);
    // The mean quietness is measured against 600: a mean of 600 adds nothing to the count, a mean
    // of 0 adds kBandCount.
    const int beat = kBandCount - sum / kBandCount * kBandCount / 600;
    // fetch_add returns the count before the addition, so the beat is added again for the
    // comparison: 60 and a beat of 4 reach the limit.
    if (musicTriggerCounter.fetch_add(beat) + beat >= kTriggerLimit) {
        musicTriggerCounter.store(0);
        // LEDs 7 and 13 lie in the first and last matrix columns, so the waves start from both
        // ends.
        SeedKeyWave(7, 1);
        SeedKeyWave(13, 1);
    }
}

// Scales the mean quietness to a number of steps: a mean of 300 with 6 steps gives 3. Louder input
// gives a smaller result.
int MouseLightEngine::QuietSteps(const int32_t* bands, int steps) const
{
    int sum = 0;
    for (int i = 0; i < kBandCount; ++i) sum += QuietnessOrSilent(bands[i]);
    return sum / kBandCount * steps / 600;
}

void MouseLightEngine::RenderMusicEffect()
{
    // An audio mode without a case leaves the LED values unchanged.
    switch (m_light.audioLightInfo.audioMode) {
    case 0: MusicEffectMode0(); break;
    case 1: MusicEffectMode1(); break;
    case 3: MusicEffectMode3(); break;
    case 5: MusicEffectMode5(); break;
    default: break;
    }
}

void MouseLightEngine::MusicEffectMode0()
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    const auto hasLed = [this](uint8_t led) { return led != kNoLed && led < m_light.leds.size(); };
    int32_t bands[kBandCount];
    TakeBands(bands);
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    int hue = m_light.effectPhase;
    // Every tenth pass moves both lists on to a neighbouring band.
    if (m_light.stepCounter >= 10) {
        m_light.stepCounter = 0;
        m_light.colourIndex = CTolvarenUSBDevice::StepPhase(Forwards(), kBandCount, m_light.colourIndex, 1);
    }
    ++m_light.stepCounter;
    for (int list = 0; list < 2; ++list) {
        const int band = (m_light.colourIndex + list + 1) % kBandCount;
        // Cells beyond the height are lit, so louder bands light more, from the list's end:
        // quietness 300 gives 4 and lights cells 5 to 7, quietness 0 gives 1 and lights cells 2 to
        // 7.
        const int height = (Quietness(bands[band]) + 100) * 6 / 600;
        for (int j = 0; j < 8; ++j) {
            hue = (hue + 7) % kWheelTurn;
            const uint8_t led = kMusicLists[list][j];
            if (!hasLed(led)) continue;
            const uint8_t inner = j > 0 ? kMusicLists[list][j - 1] : kNoLed;
            // From the fourth cell on, a cell starts to decay only once the one before it has
            // dropped below kLitLevel, so the fade travels along the list towards its end.
            if (j <= 2 || !hasLed(inner) || m_light.levels[inner] < kLitLevel) m_page.DecayKeyLevel(led, 11);
            const Rgb foreground =
                audio.sevenColor ? WheelColor(static_cast<uint8_t>(hue)) : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue};
            if (j > height) {
                m_light.levels[led] = 255;
                Paint(led, foreground, ScaleFactor(Bright(), 255));
            } else if (m_light.levels[led] >= kLitLevel) {
                Paint(led, foreground, LevelScaled(led));
            } else {
                Paint(led, Rgb{audio.bkRed, audio.bkGreen, audio.bkBlue}, Bright());
            }
        }
    }
}

void MouseLightEngine::MusicEffectMode1()
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    int32_t bands[kBandCount];
    TakeBands(bands);
    const int quiet = QuietSteps(bands, 6);
    m_light.effectPhase =
        CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, static_cast<uint8_t>(quiet));
    int hue = m_light.effectPhase;
    for (int ring = 0; ring < 5; ++ring) {
        for (int j = 0; j < 5; ++j) {
            hue = (hue + 1) % kWheelTurn;
            const int led = ValidateLedIndex(kRings[ring][j]);
            if (led == kNoLed) continue;
            // With quiet at 3, rings 0 to 2 take the foreground and rings 3 and 4 the background;
            // at 0 or 1 all five are lit, at 6 none.
            if (ring < 6 - quiet) {
                if (static_cast<size_t>(led) < m_light.leds.size()) m_light.levels[led] = 255;
                Paint(led,
                      audio.sevenColor ? WheelColor(static_cast<uint8_t>(hue))
                                       : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue},
                      Bright());
            } else {
                Paint(led, Rgb{audio.bkRed, audio.bkGreen, audio.bkBlue}, Bright());
            }
        }
    }
}

void MouseLightEngine::MusicEffectMode3()
{
    int32_t bands[kBandCount];
    TakeBands(bands);
    const int quiet = QuietSteps(bands, 8);
    m_light.effectPhase =
        CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, static_cast<uint8_t>(quiet));
    int hue = m_light.effectPhase;
    for (int c = 0; c < kColumns; ++c) {
        hue = (hue + 9) % kWheelTurn;
        for (uint8_t led : kByteMatrix[c]) {
            if (led == kNoLed || led >= m_light.leds.size()) continue;
            // With quiet at 5, columns 0 to 2 are lit; the others keep their colour and fade.
            if (c < 8 - quiet) {
                m_light.levels[led] = 255;
                Paint(led, WheelColor(static_cast<uint8_t>(hue)), LevelScaled(led));
            } else {
                m_page.DecayKeyLevel(led, 0);
                Paint(led, ShownColour(led), LevelScaled(led));
            }
        }
    }
}

void MouseLightEngine::MusicEffectMode5()
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    // The fronts are lit before Spread changes them, so a newly seeded cell shows at its own place
    // first.
    LightReactiveCells();
    SpreadReactiveWave();
    for (uint8_t led : kOrder) {
        if (led >= m_light.leds.size()) continue;
        m_page.DecayKeyLevel(led, m_light.lightInfo.mode);
        uint8_t& hue = m_light.hueOffsets[led];
        hue = CTolvarenUSBDevice::StepPhase(1, kWheelTurn, hue, 2);
        Rgb colour = audio.sevenColor ? WheelColor(hue) : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue};
        // The level only chooses between foreground and background here; the brightness painted is
        // the full setting either way.
        if (m_light.levels[led] <= 2) colour = Rgb{audio.bkRed, audio.bkGreen, audio.bkBlue};
        Paint(led, colour, Bright());
    }
}
