// CComboUI and its drop-down window.
#include "Internal.h"
#include <algorithm>

namespace DuiLib {

using namespace detail;

// The drop-down: a popup window that borrows the combo's items while it is open.
class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    void Init(CComboUI* pOwner);
    LPCTSTR GetWindowClassName() const override { return _T("ComboWnd"); }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(TNotifyUI& msg) override {}
    // Hands the items back to the combo. Several closing paths call it, and m_bItemsReturned makes
    // the later calls do nothing.
    void ReturnItems();

    CPaintManagerUI m_pm;
    // Set to NULL by CloseDropDown when the combo lets go of the window first, so code that can
    // run after that has to test it.
    CComboUI* m_pOwner = NULL;
    CVerticalLayoutUI* m_pLayout = NULL;
    bool m_bItemsReturned = false;
};

void CComboWnd::Init(CComboUI* pOwner)
{
    // Must be set before Create, because the WM_CREATE handler reads the owner while Create is
    // still running.
    m_pOwner = pOwner;
    CPaintManagerUI* ownerPm = pOwner->GetManager();
    RECT rc = pOwner->GetPos();
    SIZE drop = pOwner->GetDropBoxSize();
    // A drop width of 0 means as wide as the combo.
    int width = drop.cx > 0 ? drop.cx : rc.right - rc.left;
    int height = 0;
    for (int i = 0; i < pOwner->GetCount(); ++i) {
        CControlUI* p = pOwner->GetItemAt(i);
        if (!p->IsVisible()) continue;
        // The large height stands for no limit, so an item reports the height it wants at this
        // width.
        SIZE avail = { width, 9999 };
        // Items are measured in the owner's window (same fonts and DPI).
        height += p->EstimateSize(avail).cy;
    }
    // Room for the one-pixel inset at top and bottom that WM_CREATE gives the layout. Five items
    // of 30 need 152; ten need 302 and are cut to a drop height of 200, where the list scrolls. A
    // drop height of 0 sets no limit.
    height += 2;
    if (drop.cy > 0) height = std::min<int>(height, drop.cy);
    POINT pt = { rc.left, rc.bottom };
    ::ClientToScreen(ownerPm->GetPaintWindow(), &pt);
    MONITORINFO mi = { sizeof(mi) };
    ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
    // Both sides are in screen coordinates, and the work area leaves out the taskbar.
    if (pt.y + height > mi.rcWork.bottom) {
        // No room below: open above the combo.
        POINT top = { rc.left, rc.top };
        ::ClientToScreen(ownerPm->GetPaintWindow(), &top);
        pt.y = top.y - height;
    }
    Create(ownerPm->GetPaintWindow(), NULL, WS_POPUP, WS_EX_TOOLWINDOW, pt.x, pt.y, width, height);
    // The popup takes the activation, so the top-level window is told to keep drawing its caption
    // as active.
    HWND hWndParent = ownerPm->GetPaintWindow();
    while (::GetParent(hWndParent) != NULL) hWndParent = ::GetParent(hWndParent);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SendMessageW(hWndParent, WM_NCACTIVATE, TRUE, 0L);
}

void CComboWnd::ReturnItems()
{
    if (m_bItemsReturned || m_pOwner == NULL) return;
    // Set before the loop, so a nested call cannot return the items a second time.
    m_bItemsReturned = true;
    RECT rcNull = { 0, 0, 0, 0 };
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* p = m_pOwner->GetItemAt(i);
        // WM_CREATE put the items under the popup's manager and layout. They must point back to
        // the combo and its manager before those two disappear.
        p->SetManager(m_pOwner->GetManager(), m_pOwner, false);
        // Inside the combo the items have no place of their own, so their popup rectangles are
        // cleared.
        p->SetPos(rcNull, false);
    }
}

