// Controls of a device picture for the lighting tests: the select panel that holds the key
// buttons, and a light button that records the overlay it was last given.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/LightOverlay.h"

class SelectPanel : public DuiLib::CVerticalLayoutUI {
public:
    LPCTSTR GetClass() const override { return _T("SelectPanel"); }
};

// A light button of the device picture that records its overlay.
class OverlayButton : public DuiLib::CButtonUI, public ILightOverlay {
public:
    LPCTSTR GetClass() const override { return _T("DeviceKeyButton"); }
    LPVOID GetInterface(LPCTSTR name) override
    {
        if (_tcscmp(name, kLightOverlayInterface) == 0) return static_cast<ILightOverlay*>(this);
        return CButtonUI::GetInterface(name);
    }
    void SetLightColor(DWORD color, int brightness, bool show) override
    {
        lastColor = color;
        lastBrightness = brightness;
        shown = show;
        ++paints;
    }

    DWORD lastColor = 0;
    int lastBrightness = -1;
    bool shown = false;
    int paints = 0;
};
