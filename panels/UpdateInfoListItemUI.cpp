/*
 * Draws one row of the update list and keeps its visible parts in step with the row's state
 * number. SetState is the hub: it looks the number up in a table and passes the entry to the small
 * setters, which outside callers also use directly for the percent or the check box. The setters
 * reach their controls by skin name through one caching lookup, so a part the skin lacks is
 * skipped.
 */
#include "panels/UpdateInfoListItemUI.h"

using namespace DuiLib;

namespace {

struct StateLook {
    LPCTSTR statusKey;
    bool progress;
    bool done;
    // True for states 1, 2 and 8, the same ones the settings window accepts when it queues rows.
    bool checkEnabled;
    DWORD checkTextColour;  // also the selected-text colour
    DWORD checkDisabledTextColour;
};

constexpr DWORD kPlain = 0xFFFFFFFF;
constexpr DWORD kPlainDisabled = 0xFF666666;
constexpr DWORD kActive = 0xFF0099FF;
constexpr DWORD kActiveDisabled = 0xFF0078C8;

// Indexed by State, so the order must follow the enum: entry 6, kUpdating, shows "UpdateIngText"
// and the progress with the check box locked. A state added to the enum needs its entry at the
// same place here.
const StateLook kStateLooks[] = {
    {_T("LessUpdateText"), false, false, false, kPlain, kPlainDisabled},
    {_T("NeedUpdateText"), false, false, true, kActive, kActiveDisabled},
    {_T("NeedUpdateText"), false, false, true, kActive, kActiveDisabled},
    {_T("DownloadWaitText"), false, false, false, kActive, kActiveDisabled},
    {_T("DownloadIngText"), true, false, false, kActive, kActiveDisabled},
    {_T("DownloadOkText"), false, true, false, kActive, kActiveDisabled},
    {_T("UpdateIngText"), true, false, false, kActive, kActiveDisabled},
    {_T("UpdateOkText"), false, false, false, kPlain, kPlainDisabled},
    {_T("UpdateFailText"), false, false, true, kActive, kActiveDisabled},
};
constexpr int kStateCount = static_cast<int>(sizeof(kStateLooks) / sizeof(kStateLooks[0]));

}  // namespace

CControlUI* CUpdateInfoListItemUI::CreateControl() { return new CUpdateInfoListItemUI; }

LPCTSTR CUpdateInfoListItemUI::GetClass() const { return _T("UpdateInfoListItemUI"); }

void CUpdateInfoListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem)
{
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    // The frame goes over the base background, 1 pixel wide in the list's disabled background
    // colour, and only when the list has a hot image.
    if (IsChecked() || !(m_uButtonState & UISTATE_HOT) || m_pOwner == nullptr) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    if (info != nullptr && !info->sHotImage.IsEmpty()) CRenderEngine::DrawRect(hDC, rcItem, 1, info->dwDisabledBkColor);
}

CControlUI* CUpdateInfoListItemUI::Child(CControlUI*& cached, LPCTSTR name)
{
    // Only a hit is kept; a control that was not found is searched for again at the next call.
    if (cached == nullptr) cached = FindSubControl(name);
    return cached;
}

COptionUI* CUpdateInfoListItemUI::Check()
{
    // Null when the control is missing or is not an option: IsChecked then says false and the
    // check setters do nothing.
    return dynamic_cast<COptionUI*>(Child(m_pCheck, _T("check_name_select")));
}

void CUpdateInfoListItemUI::SetNewVersionText(LPCTSTR text)
{
    if (CControlUI* label = Child(m_pNewVersion, _T("updateRev"))) {
        label->SetVisible(text != nullptr && text[0] != 0);
        label->SetText(text);
    }
}

CDuiString CUpdateInfoListItemUI::GetNewVersionText()
{
    CControlUI* label = Child(m_pNewVersion, _T("updateRev"));
    return label != nullptr ? label->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetOldVersionText(LPCTSTR text)
{
    if (CControlUI* label = Child(m_pOldVersion, _T("OldRev"))) label->SetText(text);
}

void CUpdateInfoListItemUI::SetStatusText(LPCTSTR textKey)
{
    if (CControlUI* label = Child(m_pStatusText, _T("update_status_text"))) label->SetText(textKey);
}

void CUpdateInfoListItemUI::ShowProgress(bool show)
{
    if (CControlUI* working = Child(m_pWorking, _T("update_status_ing"))) working->SetVisible(show);
    if (CControlUI* value = Child(m_pProgressValue, _T("update_progress_value"))) value->SetVisible(show);
    // Reset on hiding too, so the next run does not open with the old percent.
    SetProgress(0);
}

void CUpdateInfoListItemUI::SetProgress(int percent)
{
    m_progress = percent;
    if (CControlUI* value = Child(m_pProgressValue, _T("update_progress_value"))) {
        CDuiString text;
        // The sign comes in as an argument, so 42 gives "42%".
        text.Format(_T("%d%s"), percent, _T("%"));
        value->SetText(text);
    }
}

void CUpdateInfoListItemUI::ShowDone(bool show)
{
    if (CControlUI* done = Child(m_pDone, _T("update_status_ok"))) done->SetVisible(show);
}

bool CUpdateInfoListItemUI::IsChecked()
{
    COptionUI* check = Check();
    return check != nullptr && check->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool checked)
{
    if (COptionUI* check = Check()) check->Selected(checked);
}

void CUpdateInfoListItemUI::SetCheckEnabled(bool enabled)
{
    if (COptionUI* check = Check()) check->SetEnabled(enabled);
}

void CUpdateInfoListItemUI::SetCheckTextColor(DWORD argb)
{
    if (COptionUI* check = Check()) check->SetTextColor(argb);
}

void CUpdateInfoListItemUI::SetCheckDisabledTextColor(DWORD argb)
{
    if (COptionUI* check = Check()) check->SetDisabledTextColor(argb);
}

void CUpdateInfoListItemUI::SetCheckSelectedTextColor(DWORD argb)
{
    if (COptionUI* check = Check()) check->SetSelectedTextColor(argb);
}

void CUpdateInfoListItemUI::SetState(int state)
{
    // A repeated state must stop here: each running step sets kUpdating before its percent, and
    // going on would put the progress back to 0 each time. It also means that a check box locked
    // by hand while its state stays the same must be unlocked with SetCheckEnabled.
    if (state == m_state) return;
    m_state = state;
    if (state < 0 || state >= kStateCount) return;
    const StateLook& look = kStateLooks[state];
    SetStatusText(look.statusKey);
    ShowProgress(look.progress);
    ShowDone(look.done);
    SetCheckEnabled(look.checkEnabled);
    SetCheckTextColor(look.checkTextColour);
    SetCheckSelectedTextColor(look.checkTextColour);
    SetCheckDisabledTextColor(look.checkDisabledTextColour);
}