void CComboWnd::OnFinalMessage(HWND hWnd)
{
    // Covers a window destroyed without passing through WM_CLOSE or CloseDropDown; after either of
    // those it does nothing.
    ReturnItems();
    if (m_pOwner) {
        // Lets Activate open a new list. After CloseDropDown the owner is NULL, so a window that
        // the combo has already dropped cannot clear the pointer to a newer one.
        m_pOwner->m_pWindow = NULL;
        // Releasing the mouse button clears only the captured flag, so the pushed look stays while
        // the list is open and ends here.
        m_pOwner->m_uButtonState &= ~UISTATE_PUSHED;
        m_pOwner->Invalidate();
    }
    // The window owns itself and must be created with new, as Activate does. Nothing may touch it
    // after this.
    delete this;
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CREATE) {
        m_pm.Init(m_hWnd);
        CPaintManagerUI* ownerPm = m_pOwner->GetManager();
        // DPI, default font and font colour are copied before the items are added, so they look
        // the same here as in the owner's window, where Init measured them.
        m_pm.SetDPI(ownerPm->GetDPIObj()->GetDPI());
        TFontInfo* def = ownerPm->GetDefaultFontInfo();
        if (def) m_pm.SetDefaultFont(def->sFontName, def->iSize, def->bBold, def->bUnderline, def->bItalic);
        m_pm.SetDefaultFontColor(ownerPm->GetDefaultFontColor());
        m_pLayout = new CVerticalLayoutUI;
        m_pLayout->SetManager(&m_pm, NULL, true);
        m_pLayout->SetBkColor(0xFF23262C);
        m_pLayout->SetBorderColor(0xFF3A3F47);
        m_pLayout->SetBorderSize(1);
        m_pLayout->SetInset({ 1, 1, 1, 1 });
        m_pLayout->EnableScrollBar(true, false);
        // The items belong to the combo, so the layout must not delete them when it is destroyed
        // itself.
        m_pLayout->SetAutoDestroy(false);
        // Applied after the built-in colours, border and inset, so that the combo's drop-box
        // attributes can override them.
        m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
        // The combo's own child list keeps the items as well, which is how ReturnItems finds them
        // again.
        for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
        m_pm.AttachDialog(m_pLayout);
        m_pm.AddNotifier(this);
        return 0;
    }
    if (uMsg == WM_CLOSE) {
        // The items go back while the layout and its manager still exist. The message then
        // continues to the handlers at the end of this method.
        ReturnItems();
        if (m_pOwner) m_pOwner->SetFocus();
    } else if (uMsg == WM_KEYDOWN) {
        // Both keys just close the list: the arrow keys have already selected the item and sent
        // the event, so there is nothing to confirm or undo.
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            Close();
            return 0;
        }
        if (m_pOwner && (wParam == VK_UP || wParam == VK_DOWN)) {
            // The search starts one step from the current item and goes on in the direction of the
            // key. A negative result leaves the selection as it is.
            int next = m_pOwner->FindSelectable(m_pOwner->GetCurSel() + (wParam == VK_UP ? -1 : 1), wParam != VK_UP);
            if (next >= 0) {
                // Move the highlight without closing: select in place.
                CComboWnd* self = this;
                // SelectItem closes the window it finds in m_pWindow, so the pointer is hidden
                // during the call and put back afterwards.
                m_pOwner->m_pWindow = NULL;
                m_pOwner->SelectItem(next, false, true);
                m_pOwner->m_pWindow = self;
                ::InvalidateRect(m_hWnd, NULL, FALSE);
            }
            return 0;
        }
    } else if (uMsg == WM_KILLFOCUS) {
        // wParam is the window that gains the focus. Posting the close lets the focus change
        // finish before the list is taken down.
        if (m_hWnd != (HWND)wParam) PostMessage(WM_CLOSE);
    } else if (uMsg == WM_ACTIVATE) {
        // Clicking another window deactivates the popup, which closes it. A second WM_CLOSE from
        // the focus change does no harm to the items, as they are returned once.
        if (LOWORD(wParam) == WA_INACTIVE) PostMessage(WM_CLOSE);
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ------------------------------------------------------------------ combo ----

CComboUI::CComboUI()
    : m_pWindow(NULL), m_iCurSel(-1), m_bShowText(true), m_dwTextColor(0), m_iFont(-1)
{
    // The wide right side keeps text clear of the chevron, which PaintStatusImage centres 12 units
    // from the edge.
    m_rcTextPadding = { 8, 0, 24, 0 };
    // Width 0 follows the combo's width; the height is an upper limit, so a short list gets a
    // smaller window.
    m_szDropBox.cx = 0;
    m_szDropBox.cy = 200;
    InitListInfo(m_ListInfo);
}

// An open list must give the items back and forget the combo before the combo's memory goes away.
CComboUI::~CComboUI() { CloseDropDown(); }

LPCTSTR CComboUI::GetClass() const { return _T("ComboUI"); }

LPVOID CComboUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Combo")) return static_cast<CComboUI*>(this);
    // The cast must name the interface type: it moves the pointer to that base before the type is
    // lost in the void pointer.
    if (NameIs(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CComboUI::DoInit()
{
    if (m_iCurSel < 0) return;
    IListItemUI* item = static_cast<IListItemUI*>(GetItemAt(m_iCurSel) ? GetItemAt(m_iCurSel)->GetInterface(_T("ListItem")) : NULL);
    // Marks the item chosen before initialisation as selected. Children that are not list items
    // are passed over.
    if (item) item->Select(true, false);
}

// A disabled combo reports no flags, so it is left out of the tab order.
UINT CComboUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : 0; }

CDuiString CComboUI::GetText() const
{
    if (m_iCurSel < 0) return CDuiString();
    CControlUI* p = GetItemAt(m_iCurSel);
    return p ? p->GetText() : CDuiString();
}

void CComboUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    // Disabling drops the hot, pushed and captured flags together and closes an open list, so no
    // choice can be made from it.
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseDropDown();
    }
}

