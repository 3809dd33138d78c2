// Modal dialogs built from dialog templates of the program's resources, with message maps and data exchange.
#pragma once

#include <windows.h>

#include <vector>

#include "mfc/CWnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override = default;

    // Runs the dialog until EndDialog; returns its result, or -1 when it cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    // Moves data between the controls and the members: FALSE fills the controls, TRUE reads them back.
    // Returns FALSE when an exchange or a validation failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Tracks a member control that DoDataExchange bound, so that it forgets its window with the dialog.
    void TrackBoundControl(CWnd* control);

    UINT GetTemplateId() const { return m_templateId; }

protected:
    // Called with WM_INITDIALOG; the base fills the controls (UpdateData(FALSE)). TRUE lets the system set the
    // focus.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx) {}
    // Default command handlers of the buttons IDOK and IDCANCEL (also Enter, Escape and the close box).
    virtual void OnOK();
    virtual void OnCancel();
    // Sees every dialog message first; returns true when the message is fully handled.
    virtual bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR HandleDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ForgetWindows();

    UINT m_templateId;
    CWnd* m_parent;
    std::vector<CWnd*> m_boundControls;
};

// The extended dialog base; nothing the updater uses differs from CDialog.
class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};
