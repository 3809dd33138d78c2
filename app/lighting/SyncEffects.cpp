/*
 * Translates light modes of four device families to five shared modes and back through one column
 * per family, and steps the shared effect. CountTick tells when a step is due; Step then picks the
 * effect by mode and hands back one colour. Breathing, blink and colour cycle each keep their own
 * position in the object, so an effect chosen again goes on from where it stopped.
 */
#include "app/lighting/SyncEffects.h"

#include "link/DeviceInterfaceInfo.h"
#include "link/device/LedValue.h"
#include "link/device/TolvarenUSBDevice.h"

using namespace LightTables;

namespace {

// Light mode of each family per sync mode: breathing, static, blink, colour cycle, off.
constexpr uint8_t kKeyboardModes[kSyncModeCount] = {5, 6, 23, 4, 20};
constexpr uint8_t kMouseModes[kSyncModeCount] = {2, 3, 4, 1, 10};
constexpr uint8_t kPadModes[kSyncModeCount] = {2, 3, 4, 1, 8};
constexpr uint8_t kHeadsetModes[kSyncModeCount] = {2, 3, 4, 1, 8};

const uint8_t* ColumnOf(SyncFamily family)
{
    switch (family) {
    case SyncFamily::Keyboard: return kKeyboardModes;
    case SyncFamily::Mouse: return kMouseModes;
    case SyncFamily::MousePad: return kPadModes;
    case SyncFamily::Headset: return kHeadsetModes;
    }
    // Reached only by a value outside the four families; the mouse column stands in, so callers
    // never get a null column.
    return kMouseModes;
}

constexpr uint8_t kBreathWheelAdvance = 16;
constexpr uint8_t kBlinkWheelAdvance = 14;
constexpr DWORD kBlinkUnitMs = 200;

Rgb FixedColour(const SyncSetting& setting) { return Rgb{setting.red, setting.green, setting.blue}; }

SyncColour Coloured(Rgb rgb, uint8_t brightness) { return SyncColour{rgb.red, rgb.green, rgb.blue, brightness}; }

}  // namespace

bool SyncFamilyOfKind(int deviceKind, SyncFamily& family)
{
    switch (deviceKind) {
    case kKindKeyboard: family = SyncFamily::Keyboard; return true;
    case kKindMouse: family = SyncFamily::Mouse; return true;
    case kKindMousePad: family = SyncFamily::MousePad; return true;
    case kKindHeadset: family = SyncFamily::Headset; return true;
    default: return false;
    }
}

int SyncModeOf(SyncFamily family, int lightMode)
{
    const uint8_t* column = ColumnOf(family);
    for (int mode = 0; mode < kSyncModeCount; ++mode)
        if (column[mode] == lightMode) return mode;
    return -1;
}

uint8_t LightModeOf(SyncFamily family, int syncMode)
{
    // A sync mode of -1 or 5 would read outside the five entries, so it gives the family's off
    // mode, such as 10 for the mouse.
    return ColumnOf(family)[syncMode >= 0 && syncMode < kSyncModeCount ? syncMode : kSyncOff];
}

void SyncEffects::ResetTicks(DWORD now)
{
    m_ticks = 0;
    m_lastTick = now;
}

bool SyncEffects::CountTick(const SyncSetting& setting, DWORD now)
{
    // The unsigned difference stays right when the millisecond counter wraps to 0.
    if (now - m_lastTick > 1) {
        m_lastTick = now;
        ++m_ticks;
    }
    if (m_ticks < SpeedSteps(setting.speed)) return false;
    m_ticks = 0;
    return true;
}

bool SyncEffects::Step(const SyncSetting& setting, DWORD now, SyncColour& colour)
{
    switch (setting.mode) {
    case kSyncBreathing: colour = Breath(setting); return true;
    case kSyncStatic: colour = Static(setting); return true;
    case kSyncBlink: colour = Blink(setting, now); return true;
    case kSyncColourCycle: colour = ColourCycle(setting); return true;
    case kSyncOff: colour = Off(); return true;
    default: return false;
    }
}

SyncColour SyncEffects::Breath(const SyncSetting& setting)
{
    m_breathPhase = CTolvarenUSBDevice::StepPhase(setting.direction, kBreathLength, m_breathPhase, 1);
    Rgb rgb = FixedColour(setting);
    if (setting.multiColor) {
        // The wheel moves only at phases 0 and 1, so one colour lasts through the rest of the
        // breath.
        if (m_breathPhase <= 1)
            m_breathPosition = CTolvarenUSBDevice::StepPhase(1, kWheelTurn, m_breathPosition, kBreathWheelAdvance);
        rgb = WheelColor(m_breathPosition);
    }
    return Coloured(rgb, ScaleFactor(Brightness(setting.brightness), BreathFactor(m_breathPhase)));
}

SyncColour SyncEffects::Static(const SyncSetting& setting)
{
    return Coloured(FixedColour(setting), Brightness(setting.brightness));
}

SyncColour SyncEffects::Blink(const SyncSetting& setting, DWORD now)
{
    // Toggles are timed in milliseconds: a speed value of 3 toggles at the first step at least 600
    // ms after the last toggle.
    if (now - m_lastBlinkToggle >= SpeedSteps(setting.speed) * kBlinkUnitMs) {
        m_blinkOn = !m_blinkOn;
        m_lastBlinkToggle = now;
        const int next = m_blinkPosition + kBlinkWheelAdvance;
        // The sum is compared as an int before it is narrowed to eight bits. The position moves
        // when the light goes off as well as on, so successive flashes lie 28 apart until the
        // wheel restarts at 0.
        m_blinkPosition = next >= kWheelTurn ? 0 : static_cast<uint8_t>(next);
    }
    if (!m_blinkOn) return Off();
    const Rgb rgb = setting.multiColor ? WheelColor(m_blinkPosition) : FixedColour(setting);
    return Coloured(rgb, Brightness(setting.brightness));
}

SyncColour SyncEffects::ColourCycle(const SyncSetting& setting)
{
    m_cyclePosition = CTolvarenUSBDevice::StepPhase(1, kWheelTurn, m_cyclePosition, 1);
    return Coloured(WheelColor(m_cyclePosition), Brightness(setting.brightness));
}

SyncColour SyncEffects::Off() { return SyncColour{0, 0, 0, 0}; }