CDuiString CComboUI::GetDropBoxAttributeList() { return m_sDropBoxAttributes; }
void CComboUI::SetDropBoxAttributeList(LPCTSTR pstrList) { m_sDropBoxAttributes = pstrList; }

SIZE CComboUI::GetDropBoxSize() const
{
    // The size is stored unscaled and scaled on each read, so a change of DPI needs no update
    // here.
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_szDropBox) : m_szDropBox;
}

void CComboUI::SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
// Gives out the address of the live member, so later changes by the item setters are visible
// through it. It is valid as long as the combo exists.
TListInfoUI* CComboUI::GetListInfo() { return &m_ListInfo; }
int CComboUI::GetCurSel() const { return m_iCurSel; }

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent)
{
    if (m_pWindow != NULL) m_pWindow->Close();
    // Choosing the current item again succeeds without an event, though an open list has been
    // closed by then.
    if (iIndex == m_iCurSel && iIndex >= 0) return true;
    int iOldSel = m_iCurSel;
    if (m_iCurSel >= 0) {
        CControlUI* old = GetItemAt(m_iCurSel);
        // Cleared before the old item is told, so code reached from Select does not see it as
        // current any more.
        m_iCurSel = -1;
        IListItemUI* item = old ? static_cast<IListItemUI*>(old->GetInterface(_T("ListItem"))) : NULL;
        if (item) item->Select(false, false);
    }
    // Any negative index means no selection and returns true; an index past the end also clears
    // the selection but returns false. Neither sends an event.
    if (iIndex < 0 || iIndex >= GetCount()) {
        m_iCurSel = -1;
        Invalidate();
        return iIndex < 0;
    }
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* item = static_cast<IListItemUI*>(pControl->GetInterface(_T("ListItem")));
    if (item == NULL) return false;
    // Set before Select, so an item that asks the combo during the call already finds itself
    // current.
    m_iCurSel = iIndex;
    // An item may refuse. The old one is already deselected by then, so the combo ends with no
    // selection.
    if (!item->Select(true, false)) {
        m_iCurSel = -1;
        Invalidate();
        return false;
    }
    if (bTakeFocus) SetFocus();
    Invalidate();
    // Carries the new and the old index: going from item 1 to item 3 sends 3 and 1, and a first
    // choice sends -1 as the old one.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, iOldSel);
    return true;
}

