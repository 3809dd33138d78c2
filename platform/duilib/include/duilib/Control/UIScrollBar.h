// CScrollBarUI: the scroll bar of a container (vertical or horizontal).
#pragma once

#include "duilib/Core/UIControl.h"

namespace DuiLib {

// Declares a bar that tracks one scroll axis with a single integer range and position, where the
// container's own scroll calls carry a SIZE for both axes. The container points to its bars and a
// bar points back to its owner, so each header forward-declares the other's class instead of
// including it.
class CContainerUI;

class UILIB_API CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    LPCTSTR GetClass() const override;               // "ScrollBarUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "ScrollBar"

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* pOwner);

    // Default arguments bind to the static type of the call, so the defaults on these overrides
    // must stay equal to those in CControlUI.
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    void SetFocus() override;

    bool IsHorizontal();
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const;
    void SetScrollRange(int nRange);
    int GetScrollPos() const;
    void SetScrollPos(int nPos);
    int GetLineSize() const;
    void SetLineSize(int nSize);
    int GetThickness() const { return m_nThickness; }  // layout units

    DWORD GetThumbColor() const { return m_dwThumbColor; }
    void SetThumbColor(DWORD dwColor);
    DWORD GetThumbHotColor() const { return m_dwThumbHotColor; }
    void SetThumbHotColor(DWORD dwColor);
    LPCTSTR GetThumbNormalImage();
    void SetThumbNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbHotImage();
    void SetThumbHotImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbPushedImage();
    void SetThumbPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetBkNormalImage();
    void SetBkNormalImage(LPCTSTR pStrImage);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;

    // Returns the stored rectangle without recomputing it, so the result is only as fresh as the
    // last write to m_rcThumb.
    RECT GetThumbRect() const { return m_rcThumb; }

protected:
    void UpdateThumb();

    // The plain fields here have no initializers of their own, so a newly added one needs its
    // value set in the constructor.
    bool m_bHorizontal;
    int m_nRange;
    int m_nScrollPos;
    int m_nLineSize;
    int m_nThickness;
    CContainerUI* m_pOwner;
    POINT m_ptLastMouse;
    int m_nLastScrollPos;
    RECT m_rcThumb;
    // Kept apart from the inherited m_uButtonState.
    UINT m_uThumbState;
    DWORD m_dwThumbColor;
    DWORD m_dwThumbHotColor;
    CDuiString m_sThumbNormalImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
    CDuiString m_sBkNormalImage;
};

} // namespace DuiLib
