#include "devices/LightPanelView.h"

#include "link/DebugOutput.h"
#include "panels/LightControlUI.h"

void ShowLightInPanel(IDeviceLightPanel* panel, const LightInfo& light, const AudioLightInfo& audio)
{
    auto* lightPanel = dynamic_cast<CLightControlUI*>(panel);
    if (lightPanel == nullptr) return;
    // A panel whose layout lacks a control says so; the page's settings stay as they are.
    try {
        lightPanel->SetLightInfo(light);
        lightPanel->SetAudioLightInfo(audio);
    } catch (const LightPanelError& error) {
        DebugOutputFormat(L"%hs\n", error.what());
    }
}
