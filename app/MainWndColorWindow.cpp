// CMainWnd: the colour window for a DPI stage of the current mouse page.
#include "app/MainWnd.h"

#include "devices/TolvarenMouseDevice.h"
#include "link/profile/DpiStage.h"
#include "panels/ColorSelectWnd.h"

void CMainWnd::OpenColorSelectWnd(int dpiStage)
{
    CTolvarenMouseDevice* mouse = CurrentMousePage();
    // The stage number comes from a control name; no settings block carries more stages.
    if (mouse == nullptr || dpiStage < 0 || dpiStage >= kMaxDpiStages || m_hColorWnd != nullptr)
        return;
    DWORD chosen = 0;
    // The handle lets CloseHelperWindows close the window (tray, hide, the device removed): closed so, it
    // changes nothing.
    if (!RunColorSelectWnd(m_hWnd, GetDpi(), mouse->GetDpiStageColor(dpiStage), &chosen, &m_hColorWnd))
        return;
    mouse->SetDpiStageColor(dpiStage, chosen);
    std::vector<DpiStage> stages = mouse->GetDpiStages();
    if (stages.size() < static_cast<size_t>(dpiStage) + 1)
        stages.resize(static_cast<size_t>(dpiStage) + 1, DpiStage{});
    DpiStage& stage = stages[static_cast<size_t>(dpiStage)];
    stage.red = static_cast<uint8_t>(chosen >> 16);
    stage.green = static_cast<uint8_t>(chosen >> 8);
    stage.blue = static_cast<uint8_t>(chosen);
    mouse->SetDpiStages(std::move(stages));
    mouse->SaveProfile();
    mouse->TellIfNotWritten(mouse->WriteSettingsBlock(0, 0, 1, 0, 0));
}
