// The player of custom light sequences and its step generators.
#include "link/device/TolvarenUSBDevice.h"

#include "link/device/LedValue.h"

#include <algorithm>
#include <mutex>

using namespace LightTables;

namespace {

enum SequenceMode : uint8_t {
    kSequenceBreathing = 0,
    kSequenceStatic = 1,
    kSequenceBlink = 2,
    kSequenceWave = 4,
    kSequenceSpectrum = 5,
};

constexpr int kStaticPhases = 9;
constexpr uint8_t kBreathWheelEntry = 0;  // a multicolour breathing step breathes in the wheel's first colour
constexpr int kBlinkWheelOffset = 14;
constexpr int kWaveLedSpacing = 12;
constexpr DWORD kBlinkUnitMs = 200;

Rgb StepColor(const LightEffectStep& step) { return {step.red, step.green, step.blue}; }

// The phase one step further, wrapping at length.
uint8_t NextPhase(uint8_t phase, int length) { return static_cast<uint8_t>((phase + 1) % length); }

}  // namespace

// Plays one tick of the sequence: copies the current step under the lock, runs its effect when
// enough calls have passed, then moves to the next step once the step's time is over. The effects
// read the copy, so an edit of the list cannot change a step halfway through a tick.
void CTolvarenUSBDevice::PlayLightSequence()
{
    bool empty = false;
    {
        std::lock_guard<CriticalSection> lock(m_sequenceLock);
        const int count = UsableStepCount();
        // The list may have become shorter since the last tick, so an index past its end restarts
        // at the first step.
        if (m_sequenceStep < 0 || m_sequenceStep >= count) m_sequenceStep = 0;
        empty = count == 0;
        if (!empty) {
            m_player.step = m_lightSequence[m_sequenceStep];
        }
    }
    // No lock is held while an effect runs.
    if (empty) {
        EffectOff();
        return;
    }

    const LightEffectStep& step = m_player.step;
    // Calls since the last effect step. At speed 2 the threshold is 4, so a breathing step
    // advances on each fourth call and a full breath of 128 phases takes 512 calls.
    if (++m_player.calls == 255) m_player.calls = 0;
    const uint8_t threshold = SpeedSteps(step.speed);
    switch (step.mode) {
    case kSequenceBreathing:
        if (m_player.calls >= threshold) {
            // The phase is not reset when the sequence changes step. NextPhase brings a value left
            // by another mode into range: 150 from a wave becomes 151 % 9 = 7 in a static step.
            m_player.phase = NextPhase(m_player.phase, kBreathLength);
            m_player.calls = 0;
            SequenceBreathStep(step, m_player.phase);
        }
        break;
    case kSequenceStatic:
        if (m_player.calls >= threshold) {
            m_player.phase = NextPhase(m_player.phase, kStaticPhases);
            m_player.calls = 0;
            SequenceStaticStep(step, m_player.phase);
        }
        break;
    case kSequenceBlink:
        // Blinking moves its phase on every call, whatever the threshold, because its rhythm comes
        // from the clock in SequenceBlinkStep; the phase only picks the colour.
        m_player.phase = NextPhase(m_player.phase, kBreathLength);
        if (m_player.calls >= threshold) m_player.calls = 0;
        SequenceBlinkStep(step, m_player.phase);
        break;
    case kSequenceWave:
        if (m_player.calls >= threshold) {
            m_player.phase = NextPhase(m_player.phase, kWheelTurn);
            m_player.calls = 0;
            SequenceWaveStep(step, m_player.phase);
        }
        break;
    case kSequenceSpectrum:
        // Uses the slower wheel table: at speed 2 one turn takes 192 * 5 = 960 calls.
        if (m_player.calls >= WheelSpeedSteps(step.speed)) {
            m_player.phase = NextPhase(m_player.phase, kWheelTurn);
            m_player.calls = 0;
            SequenceSpectrumStep(step, m_player.phase);
        }
        break;
    // An unknown mode leaves the LEDs as they are, but its time still runs out below, so the
    // sequence does not stall on it.
    default:
        break;
    }

    const DWORD now = Now();
    // The first tick starts the clock; otherwise the first step would be measured from a start
    // time that was never taken.
    if (!m_player.started) {
        m_player.started = true;
        m_player.stepStart = now;
    }
    // A negative time counts as 0, because a plain cast to DWORD would turn it into a wait of
    // weeks.
    const DWORD duration = step.time > 0 ? static_cast<DWORD>(step.time) : 0;
    if (now - m_player.stepStart > duration) {
        std::lock_guard<CriticalSection> lock(m_sequenceLock);
        // Counted again because the lock was released while the effect ran and the list may have
        // changed. A sequence of one step wraps to itself.
        const int count = UsableStepCount();
        m_sequenceStep = m_sequenceStep + 1 >= count ? 0 : m_sequenceStep + 1;
        m_player.stepStart = now;
    }
}

