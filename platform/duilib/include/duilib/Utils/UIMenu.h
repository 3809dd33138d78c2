// CMenuWnd: a popup menu built from an XML layout (<Menu> with <MenuElement name=... text=...>).
// A click on an item posts WM_MENUCLICK to the window of the given paint manager,
// wParam = new MenuCmd (the receiver frees it with CPaintManagerUI::DeletePtr).
#pragma once

#include "duilib/Core/UIBase.h"
#include "duilib/Core/UIDlgBuilder.h"
#include "duilib/Control/UIList.h"

namespace DuiLib {

struct MenuCmd {
    TCHAR szName[256];
    TCHAR szUserData[1024];
    TCHAR szText[1024];
    BOOL bChecked;
};

class CMenuElementUI;

class UILIB_API CMenuUI : public CListUI {
public:
    CMenuUI();
    LPCTSTR GetClass() const override;               // "MenuUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Menu"
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
};

class UILIB_API CMenuElementUI : public CListContainerElementUI {
    friend class CMenuWnd;
public:
    CMenuElementUI();
    LPCTSTR GetClass() const override;               // "MenuElementUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "MenuElement"

    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    bool Activate() override;

    bool IsLine() const { return m_bDrawLine; }
    void SetLine(bool bIsLine) { m_bDrawLine = bIsLine; }
    bool IsCheckItem() const { return m_bCheckItem; }
    void SetCheckItem(bool bCheckItem = false) { m_bCheckItem = bCheckItem; }
    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool bCheck = true);
    void SetIcon(LPCTSTR strIcon) { m_strIcon = strIcon; }
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    bool m_bDrawLine;
    bool m_bCheckItem;
    bool m_bChecked;
    DWORD m_dwLineColor;
    CDuiString m_strIcon;
};

class UILIB_API CMenuWnd : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    CMenuWnd();
    // Destroys the window when it is still open. The owner deletes the object.
    ~CMenuWnd() override;

    // dwAlignment: eMenuAlignment_* bits; Left|Top puts the menu's top-left at point.
    void Init(CMenuElementUI* pOwner, STRINGorID xml, POINT point, CPaintManagerUI* pMainPaintManager,
              CStdStringPtrMap* pMenuCheckInfo = NULL, DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    static CMenuWnd* CreateMenu(CMenuElementUI* pOwner, STRINGorID xml, POINT point,
                                CPaintManagerUI* pMainPaintManager, CStdStringPtrMap* pMenuCheckInfo = NULL,
                                DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    // Closes every open menu window of the process.
    static void DestroyMenu();
    static CMenuWnd* GetActiveMenu();

    void Close(UINT nRet = IDOK);
    bool IsOpen() const { return m_hWnd != NULL && ::IsWindow(m_hWnd); }
    CPaintManagerUI* GetMenuPaintManager() { return &m_pm; }
    CMenuUI* GetMenuUI() { return m_pLayout; }

    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClassName) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Used by items: posts the click to the main window and closes the menu.
    void OnItemClicked(CMenuElementUI* pItem);

protected:
    void PlaceWindow();

    CPaintManagerUI m_pm;
    CPaintManagerUI* m_pMainManager;
    CMenuUI* m_pLayout;
    CDuiString m_xml;
    POINT m_BasedPoint;
    DWORD m_dwAlignment;
    bool m_bClosing;
};

} // namespace DuiLib