bool CComboUI::SelectItem1(int iIndex, bool bTakeFocus, bool bTriggerEvent)
{
    return SelectItem(iIndex, bTakeFocus, bTriggerEvent);
}

// The combo holds a single selection, so this replaces the current item instead of adding to it.
bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus) { return SelectItem(iIndex, bTakeFocus); }

bool CComboUI::UnSelectItem(int iIndex, bool bOthers)
{
    if (iIndex != m_iCurSel) return false;
    // Clears the selection without an event; bOthers has no effect here.
    return SelectItem(-1, false, false);
}

// List items store their owner and index, so the index has to be written again whenever positions
// shift. Children without the ListItem interface are skipped.
static void SetItemOwner(CControlUI* pControl, CComboUI* owner, int index)
{
    IListItemUI* item = static_cast<IListItemUI*>(pControl->GetInterface(_T("ListItem")));
    if (item) {
        item->SetOwner(owner);
        item->SetIndex(index);
    }
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex)
{
    int old = GetItemIndex(pControl);
    if (!CContainerUI::SetItemIndex(pControl, iIndex)) return false;
    // Moving one item shifts those between its old and new places, so all of them are numbered
    // again.
    for (int i = 0; i < GetCount(); ++i) SetItemOwner(GetItemAt(i), this, i);
    if (m_iCurSel == old) m_iCurSel = iIndex;
    return true;
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex)
{
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // Items before the insertion point keep their index, so numbering starts there.
    for (int i = iIndex; i < GetCount(); ++i) SetItemOwner(GetItemAt(i), this, i);
    if (m_iCurSel >= iIndex && GetCount() > 1 && pControl != GetItemAt(m_iCurSel)) ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy)
{
    // Taken before the removal, since the control can no longer be looked up afterwards.
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    // The open list also refers to this item, so it must let go before the item is removed and
    // perhaps destroyed.
    CloseDropDown();
    if (!CContainerUI::Remove(pControl, bDoNotDestroy)) return false;
    for (int i = index; i < GetCount(); ++i) SetItemOwner(GetItemAt(i), this, i);
    // Removing the selected item leaves no selection and sends no event. Otherwise the index
    // follows its item: with 4 selected, removing 2 makes it 3.
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) --m_iCurSel;
    Invalidate();
    return true;
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy)
{
    CControlUI* p = GetItemAt(iIndex);
    // An index with no item returns false.
    return p != NULL && Remove(p, bDoNotDestroy);
}

void CComboUI::RemoveAll()
{
    // The popup's layout must release the items before the container destroys them.
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

bool CComboUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    // An open list, or a combo not yet attached to a manager, counts as success and nothing is
    // opened.
    if (m_pWindow != NULL || m_pManager == NULL) return true;
    m_pWindow = new CComboWnd();
    m_pWindow->Init(this);
    // Sent after Init, when the window is already sized and filled from the items present at that
    // moment.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
    Invalidate();
    return true;
}

void CComboUI::CloseDropDown()
{
    if (m_pWindow == NULL) return;
    CComboWnd* w = m_pWindow;
    // The order matters: ReturnItems needs the owner pointer, which is cleared two lines further
    // down.
    w->ReturnItems();
    // Cleared before the window is destroyed, so a nested call returns at once. The local pointer
    // is used from here on.
    m_pWindow = NULL;
    // Stops OnFinalMessage from reaching back into the combo, which may be in its destructor.
    w->m_pOwner = NULL;
    if (w->GetHWND()) ::DestroyWindow(w->GetHWND());
}

