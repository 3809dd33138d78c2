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

// Hook messages.
void CMainWnd::OnHookSingleKey(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroSingle(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroSingle(WPARAM, LPARAM) {}

// Key capture.
void CMainWnd::SetKeyCapture(bool) {}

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

// Macro recording and editing.
void CMainWnd::StartMacroRecording(int, int) {}
bool CMainWnd::IsCurrentMacroCustomDelayChecked() { return false; }
void CMainWnd::InsertMacroButtonAction(int, bool) {}
void CMainWnd::SaveCurrentMacro() {}
void CMainWnd::OnMacroSelected() {}
void CMainWnd::CancelCurrentMacro() {}
void CMainWnd::OnStartRecordClick() {}
void CMainWnd::OnStopRecordClick() {}
void CMainWnd::OnAddMacroClick() {}
void CMainWnd::OnDeleteMacroClick(UINT_PTR) {}
void CMainWnd::OnExportMacroClick() {}
void CMainWnd::OnImportMacroClick() {}
void CMainWnd::OnMacroActionUp() {}
void CMainWnd::OnMacroActionDown() {}
void CMainWnd::OnMacroActionTop() {}
void CMainWnd::OnMacroActionBottom() {}
void CMainWnd::OnMacroActionDelete() {}
void CMainWnd::OnMacroActionClear() {}
void CMainWnd::InsertMacroHorizontalMove(bool) {}
void CMainWnd::InsertMacroVerticalMove(bool) {}
void CMainWnd::SelectMacroAction(UINT_PTR) {}
void CMainWnd::SetMacroActionHover(UINT_PTR, int) {}
void CMainWnd::SelectMacroNameRow(CControlUI*) {}
bool CMainWnd::IsMacroNameRowSelected(CControlUI*) { return false; }
CControlUI* CMainWnd::MacroNameEditOf(CControlUI*) { return nullptr; }
void CMainWnd::RemoveMacroActionBeforeSelection(CTolvarenUSBDevice&) {}
void CMainWnd::RestoreMacroNameByTag(CTolvarenUSBDevice&, UINT_PTR) {}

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
    if (OnProfileOrLightNotify(msg)) return;
    const CDuiString& name = msg.pSender->GetName();
    if (name == _T("bullet_x_eidt") || name == _T("bullet_y_eidt") || name == _T("bullet_delay_eidt")) {
        OnShootBulletEdited();
        return;
    }
    if (CTolvarenMouseDevice* mouse = CurrentMousePage()) mouse_settings::OnKillFocus(*mouse, msg);
}
