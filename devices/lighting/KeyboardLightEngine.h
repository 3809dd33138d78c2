// The keyboard's software light effects: one step per call over the key LEDs of the page,
// the key-reactive effects fed by the keyboard's key events, and the music effects fed by the
// spectrum of the audio-capture helper. The engine steps the page's shared light state
// (LED values, levels, hue offsets, phases) and keeps the keyboard's own (wave fronts, key
// states, band input). Steps run on the light thread; key events on the notification threads;
// audio input and the mode-change initialisation on the UI thread. Every value they share is
// one byte or one 32-bit word, read and written whole.
#pragma once

#include "devices/lighting/LightRandom.h"
#include "devices/lighting/PageLightEngine.h"
#include "devices/lighting/ReactiveWaves.h"
#include "link/device/LightTables.h"

#include <atomic>
#include <cstdint>

class KeyboardLightEngine : private PageLightEngine {
public:
    static constexpr int kBandCount = 25;
    static constexpr int kAudioColourCount = 6;
    static constexpr int kWaveColumns = 23;
    static constexpr int kMusicLightMode = 29;
    static constexpr int kCustomColourMode = 19;

    KeyboardLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState);

    // One light-thread pass: runs the effect of the light mode once ticks reaches its
    // threshold (and then sets ticks to 0), the custom sequence in the modes without an
    // effect, then the per-key layer.
    void RunPass(uint32_t& ticks);
    // The effect of a light mode, one step; false for a mode without a built-in effect.
    bool RunEffect(int mode);

    // Preparation after a change of light mode (mode 19 loads its colours on the page).
    void InitialiseMode(int mode);
    void ResetReactiveState();
    void ResetMusicBands();
    void InitLedHueOffsets();
    void InitDiagonalBreathing();
    void InitColumnBreathing();
    void SeedEdgeWave();
    void SeedCentreWave();

    // Effects, by light mode.
    void EffectColumnWave();         // 1
    void EffectColumnRainbow();      // 2
    void EffectOrderedRainbow();     // 3
    void EffectBreathing();          // 5
    void EffectStatic();             // 6
    void EffectKeyHoldFade();        // 7, 25
    void EffectKeyRipple();          // 8
    void EffectKeyFlash();           // 9
    void EffectRandomSparkle();      // 10
    void EffectPerKeyRainbow();      // 11
    void EffectRowRainbow();         // 12
    void EffectCentreWave();         // 13
    void EffectPathAnimation();      // 14
    void EffectColumnBreathing();    // 15
    void EffectBouncingWave();       // 16
    void EffectPresetHue();          // 17
    void EffectConcentricRainbow();  // 18
    void EffectCustomColours();      // 19: brightness only, the colours are the user's
    void EffectRunningLight();       // 21
    void EffectDiagonalBreathing();  // 22
    void EffectSweepLine();          // 24
    void EffectUniformColour();      // 30
    void RenderMusicEffect();        // 29
    void MusicEffectMode0();
    void MusicEffectMode1();
    void MusicEffectMode2();
    void MusicEffectMode3();
    void MusicEffectMode4();
    void MusicEffectMode5();
    void MusicEffectMode6();

    // Wave fronts of the reactive effects.
    void SeedKeyWave(int key, int action);
    void LightReactiveCells();
    void SpreadReactiveWave();
    void ClearReactiveWave();

    // Takes the page's key-slot map for the key events; the page calls it on the UI thread
    // after every read of the key layout. The notification threads read only this copy, one
    // whole 16-bit entry at a time, never the page's map while it is rebuilt.
    void UpdateKeySlots();
    // Key events of the keyboard: code is the device key slot, action 1 press, 2 release.
    void OnKeyEvent(int code, int action);
    void RouteKeyToEffect(int key, int action);
    void OnKeyForHoldFade(int key, int action);
    void OnKeyForSpread(int key, int action);
    bool HasLitNeighbour(int column, int row, int leftOut) const;
    static int ValidateLedIndex(int key);

    // Audio input; count bounds what is read.
    void OnAudioSpectrum(const int* values, int count);
    void OnAudioData(const int* values, int count);

    LightRandom& Random() { return m_random; }

    // The keyboard's own state, for the page and its tests.
    uint8_t stageCounter = 0;
    ReactiveWaves<kWaveColumns> waves;
    uint8_t keyStates[170] = {};  // 0 idle, 1 held, 2 released
    uint8_t pressedFlags[170] = {};
    uint8_t diagonalPhases[170] = {};
    int32_t bandInput[kBandCount] = {};
    int32_t columnFlags[kBandCount] = {};
    int32_t audioColour[kAudioColourCount] = {};

    // Shared by every keyboard page.
    static std::atomic<int> musicTriggerCounter;

private:
    struct MusicBar;

    LightTables::Rgb KeyColour(int key) const;
    void PaintWithLevel(int key);
    int Mode() const { return m_light.lightInfo.mode; }
    void TakeBands(int32_t* bands) { TakeBandInput(bandInput, bands); }
    void MusicKey(int key, bool hasInner, int innerKey, bool bar, uint8_t hue);
    void DecayIfInnerDark(int key, bool hasInner, int innerKey);
    void PaintMusicKey(int key, bool bar, uint8_t hue);
    void MusicGroupRows(const int* sizes, int32_t* groups);

    LightRandom m_random;
    volatile int16_t m_keySlots[170];  // device key slot of each key index, -1 for none
};
