// Vertical, horizontal, tab and tile layouts.
#include "ManagerImpl.h"
#include "SizeLimits.h"
#include <algorithm>

namespace DuiLib {

using namespace detail;

// ------------------------------------------------------------- vertical ----

CVerticalLayoutUI::CVerticalLayoutUI() {}

LPCTSTR CVerticalLayoutUI::GetClass() const { return _T("VerticalLayoutUI"); }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName)
{
    // The cast comes before the conversion to LPVOID, so the caller must cast the result back to
    // exactly this type.
    if (NameIs(pstrName, L"VerticalLayout")) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

// Both stacking layouts share PlaceStacked; the last argument is the only difference between them,
// true for vertical and false for horizontal.
void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) { PlaceStacked(rc, bNeedInvalidate, true); }

// ----------------------------------------------------------- horizontal ----

CHorizontalLayoutUI::CHorizontalLayoutUI() : m_dwDisabledBkColor(0) {}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return _T("HorizontalLayoutUI"); }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"HorizontalLayout")) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) { PlaceStacked(rc, bNeedInvalidate, false); }

void CHorizontalLayoutUI::SetDisabledBkColor(DWORD dwColor)
{
    m_dwDisabledBkColor = dwColor;
    Invalidate();
}

void CHorizontalLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (NameIs(pstrName, L"disabledbkcolor")) SetDisabledBkColor(ParseColor(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

// The disabled colour replaces the normal background rather than being drawn over it. A value of 0
// means none was set, and a disabled layout then paints as an enabled one.
void CHorizontalLayoutUI::PaintBkColor(HDC hDC)
{
    if (!IsEnabled() && m_dwDisabledBkColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwDisabledBkColor));
        return;
    }
    CContainerUI::PaintBkColor(hDC);
}

// ------------------------------------------------------------------ tab ----

CTabLayoutUI::CTabLayoutUI() : m_iCurSel(-1) {}

LPCTSTR CTabLayoutUI::GetClass() const { return _T("TabLayoutUI"); }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"TabLayout")) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl)
{
    return AddAt(pControl, GetCount());
}

