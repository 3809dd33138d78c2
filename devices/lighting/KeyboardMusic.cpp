// The keyboard's music effects (light mode 29) and their audio input.
#include "devices/lighting/KeyboardLightEngine.h"

#include "devices/lighting/KeyboardLightTables.h"
#include "devices/lighting/MusicLevels.h"
#include "link/device/LedValue.h"

#include <algorithm>
#include <cstring>

using namespace KeyboardLightTables;
using namespace LightTables;
using MusicLevels::Quietness;
using MusicLevels::QuietnessOrSilent;

namespace {

// Mode number the bar effects and effect 4 hand to DecayKeyLevel. Effect 2 passes Mode() instead,
// and effect 3 passes 0.
constexpr int kDecayMode = 29;
constexpr uint8_t kLitLevel = 10;     // a peak key at this level or more still shows the foreground
constexpr int kTriggerLimit = 70;     // audio mode 2 starts a wave once the counter passes this
constexpr uint8_t kTriggerKey = 51;
// The divisor is fixed whatever the group size, so at equal band values a larger group gives a
// larger result: seven bands of 300 give 700, two give 200.
constexpr int kGroupDivisor = 3;

int NextHue(int hue, int step) { return (hue + step) % kWheelTurn; }

}  // namespace

void KeyboardLightEngine::OnAudioSpectrum(const int* values, int count)
{
    // A spectrum shorter than kBandCount updates only the first bands; the rest keep their earlier
    // input.
    if (values == nullptr || count <= 0) return;
    const int n = std::min(count, kBandCount);
    for (int i = 0; i < n; ++i) bandInput[i] = MusicLevels::BoundedLevel(values[i]);
    if (m_lightState.bytes[DeviceLightState::kMode] != kMusicLightMode || m_light.audioLightInfo.audioMode != 2)
        return;
    int32_t bands[kBandCount];
    TakeBands(bands);
    int sum = 0;
    for (int32_t band : bands) sum += QuietnessOrSilent(band);
    const int average = sum / kBandCount;
    // The quieter the average, the smaller the step: an average of 0 adds the full kBandCount, 300
    // adds about half of it and 600 adds nothing.
    const int beat = kBandCount - average * kBandCount / 600;
    // fetch_add returns the value before the addition, hence the second + beat. A counter at 60
    // with a beat of 12 reaches 72, passes the limit of 70 and starts a wave; exactly 70 does not.
    // The excess is dropped by the reset, not carried over.
    if (musicTriggerCounter.fetch_add(beat) + beat > kTriggerLimit) {
        musicTriggerCounter.store(0);
        // The 1 is the press action, the only one SeedKeyWave accepts. MusicEffectMode2 later
        // lights and moves this wave.
        SeedKeyWave(kTriggerKey, 1);
    }
}

void KeyboardLightEngine::OnAudioData(const int* values, int count)
{
    if (values == nullptr) return;
    const int n = std::min(count, kAudioColourCount);
    for (int i = 0; i < n; ++i) audioColour[i] = values[i];
}

void KeyboardLightEngine::RenderMusicEffect()
{
    switch (m_light.audioLightInfo.audioMode) {
    case 0: MusicEffectMode0(); break;
    case 1: MusicEffectMode1(); break;
    case 2: MusicEffectMode2(); break;
    case 3: MusicEffectMode3(); break;
    case 4: MusicEffectMode4(); break;
    case 5: MusicEffectMode5(); break;
    case 6: MusicEffectMode6(); break;
    default: break;
    }
}

// ---- the bar rule ----

void KeyboardLightEngine::DecayIfInnerDark(int key, bool hasInner, int innerKey)
{
    // The "inner" key is the neighbour on the side of the bar's tip. A key may fade only once that
    // neighbour is below kLitLevel, so a falling bar shrinks from the tip back to its base. A gap
    // counts as dark, and testing it first keeps kNoKey from indexing levels.
    if (!hasInner || innerKey >= kLedSlots || m_light.levels[innerKey] < kLitLevel)
        m_page.DecayKeyLevel(key, kDecayMode);
}

// Keys in the bar are reset to 255 on each step. Once the bar drops below them they keep the
// foreground while their level fades, and switch to the background when it goes under kLitLevel.
void KeyboardLightEngine::PaintMusicKey(int key, bool bar, uint8_t hue)
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    const Rgb foreground = audio.sevenColor ? WheelColor(hue) : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue};
    const Rgb background{audio.bkRed, audio.bkGreen, audio.bkBlue};
    if (bar) {
        m_light.levels[key] = 255;
        Paint(key, foreground, ScaleFactor(Bright(), 255));
    } else if (m_light.levels[key] >= kLitLevel) {
        Paint(key, foreground, LevelScaled(key));
    } else {
        Paint(key, background, Bright());
    }
}

