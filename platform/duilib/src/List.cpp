// CListUI and its rows.
#include "Internal.h"
#include <algorithm>
#include <type_traits>

namespace DuiLib {

using namespace detail;

// Runs a list whose rows draw and report input through settings held by the list. A row finds its
// owner by interface name, handles mouse and Enter events itself and passes the rest to the list,
// which moves the selection by keyboard. Selection is kept twice, as indices in the list
// (m_iCurSel and m_aSelItems) and as a flag in each row, so the two sides call each other and rely
// on guards to stop. Rows also store their own index, which the list renews when rows are added,
// moved or removed. Painting reads the list's TListInfoUI, where a colour of 0 means "not set".
void InitListInfo(TListInfoUI& info)
{
    info.nColumns = 0;
    for (auto& rc : info.rcColumn) ::SetRectEmpty(&rc);
    info.nFont = -1;
    info.uTextStyle = DT_VCENTER | DT_SINGLELINE;
    info.rcTextPadding = { 8, 0, 8, 0 };
    info.dwTextColor = 0;
    info.dwBkColor = 0;
    info.sBkImage.Empty();
    info.bAlternateBk = false;
    info.dwSelectedTextColor = 0;
    info.dwSelectedBkColor = 0xFF2B5FA8;
    info.sSelectedImage.Empty();
    info.dwHotTextColor = 0;
    info.dwHotBkColor = 0xFF30343C;
    info.sHotImage.Empty();
    info.dwDisabledTextColor = 0xFF707070;
    info.dwDisabledBkColor = 0;
    info.sDisabledImage.Empty();
    info.dwLineColor = 0;
    info.bShowRowLine = false;
    info.bShowColumnLine = false;
    info.bShowHtml = false;
    info.bMultiExpandable = false;
}

// Returns true only if the name is one of the shared row settings, so the caller knows whether to
// repaint or to hand the attribute on to its base class. The info is changed in place and nothing
// is repainted here.
bool ApplyListInfoAttribute(TListInfoUI& info, LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"itemfont")) info.nFont = ParseInt(pstrValue);
    else if (is(L"itemalign")) {
        // DT_LEFT is 0, so clearing the group already means left. If a value contains both words,
        // "center" wins over "right".
        info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(pstrValue, L"center")) info.uTextStyle |= DT_CENTER;
        else if (wcsstr(pstrValue, L"right")) info.uTextStyle |= DT_RIGHT;
        else info.uTextStyle |= DT_LEFT;
    } else if (is(L"itemendellipsis")) {
        if (ParseBool(pstrValue)) info.uTextStyle |= DT_END_ELLIPSIS;
        else info.uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (is(L"itemtextpadding")) info.rcTextPadding = ParseRect(pstrValue);
    else if (is(L"itemtextcolor")) info.dwTextColor = ParseColor(pstrValue);
    else if (is(L"itembkcolor")) info.dwBkColor = ParseColor(pstrValue);
    else if (is(L"itembkimage")) info.sBkImage = pstrValue;
    else if (is(L"itemaltbk")) info.bAlternateBk = ParseBool(pstrValue);
    else if (is(L"itemselectedtextcolor")) info.dwSelectedTextColor = ParseColor(pstrValue);
    else if (is(L"itemselectedbkcolor")) info.dwSelectedBkColor = ParseColor(pstrValue);
    else if (is(L"itemselectedimage")) info.sSelectedImage = pstrValue;
    else if (is(L"itemhottextcolor")) info.dwHotTextColor = ParseColor(pstrValue);
    else if (is(L"itemhotbkcolor")) info.dwHotBkColor = ParseColor(pstrValue);
    else if (is(L"itemhotimage")) info.sHotImage = pstrValue;
    else if (is(L"itemdisabledtextcolor")) info.dwDisabledTextColor = ParseColor(pstrValue);
    else if (is(L"itemdisabledbkcolor")) info.dwDisabledBkColor = ParseColor(pstrValue);
    else if (is(L"itemdisabledimage")) info.sDisabledImage = pstrValue;
    else if (is(L"itemlinecolor")) info.dwLineColor = ParseColor(pstrValue);
    else if (is(L"itemshowrowline")) info.bShowRowLine = ParseBool(pstrValue);
    else if (is(L"itemshowhtml")) info.bShowHtml = ParseBool(pstrValue);
    else return false;
    return true;
}