bool CComboUI::GetShowText() const { return m_bShowText; }
void CComboUI::SetShowText(bool flag) { m_bShowText = flag; Invalidate(); }

RECT CComboUI::GetTextPadding() const
{
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcTextPadding) : m_rcTextPadding;
}

void CComboUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
LPCTSTR CComboUI::GetNormalImage() const { return m_sNormalImage; }
void CComboUI::SetNormalImage(LPCTSTR s) { m_sNormalImage = s; Invalidate(); }
LPCTSTR CComboUI::GetHotImage() const { return m_sHotImage; }
void CComboUI::SetHotImage(LPCTSTR s) { m_sHotImage = s; Invalidate(); }
LPCTSTR CComboUI::GetPushedImage() const { return m_sPushedImage; }
void CComboUI::SetPushedImage(LPCTSTR s) { m_sPushedImage = s; Invalidate(); }
LPCTSTR CComboUI::GetFocusedImage() const { return m_sFocusedImage; }
void CComboUI::SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s; Invalidate(); }
LPCTSTR CComboUI::GetDisabledImage() const { return m_sDisabledImage; }
void CComboUI::SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s; Invalidate(); }
void CComboUI::SetTextColor(DWORD dwColor) { m_dwTextColor = dwColor; Invalidate(); }
void CComboUI::SetFont(int index) { m_iFont = index; Invalidate(); }
void CComboUI::SetItemFont(int index) { m_ListInfo.nFont = index; }
void CComboUI::SetItemTextStyle(UINT uStyle) { m_ListInfo.uTextStyle = uStyle; }
void CComboUI::SetItemTextPadding(RECT rc) { m_ListInfo.rcTextPadding = rc; }
void CComboUI::SetItemTextColor(DWORD c) { m_ListInfo.dwTextColor = c; }
void CComboUI::SetItemBkColor(DWORD c) { m_ListInfo.dwBkColor = c; }
void CComboUI::SetSelectedItemTextColor(DWORD c) { m_ListInfo.dwSelectedTextColor = c; }
void CComboUI::SetSelectedItemBkColor(DWORD c) { m_ListInfo.dwSelectedBkColor = c; }
void CComboUI::SetHotItemTextColor(DWORD c) { m_ListInfo.dwHotTextColor = c; }
void CComboUI::SetHotItemBkColor(DWORD c) { m_ListInfo.dwHotBkColor = c; }
void CComboUI::SetDisabledItemTextColor(DWORD c) { m_ListInfo.dwDisabledTextColor = c; }

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    // Items are laid out in the drop-down only.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

// Skips the container's version, so items in an open list, placed in the popup's coordinates, are
// not shifted along with the combo.
void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

SIZE CComboUI::EstimateSize(SIZE szAvailable)
{
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    // Without a set height the combo takes one line of its font plus scaled room: a 16-pixel font
    // at 100% gives 28. If the font is not found, 16 is assumed.
    if (sz.cy == 0 && m_pManager) {
        TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
        sz.cy = (fi ? fi->tm.tmHeight : 16) + m_pManager->GetDPIObj()->Scale(12);
    }
    return sz;
}

