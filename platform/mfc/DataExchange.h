// Dialog data exchange: DoDataExchange binds control members and moves texts between controls and members.
// A failed exchange stops the remaining exchanges of that UpdateData and makes it return FALSE.
#pragma once

#include <windows.h>

#include "mfc/CString.h"

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;

    // The control window of an exchange; remembered for the validation that follows. Fails the exchange when
    // the dialog has no such control.
    HWND PrepareCtrl(int id);
    HWND LastControl() const { return m_lastControl; }
    void Fail() { m_failed = true; }
    bool Failed() const { return m_failed; }

private:
    HWND m_lastControl = nullptr;
    bool m_failed = false;
};

// Binds a member control to the dialog's control with that id (once per dialog window).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Moves a control's text.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Limits the text of the control of the previous DDX_Text: sets the control's limit when filling, fails the
// exchange when reading a longer text.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
