#pragma once

#include "link/profile/CBasicProfiledata.h"
#include "link/profile/HeadsetSystemSettings.h"

#include <string>
#include <vector>

// The headset page's profile store: audio options ("SystemSetStages"), the
// band values of the built-in equaliser presets ("EQHzValueInfo") and the
// custom presets ("CustomEQNameInfo", "CustomEQHzValueInfo").
class CHs7719Profiledata : public CBasicProfiledata {
public:
    HeadsetSystemSettings GetSystemSetStages();
    void SetSystemSetStages(const HeadsetSystemSettings& settings);

    // The 10 band values of a built-in preset; types other than 1-12 use
    // preset 1, and the custom type 13 has none (empty list, nothing written).
    // Band values the file lacks are written as 0 and read as 0.
    std::vector<int> GetEqBandValues(int eqType);
    void SetEqBandValues(int eqType, const std::vector<int>& bands);

    std::vector<std::wstring> GetCustomEqNames();
    void SetCustomEqNames(const std::vector<std::wstring>& names);
    // A preset index outside the custom-preset table reads as zeros and
    // writes nothing.
    std::vector<int> GetCustomEqBandValues(int preset);
    void SetCustomEqBandValues(int preset, const std::vector<int>& bands);

private:
    HeadsetSystemSettings m_systemSettings{};
};
