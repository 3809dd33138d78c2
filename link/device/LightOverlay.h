#pragma once

#include <windows.h>

// What a device page needs of a light button of its device picture: the
// coloured overlay that previews one LED. The button control answers
// GetInterface(kLightOverlayInterface) with this interface, so that the device
// layer does not depend on the panels' control classes.
class ILightOverlay {
public:
    virtual ~ILightOverlay() = default;
    // color: red + (blue << 8) + (green << 16); brightness 0..255.
    virtual void SetLightColor(DWORD color, int brightness, bool show) = 0;
};

constexpr const wchar_t* kLightOverlayInterface = L"LightOverlay";
