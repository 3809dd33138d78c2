// Lists: CListUI (a vertical list of selectable rows) and its row classes
// CListLabelElementUI (a text row) and CListContainerElementUI (a row holding controls).
#pragma once

#include "duilib/Layout/UIVerticalLayout.h"
#include "duilib/Layout/UIHorizontalLayout.h"

namespace DuiLib {

// Item settings a list (or combo) shares with its rows.
struct TListInfoUI {
    int nColumns;
    RECT rcColumn[32];
    int nFont;
    UINT uTextStyle;
    RECT rcTextPadding;
    DWORD dwTextColor;
    DWORD dwBkColor;
    CDuiString sBkImage;
    bool bAlternateBk;
    DWORD dwSelectedTextColor;
    DWORD dwSelectedBkColor;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor;
    DWORD dwHotBkColor;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor;
    DWORD dwDisabledBkColor;     // also the colour of a row's hover frame
    CDuiString sDisabledImage;
    DWORD dwLineColor;
    bool bShowRowLine;
    bool bShowColumnLine;
    bool bShowHtml;
    bool bMultiExpandable;
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() {}
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) = 0;
    virtual bool SelectMultiItem(int iIndex, bool bTakeFocus = false) = 0;
    virtual bool UnSelectItem(int iIndex, bool bOthers = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

class IListUI : public IListOwnerUI {
public:
    virtual bool ExpandItem(int iIndex, bool bExpand = true) = 0;
    virtual int GetExpandedItem() const = 0;
    virtual void SetMultiSelect(bool bMultiSel) = 0;
    virtual bool IsMultiSelect() const = 0;
};

class IListItemUI {
public:
    virtual ~IListItemUI() {}
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true, bool bTriggerEvent = true) = 0;
    virtual bool SelectMulti(bool bSelect = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool bExpand = true) = 0;
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

// Item-settings attributes shared by CListUI and CComboUI ("itemfont", "itemtextcolor", ...).
bool ApplyListInfoAttribute(TListInfoUI& info, LPCTSTR pstrName, LPCTSTR pstrValue);
void InitListInfo(TListInfoUI& info);

class UILIB_API CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();
    ~CListUI() override;

    LPCTSTR GetClass() const override;               // "ListUI"
    UINT GetControlFlags() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "List", "IList", "IListOwner"

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // IListOwnerUI / IListUI. SelectItem raises "itemselect" when bTriggerEvent
    // and the selection changed.
    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    void SetMultiSelect(bool bMultiSel) override;
    bool IsMultiSelect() const override;
    bool ExpandItem(int iIndex, bool bExpand = true) override;
    int GetExpandedItem() const override;
    void SelectAllItems();
    void UnSelectAllItems();
    int GetSelectItemCount() const;
    int GetNextSelItem(int nItem) const;

    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);

    int GetChildPadding() const override;
    void SetChildPadding(int iPadding) override;

    void SetItemFont(int index);
    void SetItemTextStyle(UINT uStyle);
    void SetItemTextPadding(RECT rc);
    void SetItemTextColor(DWORD dwTextColor);
    void SetItemBkColor(DWORD dwBkColor);
    void SetItemBkImage(LPCTSTR pStrImage);
    void SetAlternateBk(bool bAlternateBk);
    void SetSelectedItemTextColor(DWORD dwTextColor);
    void SetSelectedItemBkColor(DWORD dwBkColor);
    void SetSelectedItemImage(LPCTSTR pStrImage);
    void SetHotItemTextColor(DWORD dwTextColor);
    void SetHotItemBkColor(DWORD dwBkColor);
    void SetHotItemImage(LPCTSTR pStrImage);
    void SetDisabledItemTextColor(DWORD dwTextColor);
    void SetDisabledItemBkColor(DWORD dwBkColor);
    void SetDisabledItemImage(LPCTSTR pStrImage);
    void SetItemLineColor(DWORD dwLineColor);
    bool IsItemShowHtml();
    void SetItemShowHtml(bool bShowHtml = true);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    void ReindexFrom(int iIndex);

    bool m_bMultiSel;
    int m_iCurSel;
    int m_iExpandedItem;
    CStdPtrArray m_aSelItems;
    TListInfoUI m_ListInfo;
};

// A list row as a list item, over the control it is (a plain control, or a layout of controls): its index and
// owner, its selection, its activation and the mouse and keys it takes as a row. Mouse input goes to the
// owner when the row's own is off; double click activates; Enter activates (a layout row also sends
// "return"); button down selects (Ctrl toggles multi-selection); button up sends "itemclick".
template <class Base>
class CListItemOf : public Base, public IListItemUI {
public:
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    void SetEnabled(bool bEnable = true) override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override;
    void SetVisible(bool bVisible = true) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool bSelect = true, bool bTriggerEvent = true) override;
    bool SelectMulti(bool bSelect = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool /*bExpand*/ = true) override { return false; }

    void Invalidate() { CControlUI::Invalidate(); }
    bool Activate() override;                        // sends "itemactivate"

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    virtual void DrawItemBk(HDC hDC, const RECT& rcItem) = 0;

protected:
    CListItemOf();

    int m_iIndex;
    bool m_bSelected;
    IListOwnerUI* m_pOwner;
};

// Both kinds of row are built once, with the list (List.cpp).
extern template class CListItemOf<CControlUI>;
extern template class CListItemOf<CHorizontalLayoutUI>;

class UILIB_API CListElementUI : public CListItemOf<CControlUI> {
public:
    LPCTSTR GetClass() const override;               // "ListElementUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "ListItem", "ListElement"

    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};

class UILIB_API CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();

    LPCTSTR GetClass() const override;               // "ListLabelElementUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "ListLabelElement"

    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

class UILIB_API CListContainerElementUI : public CListItemOf<CHorizontalLayoutUI> {
public:
    LPCTSTR GetClass() const override;               // "ListContainerElementUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "ListItem", "ListContainerElement"

    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;

    void DrawItemText(HDC hDC, const RECT& rcItem) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};

} // namespace DuiLib
