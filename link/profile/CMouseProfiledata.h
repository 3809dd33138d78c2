#pragma once

#include "link/profile/CBasicProfiledata.h"
#include "link/profile/DpiStage.h"
#include "link/profile/MouseSystemSettings.h"

#include <vector>

// The mouse page's profile store: DPI stages ("DPIStages"), mouse options
// ("SystemStages") and the report rate ("ReportStages").
class CMouseProfiledata : public CBasicProfiledata {
public:
    // Stages of the file replace the cached ones element by element, so the
    // list never becomes shorter; the cached list when there is no section.
    std::vector<DpiStage> GetDpiStages();
    // Writes the stages given; later elements of the file stay.
    void SetDpiStages(const std::vector<DpiStage>& stages);
    // The selected stage as last read or set, without file access.
    int GetActiveDpiStage() const;
    void SetActiveDpiStage(int stage);
    MouseSystemSettings GetSystemStages();
    void SetSystemStages(const MouseSystemSettings& settings);

private:
    std::vector<DpiStage> m_dpiStages;
    int m_activeDpiStage = 0;
    MouseSystemSettings m_systemSettings{};
};
