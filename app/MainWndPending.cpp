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

void CMainWnd::RefillPageKeyLists(int) {}

// Device pages.
int CMainWnd::GetDeviceOptionIndex(CControlUI* option)
{
    auto* tabs = static_cast<CContainerUI*>(
        m_pm.FindControl(_T("device_select_layout")) ? m_pm.FindControl(_T("device_select_layout"))->GetInterface(_T("Container"))
                                                     : nullptr);
    return tabs != nullptr && option != nullptr ? tabs->GetItemIndex(option) : -1;
}

// Skin chooser, keyboard fill colours.
void CMainWnd::ShowSkinFrame() {}
void CMainWnd::OnCustomFillButton(int) {}

// Notification handlers.
void CMainWnd::OnItemSelect(TNotifyUI& msg)
{
    if (OnProfileOrLightNotify(msg)) return;
    if (msg.pSender->GetName() == _T("custom_eq_name_combo")) OnCustomEqSelected();
}
void CMainWnd::OnKillFocusNotify(TNotifyUI& msg)
{
    if (OnKeyCaptureKillFocus(msg) || OnMacroKillFocus(msg)) return;
    if (OnProfileOrLightNotify(msg)) return;
    const CDuiString& name = msg.pSender->GetName();
    if (name == _T("bullet_x_eidt") || name == _T("bullet_y_eidt") || name == _T("bullet_delay_eidt")) {
        OnShootBulletEdited();
        return;
    }
    if (CTolvarenMouseDevice* mouse = CurrentMousePage()) mouse_settings::OnKillFocus(*mouse, msg);
}
