// CMainWnd: the recoil editor of a mouse page and the headset's audio panels. Each forwarder checks that the
// current page is of the right kind and does nothing otherwise.
#include "app/MainWnd.h"
#include "app/KeyPages.h"

#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenMouseDevice.h"
#include "macro/recoil/ShootControlUI.h"
#include "panels/MsgWnd.h"
#include "panels/PlaceholderText.h"

using namespace DuiLib;

namespace {

constexpr LPCTSTR kShootFilter = _T("Shoot Files(*.shoot)\0*.shoot;\0\0");

}  // namespace

CShootControlUI* CMainWnd::CurrentShootPanel()
{
    CTolvarenMouseDevice* mouse = CurrentMousePage();
    return mouse != nullptr ? dynamic_cast<CShootControlUI*>(mouse->FindSubControl(_T("ShootControlItem"))) : nullptr;
}

CTolvarenHS7719Device* CMainWnd::CurrentHeadsetPage()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    return page != nullptr && page->GetDeviceKind() == kKindHeadset ? dynamic_cast<CTolvarenHS7719Device*>(page)
                                                                   : nullptr;
}

// Recoil editor.

void CMainWnd::OnShootGunSelected(int n)
{
    if (CShootControlUI* shoot = CurrentShootPanel()) {
        shoot->SelectGun(n);
        shoot->LoadCurrentBullet();
    }
}

void CMainWnd::OnShootBulletSelected(int n)
{
    if (CShootControlUI* shoot = CurrentShootPanel()) shoot->SelectBullet(n);
}

void CMainWnd::OnShootBulletStep(int next)
{
    CShootControlUI* shoot = CurrentShootPanel();
    if (shoot == nullptr) return;
    if (next != 0)
        shoot->SelectNextBullet();
    else
        shoot->SelectPreviousBullet();
}

void CMainWnd::OnShootBulletEdited()
{
    if (CShootControlUI* shoot = CurrentShootPanel()) shoot->SaveCurrentBullet();
}

void CMainWnd::OnSendShootData()
{
    // The mouse took the sequences: the same sign as after every other change the device took.
    CTolvarenMouseDevice* mouse = CurrentMousePage();
    if (mouse != nullptr && WrittenBy(*mouse, mouse->UploadShootData())) ShowModifyTip(1);
}

void CMainWnd::OnShootReset()
{
    // A default that could not be copied was named to the user by the panel.
    if (CShootControlUI* shoot = CurrentShootPanel()) shoot->ResetCurrentGun();
}

void CMainWnd::OnShootImport()
{
    CShootControlUI* shoot = CurrentShootPanel();
    std::wstring path;
    if (shoot == nullptr || !ShowOpenFileDialog(UserFileRequest(kShootFilter, L"shoot"), path) || path.empty())
        return;
    // A file that could not be read or written was told about by the panel.
    if (shoot->ImportGunFile(path) != CShootControlUI::GunFileResult::NotAGunFile) return;
    const std::wstring text =
        FillPlaceholder(CResourceManager::GetInstance()->GetText(_T("shoot_import_invalid_text")), path);
    ShowMessage(text.c_str(), MSGWND_CONFIRM, false);
}

void CMainWnd::OnShootExport()
{
    CShootControlUI* shoot = CurrentShootPanel();
    std::wstring path;
    if (shoot == nullptr)
        return;
    // The gun is offered under its own file's name, as the profiles and macros are under theirs.
    const std::wstring name = recoil::GunFileStem(shoot->GetCurrentGun());
    if (!ShowSaveFileDialog(UserFileRequest(kShootFilter, L"shoot", name), path) || path.empty())
        return;
    shoot->ExportGunFile(path);  // a failure is told by the panel, naming the file
}

// A direction is part of the bullet: it is saved as the edits are when they lose the focus.
void CMainWnd::OnShootHorizontalDirection()
{
    if (CShootControlUI* shoot = CurrentShootPanel()) {
        shoot->UpdateHorizontalDirectionText();
        shoot->SaveCurrentBullet();
    }
}

void CMainWnd::OnShootVerticalDirection()
{
    if (CShootControlUI* shoot = CurrentShootPanel()) {
        shoot->UpdateVerticalDirectionText();
        shoot->SaveCurrentBullet();
    }
}

// Headset panels.

void CMainWnd::OnMagicEnableChanged()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SetMagicVoiceEnabled();
}

void CMainWnd::OnMagicVoiceSelected(int n)
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SelectMagicVoice(n);
}

void CMainWnd::OnMicInToggled()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->ToggleMicIn();
}

void CMainWnd::OnMicInLevelChanged()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SetMicInLevel();
}

void CMainWnd::OnMicMonitorToggled()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->ToggleMicMonitor();
}

void CMainWnd::OnMicMonitorLevelChanged()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SetMicMonitorLevel();
}

void CMainWnd::OnEqBandChanged(int n)
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SetEqBand(n);
}

void CMainWnd::OnEqPresetSelected(int n)
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->SelectEqPreset(n);
}

void CMainWnd::OnCustomEqSelected()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->ApplyCustomEqPreset();
}

void CMainWnd::OnSaveCustomEq()
{
    CTolvarenHS7719Device* headset = CurrentHeadsetPage();
    // A preset of that name exists already; a saved or refused preset shows nothing.
    if (headset != nullptr && headset->SaveCustomEqPreset() == 0) ShowMessage(_T("message_text_5"), 0, true, false);
}

void CMainWnd::OnDeleteCustomEq()
{
    if (CTolvarenHS7719Device* headset = CurrentHeadsetPage()) headset->DeleteCustomEqPreset();
}
