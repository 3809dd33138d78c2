// A place in a layout reserved for a native window. The program attaches none, so it behaves as a plain
// control.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CWndUI : public CControlUI {
public:
    static CControlUI* CreateControl();

    CWndUI() = default;
    ~CWndUI() override = default;

    LPCTSTR GetClass() const override;  // "Wnd"
    HWND GetAttachedWindow() const { return m_window; }

private:
    HWND m_window = nullptr;
};

}  // namespace DuiLib
