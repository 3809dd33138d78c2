// CControlUI: the base of every control. Holds the common attributes
// (geometry, colours, images, text), routes events and paints itself.
#pragma once

#include "duilib/Core/UIManager.h"

namespace DuiLib {

class UILIB_API CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();

    // --- identity ---
    virtual CDuiString GetName() const;
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const;                // "ControlUI"
    virtual LPVOID GetInterface(LPCTSTR pstrName);   // "Control" -> this
    virtual UINT GetControlFlags() const;
    virtual HWND GetNativeWindow() const { return NULL; }

    virtual bool Activate();                        // false unless visible and enabled
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const;

    // --- text (a text key resolves through CResourceManager while resource-text mode is on) ---
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    virtual bool IsResourceText() const;
    virtual void SetResourceText(bool bResource);
    CDuiString GetRawText() const { return m_sText; }   // the text as set, untranslated

    // --- appearance ---
    DWORD GetBkColor() const;
    void SetBkColor(DWORD dwBackColor);
    DWORD GetBkColor2() const;
    void SetBkColor2(DWORD dwBackColor);
    DWORD GetBkColor3() const;
    void SetBkColor3(DWORD dwBackColor);
    DWORD GetForeColor() const;
    void SetForeColor(DWORD dwForeColor);
    LPCTSTR GetBkImage();
    void SetBkImage(LPCTSTR pStrImage);
    LPCTSTR GetForeImage() const;
    void SetForeImage(LPCTSTR pStrImage);
    DWORD GetFocusBorderColor() const;
    void SetFocusBorderColor(DWORD dwBorderColor);
    bool IsColorHSL() const { return false; }
    void SetColorHSL(bool) {}
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = NULL);

    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD dwBorderColor);
    RECT GetBorderSize() const;
    void SetBorderSize(RECT rc);
    void SetBorderSize(int iSize);
    int GetBorderStyle() const;
    void SetBorderStyle(int nStyle);

    DWORD GetAdjustColor(DWORD dwColor);

    // --- geometry ---
    virtual const RECT& GetPos() const;
    virtual RECT GetRelativePos() const;
    virtual RECT GetClientPos() const;
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);            // layout units
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE szXY);                 // position of a float control, layout units
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);                 // layout units; 0 = stretch
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);

    // --- tooltip, cursor, menu ---
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);
    virtual void SetToolTipWidth(int nWidth);
    virtual int GetToolTipWidth(void);
    virtual WORD GetCursor();
    virtual void SetCursor(WORD wCursor);               // system cursor id (IDC_*), 0 = default
    virtual TCHAR GetShortcut() const;
    virtual void SetShortcut(TCHAR ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool bMenuUsed);

    // --- program data ---
    virtual const CDuiString& GetUserData();
    virtual void SetUserData(LPCTSTR pstrText);
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR pTag);

    // --- state ---
    virtual bool IsVisible() const;
    // Whether the control itself is set visible, whatever the containers around it show.
    bool IsOwnVisible() const { return m_bVisible; }
    virtual void SetVisible(bool bVisible = true);
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnable = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool bEnable = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool bEnable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool bFloat = true);

    // Virtual window whose notify map is offered this control's notifications first.
    virtual CDuiString GetVirtualWnd() const;
    virtual void SetVirtualWnd(LPCTSTR pstrValue);

    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

    // --- update ---
    void Invalidate();
    bool IsUpdateNeeded() const;
    void NeedUpdate();
    void NeedParentUpdate();

    // --- lifecycle and events ---
    virtual void Init();
    virtual void DoInit();
    virtual void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // --- attributes ---
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    CControlUI* ApplyAttributeList(LPCTSTR pstrList);

    // --- painting ---
    virtual SIZE EstimateSize(SIZE szAvailable);
    virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL);
    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintForeColor(HDC hDC);
    virtual void PaintForeImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);

    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint) {}
    // A control whose picture changes many times a second (a light preview's LED). A container that keeps
    // its still children composed draws such a child, and every child after it, at each paint.
    virtual bool RepaintsOften() const { return false; }

protected:
    CPaintManagerUI* m_pManager;
    CControlUI* m_pParent;
    CDuiString m_sVirtualWnd;
    CDuiString m_sName;
    bool m_bUpdateNeeded;
    bool m_bMenuUsed;
    RECT m_rcItem;
    RECT m_rcPadding;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax;
    bool m_bVisible;
    bool m_bInternVisible;
    bool m_bEnabled;
    bool m_bMouseEnabled;
    bool m_bKeyboardEnabled;
    bool m_bFocused;
    bool m_bFloat;
    bool m_bSetPos;       // guards against re-entrant SetPos
    bool m_bResourceText;
    bool m_bInited;       // DoInit runs once, when the control first gets a manager

    CDuiString m_sText;
    CDuiString m_sToolTip;
    TCHAR m_chShortcut;
    CDuiString m_sUserData;
    UINT_PTR m_pTag;
    WORD m_wCursor;
    int m_nTooltipWidth;

    DWORD m_dwBackColor;
    DWORD m_dwBackColor2;
    DWORD m_dwBackColor3;
    DWORD m_dwForeColor;
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;
    DWORD m_dwBorderColor;
    DWORD m_dwFocusBorderColor;
    int m_nBorderStyle;
    SIZE m_cxyBorderRound;
    RECT m_rcPaint;
    RECT m_rcBorderSize;

    // Hot / pushed / selected / disabled / captured bits (UISTATE_*), shared by all controls.
    UINT m_uButtonState;
};

} // namespace DuiLib