int CTolvarenUSBDevice::UsableStepCount() const
{
    // The step count is set by the device pages; it never reaches past the list.
    return std::max(0, std::min(m_sequenceStepCount, static_cast<int>(m_lightSequence.size())));
}

void CTolvarenUSBDevice::SequenceBreathStep(const LightEffectStep& step, uint8_t phase)
{
    const Rgb color = step.multiColor ? WheelColor(kBreathWheelEntry) : StepColor(step);
    // The curve value is scaled by the step's brightness: at the peak with brightness step 3 it is
    // 255 * 195 >> 8 = 194.
    FillLeds(MakeLedValue(color, ScaleFactor(BreathFactor(phase), Brightness(step.brightness))));
}

void CTolvarenUSBDevice::SequenceStaticStep(const LightEffectStep& step, uint8_t)
{
    FillLeds(MakeLedValue(StepColor(step), Brightness(step.brightness)));
}

void CTolvarenUSBDevice::SequenceBlinkStep(const LightEffectStep& step, uint8_t phase)
{
    const DWORD now = Now();
    // The half-period follows the page's own speed setting.
    if (now - m_player.lastBlinkToggle >= SpeedSteps(m_lightInfo.speed) * kBlinkUnitMs) {
        m_player.blinkOn = !m_player.blinkOn;
        m_player.lastBlinkToggle = now;
        // The wheel colour is chosen at each toggle and kept until the next, so one flash does not
        // change hue. Phases from PlayLightSequence end at 127, which gives at most entry 141.
        const int next = phase + kBlinkWheelOffset;
        m_player.blinkWheelIndex = next >= kWheelTurn ? 0 : static_cast<uint8_t>(next);
    }
    if (!m_player.blinkOn) {
        FillLeds(0);
        return;
    }
    const Rgb color = step.multiColor ? WheelColor(m_player.blinkWheelIndex) : StepColor(step);
    FillLeds(MakeLedValue(color, Brightness(step.brightness)));
}

void CTolvarenUSBDevice::SequenceWaveStep(const LightEffectStep& step, uint8_t phase)
{
    // Direction 0 walks the start position up with the phase, any other value walks it down. Both
    // branches yield 0 to 191, which the single subtraction in the loop below relies on.
    const int turnPhase = phase % kWheelTurn;  // a phase past one turn still starts on the wheel
    int position;
    if (step.direction == 0)
        position = turnPhase + 1 >= kWheelTurn ? 0 : turnPhase + 1;
    else
        position = turnPhase == 0 ? kWheelTurn - 1 : kWheelTurn - turnPhase;

    const uint8_t brightness = Brightness(step.brightness);
    if (step.multiColor) {
        // LEDs lie 12 entries apart, so 16 of them span one turn of the wheel; a start of 1 gives
        // entries 1, 13, 25 and so on.
        for (auto& led : m_ledValues) {
            led = MakeLedValue(WheelColor(static_cast<uint8_t>(position)), brightness);
            position += kWaveLedSpacing;
            if (position >= kWheelTurn) position -= kWheelTurn;
        }
        return;
    }
    for (auto& led : m_ledValues) {
        // The step is taken before the look-up, so a start of 1 puts the first LED at 13. The
        // curve is 96 long and repeats after 8 LEDs.
        position = (position + kWaveLedSpacing) % kWaveLength;
        led = MakeLedValue(StepColor(step), ScaleFactor(brightness, WaveFactor(position)));
    }
}

// All LEDs share one wheel colour per phase; the step's own colour, direction and multicolour flag
// play no part.
void CTolvarenUSBDevice::SequenceSpectrumStep(const LightEffectStep& step, uint8_t phase)
{
    FillLeds(MakeLedValue(WheelColor(phase), Brightness(step.brightness)));
}
