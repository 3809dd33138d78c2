// WindowImplBase: a borderless skinned window built from an XML layout.
// Message order: its own switch (create, close, destroy, non-client, size,
// mouse, keys, system commands), then HandleCustomMessage, then the paint
// manager, then the default window procedure.
#pragma once

#include "duilib/Core/UIBase.h"
#include "duilib/Core/UIDlgBuilder.h"
#include "duilib/Core/UIResourceManager.h"

namespace DuiLib {

// Kept as a base for windows that want custom tooltips; the layer never calls it.
class IToolTipCallBack {
public:
    virtual ~IToolTipCallBack() {}
    virtual bool OnToolTip(CControlUI* /*pControl*/, CDuiString& /*sText*/) { return false; }
};

class UILIB_API WindowImplBase : public CWindowWnd,
                                 public CNotifyPump,
                                 public INotifyUI,
                                 public IMessageFilterUI,
                                 public IDialogBuilderCallback,
                                 public IQueryControlText,
                                 public IToolTipCallBack {
public:
    WindowImplBase() {}
    ~WindowImplBase() override {}

    // Called once, after the layout is built and attached (inside WM_CREATE).
    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    // Dispatches through the message maps (virtual windows first).
    void Notify(TNotifyUI& msg) override;

    // Empty when the window's layout was built; otherwise which file failed and why (the window then shows
    // this text in place of its layout).
    const CDuiString& GetLayoutError() const { return m_layoutError; }

    DUI_DECLARE_MESSAGE_MAP()
    // Target of the base map's "click" entry. Does nothing: caption buttons are
    // handled by each window, so an unlisted "closebtn" never closes a window.
    virtual void OnClick(TNotifyUI& msg);

    CPaintManagerUI* GetPaintManager() { return &m_pm; }

protected:
    virtual CDuiString GetSkinType() { return _T(""); }
    virtual CDuiString GetSkinFile() = 0;            // layout file or resource-index name
    LPCTSTR GetWindowClassName(void) const override = 0;
    virtual LPCTSTR GetManagerName() { return NULL; }
    // Enter / Escape seen by the default message filter. Does nothing by default.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    CPaintManagerUI m_pm;
    CDuiString m_layoutError;

public:
    UINT GetClassStyle() const override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;   // NULL: unknown tags are skipped
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LONG GetStyle();
};

} // namespace DuiLib
