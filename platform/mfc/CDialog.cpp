/*
 * Runs modal dialogs on the system's dialog manager and routes their messages to virtual handlers.
 * DoModal passes the object along to WM_INITDIALOG, which stores it in the window's DWLP_USER
 * slot; later messages find it there and go to OnDialogMessage, then the message map, then OnOK or
 * OnCancel. When the window dies, ForgetWindows clears the handles of the dialog and its bound
 * controls, so the same object can run again.
 */
#include "mfc/CDialog.h"

#include <algorithm>

#include "mfc/CWinApp.h"
#include "mfc/DataExchange.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal()
{
    HWND owner = m_parent ? m_parent->m_hWnd : nullptr;
    // Without a parent window the main window becomes the owner, unless this dialog is itself the
    // main window.
    if (!owner && AfxGetMainWnd() != this && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    return DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

void CDialog::TrackBoundControl(CWnd* control)
{
    if (std::find(m_boundControls.begin(), m_boundControls.end(), control) == m_boundControls.end())
        m_boundControls.push_back(control);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange or validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::ForgetWindows()
{
    // DDX_Control skips a control that still has a handle, so a stale one would block binding in
    // the next run.
    for (CWnd* control : m_boundControls)
        control->m_hWnd = nullptr;
    m_boundControls.clear();
    m_hWnd = nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing may unwind through the system's dialog manager: a handler that throws leaves the message
    // to the default handling.
    try {
        return HandleDialogMessage(hwnd, message, wParam, lParam);
    } catch (...) {
        OutputDebugStringW(L"dialog message handler threw; message left to the default handling\n");
        return FALSE;
    }
}

INT_PTR CDialog::HandleDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->m_hWnd = hwnd;
        return dialog->OnInitDialog();
    }
    dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the slot is still zero.
    if (!dialog)
        return FALSE;

    // An override must not claim WM_NCDESTROY, or the clean-up below is skipped.
    if (dialog->OnDialogMessage(message, wParam, lParam))
        return TRUE;

    switch (message) {
    case WM_COMMAND: {
        UINT code = HIWORD(wParam);
        UINT id = LOWORD(wParam);
        // The map comes first, so a class can replace the default OK and Cancel by listing their
        // ids. A wParam of 1 splits into code 0 (BN_CLICKED) and id 1 (IDOK).
        if (dialog->DispatchCommand(code, id))
            return TRUE;
        if (code == BN_CLICKED && id == IDOK) {
            dialog->OnOK();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDCANCEL) {
            dialog->OnCancel();
            return TRUE;
        }
        return FALSE;
    }
    case WM_NCDESTROY:
        dialog->ForgetWindows();
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}
