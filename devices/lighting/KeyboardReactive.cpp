// The keyboard's reactive effects: wave fronts that travel over the key matrix, the key events
// that start them, and the preparation of each light mode.
#include "devices/lighting/KeyboardLightEngine.h"

#include "devices/lighting/KeyboardLightTables.h"

#include <algorithm>
#include <cstring>

using namespace KeyboardLightTables;
using namespace LightTables;

namespace {

constexpr int kPress = 1;
constexpr int kRelease = 2;
// Each column's fronts are one byte in which bit r stands for row r. Bit 6 lies outside the six
// rows, so a front there lights no key.
constexpr uint8_t kTopRow = 1 << 0;
constexpr uint8_t kBelowKeyboard = 1 << 6;  // the first row under the bottom row

// The neighbourhood of a key in the hold-and-spread mode: offsets with what a press adds to a
// neighbour's level and what a release takes away.
struct Neighbour {
    int dc;
    int dr;
    int pressRaise;
    int releaseDrop;
};
// These are all twelve cells within two steps of the key, counted along columns and rows. The set
// is symmetric, so if one key reaches another, the reverse holds too, which HasLitNeighbour relies
// on.
constexpr Neighbour kNeighbours[] = {
    {0, -1, 150, 15}, {0, 1, 150, 15},  {-1, 0, 150, 15}, {1, 0, 150, 15},  {0, -2, 90, 90},  {0, 2, 90, 90},
    {-1, -1, 90, 90}, {-1, 1, 90, 90},  {1, -1, 90, 90},  {1, 1, 90, 90},   {-2, 0, 60, 90},  {2, 0, 60, 90},
};

}  // namespace

// ---- wave fronts ----

void KeyboardLightEngine::SeedKeyWave(int key, int action)
{
    // Releases and keys without a matrix cell start no wave.
    if (action != kPress) return;
    int c = 0;
    int r = 0;
    if (!FindCell(static_cast<uint8_t>(key), &c, &r)) return;
    waves.Seed(c, static_cast<uint8_t>(1 << r));
}

void KeyboardLightEngine::LightReactiveCells()
{
    // Sets every key under a front to full level but does not move the fronts; callers do that
    // next. With multiColor on, each such key also draws a fresh random hue on every pass.
    for (int c = 0; c < kColumns; ++c) {
        const uint8_t fronts = waves.Fronts(c);
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (!(fronts & (1 << r)) || key >= kLedSlots) continue;
            m_light.levels[key] = 255;
            if (m_light.lightInfo.multiColor) m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
        }
    }
}

void KeyboardLightEngine::SpreadReactiveWave()
{
    waves.Spread();
}

void KeyboardLightEngine::ClearReactiveWave()
{
    // Moves the fronts on with SpreadSideways, where the ripple uses Spread. The full wipe is
    // waves.Clear() in ResetReactiveState.
    waves.SpreadSideways();
}

// ---- effects on the wave fronts ----

