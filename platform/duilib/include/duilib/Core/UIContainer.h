// CContainerUI: a control that owns and lays out child controls, with
// optional scroll bars.
#pragma once

#include "duilib/Core/UIControl.h"

#include <functional>

namespace DuiLib {

class CScrollBarUI;

class IContainerUI {
public:
    virtual ~IContainerUI() {}
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iNewIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
    virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

class UILIB_API CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    virtual ~CContainerUI();

    LPCTSTR GetClass() const override;               // "ContainerUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Container", "IContainer"

    // IContainerUI. A removed control is destroyed unless bDoNotDestroy is set
    // (or auto-destroy is off).
    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    void DoEvent(TEventUI& event) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnabled = true) override;
    void SetMouseEnabled(bool bEnable = true) override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);                // layout units
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);         // layout units
    virtual UINT GetChildAlign() const;
    virtual void SetChildAlign(UINT iAlign);            // DT_LEFT / DT_CENTER / DT_RIGHT
    virtual UINT GetChildVAlign() const;
    virtual void SetChildVAlign(UINT iVAlign);          // DT_TOP / DT_VCENTER / DT_BOTTOM
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool bAuto);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool bDelayed);
    // A container whose mouse-child flag is off receives its children's mouse events itself.
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool bEnable = true);

    virtual int FindSelectable(int iIndex, bool bForward = true) const;

    RECT GetClientPos() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

    // Direct or deeper child by name (first match, depth first).
    CControlUI* FindSubControl(LPCTSTR pstrSubControlName);

    // Keeps the container's own picture and its children up to the first one that repaints often composed
    // (where that picture is opaque and every child floats): a repaint of part of the container copies them
    // and draws only the children from that one on. Any change of those children composes them again.
    void SetKeepStillChildrenComposed(bool keep);

    // --- scrolling ---
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE szPos, bool bMsg = true);   // bMsg false: no "scroll" notification
    virtual void SetScrollStepSize(int nSize);
    virtual int GetScrollStepSize() const;
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void PageLeft();
    virtual void PageRight();
    virtual void HomeLeft();
    virtual void EndRight();
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;
    virtual CScrollBarUI* GetHorizontalScrollBar() const;

protected:
    virtual void SetFloatPos(int iIndex);
    // The layouts' walk over the children, in order: a hidden child is passed over, a floating one placed where
    // it floats (SetFloatPos), and each other one handed to place.
    void PlaceChildren(const std::function<void(CControlUI* child)>& place);
    virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    // The vertical and horizontal layouts' placement: children one after another along one axis.
    void PlaceStacked(RECT rc, bool bNeedInvalidate, bool vertical);
    // Draws the part of the container rcPaint asks for with its still children from their kept composition;
    // the number of children it holds, 0 where it is not kept (the caller paints as usual).
    int DrawWithStillChildren(HDC hDC, const RECT& rcPaint);

    CStdPtrArray m_items;
    RECT m_rcInset;
    int m_iChildPadding;
    UINT m_iChildAlign;
    UINT m_iChildVAlign;
    bool m_bAutoDestroy;
    bool m_bDelayedDestroy;
    bool m_bMouseChildEnabled;
    bool m_bKeepStillChildren = false;
    int m_nScrollStepSize;

    CScrollBarUI* m_pVerticalScrollBar;
    CScrollBarUI* m_pHorizontalScrollBar;
    CDuiString m_sVerticalScrollBarStyle;
    CDuiString m_sHorizontalScrollBarStyle;
};

} // namespace DuiLib