// Keeps one page visible while pages are inserted. m_iCurSel may be a real page, -1 for none, or
// an index set by "selectedid" ahead of its page. With "selectedid" 2 and no pages yet, the pages
// added at 0 and 1 are hidden and the one added at 2 is shown.
bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex)
{
    if (pControl == NULL) return false;
    bool visible = pControl->IsVisible();
    int countBefore = GetCount();
    // Must be worked out against the count before the insertion; afterwards a selection still
    // waiting for its page could pass for an existing one and be shifted.
    bool selectionIsPage = m_iCurSel >= 0 && m_iCurSel < countBefore;
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // With page 1 selected, inserting at 0 moves the selection to 2, and the new page is hidden
    // below.
    if (selectionIsPage && iIndex <= m_iCurSel) ++m_iCurSel;   // the same page stays selected
    else if (m_iCurSel == -1 && visible) m_iCurSel = iIndex;
    pControl->SetVisible(iIndex == m_iCurSel);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy)
{
    // The index is taken first because the control can no longer be looked up, and may be
    // destroyed, once the base class has removed it.
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    if (!CContainerUI::Remove(pControl, bDoNotDestroy)) return false;
    if (m_iCurSel == index) {
        if (GetCount() > 0) {
            // The first page takes over when the selected one goes. No DUI_MSGTYPE_TABSELECT is
            // sent for this change.
            m_iCurSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        NeedParentUpdate();
    } else if (m_iCurSel > index) {
        // A page before the selected one has gone: selection 2 becomes 1 and still means the same
        // page.
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    // This also drops a selection that was waiting for its page, so the next visible page added
    // becomes the selected one.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

// Returns true without a notification if the page is already selected, and false for an index
// outside the pages.
bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent)
{
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    int iOldSel = m_iCurSel;
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) {
        GetItemAt(i)->SetVisible(i == iIndex);
    }
    NeedParentUpdate();
    NeedUpdate();
    // Sent last, so that a handler finds the new page selected and visible. The new index goes
    // first, then the old one.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, m_iCurSel, iOldSel);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent)
{
    int index = GetItemIndex(pControl);
    return index >= 0 && SelectItem(index, bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    // The control's own position must be set first, as GetClientPos then gives the area for the
    // pages. The lambda captures rc by reference and sees that area.
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    PlaceChildren([&](CControlUI* p) {
        RECT pad = p->GetPadding();
        SIZE avail = { rc.right - rc.left, rc.bottom - rc.top };
        SIZE sz = p->EstimateSize(avail);
        // A size of 0 means "fill": in a client area 400 wide, a page with a padding of 10 on both
        // sides gets 380. The explicit <int> is needed because int and LONG arguments would not
        // agree on one template type.
        if (sz.cx == 0) sz.cx = std::max<int>(0, avail.cx - pad.left - pad.right);
        if (sz.cy == 0) sz.cy = std::max<int>(0, avail.cy - pad.top - pad.bottom);
        // Limits are applied last, so they bind filled and fixed sizes alike.
        sz.cx = ClampToLimits(sz.cx, p->GetMinWidth(), p->GetMaxWidth());
        sz.cy = ClampToLimits(sz.cy, p->GetMinHeight(), p->GetMaxHeight());
        RECT rcCtrl = { rc.left + pad.left, rc.top + pad.top, rc.left + pad.left + sz.cx, rc.top + pad.top + sz.cy };
        p->SetPos(rcCtrl, bNeedInvalidate);
    });
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (NameIs(pstrName, L"selectedid")) {
        int idx = ParseInt(pstrValue);
        if (idx < GetCount()) SelectItem(idx, false);
        else m_iCurSel = idx;   // pages follow: the page at this index will be the visible one
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

// ----------------------------------------------------------------- tile ----

CTileLayoutUI::CTileLayoutUI() : m_nColumns(1)
{
    m_szItem.cx = m_szItem.cy = 0;
}

LPCTSTR CTileLayoutUI::GetClass() const { return _T("TileLayoutUI"); }

LPVOID CTileLayoutUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"TileLayout")) return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

SIZE CTileLayoutUI::GetItemSize() const
{
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_szItem) : m_szItem;
}

void CTileLayoutUI::SetItemSize(SIZE szItem)
{
    m_szItem = szItem;
    NeedUpdate();
}

int CTileLayoutUI::GetColumns() const { return m_nColumns; }

void CTileLayoutUI::SetColumns(int nCols)
{
    // SetPos divides by the column count, so it must stay above zero.
    if (nCols <= 0) return;
    m_nColumns = nCols;
    NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    int width = rc.right - rc.left;
    SIZE item = GetItemSize();
    int childPadding = GetChildPadding();
    int columns = m_nColumns;
    // A fixed item width overrides m_nColumns. Adding one gap to the width accounts for the last
    // column having none after it: width 500, items of 100 and gaps of 10 give 510 / 110 = 4
    // columns, which take 430.
    if (item.cx > 0) columns = std::max<int>(1, (width + childPadding) / (item.cx + childPadding));
    // Without an item width the columns share what the gaps leave: width 320, three columns and
    // gaps of 10 give (320 - 20) / 3 = 100.
    int cellW = item.cx > 0 ? item.cx : std::max<int>(0, (width - (columns - 1) * childPadding) / columns);
    SIZE scroll = GetScrollPos();

    // y starts shifted by the scroll offset, whereas cyNeeded counts the content height from 0 and
    // does not depend on scrolling.
    int col = 0, y = rc.top - scroll.cy, rowHeight = 0, cyNeeded = 0;
    PlaceChildren([&](CControlUI* p) {
        SIZE avail = { cellW, rc.bottom - rc.top };
        SIZE sz = p->EstimateSize(avail);
        // The height comes from the item size, else from the child's estimate, else the cell is
        // made square.
        int cellH = item.cy > 0 ? item.cy : (sz.cy > 0 ? sz.cy : cellW);
        RECT pad = p->GetPadding();
        int x = rc.left + col * (cellW + childPadding);
        // Padding shrinks the child inside its cell; the cell grid itself does not move.
        RECT rcCtrl = { x + pad.left, y + pad.top, x + cellW - pad.right, y + cellH - pad.bottom };
        p->SetPos(rcCtrl, bNeedInvalidate);
        // A row is as high as its highest cell, so the next row starts clear of it.
        rowHeight = std::max(rowHeight, cellH);
        if (++col >= columns) {
            col = 0;
            y += rowHeight + childPadding;
            cyNeeded += rowHeight + childPadding;
            rowHeight = 0;
        }
    });
    // Adds the last, unfilled row. Five tiles of height 50 in two columns with gaps of 10 need 60
    // + 60 + 50 = 170.
    cyNeeded += rowHeight;
    ProcessScrollBar(rc, 0, cyNeeded);
}

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (NameIs(pstrName, L"itemsize")) SetItemSize(ParseSize(pstrValue));
    else if (NameIs(pstrName, L"columns")) SetColumns(ParseInt(pstrValue));
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

} // namespace DuiLib
