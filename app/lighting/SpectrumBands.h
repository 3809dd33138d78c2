// The audio-capture helper's spectrum frames turned into band levels for the music effects of the keyboard
// and mouse pages. Each band is a running level over the frame-to-frame change of four spectrum values;
// the levels go to the pages every third frame.
//
// The frames come from another program: every value is bounded before use and the arithmetic is done in
// 64 bits, so no frame can overflow a level or hand a page a negative one.
#pragma once

#include <cstdint>

// level = (level + the sum of the values) / their count, bounded to 0..SpectrumBands::kLevelLimit; no values
// leave it as it is.
void ComputeBandStatistics(const int64_t* values, int count, int32_t& level);

class SpectrumBands {
public:
    static constexpr int kSpectrumValues = 500;
    static constexpr int kKeyboardBands = 25;
    static constexpr int kMouseBands = 10;
    // Spectrum values are taken within +-kValueLimit; band levels never leave 0..kLevelLimit.
    static constexpr int32_t kValueLimit = 1000000;
    static constexpr int32_t kLevelLimit = 1000000;

    // Takes a frame of kSpectrumValues values (the helper's whole buffer): counts it for both families and
    // keeps how far each value moved since the previous frame.
    void TakeFrame(const int32_t* spectrum);
    // Updates the keyboard's or the mouse's band levels from the last frame's differences.
    void UpdateKeyboardLevels();
    void UpdateMouseLevels();

    // Frame counters: a family's levels are due once its counter passed 2; Take... starts it again.
    bool KeyboardDue() const { return m_keyboardFrames > 2; }
    bool MouseDue() const { return m_mouseFrames > 2; }
    void RestartKeyboardCount() { m_keyboardFrames = 0; }
    void RestartMouseCount() { m_mouseFrames = 0; }

    const int32_t* KeyboardLevels() const { return m_keyboardLevels; }
    const int32_t* MouseLevels() const { return m_mouseLevels; }

private:
    void UpdateLevels(int32_t* levels, int bands);

    int32_t m_previous[kSpectrumValues] = {};
    int64_t m_change[kSpectrumValues] = {};
    int32_t m_keyboardLevels[kKeyboardBands] = {};
    int32_t m_mouseLevels[kMouseBands] = {};
    int m_keyboardFrames = 0;
    int m_mouseFrames = 0;
};
