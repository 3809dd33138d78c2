#pragma once

#include "link/profile/CBasicProfiledata.h"
#include "link/profile/KeyboardSystemSettings.h"

#include <cstdint>
#include <vector>

// The keyboard page's profile store: keyboard options ("SystemStages") and
// the per-key colours of the custom light groups ("CustomLightMode").
// A colour is packed as the LED values are: red | green << 8 | blue << 16 |
// alpha << 24.
class CKeyboardProfiledata : public CBasicProfiledata {
public:
    KeyboardSystemSettings GetSystemStages();
    void SetSystemStages(const KeyboardSystemSettings& settings);

    // count colours (at most one per LED) of the group; colours the file
    // lacks are written into the entry as zeros and read as 0. A group
    // outside the group table reads as zeros and writes nothing.
    std::vector<uint32_t> GetCustomLightColors(int group, int count);
    void SetCustomLightColors(const std::vector<uint32_t>& colors, int group);
    int GetCustomLightGroupIndex();
    void SetCustomLightGroupIndex(int group);

private:
    KeyboardSystemSettings m_systemSettings{};
    std::vector<uint32_t> m_groupColors;
    int m_groupIndex = 0;
};
