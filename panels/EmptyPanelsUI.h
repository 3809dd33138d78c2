// The mouse page's "other settings" and "performance" panels: plain horizontal layouts whose content comes
// from their layout files; the device page reaches their controls by name.
#pragma once

#include "duilib/UIlib.h"

class COtherControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new COtherControlUI; }
    ~COtherControlUI() override = default;
};

class CPerformanceControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CPerformanceControlUI; }
    ~CPerformanceControlUI() override = default;
};
