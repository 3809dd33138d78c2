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

// Game messages.
void CMainWnd::OnGameEvent(WPARAM, LPARAM) { ::SetTimer(m_hWnd, TIMER_RESTORE_GAME_LIGHT, kRestoreGameLightDelayMs, nullptr); }

// Audio-capture helper data.
void CMainWnd::OnSpectrumData() {}
void CMainWnd::OnKeyboardData() {}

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

void CMainWnd::RefillPageKeyLists(int) {}

// Device pages.
int CMainWnd::GetDeviceOptionIndex(CControlUI* option)
{
    auto* tabs = static_cast<CContainerUI*>(
        m_pm.FindControl(_T("device_select_layout")) ? m_pm.FindControl(_T("device_select_layout"))->GetInterface(_T("Container"))
                                                     : nullptr);
    return tabs != nullptr && option != nullptr ? tabs->GetItemIndex(option) : -1;
}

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

// Skin chooser, synchronised lighting, keyboard fill colours.
void CMainWnd::ShowSkinFrame() {}
void CMainWnd::SyncLightingToAllDevices() {}
void CMainWnd::OnCustomFillButton(int) {}

// Music light.
void CMainWnd::ReadAudioStyleInfo() {}
void CMainWnd::SendAudioStyleColor() {}

// Notification handlers.
void CMainWnd::OnItemSelect(TNotifyUI& msg) { OnProfileOrLightNotify(msg); }
void CMainWnd::OnKillFocusNotify(TNotifyUI& msg)
{
    if (OnKeyCaptureKillFocus(msg) || OnMacroKillFocus(msg)) return;
    if (OnProfileOrLightNotify(msg)) return;
    if (CTolvarenMouseDevice* mouse = CurrentMousePage()) mouse_settings::OnKillFocus(*mouse, msg);
}