static IListItemUI* AsItem(CControlUI* p)
{
    // Going through void* is valid only because the rows' GetInterface casts to IListItemUI*
    // before returning. A control that is not a row should yield NULL, and callers check for that.
    return p ? static_cast<IListItemUI*>(p->GetInterface(_T("ListItem"))) : NULL;
}

// Background of a row from the owner's item settings and the row's state.
static void DrawRowBackground(CControlUI* row, HDC hDC, const RECT& rcItem, const RECT& rcPaint, IListOwnerUI* owner,
                              bool selected, UINT state)
{
    if (owner == NULL) return;
    TListInfoUI* info = owner->GetListInfo();
    CPaintManagerUI* pm = row->GetManager();
    DWORD bk = 0;
    const CDuiString* image = NULL;
    // The first state that applies wins: disabled, selected, hot, normal. Colour and image come
    // from the same state, so a selected row without a selected image does not borrow the normal
    // one.
    if (!row->IsEnabled()) { bk = info->dwDisabledBkColor; image = &info->sDisabledImage; }
    else if (selected) { bk = info->dwSelectedBkColor; image = &info->sSelectedImage; }
    else if (state & UISTATE_HOT) { bk = info->dwHotBkColor; image = &info->sHotImage; }
    else { bk = info->dwBkColor; image = &info->sBkImage; }
    // The order is colour, image, line, each over the one before. A colour of 0 draws nothing and
    // leaves what is already there.
    if (bk != 0) CRenderEngine::DrawColor(hDC, rcItem, bk);
    if (image && !image->IsEmpty()) CRenderEngine::DrawImageString(hDC, pm, rcItem, rcPaint, *image);
    if (info->dwLineColor != 0) {
        // One pixel high along the bottom edge, inside the row: a row from 40 to 70 has its line
        // from 69 to 70.
        RECT line = { rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom };
        CRenderEngine::DrawColor(hDC, line, info->dwLineColor);
    }
}