void KeyboardLightEngine::EffectKeyRipple()
{
    LightReactiveCells();
    SpreadReactiveWave();
    for (int key = 0; key < kPaintedKeys; ++key) {
        m_page.DecayKeyLevel(key, Mode());
        m_light.hueOffsets[key] = CTolvarenUSBDevice::StepPhase(1, kWheelTurn, m_light.hueOffsets[key], 7);
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectKeyFlash()
{
    LightReactiveCells();
    ClearReactiveWave();
    for (int key = 0; key < kPaintedKeys; ++key) {
        m_page.DecayKeyLevel(key, Mode());
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectBouncingWave()
{
    const int edge = 1;
    const int farEdge = kColumns - 1;
    // Column 1, top row, is where SeedEdgeWave plants the wave. The comparison is with the whole
    // byte, so a second front in the column prevents reseeding. It has to come before the spread,
    // which changes the fronts being tested.
    if (waves.Fronts(edge) == kTopRow) waves.Seed(edge, kTopRow);
    if (waves.Fronts(farEdge) == kBelowKeyboard) waves.Seed(farEdge, kBelowKeyboard);
    LightReactiveCells();
    SpreadReactiveWave();
    for (int i = 0; i < kOrderLength; ++i) {
        const uint8_t key = OrderKey(i);
        if (key >= kPaintedKeys) continue;
        m_page.DecayKeyLevel(key, Mode());
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectCentreWave()
{
    const int centre = 9;
    const uint8_t fronts = waves.Fronts(centre);
    if (fronts == kTopRow || fronts == kBelowKeyboard) waves.Seed(centre, fronts);
    // Slows the wave to every second call while the fading below runs on each one. From 0 the
    // counter reaches 2 after two calls, so the wave first moves on the third call, then on the
    // fifth.
    if (stageCounter > 1) {
        stageCounter = 0;
        LightReactiveCells();
        SpreadReactiveWave();
    }
    ++stageCounter;
    for (int key = 0; key < kPaintedKeys; ++key) {
        m_page.DecayKeyLevel(key, Mode());
        PaintWithLevel(key);
    }
}

void KeyboardLightEngine::EffectPathAnimation()
{
    uint8_t& phase = m_light.effectPhase;
    const auto light = [this](uint8_t key) {
        if (key >= kLedSlots) return;
        m_light.levels[key] = 255;
        if (m_light.lightInfo.multiColor) m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
    };
    // stageCounter selects the stage: 0 draws the trails, 1 the circling pairs, 2 seeds a wave, 3
    // runs it, and 4 waits for it to fade. The fading loop at the end runs in every stage.
    switch (stageCounter) {
    case 0:
        for (int entry = 0; entry < kPathWidth; ++entry) light(PathKey(phase, entry));
        if (++phase >= kPathSteps) {
            phase = 0;
            stageCounter = 1;
        }
        break;
    case 1:
        // Phases 0 to 30 show pairs 0 to 15 and then 0 to 14. The phase then rests at 31 until key
        // 72 has faded out, which keeps the wave from starting over the remains of the pairs.
        if (phase <= 30) {
            light(PathPairKey(phase % kPathPairs, 0));
            light(PathPairKey(phase % kPathPairs, 1));
            ++phase;
        } else if (m_light.levels[72] == 0) {
            phase = 0;
            stageCounter = 2;
        }
        break;
    case 2:
        SeedKeyWave(52, kPress);
        stageCounter = 3;
        break;
    case 3:
        LightReactiveCells();
        SpreadReactiveWave();
        // Key 124 is the bottom left cell. A level there means the wave has arrived, and the test
        // must precede the fading loop, which lowers levels again.
        if (m_light.levels[124] != 0) stageCounter = 4;
        break;
    default:
        if (m_light.levels[124] == 0) {
            stageCounter = 0;
            phase = 0;
        }
        break;
    }
    for (int key = 0; key < kPaintedKeys; ++key) {
        m_page.DecayKeyLevel(key, Mode());
        PaintWithLevel(key);
    }
}

// ---- key events ----

void KeyboardLightEngine::UpdateKeySlots()
{
    // Copies the map into a plain array, with -1 for keys that have no code. Run it again after
    // the map changes, or OnKeyEvent matches against old codes.
    for (int key = 0; key < kLedSlots; ++key) {
        const auto found = m_light.keySlotMap.find(key);
        m_keySlots[key] = static_cast<int16_t>(found != m_light.keySlotMap.end() ? found->second : -1);
    }
}

void KeyboardLightEngine::OnKeyEvent(int code, int action)
{
    if (action != kPress && action != kRelease) return;
    for (int key = 0; key < kLedSlots; ++key) {
        // The sign test keeps an incoming code of -1 from matching unmapped keys. Only the first
        // key with the code receives the event.
        if (m_keySlots[key] >= 0 && m_keySlots[key] == code) {
            RouteKeyToEffect(key, action);
            return;
        }
    }
}

void KeyboardLightEngine::RouteKeyToEffect(int key, int action)
{
    switch (Mode()) {
    case 25: OnKeyForSpread(key, action); break;
    case 8:
    case 9: SeedKeyWave(key, action); break;
    case 7: OnKeyForHoldFade(key, action); break;
    default: break;
    }
}

void KeyboardLightEngine::OnKeyForHoldFade(int key, int action)
{
    if (key < 0 || key >= kLedSlots) return;
    // Press and release both restart the key at full level with a new random hue; only the stored
    // state, 1 or 2, tells them apart.
    keyStates[key] = static_cast<uint8_t>(action);
    m_light.levels[key] = 255;
    m_light.hueOffsets[key] = static_cast<uint8_t>(m_random.Next(kWheelTurn));
}

void KeyboardLightEngine::OnKeyForSpread(int key, int action)
{
    if (key < 0 || key >= kPaintedKeys) return;
    int c = 0;
    int r = 0;
    if (!FindCell(static_cast<uint8_t>(key), &c, &r)) return;
    if (action == kPress) {
        keyStates[key] = 1;
        pressedFlags[key] = 1;
        m_light.levels[key] = 255;
        for (const Neighbour& n : kNeighbours) {
            const uint8_t j = MatrixKey(c + n.dc, r + n.dr);
            if (j >= kLedSlots) continue;
            keyStates[j] = 1;
            // The sum is formed as int and capped, so two presses next to the same key give 255
            // instead of wrapping from 300.
            m_light.levels[j] = static_cast<uint8_t>(std::min(m_light.levels[j] + n.pressRaise, 255));
        }
        return;
    }
    if (action != kRelease) return;
    for (const Neighbour& n : kNeighbours) {
        const uint8_t j = MatrixKey(c + n.dc, r + n.dr);
        // A neighbour still within reach of another pressed key stays as it is. The released key's
        // own flag is still set at this point, so it is passed as the key to leave out.
        if (j >= kLedSlots || HasLitNeighbour(c + n.dc, r + n.dr, key)) continue;
        keyStates[j] = 2;
        // From a single press, an adjacent key goes from 150 to 135 and a diagonal one from 90 to
        // 0. A key two columns away would go from 60 to -30 and is held at 0.
        m_light.levels[j] = static_cast<uint8_t>(std::max(m_light.levels[j] - n.releaseDrop, 0));
    }
    if (!HasLitNeighbour(c, r, key)) keyStates[key] = 2;
    pressedFlags[key] = 0;
}

bool KeyboardLightEngine::HasLitNeighbour(int column, int row, int leftOut) const
{
    // Looks at pressedFlags, not at levels, so a key that is merely fading does not count. The
    // cell itself is checked as well as its neighbours, and offsets beyond the matrix give kNoKey
    // and are ignored.
    const auto pressed = [&](int c, int r) {
        const uint8_t j = MatrixKey(c, r);
        return j < kLedSlots && j != leftOut && pressedFlags[j] == 1;
    };
    if (pressed(column, row)) return true;
    for (const Neighbour& n : kNeighbours) {
        if (pressed(column + n.dc, row + n.dr)) return true;
    }
    return false;
}

int KeyboardLightEngine::ValidateLedIndex(int key)
{
    // Returns the key only if the order list contains it. Key 16, for example, is absent and
    // becomes kNoKey, so a caller's usual limit test drops it.
    for (int i = 0; i < kOrderLength; ++i) {
        if (OrderKey(i) != kNoKey && OrderKey(i) == key) return key;
    }
    return kNoKey;
}

// ---- preparation of a light mode ----

void KeyboardLightEngine::InitialiseMode(int mode)
{
    // Must come first: it zeroes levels and hues and clears the fronts, which the preparations
    // below then fill.
    ResetReactiveState();
    switch (mode) {
    case 13: SeedCentreWave(); break;
    case 15: InitColumnBreathing(); break;
    case 16: SeedEdgeWave(); break;
    case kCustomColourMode: break;  // the page loads the group's colours
    case 22: InitDiagonalBreathing(); break;
    default: InitLedHueOffsets(); break;
    }
}

void KeyboardLightEngine::ResetReactiveState()
{
    m_light.effectPhase = 0;
    stageCounter = 0;
    std::memset(m_light.hueOffsets, 0, sizeof(m_light.hueOffsets));
    std::memset(keyStates, 0, sizeof(keyStates));
    std::memset(m_light.levels, 0, sizeof(m_light.levels));
    waves.Clear();
    ResetMusicBands();
}

void KeyboardLightEngine::ResetMusicBands()
{
    for (int i = 0; i < kBandCount; ++i) {
        bandInput[i] = 0;
        // A set flag holds the column. With all levels at zero, music effect 4 clears it on its
        // first pass.
        columnFlags[i] = 1;
    }
}

void KeyboardLightEngine::InitLedHueOffsets()
{
    for (int i = 0; i < kLedSlots; ++i) m_light.hueOffsets[i] = static_cast<uint8_t>(33 * (i + 1) % kWheelTurn);
}

void KeyboardLightEngine::InitDiagonalBreathing()
{
    // Start positions on a 193-step circle, 35 apart down each diagonal.
    for (int c = 0; c < kColumns; ++c) {
        int p = kWheelTurn - 8 * c;
        for (int entry = 0; entry < kDiagonalDepth; ++entry) {
            p -= 35;
            // Wraps into 0 to 192: a position of 20 drops to -15 and becomes 178. Entries without
            // a key still use up their 35 steps, so the spacing follows depth. A key listed under
            // two columns keeps the later one's phase and hue.
            if (p < 0) p += 193;
            const uint8_t key = DiagonalKey(c, entry);
            if (key >= kLedSlots) continue;
            diagonalPhases[key] = static_cast<uint8_t>(p);
            m_light.hueOffsets[key] = static_cast<uint8_t>(7 * c);
        }
    }
}

void KeyboardLightEngine::InitColumnBreathing()
{
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const uint8_t key = MatrixKey(c, r);
            if (key >= kPaintedKeys) continue;
            // Levels start from the phase table so that the keys breathe out of step. The hue
            // rises by 6 per column, up to 132, which fits the byte.
            m_light.levels[key] = ColumnPhase(c, r);
            m_light.hueOffsets[key] = static_cast<uint8_t>(6 * c);
        }
    }
}

void KeyboardLightEngine::SeedEdgeWave()
{
    waves.Seed(1, kTopRow);
}

void KeyboardLightEngine::SeedCentreWave()
{
    // Starts just under the bottom row of column 9, the same column in which EffectCentreWave
    // looks for a front to reseed.
    waves.Seed(9, kBelowKeyboard);
}
