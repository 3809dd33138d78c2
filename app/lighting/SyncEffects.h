// The one effect that synchronised lighting shows on every device taking part: the shared setting taken
// from the device the user started it on, the family mode numbers it is translated into, and the five
// effect steps, each giving the colour and brightness every LED shows next.
#pragma once

#include <windows.h>

#include <cstdint>

// Effects of the synchronised lighting.
enum SyncMode : uint8_t { kSyncBreathing = 0, kSyncStatic = 1, kSyncBlink = 2, kSyncColourCycle = 3, kSyncOff = 4 };
constexpr int kSyncModeCount = 5;

// Device families with a column of light modes that take part.
enum class SyncFamily { Keyboard, Mouse, MousePad, Headset };

// The family of a device kind; false for kinds without a column (receivers count as their device).
bool SyncFamilyOfKind(int deviceKind, SyncFamily& family);
// The sync mode a family's light mode stands for; -1 when the mode cannot be synchronised.
int SyncModeOf(SyncFamily family, int lightMode);
// The family's light mode for a sync mode (0-4).
uint8_t LightModeOf(SyncFamily family, int syncMode);

// The setting every device shows; one per process, written on the UI thread and read by the worker.
struct SyncSetting {
    uint8_t mode = 0;        // SyncMode
    uint8_t brightness = 0;  // index into the brightness table
    uint8_t speed = 0;       // index into the speed-step table
    uint8_t direction = 0;   // breathing phase steps up when non-zero
    uint8_t multiColor = 0;  // colours from the colour wheel instead of the fixed colour
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct SyncColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t brightness;
};

inline bool operator==(const SyncColour& a, const SyncColour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.brightness == b.brightness;
}

// The effect state, kept between steps and across mode changes.
class SyncEffects {
public:
    // Counts a tick when more than 1 ms passed since the last counted one; true when the effect step is due
    // (the counted ticks reached the speed step's value), which starts the count again.
    bool CountTick(const SyncSetting& setting, DWORD now);
    // Runs the step of the setting's mode; false for a mode outside 0-4 (colour untouched).
    bool Step(const SyncSetting& setting, DWORD now, SyncColour& colour);

    SyncColour Breath(const SyncSetting& setting);
    SyncColour Static(const SyncSetting& setting);
    SyncColour Blink(const SyncSetting& setting, DWORD now);
    SyncColour ColourCycle(const SyncSetting& setting);
    SyncColour Off();

    // Starts the tick count at now (the worker's start).
    void ResetTicks(DWORD now);
    uint8_t CyclePosition() const { return m_cyclePosition; }
    uint8_t BreathPhase() const { return m_breathPhase; }

private:
    uint32_t m_ticks = 0;
    DWORD m_lastTick = 0;
    uint8_t m_cyclePosition = 0;
    uint8_t m_breathPhase = 0;
    uint8_t m_breathPosition = 0;
    bool m_blinkOn = false;
    DWORD m_lastBlinkToggle = 0;
    uint8_t m_blinkPosition = 0;
};
