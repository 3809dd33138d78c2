/*
 * Carries out the exchanges that a dialog's DoDataExchange lists, sharing one CDataExchange that
 * holds the direction, the last control and the failure flag.
 */
#include "mfc/DataExchange.h"

#include "mfc/CDialog.h"

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        m_failed = true;
    m_lastControl = control;
    return control;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // Runs in every UpdateData, so a control that is already bound is left as it is.
    if (dx->Failed() || control.m_hWnd)
        return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!hwnd)
        return;
    control.Attach(hwnd);
    dx->m_pDlgWnd->TrackBoundControl(&control);
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    if (dx->Failed())
        return;
    HWND hwnd = dx->PrepareCtrl(id);
    if (!hwnd)
        return;
    if (dx->m_bSaveAndValidate) {
        CWnd* control = CWnd::FromHandle(hwnd);
        control->GetWindowText(value);
    } else {
        ::SetWindowTextW(hwnd, value);
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (dx->Failed())
        return;
    if (dx->m_bSaveAndValidate) {
        // DDX_Text has already stored the text by now, so the member keeps the overlong value even
        // though UpdateData returns FALSE.
        if (value.GetLength() > maxChars)
            dx->Fail();
    } else if (dx->LastControl()) {
        ::SendMessageW(dx->LastControl(), EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
    }
}
