// A bar display of sound levels: one 1-pixel black bar per level slot on white, 2 pixels apart, a level of
// 8192 filling the height.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CAudioRecordUI : public CLabelUI {
public:
    static constexpr int kLevelCount = 500;
    static constexpr int kFullLevel = 8192;

    static CControlUI* CreateControl();

    CAudioRecordUI();
    ~CAudioRecordUI() override = default;

    LPCTSTR GetClass() const override;  // "AudioRecord"
    void PaintBkColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

    int GetLevel(int slot) const { return slot >= 0 && slot < kLevelCount ? m_levels[slot] : 0; }

private:
    int m_levels[kLevelCount];
};

}  // namespace DuiLib