void KeyboardLightEngine::MusicKey(int key, bool hasInner, int innerKey, bool bar, uint8_t hue)
{
    // Decay has to run before painting, because painting reads the level and puts bar keys back to
    // 255.
    DecayIfInnerDark(key, hasInner, innerKey);
    PaintMusicKey(key, bar, hue);
}

void KeyboardLightEngine::MusicGroupRows(const int* sizes, int32_t* groups)
{
    // Consecutive bands are summed into one group per row, so the six sizes together must not
    // exceed kBandCount. The 64-bit sum keeps large band values from overflowing before the
    // division.
    int32_t bands[kBandCount];
    TakeBands(bands);
    int band = 0;
    for (int g = 0; g < kRows; ++g) {
        int64_t sum = 0;
        for (int i = 0; i < sizes[g]; ++i) sum += bands[band++];
        groups[g] = static_cast<int32_t>(sum / kGroupDivisor);
    }
}

// ---- the seven music effects ----

void KeyboardLightEngine::MusicEffectMode0()
{
    int32_t bands[kBandCount];
    TakeBands(bands);
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    int hue = m_light.effectPhase;
    for (int c = 0; c < kColumns; ++c) {
        // Gives the first lit row: a quietness of 0 gives 1 and lights rows 1 to 5, 300 gives 4
        // and lights the two lowest, and 500 gives 6, which lights none. Indexing by column
        // requires kBandCount to be at least kColumns.
        const int height = (Quietness(bands[c]) + 100) * 6 / 600;
        hue = NextHue(hue, 10);
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            MusicKey(key, r > 0, MatrixKey(c, r - 1), r >= height, static_cast<uint8_t>(hue));
        }
    }
}

void KeyboardLightEngine::MusicEffectMode1()
{
    int32_t bands[kBandCount];
    TakeBands(bands);
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    m_light.colourIndex = CTolvarenUSBDevice::StepPhase(Forwards(), kBandCount, m_light.colourIndex, 1);
    for (int r = 0; r < kRows; ++r) {
        // The left half's bands drift with colourIndex, while the right half stays on bands 1, 3,
        // 5, 7, 9 and 11.
        const int left = (m_light.colourIndex + 3 * (r + 1)) % kBandCount;
        const int right = 2 * r + 1;
        // Both lengths measure the unlit outer part. A quietness of 0 gives 2, so the left bar
        // covers columns 2 to 8 and the right one columns 9 to 19; 300 gives 8 and leaves column 8
        // and columns 9 to 13.
        const int leftLength = (QuietnessOrSilent(bands[left]) + 100) * 12 / 600;
        const int rightLength = (QuietnessOrSilent(bands[right]) + 100) * 12 / 600;
        int hue = m_light.effectPhase;
        for (int c = 0; c < kColumns; ++c) {
            hue = NextHue(hue, 7);
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            // The bars grow from the middle outwards.
            if (c <= 8)
                MusicKey(key, c > 0, MatrixKey(c - 1, r), !(c < leftLength), static_cast<uint8_t>(hue));
            else
                MusicKey(key, c <= 20, MatrixKey(c + 1, r), !(c - 9 > 12 - rightLength), static_cast<uint8_t>(hue));
        }
    }
}

void KeyboardLightEngine::MusicEffectMode2()
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    // No bands are read here, since the waves are seeded by OnAudioSpectrum. Cells are lit before
    // the spread so that the seeded key itself shows before the front moves on.
    LightReactiveCells();
    SpreadReactiveWave();
    for (int i = 0; i < kLedSlots; ++i) {
        m_page.DecayKeyLevel(i, Mode());
        uint8_t& hue = m_light.hueOffsets[i];
        hue = CTolvarenUSBDevice::StepPhase(1, kWheelTurn, hue, 9);
        const Rgb foreground = audio.sevenColor ? WheelColor(hue) : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue};
        if (m_light.levels[i] > 9)
            Paint(i, foreground, LevelScaled(i));
        else
            Paint(i, Rgb{audio.bkRed, audio.bkGreen, audio.bkBlue}, Bright());
    }
}

void KeyboardLightEngine::MusicEffectMode3()
{
    int32_t bands[kBandCount];
    TakeBands(bands);
    int sum = 0;
    for (int32_t band : bands) sum += QuietnessOrSilent(band);
    // Scales the average to 0 to 20. Rings below 20 - quiet are lit, so a quiet of 8 or less
    // lights all twelve, 10 lights rings 0 to 9 and 20 lights none. The same number is the colour
    // step, so the hue stands still at 0.
    const int quiet = sum / kBandCount * 20 / 600;
    m_light.effectPhase =
        CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, static_cast<uint8_t>(quiet));
    int hue = m_light.effectPhase;
    for (int ring = 0; ring < kRingCount; ++ring) {
        hue = NextHue(hue, 9);
        for (int entry = 0; entry < kRingWidth; ++entry) {
            const int key = ValidateLedIndex(RingKey(ring, entry));
            // The second test protects painting when the LED list is shorter than the range of
            // painted keys.
            if (key >= kPaintedKeys || static_cast<size_t>(key) >= m_light.leds.size()) continue;
            if (ring < 20 - quiet) {
                m_light.levels[key] = 255;
                Paint(key, WheelColor(static_cast<uint8_t>(hue)), LevelScaled(key));
            } else {
                m_page.DecayKeyLevel(key, 0);
                Paint(key, ShownColour(key), LevelScaled(key));
            }
        }
    }
}