// Event handling shared by both kinds of row. The row's state is passed by reference and changed
// here. A return inside the switch means the event is used up; a break reaches the end, where
// handled becomes false and the caller passes the event on.
static void HandleRowEvent(CControlUI* row, IListItemUI* item, IListOwnerUI* owner, UINT& state, TEventUI& event,
                           bool container, bool& handled)
{
    handled = true;
    CPaintManagerUI* pm = row->GetManager();
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (row->IsEnabled()) {
            row->Activate();
            row->Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        // Keys other than Enter break out of the switch and so reach the owner, which is how arrow
        // keys work while a row has the focus.
        if (row->IsEnabled() && event.chKey == VK_RETURN) {
            row->Activate();
            row->Invalidate();
            // Follows the activation notice sent by Activate, so a layout row can report Enter in
            // two messages.
            if (container && pm) pm->SendNotify(row, DUI_MSGTYPE_RETURN);
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        if (row->IsEnabled() && owner) {
            // Ctrl is passed on without asking for the selection mode; SelectMultiItem falls back
            // to a plain selection if the list allows only one row.
            if ((event.wKeyState & MK_CONTROL) != 0) owner->SelectMultiItem(item->GetIndex(), true);
            else owner->SelectItem(item->GetIndex(), true);
            row->Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (row->IsEnabled() && pm) pm->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
        if (row->IsEnabled()) {
            state |= UISTATE_HOT;
            row->Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        // Does not ask whether the row is enabled, so a hot mark is removed in either case.
        if (state & UISTATE_HOT) {
            state &= ~UISTATE_HOT;
            row->Invalidate();
        }
        return;
    case UIEVENT_TIMER:
        if (pm) pm->SendNotify(row, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        // Without a context menu of its own, the row lets the owner have the event.
        if (row->IsContextMenuUsed()) {
            if (pm) pm->SendNotify(row, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    handled = false;
}

// ------------------------------------------------------------------ list ----

CListUI::CListUI() : m_bMultiSel(false), m_iCurSel(-1), m_iExpandedItem(-1)
{
    // Rows read these settings while measuring and painting, so they need defined values before
    // any row is added.
    InitListInfo(m_ListInfo);
    EnableScrollBar(true, false);
}

CListUI::~CListUI() {}

LPCTSTR CListUI::GetClass() const { return _T("ListUI"); }
UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

LPVOID CListUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"List")) return static_cast<CListUI*>(this);
    if (NameIs(pstrName, L"IList")) return static_cast<IListUI*>(this);
    // Rows ask for this name in SetOwner and cast the result back to IListOwnerUI*, so the type
    // returned here must not change alone.
    if (NameIs(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

// Gives the rows from iIndex on their current position. Rows pass the stored index back to the
// list when clicked, so this must run after each change of order. Children that are not list items
// are skipped but still count as positions.
void CListUI::ReindexFrom(int iIndex)
{
    for (int i = std::max(0, iIndex); i < GetCount(); ++i) {
        IListItemUI* item = AsItem(GetItemAt(i));
        if (item) item->SetIndex(i);
    }
}

bool CListUI::Add(CControlUI* pControl)
{
    return AddAt(pControl, GetCount());
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex)
{
    if (!CVerticalLayoutUI::AddAt(pControl, iIndex)) return false;
    IListItemUI* item = AsItem(pControl);
    // The row needs its owner for settings, selection and forwarded events; it is set only after
    // the insertion has succeeded.
    if (item) item->SetOwner(this);
    ReindexFrom(iIndex);
    // Stored indices at or behind the new row move up by one, so the same rows stay selected:
    // inserting at 1 turns a selection of 2 into 3.
    if (m_iCurSel >= iIndex) ++m_iCurSel;
    for (int i = 0; i < m_aSelItems.GetSize(); ++i) {
        int sel = (int)(INT_PTR)m_aSelItems[i];
        if (sel >= iIndex) m_aSelItems.SetAt(i, (LPVOID)(INT_PTR)(sel + 1));
    }
    return true;
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iNewIndex)
{
    int old = GetItemIndex(pControl);
    if (!CVerticalLayoutUI::SetItemIndex(pControl, iNewIndex)) return false;
    // Rows between the old and the new place have shifted, so renumbering starts at the lower of
    // the two.
    ReindexFrom(std::min(old, iNewIndex));
    if (m_iCurSel == old) m_iCurSel = iNewIndex;
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy)
{
    // Taken before the removal, after which pControl may be destroyed and is not touched again.
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    if (!CVerticalLayoutUI::Remove(pControl, bDoNotDestroy)) return false;
    ReindexFrom(index);
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) --m_iCurSel;
    // The selected indices are rebuilt without the removed row, and those behind it move down:
    // removing row 3 from 1, 3, 4 leaves 1, 3.
    CStdPtrArray kept;
    for (int i = 0; i < m_aSelItems.GetSize(); ++i) {
        int sel = (int)(INT_PTR)m_aSelItems[i];
        if (sel == index) continue;
        kept.Add((LPVOID)(INT_PTR)(sel > index ? sel - 1 : sel));
    }
    m_aSelItems = kept;
    return true;
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy)
{
    CControlUI* p = GetItemAt(iIndex);
    return p != NULL && Remove(p, bDoNotDestroy);
}

void CListUI::RemoveAll()
{
    // The indices are dropped before the rows go, so none of them can refer to a row being
    // removed.
    m_iCurSel = -1;
    m_iExpandedItem = -1;
    m_aSelItems.Empty();
    CVerticalLayoutUI::RemoveAll();
}

TListInfoUI* CListUI::GetListInfo() { return &m_ListInfo; }
int CListUI::GetCurSel() const { return m_iCurSel; }

// Makes iIndex the single selected row. A negative index clears the selection and returns false,
// so false does not always mean that nothing changed. The old selection is cleared before the new
// row is checked, and it is not restored if that row refuses.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent)
{
    // This also ends the recursion: a row's Select calls back here with its own index, which is
    // already the current one by then.
    if (iIndex == m_iCurSel && iIndex >= 0) {
        if (bTakeFocus && GetItemAt(iIndex)) GetItemAt(iIndex)->SetFocus();
        return true;
    }
    int iOldSel = m_iCurSel;
    // Deselect everything selected before.
    for (int i = 0; i < m_aSelItems.GetSize(); ++i) {
        IListItemUI* old = AsItem(GetItemAt((int)(INT_PTR)m_aSelItems[i]));
        if (old) old->Select(false, false);
    }
    m_aSelItems.Empty();
    if (m_iCurSel >= 0) {
        IListItemUI* old = AsItem(GetItemAt(m_iCurSel));
        // Reset before the row is told, so the list no longer names a row that is being
        // deselected.
        m_iCurSel = -1;
        if (old) old->Select(false, false);
    }
    if (iIndex < 0) {
        // Clearing is reported only if there was a current row; the new index is then sent as -1.
        if (bTriggerEvent && iOldSel >= 0 && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, (WPARAM)-1, iOldSel);
        return false;
    }
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* item = AsItem(pControl);
    if (item == NULL) return false;
    // Must be set before the row's Select. The row calls SelectItem again with this index, and
    // only a matching m_iCurSel makes that inner call return at once.
    m_iCurSel = iIndex;
    // A disabled row refuses, which leaves the list with no current row.
    if (!item->Select(true, false)) {
        m_iCurSel = -1;
        return false;
    }
    m_aSelItems.Add((LPVOID)(INT_PTR)iIndex);
    // Scrolling precedes the notification, so a handler finds the row already in view.
    EnsureVisible(iIndex);
    if (bTakeFocus) pControl->SetFocus();
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, iOldSel);
    return true;
}

// Adds a row to the selection or takes it out again. The row is marked through SelectMulti, which
// sets only its flag and does not call back into the list, so the other rows stay selected.
bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus)
{
    if (!m_bMultiSel) return SelectItem(iIndex, bTakeFocus);
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* item = AsItem(pControl);
    if (item == NULL) return false;
    int pos = m_aSelItems.Find((LPVOID)(INT_PTR)iIndex);
    if (pos >= 0) {
        // Ctrl on a selected row toggles it off.
        item->SelectMulti(false);
        m_aSelItems.Remove(pos);
        // If the current row was toggled off, the earliest added of the remaining ones becomes
        // current: with rows selected in the order 4, 1, 6, toggling 6 off makes 4 current. No
        // notification is sent for this.
        if (m_iCurSel == iIndex) m_iCurSel = m_aSelItems.IsEmpty() ? -1 : (int)(INT_PTR)m_aSelItems[0];
        return true;
    }
    if (!item->SelectMulti(true)) return false;
    m_aSelItems.Add((LPVOID)(INT_PTR)iIndex);
    m_iCurSel = iIndex;
    EnsureVisible(iIndex);
    if (bTakeFocus) pControl->SetFocus();
    // The old index is sent as -1, since no row was replaced.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, -1);
    return true;
}

bool CListUI::UnSelectItem(int iIndex, bool bOthers)
{
    if (bOthers) {
        // Runs backwards because Remove shifts the later entries; going forwards would skip the
        // one after each removal.
        for (int i = m_aSelItems.GetSize() - 1; i >= 0; --i) {
            int sel = (int)(INT_PTR)m_aSelItems[i];
            if (sel == iIndex) continue;
            IListItemUI* item = AsItem(GetItemAt(sel));
            if (item) item->SelectMulti(false);
            m_aSelItems.Remove(i);
        }
        return true;
    }
    int pos = m_aSelItems.Find((LPVOID)(INT_PTR)iIndex);
    // A row that is not selected gives false, unlike the branch above, which returns true even if
    // there was nothing to remove.
    if (pos < 0) return false;
    IListItemUI* item = AsItem(GetItemAt(iIndex));
    if (item) item->SelectMulti(false);
    m_aSelItems.Remove(pos);
    if (m_iCurSel == iIndex) m_iCurSel = -1;
    return true;
}

void CListUI::SetMultiSelect(bool bMultiSel)
{
    m_bMultiSel = bMultiSel;
    // Leaving multiple selection clears the current row too, not only the additional ones.
    if (!bMultiSel) UnSelectAllItems();
}

bool CListUI::IsMultiSelect() const { return m_bMultiSel; }
// Only the index is recorded, one at a time; no row is resized or notified here.
bool CListUI::ExpandItem(int iIndex, bool bExpand) { m_iExpandedItem = bExpand ? iIndex : -1; return true; }
int CListUI::GetExpandedItem() const { return m_iExpandedItem; }

void CListUI::SelectAllItems()
{
    m_aSelItems.Empty();
    for (int i = 0; i < GetCount(); ++i) {
        IListItemUI* item = AsItem(GetItemAt(i));
        // Rows that refuse, such as disabled ones, are left out of the list of indices. m_iCurSel
        // is not changed.
        if (item && item->SelectMulti(true)) m_aSelItems.Add((LPVOID)(INT_PTR)i);
    }
}

void CListUI::UnSelectAllItems()
{
    for (int i = 0; i < m_aSelItems.GetSize(); ++i) {
        IListItemUI* item = AsItem(GetItemAt((int)(INT_PTR)m_aSelItems[i]));
        if (item) item->SelectMulti(false);
    }
    m_aSelItems.Empty();
    m_iCurSel = -1;
}

int CListUI::GetSelectItemCount() const { return m_aSelItems.GetSize(); }

// Finds the smallest selected index above nItem, or -1 if there is none. The array is in the order
// of selection, so it is searched in full: with 5, 2, 9 stored, 2 gives 5. Start with -1 and pass
// each result back in to visit the selected rows in ascending order.
int CListUI::GetNextSelItem(int nItem) const
{
    int best = -1;
    for (int i = 0; i < m_aSelItems.GetSize(); ++i) {
        int sel = (int)(INT_PTR)m_aSelItems[i];
        if (sel > nItem && (best < 0 || sel < best)) best = sel;
    }
    return best;
}

void CListUI::EnsureVisible(int iIndex)
{
    RECT pos = GetPos();
    // A pending layout is done now, since the row positions compared below would otherwise be out
    // of date. An empty rectangle means there is no area to lay out in yet.
    if (IsUpdateNeeded() && !::IsRectEmpty(&pos)) SetPos(pos, true);
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == NULL || m_pVerticalScrollBar == NULL || !m_pVerticalScrollBar->IsVisible()) return;
    RECT client = GetClientPos();
    RECT rc = pControl->GetPos();
    int dy = 0;
    // Scrolls by the smallest distance that helps: with a client area from 100 to 300, a row from
    // 290 to 320 gives 20. A row reaching past the top is aligned there first, even if it also
    // passes the bottom.
    if (rc.top < client.top) dy = rc.top - client.top;
    else if (rc.bottom > client.bottom) dy = rc.bottom - client.bottom;
    if (dy != 0) Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy)
{
    if (dx == 0 && dy == 0) return;
    // The arguments are distances, while SetScrollPos takes a position.
    SIZE sz = GetScrollPos();
    sz.cx += dx;
    sz.cy += dy;
    SetScrollPos(sz);
}

int CListUI::GetChildPadding() const { return CVerticalLayoutUI::GetChildPadding(); }
void CListUI::SetChildPadding(int iPadding) { CVerticalLayoutUI::SetChildPadding(iPadding); }

// The font goes into the height that label rows estimate, so a new layout is needed here; the
// colour and image setters below only repaint.
void CListUI::SetItemFont(int index) { m_ListInfo.nFont = index; NeedUpdate(); }
void CListUI::SetItemTextStyle(UINT uStyle) { m_ListInfo.uTextStyle = uStyle; NeedUpdate(); }
void CListUI::SetItemTextPadding(RECT rc) { m_ListInfo.rcTextPadding = rc; NeedUpdate(); }
void CListUI::SetItemTextColor(DWORD c) { m_ListInfo.dwTextColor = c; Invalidate(); }
void CListUI::SetItemBkColor(DWORD c) { m_ListInfo.dwBkColor = c; Invalidate(); }
void CListUI::SetItemBkImage(LPCTSTR s) { m_ListInfo.sBkImage = s; Invalidate(); }
void CListUI::SetAlternateBk(bool b) { m_ListInfo.bAlternateBk = b; Invalidate(); }
void CListUI::SetSelectedItemTextColor(DWORD c) { m_ListInfo.dwSelectedTextColor = c; Invalidate(); }
void CListUI::SetSelectedItemBkColor(DWORD c) { m_ListInfo.dwSelectedBkColor = c; Invalidate(); }
void CListUI::SetSelectedItemImage(LPCTSTR s) { m_ListInfo.sSelectedImage = s; Invalidate(); }
void CListUI::SetHotItemTextColor(DWORD c) { m_ListInfo.dwHotTextColor = c; Invalidate(); }
void CListUI::SetHotItemBkColor(DWORD c) { m_ListInfo.dwHotBkColor = c; Invalidate(); }
void CListUI::SetHotItemImage(LPCTSTR s) { m_ListInfo.sHotImage = s; Invalidate(); }
void CListUI::SetDisabledItemTextColor(DWORD c) { m_ListInfo.dwDisabledTextColor = c; Invalidate(); }
void CListUI::SetDisabledItemBkColor(DWORD c) { m_ListInfo.dwDisabledBkColor = c; Invalidate(); }
void CListUI::SetDisabledItemImage(LPCTSTR s) { m_ListInfo.sDisabledImage = s; Invalidate(); }
void CListUI::SetItemLineColor(DWORD c) { m_ListInfo.dwLineColor = c; Invalidate(); }
bool CListUI::IsItemShowHtml() { return m_ListInfo.bShowHtml; }
void CListUI::SetItemShowHtml(bool b) { m_ListInfo.bShowHtml = b; Invalidate(); }

// Keys arrive here directly or from a row that did not use them. Each navigation key returns at
// once, so the base class does not act on it as well.
void CListUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        switch (event.chKey) {
        case VK_UP: SelectItem(FindSelectable(m_iCurSel - 1, false), true); return;
        // With nothing selected m_iCurSel is -1, so the search starts at the first row.
        case VK_DOWN: SelectItem(FindSelectable(m_iCurSel + 1, true), true); return;
        case VK_HOME: SelectItem(FindSelectable(0, true), true); return;
        case VK_END: SelectItem(FindSelectable(GetCount() - 1, false), true); return;
        case VK_PRIOR: PageUp(); return;
        case VK_NEXT: PageDown(); return;
        default: break;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (NameIs(pstrName, L"multiselect")) SetMultiSelect(ParseBool(pstrValue));
    else if (ApplyListInfoAttribute(m_ListInfo, pstrName, pstrValue)) Invalidate();
    else CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
}

// ------------------------------------------------------------- list element ----

template <class Base>
CListItemOf<Base>::CListItemOf() : m_iIndex(-1), m_bSelected(false), m_pOwner(NULL)
{
}

template <class Base>
void CListItemOf<Base>::SetEnabled(bool bEnable)
{
    Base::SetEnabled(bEnable);
    // Drops the hot mark with the rest of the state, so a row enabled again later does not come
    // back highlighted.
    if (!this->IsEnabled()) this->m_uButtonState = 0;
}

template <class Base>
void CListItemOf<Base>::SetOwner(CControlUI* pOwner)
{
    // The owner is found by interface name, so any control answering to "IListOwner" will do. One
    // that does not leaves the row without an owner.
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : NULL;
}

template <class Base>
void CListItemOf<Base>::SetVisible(bool bVisible)
{
    Base::SetVisible(bVisible);
    if (!this->IsVisible() && m_bSelected && m_pOwner) {
        // Cleared before the list is called, so that its own deselecting finds nothing left to do
        // in this row. The list is told not to send a notification.
        m_bSelected = false;
        m_pOwner->SelectItem(-1, false, false);
    }
}

// Sets the row's flag and, when selecting, has the owner make this row the current one.
// Deselecting does not tell the owner, whose indices then stay as they are; the list calls it that
// way while it clears its own records. Returns false only for a disabled row.
template <class Base>
bool CListItemOf<Base>::Select(bool bSelect, bool bTriggerEvent)
{
    if (!this->IsEnabled()) return false;
    // Besides saving a repaint, this ends the recursion when the selection starts at the row: the
    // list calls Select(true) again and finds the flag already set.
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    if (bSelect && m_pOwner != NULL) m_pOwner->SelectItem(m_iIndex, false, bTriggerEvent);
    Invalidate();
    return true;
}

template <class Base>
bool CListItemOf<Base>::SelectMulti(bool bSelect)
{
    // Refuses deselecting as well as selecting while the row is disabled.
    if (!this->IsEnabled()) return false;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

template <class Base>
bool CListItemOf<Base>::Activate()
{
    // Calls CControlUI directly, so for layout rows an Activate of the layout class would be
    // bypassed. The notification goes out only if the control accepted the activation.
    if (!CControlUI::Activate()) return false;
    if (this->m_pManager) this->m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

template <class Base>
void CListItemOf<Base>::DoEvent(TEventUI& event)
{
    // With the mouse switched off for this row, mouse events go straight to the owner, so the row
    // becomes neither hot nor selected by them. The two bounds themselves are not counted as mouse
    // events.
    if (!this->IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else Base::DoEvent(event);
        return;
    }
    // A layout row also tells its window that Enter was pressed on it.
    constexpr bool container = !std::is_same<Base, CControlUI>::value;
    bool handled = false;
    HandleRowEvent(this, this, m_pOwner, this->m_uButtonState, event, container, handled);
    if (handled) return;
    // An event goes to the owner instead of the base class, not to both.
    if (m_pOwner) m_pOwner->DoEvent(event);
    else Base::DoEvent(event);
}

template <class Base>
void CListItemOf<Base>::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    // The row calls its owner from here, so "selected" moves the list's selection only if the row
    // has already been added; before that, only the flag is set.
    if (NameIs(pstrName, L"selected")) Select(ParseBool(pstrValue));
    else Base::SetAttribute(pstrName, pstrValue);
}

// The template's members are defined in this file, so a row type with another base needs its own
// instantiation here.
template class CListItemOf<CControlUI>;
template class CListItemOf<CHorizontalLayoutUI>;

// ------------------------------------------------------------- list element ----

LPCTSTR CListElementUI::GetClass() const { return _T("ListElementUI"); }

LPVOID CListElementUI::GetInterface(LPCTSTR pstrName)
{
    // Must be cast to IListItemUI*, the type AsItem casts back to; returning plain this could give
    // a wrong address under multiple inheritance.
    if (NameIs(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (NameIs(pstrName, L"ListElement")) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem)
{
    // The row's own background goes first, so the list's colour for the current state covers it
    // where one is set.
    CControlUI::PaintBkColor(hDC);
    DrawRowBackground(this, hDC, rcItem, m_rcPaint, m_pOwner, m_bSelected, m_uButtonState);
}

CListLabelElementUI::CListLabelElementUI() {}

LPCTSTR CListLabelElementUI::GetClass() const { return _T("ListLabelElementUI"); }

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"ListLabelElement")) return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::DoEvent(TEventUI& event) { CListElementUI::DoEvent(event); }

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable)
{
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    // Only a row without a height gets one from the list's font, plus a scaled margin. With no
    // owner the font index is -1, and with no font found the text height counts as 16.
    if (sz.cy == 0 && m_pManager) {
        TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : NULL;
        TFontInfo* fi = m_pManager->GetFontInfo(info ? info->nFont : -1);
        sz.cy = (fi ? fi->tm.tmHeight : 16) + m_pManager->GetDPIObj()->Scale(10);
    }
    return sz;
}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // Stored first because DrawItemBk passes m_rcPaint on when it draws the background image.
    m_rcPaint = rcPaint;
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
    PaintBorder(hDC);
    return true;
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem)
{
    CDuiString text = GetText();
    if (text.IsEmpty() || m_pOwner == NULL || m_pManager == NULL) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD color = info->dwTextColor;
    if (!IsEnabled()) color = info->dwDisabledTextColor;
    else if (m_bSelected && info->dwSelectedTextColor) color = info->dwSelectedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && info->dwHotTextColor) color = info->dwHotTextColor;
    if (color == 0) color = m_pManager->GetDefaultFontColor();
    RECT rc = rcItem;
    // The list keeps this padding unscaled, so it is scaled at each paint.
    RECT pad = m_pManager->GetDPIObj()->Scale(info->rcTextPadding);
    rc.left += pad.left;
    rc.right -= pad.right;
    rc.top += pad.top;
    rc.bottom -= pad.bottom;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
}

// ---------------------------------------------------- list container element ----

LPCTSTR CListContainerElementUI::GetClass() const { return _T("ListContainerElementUI"); }

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (NameIs(pstrName, L"ListContainerElement")) return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    m_rcPaint = rcPaint;
    // The row background comes before the layout's own painting, so whatever the layout and its
    // children draw ends up above it.
    DrawItemBk(hDC, m_rcItem);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

// Empty because a layout row has no text of its own to draw; its children supply the content.
void CListContainerElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem)
{
    DrawRowBackground(this, hDC, rcItem, m_rcPaint, m_pOwner, m_bSelected, m_uButtonState);
}

} // namespace DuiLib
