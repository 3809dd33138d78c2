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

namespace {

// Stand-ins for the discovery and light-sync threads: they only wait for their stop event. They never reset
// that event themselves: a stop requested before the thread first runs must not be lost.
unsigned __stdcall WaitForStop(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    WaitForSingleObject(param->stopEvent, INFINITE);
    return 0;
}

}  // namespace

ThreadProc CMainWnd::LightSyncProc() { return WaitForStop; }

void CMainWnd::StopAudioRecordHelper()
{
    // No reply is needed, so a hung helper cannot hold up the shutdown.
    HWND helper = ::FindWindowW(L"IvraAudioRecord", L"IvraAUDIORECORD");
    if (helper == nullptr || UWM_AUDIO_RECORD_CONTROL == 0)
        return;
    for (WPARAM code : {2, 4, 5})
        ::PostMessageW(helper, UWM_AUDIO_RECORD_CONTROL, code, 0);
}

// Hook and game messages.
void CMainWnd::OnHookSingleKey(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookKeyMacroSingle(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacro(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroLater(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroPrevious(WPARAM, LPARAM) {}
void CMainWnd::OnHookMouseMacroSingle(WPARAM, LPARAM) {}
void CMainWnd::OnGameEvent(WPARAM, LPARAM) { ::SetTimer(m_hWnd, TIMER_RESTORE_GAME_LIGHT, kRestoreGameLightDelayMs, nullptr); }

// Audio-capture helper data.
void CMainWnd::OnSpectrumData() {}
void CMainWnd::OnKeyboardData() {}

// Key capture.
void CMainWnd::SetKeyCapture(bool) {}

// Devices, firmware, tips, child windows.
void CMainWnd::ShowFirmwareInfo(int) {}
bool CMainWnd::CheckFirmwareUpdate() { return false; }
void CMainWnd::OpenMusicWnd() {}
void CMainWnd::ShowModifyTip(WPARAM) {}
void CMainWnd::OpenSetWnd(int) {}
void CMainWnd::OpenAboutWnd() {}
void CMainWnd::SendModelTableToWorkTool() {}

// Lighting state.
void CMainWnd::SetWindowActiveFlag(int) {}
void CMainWnd::SetLightControlFlag(int) {}

// Game light.
void CMainWnd::RestoreGameLight() {}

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

// Shooting editor and headset.
void CMainWnd::OnShootGunSelected(int) {}
void CMainWnd::OnShootBulletSelected(int) {}
void CMainWnd::OnShootHorizontalDirection() {}
void CMainWnd::OnShootVerticalDirection() {}
void CMainWnd::OnMagicVoiceSelected(int) {}
void CMainWnd::OnMagicEnableChanged() {}
void CMainWnd::OnEqPresetSelected(int) {}
void CMainWnd::OnEqBandChanged(int) {}
void CMainWnd::OnMicInToggled() {}
void CMainWnd::OnMicMonitorToggled() {}
void CMainWnd::OnMicInLevelChanged() {}
void CMainWnd::OnMicMonitorLevelChanged() {}
void CMainWnd::OnSendShootData() {}
void CMainWnd::OnShootReset() {}
void CMainWnd::OnShootImport() {}
void CMainWnd::OnShootExport() {}
void CMainWnd::OnShootBulletStep(int) {}
void CMainWnd::OnSaveCustomEq() {}
void CMainWnd::OnDeleteCustomEq() {}

// Skin chooser, synchronised lighting.
void CMainWnd::ShowSkinFrame() {}
void CMainWnd::SyncLightingToAllDevices() {}

// Music light.
void CMainWnd::ReadAudioStyleInfo() {}
void CMainWnd::SendAudioStyleColor() {}
