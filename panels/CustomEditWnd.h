// The native edit window that sits over a CCustomEditUI while it is edited. It closes itself when it loses
// the focus; by then every change is already in the control.
#pragma once

#include "duilib/UIlib.h"

class CCustomEditUI;

class CCustomEditWnd : public DuiLib::CWindowWnd {
public:
    // Creates the window over the owner and gives it the keyboard focus; false when it could not be created.
    bool Open(CCustomEditUI* owner);
    // The owner goes away first: the window must no longer reach it.
    void Detach() { m_owner = nullptr; }

    LPCTSTR GetWindowClassName() const override;  // "EditWnd"
    LPCTSTR GetSuperClassName() const override;   // "Edit"
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnTextChanged();
    LRESULT OnColourRequest(HDC hdc);
    void OnReturn();
    void DrawCaret(HDC hdc);
    bool IsLayered() const;

    CCustomEditUI* m_owner = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    bool m_initialised = false;
    bool m_caretVisible = false;
    bool m_syncing = false;
};