void KeyboardLightEngine::MusicEffectMode4()
{
    const AudioLightInfo& audio = m_light.audioLightInfo;
    int32_t bands[kBandCount];
    TakeBands(bands);
    for (int c = 0; c < kColumns; ++c) {
        const int band = (m_light.colourIndex + c + 1) % kBandCount;
        const int height = (Quietness(bands[band]) + 100) * 6 / 600;
        const uint8_t bottom = MatrixKey(c, kRows - 1);
        // A set flag blocks new peaks in the column. It is released here once the bottom key is
        // dark, and a gap at the bottom counts as dark.
        if (columnFlags[c] && (bottom >= kLedSlots || m_light.levels[bottom] < kLitLevel)) columnFlags[c] = 0;
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            const uint8_t above = MatrixKey(c, r - 1);
            // A key holds its level while the one above is at 5 or more, so fading passes down the
            // column.
            if (!(r > 0 && above < kLedSlots && m_light.levels[above] >= 5)) m_page.DecayKeyLevel(key, kDecayMode);
            if (m_light.levels[key] > 9) {
                const Rgb foreground = audio.sevenColor ? WheelColor(m_light.hueOffsets[key])
                                                        : Rgb{audio.fgRed, audio.fgGreen, audio.fgBlue};
                Paint(key, foreground, LevelScaled(key));
            } else {
                Paint(key, Rgb{audio.bkRed, audio.bkGreen, audio.bkBlue}, Bright());
            }
            // The new peak shows on the next step.
            if (r >= height && !columnFlags[c]) {
                m_light.levels[key] = 255;
                // Rows further down also satisfy r >= height, so setting the flag at once limits
                // the column to one new peak per pass.
                columnFlags[c] = 1;
            }
        }
    }
}

void KeyboardLightEngine::MusicEffectMode5()
{
    static constexpr int kSizes[kRows] = {2, 3, 3, 4, 5, 7};
    int32_t groups[kRows];
    MusicGroupRows(kSizes, groups);
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    for (int r = 0; r < kRows; ++r) {
        // The bottom row shows group 0, the lowest bands. The result is the last lit column: a
        // quietness of 0 gives 20, 300 gives 8, 500 gives 0, and 600 gives -3, which leaves the
        // row unlit.
        const int length = 23 - (QuietnessOrSilent(groups[kRows - 1 - r]) + 100) * 23 / 600;
        int hue = m_light.effectPhase;
        for (int c = 0; c < kColumns; ++c) {
            hue = NextHue(hue, 3);
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            MusicKey(key, c <= 20, MatrixKey(c + 1, r), !(c > length), static_cast<uint8_t>(hue));
        }
    }
}

void KeyboardLightEngine::MusicEffectMode6()
{
    static constexpr int kSizes[kRows] = {2, 2, 3, 4, 5, 5};
    int32_t groups[kRows];
    MusicGroupRows(kSizes, groups);
    m_light.effectPhase = CTolvarenUSBDevice::StepPhase(Forwards(), kWheelTurn, m_light.effectPhase, 1);
    const bool rainbow = m_light.audioLightInfo.sevenColor != 0;
    for (int r = 0; r < kRows; ++r) {
        // Here length counts the unlit columns, and peak below marks them. A quietness of 300
        // gives 11, so odd rows light columns 0 to 12 and even rows columns 11 to 22.
        const int length = QuietnessOrSilent(groups[r]) * 23 / 600;
        int hue = m_light.effectPhase;
        for (int c = 0; c < kColumns; ++c) {
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            const bool odd = (r % 2) != 0;
            // Odd rows grow from the left, even rows from the right.
            const bool peak = odd ? c > 23 - length : c < length;
            DecayIfInnerDark(key, odd ? c <= 20 : c >= 2, MatrixKey(odd ? c + 1 : c - 1, r));
            // Evaluated after the decay so that it agrees with what PaintMusicKey shows. The hue
            // then advances only past foreground keys, and background keys use up no colour steps.
            const bool foreground = !peak || m_light.levels[key] >= kLitLevel;
            PaintMusicKey(key, !peak, static_cast<uint8_t>(hue));
            if (rainbow && foreground) hue = NextHue(hue, 2);
        }
    }
}
