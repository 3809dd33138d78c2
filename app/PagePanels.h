// The panels of a device page that the main window's commands drive, found in the page's own controls.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlUI.h"

// Device kinds the commands tell apart.
constexpr int kPageKindKeyboard = 1;
constexpr int kPageKindMouse = 2;

// The first control of type T in the page's tree (depth first), null when there is none.
template <typename T>
T* FindPagePanel(DuiLib::CControlUI* root)
{
    if (root == nullptr)
        return nullptr;
    if (T* found = dynamic_cast<T*>(root))
        return found;
    auto* container = static_cast<DuiLib::CContainerUI*>(root->GetInterface(_T("Container")));
    if (container == nullptr)
        return nullptr;
    for (int i = 0; i < container->GetCount(); ++i)
        if (T* found = FindPagePanel<T>(container->GetItemAt(i)))
            return found;
    return nullptr;
}

inline CDeviceProfileUI* ProfilePanelOf(CTolvarenUSBDevice& page)
{
    // The page itself is a container; its profile panel sits somewhere inside.
    for (int i = 0; i < page.GetCount(); ++i)
        if (auto* panel = FindPagePanel<CDeviceProfileUI>(page.GetItemAt(i)))
            return panel;
    return nullptr;
}

inline CLightControlUI* LightPanelOf(CTolvarenUSBDevice& page)
{
    return dynamic_cast<CLightControlUI*>(page.GetLightPanel());
}
