// CMainWnd: the end of a rubber-band selection on a device picture.
#include "app/MainWnd.h"

#include "app/KeyPages.h"
#include "app/LedSelection.h"
#include "link/JsonFile.h"
#include "link/device/TolvarenUSBDevice.h"

using namespace DuiLib;

void CMainWnd::OnClickSelectEnd(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(_T("device_key_light")) == 0)
        OnKeyboardKeysSelected(msg.pSender);
    else if (name.CompareNoCase(_T("mouse_device_key_light")) == 0)
        OnMouseKeysSelected(msg.pSender);
}

// Selecting keys on the keyboard picture changes nothing.
void CMainWnd::OnKeyboardKeysSelected(CControlUI*) {}

void CMainWnd::OnMouseKeysSelected(CControlUI* container)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    const LedSelection selection = ReadLedSelection(container, page->GetLedCount());
    if (!selection.anyBandSelected || !selection.AllMarked())
        return;
    // Every light of the mouse taken: the page goes back to what its profile holds.
    if (ReadJsonFile((GetAppDataFolder() + _T(".json")).GetData()).isNull())
        return;
    page->LoadProfile();
    page->RefreshSettingsUI();
    WrittenBy(*page, page->WriteSettingsBlock(0, 0, 1, m_screenWidth, m_screenHeight));
    page->ApplyProfileLighting();
}
