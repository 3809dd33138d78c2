// Per-key reactive levels: raised when keys are pressed, faded step by step.
#include "link/device/TolvarenUSBDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// Lower bounds of the level bands, highest first; a level below the last band is 0 and stays 0.
constexpr uint8_t kBandFloors[] = {144, 128, 112, 96, 80, 64, 32, 17, 1};
// sizeof gives the number of bands only because each floor is a single byte; a wider element type
// would need a division by the element size.
constexpr int kBandCount = sizeof(kBandFloors);

// Decrement i belongs to floor i of kBandFloors. No decrement may exceed its floor, or the
// unsigned level would wrap round to a bright value instead of fading; the last pair, 1 and 1,
// lands exactly on 0.
struct FadeCurve {
    int mode;  // -1: every other mode
    uint8_t decrements[kBandCount];
};

// The -1 row has to stay last, because CurveFor falls back to the last row by position and not by
// its mode value.
constexpr FadeCurve kFadeCurves[] = {
    {0, {40, 40, 30, 30, 30, 30, 15, 8, 1}},
    {11, {45, 40, 35, 30, 25, 20, 10, 5, 1}},
    {29, {40, 35, 30, 25, 20, 10, 5, 2, 1}},
    {-1, {40, 40, 30, 30, 30, 30, 10, 8, 1}},
};

const FadeCurve& CurveFor(int mode)
{
    for (const FadeCurve& curve : kFadeCurves) {
        if (curve.mode == mode) return curve;
    }
    return kFadeCurves[sizeof(kFadeCurves) / sizeof(kFadeCurves[0]) - 1];
}

// Ring positions whose keys light up when pressed.
constexpr int kMarkedRingPositions = 9;

}  // namespace

// Takes one fade step: the first floor the level reaches picks the decrement. In mode 0 a level of
// 255 runs 215, 175, 135, 95, 65, 35, 20, 12 and then falls by 1 per call to 0. No band matches 0,
// so it stays there.
void CTolvarenUSBDevice::DecayKeyLevel(int ledIndex, int mode)
{
    if (ledIndex < 0 || ledIndex >= kReactiveLevelCount) return;
    uint8_t& level = m_reactiveLevels[ledIndex];
    const FadeCurve& curve = CurveFor(mode);
    for (int band = 0; band < kBandCount; ++band) {
        if (level >= kBandFloors[band]) {
            level = static_cast<uint8_t>(level - curve.decrements[band]);
            return;
        }
    }
}

// The ring position doubles as the level index. A position that stays non-zero is raised to 255
// again on the next call, which undoes any fading in between.
void CTolvarenUSBDevice::MarkPressedKeys()
{
    for (int position = 0; position < kMarkedRingPositions; ++position) {
        if (m_keyRing[position] != 0) m_reactiveLevels[position] = 255;
    }
}

void CTolvarenUSBDevice::RotateKeyRing(int direction)
{
    // Non-zero moves each entry one index up and brings the last one to the front; zero moves each
    // one down and sends the first to the end.
    if (direction)
        std::rotate(m_keyRing, m_keyRing + kKeyRingSize - 1, m_keyRing + kKeyRingSize);
    else
        std::rotate(m_keyRing, m_keyRing + 1, m_keyRing + kKeyRingSize);
}

void CTolvarenUSBDevice::ClearKeyLevels()
{
    // The ring is cleared with the levels, since a leftover entry would let MarkPressedKeys light
    // its key again.
    std::memset(m_reactiveLevels, 0, sizeof(m_reactiveLevels));
    std::memset(m_keyRing, 0, sizeof(m_keyRing));
}

// Turns only the first n entries of m_keyRing and leaves the rest in place. With count 5 and
// towardsEnd set, entry 4 moves to index 0 and entries 0 to 3 move up by one.
void CTolvarenUSBDevice::RotateLedRing(int count, bool towardsEnd)
{
    const int n = std::min(count, kKeyRingSize);
    // Also stops zero and negative counts, which would put the rotate bounds before the array.
    if (n < 2) return;
    if (towardsEnd)
        std::rotate(m_keyRing, m_keyRing + n - 1, m_keyRing + n);
    else
        std::rotate(m_keyRing, m_keyRing + 1, m_keyRing + n);
}

LightWorkspace CTolvarenUSBDevice::GetLightWorkspace()
{
    static_assert(kReactiveLevelCount == LightWorkspace::kLevelCount, "one level per LED slot");
    static_assert(kKeyRingSize == LightWorkspace::kRingSize, "one ring size");
    // The values are matched to the members by position. Several neighbours share a type, such as
    // the three byte counters or the two maps, so a swapped pair would still compile.
    return LightWorkspace{m_ledValues,   m_lightInfo, m_audioLightInfo, m_effectPhase, m_wheelIndex,
                          m_stepCounter, m_reactiveLevels, m_hueOffsets, m_keyRing, m_keySlotMap,
                          m_keyLedMap};
}
