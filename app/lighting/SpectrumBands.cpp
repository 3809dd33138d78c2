/*
 * Folds spectrum frames into band levels: TakeFrame keeps how far each value moved, and the update
 * methods work those stored changes into their own family's levels, whose old values carry over.
 */
#include "app/lighting/SpectrumBands.h"

#include <algorithm>

namespace {

constexpr int kValuesPerBand = 5;
// Only the first four values of a band's five count.
constexpr int kCountedPerBand = 4;

int64_t Bounded(int64_t value, int64_t low, int64_t high) { return std::min(std::max(value, low), high); }

}  // namespace

void SpectrumBands::TakeFrame(const int32_t* spectrum)
{
    ++m_keyboardFrames;
    ++m_mouseFrames;
    for (int i = 0; i < kSpectrumValues; ++i) {
        const int32_t value = static_cast<int32_t>(Bounded(spectrum[i], -kValueLimit, kValueLimit));
        const int64_t change = static_cast<int64_t>(value) - m_previous[i];
        m_change[i] = change < 0 ? -change : change;
        m_previous[i] = value;
    }
}

void ComputeBandStatistics(const int64_t* values, int count, int32_t& level)
{
    if (count <= 0) return;
    // The old level joins the sum but not the divisor: level 100 with changes 10, 20, 30 and 40
    // gives 200 / 4 = 50, and without changes a level falls to a quarter per update.
    int64_t sum = level;
    for (int i = 0; i < count; ++i) sum += values[i];
    level = static_cast<int32_t>(Bounded(sum / count, 0, SpectrumBands::kLevelLimit));
}

void SpectrumBands::UpdateLevels(int32_t* levels, int bands)
{
    for (int band = 0; band < bands; ++band)
        ComputeBandStatistics(m_change + kValuesPerBand * band, kCountedPerBand, levels[band]);
}

void SpectrumBands::UpdateKeyboardLevels() { UpdateLevels(m_keyboardLevels, kKeyboardBands); }
void SpectrumBands::UpdateMouseLevels() { UpdateLevels(m_mouseLevels, kMouseBands); }
