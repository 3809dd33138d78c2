// CNotifyPump (notification dispatch through message maps and virtual windows)
// and CWindowWnd (a thin owner of one Win32 window with a modal loop).
#pragma once

#include "duilib/Core/UIManager.h"

namespace DuiLib {

class UILIB_API CNotifyPump {
public:
    virtual ~CNotifyPump();

    // Notifications of controls assigned to a virtual window (attribute "virtualwnd")
    // are offered to that window's pump first.
    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    void NotifyPump(TNotifyUI& msg);
    // Walks this object's map chain; true when an entry handled the notification.
    bool LoopDispatch(TNotifyUI& msg);

    DUI_DECLARE_MESSAGE_MAP()

private:
    CStdStringPtrMap m_VirtualWndMap;
};

class UILIB_API CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();

    HWND GetHWND() const;
    operator HWND() const;

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu = NULL);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT,
                HMENU hMenu = NULL);
    HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0, DWORD dwExStyle = 0);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Runs a modal loop until the window closes; the owner is disabled meanwhile.
    // Returns the code given to Close, or the wParam of a WM_CLOSE sent from elsewhere.
    // A WM_QUIT inside the loop closes this window and ends only this loop; it is
    // posted again only when the window has no live owner.
    UINT ShowModal();
    void Close(UINT nRet = IDOK);                 // posts WM_CLOSE with nRet
    void CenterWindow();                          // over the owner, else the work area
    void SetIcon(UINT nRes);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    void ResizeClient(int cx = -1, int cy = -1);

    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

protected:
    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_OldWndProc;
    bool m_bSubclassed;
    UINT m_nModalResult;
    bool m_bModal;
};

} // namespace DuiLib
