// The program's edit control: clicking it only reports "click"; its native edit window opens on the UI
// event the owner delivers (UIEVENT_COMMAND), as the macro list does for a rename. While the native window is
// open it copies the text back as the user types and clamps numbers to the control's range.
#pragma once

#include "duilib/UIlib.h"

class CCustomEditWnd;

class CCustomEditUI : public DuiLib::CEditUI {
    friend class CCustomEditWnd;

public:
    static DuiLib::CControlUI* CreateControl();

    CCustomEditUI() = default;
    ~CCustomEditUI() override;

    LPCTSTR GetClass() const override;  // "CCustomEditUI"
    HWND GetNativeWindow() const override;
    // Sends "click" when the control is visible and enabled.
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;

private:
    void OpenOrSelect(const DuiLib::TEventUI& event);
    void SelectAllText();

    CCustomEditWnd* m_window = nullptr;
};
