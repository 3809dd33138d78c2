// CComboUI: shows the selected item and opens a drop-down list of its items.
#pragma once

#include "duilib/Control/UIList.h"

namespace DuiLib {

// Declared only, since the class holds just a pointer to it; users of this header don't need the
// window's definition.
class CComboWnd;

// The container side holds the items, while IListOwnerUI is the side that rows see as their owner.
// That lets the row classes of UIList.h work in a combo as they do in a CListUI.
class UILIB_API CComboUI : public CContainerUI, public IListOwnerUI {
    friend class CComboWnd;
public:
    CComboUI();
    ~CComboUI() override;

    LPCTSTR GetClass() const override;               // "ComboUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Combo", "IListOwner"

    void DoInit() override;
    UINT GetControlFlags() const override;

    CDuiString GetText() const override;             // the selected item's text
    void SetEnabled(bool bEnable = true) override;

    CDuiString GetDropBoxAttributeList();
    void SetDropBoxAttributeList(LPCTSTR pstrList);
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);             // layout units; cy 0 = fit the items

    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    // Selects item iIndex (-1: none); "itemselect" only when bTriggerEvent and it changed.
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    // Not part of IListOwnerUI, so a row calling through its owner pointer reaches SelectItem and
    // not this method.
    bool SelectItem1(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true);
    // IListOwnerUI demands this and UnSelectItem, but the combo stores a single selected index and
    // has no array of selected items as CListUI does.
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;

    // The selection is stored as a position, so changes to the item order matter to it: when item
    // 3 is selected and item 1 is removed, the selected item becomes number 2.
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    bool Activate() override;                        // opens the drop-down
    // There is no separate open flag, so m_pWindow has to be null whenever no drop-down exists.
    bool IsDropDownOpen() const { return m_pWindow != NULL; }
    void CloseDropDown();

    bool GetShowText() const;
    void SetShowText(bool flag);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    LPCTSTR GetNormalImage() const;
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage() const;
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetPushedImage() const;
    void SetPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetFocusedImage() const;
    void SetFocusedImage(LPCTSTR pStrImage);
    LPCTSTR GetDisabledImage() const;
    void SetDisabledImage(LPCTSTR pStrImage);
    // This colour and the font below have fields of their own, apart from the item colour and font
    // in TListInfoUI.
    void SetTextColor(DWORD dwColor);
    void SetFont(int index);

    // TListInfoUI has more settings than there are setters here; sHotImage and dwLineColor, for
    // example, have none.
    void SetItemFont(int index);
    void SetItemTextStyle(UINT uStyle);
    void SetItemTextPadding(RECT rc);
    void SetItemTextColor(DWORD dwTextColor);
    void SetItemBkColor(DWORD dwBkColor);
    void SetSelectedItemTextColor(DWORD dwTextColor);
    void SetSelectedItemBkColor(DWORD dwBkColor);
    void SetHotItemTextColor(DWORD dwTextColor);
    void SetHotItemBkColor(DWORD dwBkColor);
    void SetDisabledItemTextColor(DWORD dwTextColor);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    // One override serves both bases, so events that a row forwards to its owner arrive here
    // together with the combo's own.
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    CComboWnd* m_pWindow;
    int m_iCurSel;
    bool m_bShowText;
    RECT m_rcTextPadding;
    DWORD m_dwTextColor;
    int m_iFont;
    CDuiString m_sDropBoxAttributes;
    SIZE m_szDropBox;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    // Held by value, so it lives exactly as long as the combo.
    TListInfoUI m_ListInfo;
};

} // namespace DuiLib
