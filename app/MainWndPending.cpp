// CMainWnd: handlers whose work belongs to other parts of the shell (device pages and discovery, panels,
// registry settings and language, hook, lighting, macro recording) and is not built yet. Each does
// the least that lets the window run; replace a group when its work lands.
#include "app/MainWnd.h"

#include "app/devicepages/DevicePages.h"

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/RegisteredMessages.h"
#include "app/mousesettings/MouseSettingHandlers.h"
#include "devices/TolvarenMouseDevice.h"

using namespace DuiLib;


// Devices, firmware, tips, child windows.
void CMainWnd::OpenMusicWnd() {}
void CMainWnd::ShowModifyTip(WPARAM) {}

// Device pages.
int CMainWnd::GetDeviceOptionIndex(CControlUI* option)
{
    auto* tabs = static_cast<CContainerUI*>(
        m_pm.FindControl(_T("device_select_layout")) ? m_pm.FindControl(_T("device_select_layout"))->GetInterface(_T("Container"))
                                                     : nullptr);
    return tabs != nullptr && option != nullptr ? tabs->GetItemIndex(option) : -1;
}

// Skin chooser.
void CMainWnd::ShowSkinFrame() {}
