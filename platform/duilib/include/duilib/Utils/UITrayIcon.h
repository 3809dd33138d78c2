// CTrayIcon: one notification-area icon whose mouse messages go to a window.
#pragma once

#include "duilib/Core/UIDefine.h"
#include "duilib/Utils/Utils.h"
#include <shellapi.h>

namespace DuiLib {

class UILIB_API CTrayIcon {
public:
    CTrayIcon();
    ~CTrayIcon();

    // _Message 0 selects UIMSG_TRAYICON; lParam of the callback is the mouse message.
    void CreateTrayIcon(HWND _RecvHwnd, UINT _IconIDResource, LPCTSTR _ToolTipText = NULL, UINT _Message = 0);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR _ToolTipText);
    CDuiString GetTooltipText() const;
    bool SetIcon(HICON _Hicon);
    bool SetIcon(UINT _IDResource);
    HICON GetIcon() const;
    bool Enabled() const { return m_bEnabled; }
    bool IsVisible() const { return m_bVisible; }
    UINT GetCallbackMessage() const { return m_uMessage; }

private:
    bool m_bEnabled;
    bool m_bVisible;
    HWND m_hWnd;
    UINT m_uMessage;
    HICON m_hIcon;
    NOTIFYICONDATAW m_trayData;
};

} // namespace DuiLib
