// The mouse's software light effects over its LEDs: the column wave, the flowing colour, the
// press fade started by the mouse's notification, and the music effects of light mode 11 with
// their reactive waves. Steps run on the light thread, the notification on the wired
// notification thread, audio input and resets on the UI thread; every value they share is one
// byte or one 32-bit word.
#pragma once

#include "devices/lighting/LightRandom.h"
#include "devices/lighting/PageLightEngine.h"
#include "devices/lighting/ReactiveWaves.h"
#include "link/device/LightTables.h"

#include <atomic>
#include <cstdint>

class MouseLightEngine : private PageLightEngine {
public:
    static constexpr int kBandCount = 9;
    static constexpr int kMatrixColumns = 7;
    static constexpr int kMatrixRows = 3;
    static constexpr uint8_t kNoLed = 16;
    static constexpr int kMusicLightMode = 11;

    MouseLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState);

    // One light-thread pass; the mouse runs no per-key layer on its thread.
    void RunPass(uint32_t& ticks);
    bool RunEffect(int mode);

    void EffectColumnWave();     // 0
    void EffectFlowingColour();  // 5, 9
    void EffectKeyPressFade();   // 6
    void RenderMusicEffect();    // 11
    void MusicEffectMode0();
    void MusicEffectMode1();
    void MusicEffectMode3();
    void MusicEffectMode5();

    // Notification 0x403: every LED flashes and fades, in light mode 6 only.
    void FlashAllLedsRandom();
    void SeedKeyWave(int led, int action);
    void LightReactiveCells();
    void SpreadReactiveWave();
    void ResetReactiveState();
    static int ValidateLedIndex(int led);
    // The levels and the ring start again with one marker, after a change of light mode.
    void RestartRing();

    void OnAudioSpectrum(const int* values, int count);

    LightRandom& Random() { return m_random; }

    uint8_t pressFadeStates[170] = {};  // 0 idle, 1 rising, 2 falling
    ReactiveWaves<kMatrixColumns> waves;
    int32_t bandInput[kBandCount] = {};

    // Shared by every mouse page.
    static std::atomic<int> musicTriggerCounter;

private:
    void TakeBands(int32_t* bands) { TakeBandInput(bandInput, bands); }
    int QuietSteps(const int32_t* bands, int steps) const;

    LightRandom m_random;
};