void CComboUI::DoEvent(TEventUI& event)
{
    // With the mouse disabled, mouse events go to the parent as if the combo were not there.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            // A press toggles the list: it opens a closed one and closes an open one.
            if (m_pWindow == NULL) Activate();
            else CloseDropDown();
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_KEYDOWN:
        if (!IsEnabled()) return;
        {
            // Past the last item a user can choose there is nothing to move to: the choice stays.
            auto selectFound = [this](int found) {
                if (found >= 0) SelectItem(found);
            };
            switch (event.chKey) {
            case VK_F4: Activate(); return;
            case VK_UP: selectFound(FindSelectable(m_iCurSel - 1, false)); return;
            // With nothing selected the index is -1, so the search starts at item 0.
            case VK_DOWN: selectFound(FindSelectable(m_iCurSel + 1, true)); return;
            case VK_HOME: selectFound(FindSelectable(0, true)); return;
            case VK_END: selectFound(FindSelectable(GetCount() - 1, false)); return;
            default: break;
            }
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        // An open list scrolls under the wheel (its items hand the wheel to the combo).
        if (m_pWindow != NULL && m_pWindow->m_pLayout != NULL) {
            m_pWindow->m_pLayout->DoEvent(event);
            return;
        }
        // A closed list keeps its choice under the wheel: a notch that only passes over it must not change
        // a setting. The wheel goes on to the containers, which may scroll.
        break;
    case UIEVENT_CONTEXTMENU:
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) { m_uButtonState |= UISTATE_HOT; Invalidate(); }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) { m_uButtonState &= ~UISTATE_HOT; Invalidate(); }
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(NULL, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_HAND));
        return;
    default:
        break;
    }
    // Goes to the plain control's handler and passes over the container's own.
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"textpadding")) SetTextPadding(ParseRect(pstrValue));
    else if (is(L"showtext")) SetShowText(ParseBool(pstrValue));
    else if (is(L"normalimage")) SetNormalImage(pstrValue);
    else if (is(L"hotimage")) SetHotImage(pstrValue);
    else if (is(L"pushedimage")) SetPushedImage(pstrValue);
    else if (is(L"focusedimage")) SetFocusedImage(pstrValue);
    else if (is(L"disabledimage")) SetDisabledImage(pstrValue);
    else if (is(L"dropbox")) SetDropBoxAttributeList(pstrValue);
    else if (is(L"dropboxsize")) SetDropBoxSize(ParseSize(pstrValue));
    else if (is(L"textcolor")) SetTextColor(ParseColor(pstrValue));
    else if (is(L"font")) SetFont(ParseInt(pstrValue));
    else if (ApplyListInfoAttribute(m_ListInfo, pstrName, pstrValue)) {}
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // Uses the plain control's painting, because the container's would also draw the items, which
    // are still children of the combo, inside it.
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC)
{
    if (PaintStateImage(*this, hDC, m_uButtonState,
                        { m_sDisabledImage, m_sPushedImage, m_sHotImage, m_sFocusedImage, m_sNormalImage }))
        return;
    // No images: a chevron at the right edge.
    if (m_pManager == NULL) return;
    int s = m_pManager->GetDPIObj()->Scale(4);
    int cx = m_rcItem.right - m_pManager->GetDPIObj()->Scale(12);
    int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    DWORD color = IsEnabled() ? 0xFFB8BEC8 : 0xFF606060;
    // Two strokes meet at the lower middle point. At 100% they run from (cx-4, cy-2) to (cx, cy+2)
    // and up to (cx+4, cy-2).
    RECT a = { cx - s, cy - s / 2, cx, cy + s / 2 };
    RECT b = { cx, cy + s / 2, cx + s, cy - s / 2 };
    CRenderEngine::DrawLine(hDC, a, 2, color);
    CRenderEngine::DrawLine(hDC, b, 2, color);
}

void CComboUI::PaintText(HDC hDC)
{
    if (!m_bShowText || m_pManager == NULL) return;
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    DWORD color = IsEnabled() ? m_dwTextColor : m_ListInfo.dwDisabledTextColor;
    // Colour 0 means not set: the combo's own or the disabled colour comes first, then the item
    // text colour, then the manager's default.
    if (color == 0) color = m_ListInfo.dwTextColor;
    if (color == 0) color = m_pManager->GetDefaultFontColor();
    RECT rc = m_rcItem;
    RECT pad = GetTextPadding();
    rc.left += pad.left;
    rc.right -= pad.right;
    rc.top += pad.top;
    rc.bottom -= pad.bottom;
    // Only the centre and right bits are taken from the item style, so its other flags cannot
    // break the single, vertically centred line.
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color), m_iFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_ListInfo.uTextStyle & (DT_CENTER | DT_RIGHT)));
}

} // namespace DuiLib
