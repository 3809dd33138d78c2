// CMainWnd: the secondary windows its menu opens (about and settings), each modal and owned by the main
// window (a second request while one is open does nothing), the skin frame under the skin button, and the
// answer to the WorkTool query.
#include "app/MainWnd.h"

#include "link/ModelTables.h"
#include "app/firmware/UpdateListRows.h"
#include "app/firmware/WorkToolRecord.h"
#include "app/skin/SkinFrame.h"
#include "panels/AboutWnd.h"
#include "panels/SetWnd.h"

void CMainWnd::OpenAboutWnd()
{
    if (m_hAboutWnd != nullptr) return;
    RunAboutWnd(m_hWnd, FirmwareInfoTable[kApplicationFirmwareRow].extra, &m_hAboutWnd);
}

void CMainWnd::OpenSetWnd(int centre)
{
    if (m_hSetWnd != nullptr) return;
    CollectFirmwareInfo();
    // The update list names the devices whose firmware version is known, and the application itself, each
    // marked as the firmware check judges it; a ticked device is updated on the firmware prompt's road.
    const firmware_check::UpdateListRows rows = firmware_check::BuildUpdateListRows(m_firmwareInfo);
    auto launchUpdate = [this](HWND over, const FirmwareUpdateTarget& target, const UpdateRunFollow& follow) {
        return RunUpdateWindow(over, target, follow);
    };
    RunSetWnd(m_hWnd, GetDpi(), GetLanguageIndex(), rows, launchUpdate, centre, &m_hSetWnd);
    m_settingsHoldUpdateResult = false;
}

void CMainWnd::ShowSkinFrame()
{
    // The frame marks what the background shows: the root's image, or its colour when it has none.
    SkinChangedParam shown;
    if (DuiLib::CControlUI* root = m_pm.FindControl(_T("root"))) {
        shown.bgimage = root->GetBkImage();
        shown.color = shown.bgimage.IsEmpty();
        shown.bkcolor = root->GetBkColor();
    }
    // The frame lives on its own and deletes itself when its window goes; one whose window could not be
    // made is gone at once.
    auto* frame = new CSkinFrame(m_hWnd, m_pSkinBtn, shown);
    if (frame->GetHWND() == nullptr) delete frame;
}

void CMainWnd::SendModelTableToWorkTool()
{
    HWND tool = ::FindWindowW(nullptr, L"WorkTool");
    if (tool == nullptr) return;
    std::array<int32_t, worktool::kRecordIntegers> record = worktool::BuildRecord();
    COPYDATASTRUCT data = {};
    data.dwData = worktool::kCopyDataKind;
    data.cbData = sizeof(record);
    data.lpData = record.data();
    // An outside window: a hung or slow one must not hold up this window.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(tool, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG | SMTO_NORMAL, 2000, &answer);
}
