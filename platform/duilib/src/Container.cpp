// CContainerUI: child ownership, hit testing, clipping, scrolling.
#include "ManagerImpl.h"
#include "PaintSupport.h"

namespace DuiLib {

using namespace detail;

// Both bars start as NULL and come into being only through EnableScrollBar, so every use of them
// tests the pointer first. A step size of 0 means that none was set; GetScrollStepSize then works
// with 30.
CContainerUI::CContainerUI()
    : m_iChildPadding(0), m_iChildAlign(DT_LEFT), m_iChildVAlign(DT_TOP), m_bAutoDestroy(true),
      m_bDelayedDestroy(true), m_bMouseChildEnabled(true), m_nScrollStepSize(0), m_pVerticalScrollBar(NULL),
      m_pHorizontalScrollBar(NULL)
{
    ::SetRectEmpty(&m_rcInset);
}

CContainerUI::~CContainerUI()
{
    // Takes this address out of the list that ForgetCompositionsAbove compares parents with, so
    // that no entry is left pointing at a destroyed container.
    if (m_bKeepStillChildren) detail::SetKeepsStillChildren(this, false);
    // The children go with it, without asking to lay out or repaint a container that is going (each such
    // request is a call into the window system: a long list's rows would make thousands).
    m_bVisible = false;
    // With this off, RemoveAll deletes the children it owns at once instead of handing them to the
    // manager for later.
    m_bDelayedDestroy = false;
    RemoveAll();
    // RemoveAll still sets the scroll position of both bars, so they have to outlive it.
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return _T("ContainerUI"); }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName)
{
    // The pointer goes back as LPVOID, so it must be cast to the very type the name stands for:
    // the IContainerUI part may lie at another address than the object itself. A caller has to
    // cast it back to that same type.
    if (NameIs(pstrName, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (NameIs(pstrName, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const
{
    return static_cast<CControlUI*>(m_items.GetAt(iIndex));
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex)
{
    int idx = m_items.Find(pControl);
    if (idx < 0 || iNewIndex < 0 || iNewIndex >= m_items.GetSize()) return false;
    // The new index counts with the control already taken out, so it is where the control ends up:
    // with A B C D, moving A to 2 gives B C A D. That is why an index equal to the count is
    // refused here, while AddAt accepts it.
    m_items.Remove(idx);
    m_items.InsertAt(iNewIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::Add(CControlUI* pControl)
{
    return AddAt(pControl, m_items.GetSize());
}

// An index equal to the count appends. On false the control was not taken, and it still belongs to
// the caller.
bool CContainerUI::AddAt(CControlUI* pControl, int iIndex)
{
    if (pControl == NULL || iIndex < 0 || iIndex > m_items.GetSize()) return false;
    if (!m_items.InsertAt(iIndex, pControl)) return false;
    // Without a manager only the parent is recorded; the manager reaches the child later, when
    // this container's own SetManager passes it down.
    if (m_pManager != NULL) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(NULL, this, false);
    // A hidden container needs no layout now. The child is told that its parent hides it, and
    // SetVisible or SetInternVisible tells it again once that changes.
    if (IsVisible()) NeedUpdate();
    else pControl->SetInternVisible(false);
    return true;
}

// Serves as a visitor, not as a search: FindControl ends at the first result that is not NULL, so
// returning NULL takes it through the whole subtree, and each control in it is reaped.
static CControlUI* CALLBACK ReapOne(CControlUI* pThis, LPVOID pData)
{
    static_cast<CPaintManagerUI*>(pData)->ReapObjects(pThis);
    return NULL;
}

// The control is deleted only when bDoNotDestroy is false and the container owns its children
// (m_bAutoDestroy); otherwise it lives on and the caller answers for it. A control that is not a
// direct child is left alone and gives false.
bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy)
{
    int idx = m_items.Find(pControl);
    if (idx < 0) return false;
    // Out of the array before anything else happens to it, so that no layout, paint or search
    // through this container meets a control that is going.
    m_items.Remove(idx);
    NeedUpdate();
    if (!bDoNotDestroy && m_bAutoDestroy) {
        if (m_bDelayedDestroy && m_pManager) {
            // Deleted on the next message: the caller may be one of its own handlers.
            // Until then it is out of name lookups, timers, focus and hover (reaped after the hand-over,
            // which detaches it from its parent and would register its names again).
            m_pManager->AddDelayedCleanup(pControl);
            pControl->FindControl(ReapOne, m_pManager, UIFIND_ALL);
        } else {
            delete pControl;
        }
    } else if (m_pManager && pControl->GetParent() == this) {
        // Kept alive and detached, unless it already belongs elsewhere (a combo's borrowed items).
        pControl->FindControl(ReapOne, m_pManager, UIFIND_ALL);
        pControl->SetManager(NULL, NULL, false);
    }
    return true;
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy)
{
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == NULL) return false;
    return Remove(pControl, bDoNotDestroy);
}

void CContainerUI::RemoveAll()
{
    // Taken from the end, so the index of no remaining child changes, and the size is read anew
    // each turn. As in Remove, a child leaves the array before it is deleted.
    while (m_items.GetSize() > 0) {
        CControlUI* pControl = GetItemAt(m_items.GetSize() - 1);
        m_items.Remove(m_items.GetSize() - 1);
        // Children that are not owned are only detached, and only where this container is still
        // their parent; a borrowed one that belongs to another container keeps its manager and
        // parent.
        if (!m_bAutoDestroy) {
            if (m_pManager && pControl->GetParent() == this) {
                pControl->FindControl(ReapOne, m_pManager, UIFIND_ALL);
                pControl->SetManager(NULL, NULL, false);
            }
            continue;
        }
        if (m_bDelayedDestroy && m_pManager) {
            m_pManager->AddDelayedCleanup(pControl);
            pControl->FindControl(ReapOne, m_pManager, UIFIND_ALL);
        } else {
            delete pControl;
        }
    }
    // Whatever is added next starts at the top left instead of at the old content's offset.
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(0);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollPos(0);
    NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // The vertical bar takes the wheel first. The horizontal one gets it only when the vertical
    // bar is absent, hidden or disabled, and with neither usable the event goes on to CControlUI.
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
            if (LOWORD(event.wParam) == SB_LINEUP) LineUp();
            else LineDown();
            return;
        }
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() && m_pHorizontalScrollBar->IsEnabled()) {
            if (LOWORD(event.wParam) == SB_LINEUP) LineLeft();
            else LineRight();
            return;
        }
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // The children get the result of IsVisible(), not the argument: a container that is shown
    // itself may still lie in a hidden parent. Child containers pass it further down in their
    // SetInternVisible.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible)
{
    CControlUI::SetInternVisible(bVisible);
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnabled)
{
    // Children keep their own state; a disabled container keeps the mouse from them (FindControl).
    CControlUI::SetEnabled(bEnabled);
}

// Only the bars follow the container; the children keep their own mouse setting.
void CContainerUI::SetMouseEnabled(bool bEnabled)
{
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(bEnabled);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(bEnabled);
    CControlUI::SetMouseEnabled(bEnabled);
}

RECT CContainerUI::GetInset() const
{
    // The member holds the unscaled value and is scaled at each read, so a change of scale needs
    // no new SetInset. At a scale of 150 an inset of 10 is read as 15. The child padding works the
    // same way.
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcInset) : m_rcInset;
}

void CContainerUI::SetInset(RECT rcInset)
{
    m_rcInset = rcInset;
    NeedUpdate();
}

int CContainerUI::GetChildPadding() const
{
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_iChildPadding) : m_iChildPadding;
}

void CContainerUI::SetChildPadding(int iPadding)
{
    m_iChildPadding = iPadding;
    NeedUpdate();
}

UINT CContainerUI::GetChildAlign() const { return m_iChildAlign; }
void CContainerUI::SetChildAlign(UINT iAlign) { m_iChildAlign = iAlign; NeedUpdate(); }
UINT CContainerUI::GetChildVAlign() const { return m_iChildVAlign; }
void CContainerUI::SetChildVAlign(UINT iVAlign) { m_iChildVAlign = iVAlign; NeedUpdate(); }
bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }

// The start index is brought into range first, then the search runs one way only, without
// wrapping. With 5 rows, index 9 forward looks at row 4 alone; backward it goes from row 4 to row
// 0. -1 means that no visible, enabled list item was found.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const
{
    if (GetCount() == 0) return -1;
    if (iIndex < 0) iIndex = 0;
    if (iIndex >= GetCount()) iIndex = GetCount() - 1;
    for (int i = iIndex; i >= 0 && i < GetCount(); i += bForward ? 1 : -1) {
        CControlUI* p = GetItemAt(i);
        if (p->GetInterface(_T("ListItem")) != NULL && p->IsVisible() && p->IsEnabled()) return i;
    }
    return -1;
}

// The area for the children that do not float: the item less its insets and less each bar that is
// visible. An item from 0 to 200 with insets of 10 and a bar 16 wide leaves 10 to 174. Showing or
// hiding a bar therefore changes the result, which is why ProcessScrollBar lays out again.
RECT CContainerUI::GetClientPos() const
{
    RECT rc = m_rcItem;
    RECT inset = GetInset();
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.IsEmpty()) return;
    RECT client = GetClientPos();
    // Each child that does not float gets the same whole client area, so several of them lie on
    // top of each other, the later ones drawn over the earlier.
    PlaceChildren([&](CControlUI* child) { child->SetPos(client, bNeedInvalidate); });
}

// The walk shared by layouts: `place` is called only for visible children that do not float, in
// order. Hidden children keep their old rectangle, so a child that is shown again needs a new
// layout before its position can be relied on.
void CContainerUI::PlaceChildren(const std::function<void(CControlUI* child)>& place)
{
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) SetFloatPos(i);
        else place(child);
    }
}

void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate)
{
    // Its own place only: the children move by the offset below (placing them anew as well moved them twice).
    RECT rc = m_rcItem;
    ::OffsetRect(&rc, szOffset.cx, szOffset.cy);
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->Move(szOffset, false);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->Move(szOffset, false);
    // The children move without asking for a repaint themselves, since the container's own SetPos
    // above was given bNeedInvalidate. Hidden ones stay behind until a layout places them.
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        if (pControl && pControl->IsVisible()) pControl->Move(szOffset, false);
    }
}

void CContainerUI::SetFloatPos(int iIndex)
{
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == NULL || !pControl->IsVisible() || !pControl->IsFloat()) return;
    // Offsets count from the item's outer edges, not from the client area, so insets and scroll
    // bars do not shift a float. In an item from 100 to 500, an offset of -10 with a width of 50
    // gives 440 to 490; an offset of 10 gives 110 to 160.
    SIZE xy = pControl->GetFixedXY();
    SIZE sz = { pControl->GetFixedWidth(), pControl->GetFixedHeight() };
    RECT rcCtrl;
    // A negative offset counts from the right / bottom edge.
    if (xy.cx >= 0) { rcCtrl.left = m_rcItem.left + xy.cx; rcCtrl.right = rcCtrl.left + sz.cx; }
    else { rcCtrl.right = m_rcItem.right + xy.cx; rcCtrl.left = rcCtrl.right - sz.cx; }
    if (xy.cy >= 0) { rcCtrl.top = m_rcItem.top + xy.cy; rcCtrl.bottom = rcCtrl.top + sz.cy; }
    else { rcCtrl.bottom = m_rcItem.bottom + xy.cy; rcCtrl.top = rcCtrl.bottom - sz.cy; }
    pControl->SetPos(rcCtrl, true);
}

// The flag steers DoPaint, while the registration lets ForgetCompositionsAbove find this container
// when a control below it changes. The two must change together, or a kept composition would go on
// showing a child's old look.
void CContainerUI::SetKeepStillChildrenComposed(bool keep)
{
    if (m_bKeepStillChildren == keep) return;
    m_bKeepStillChildren = keep;
    detail::SetKeepsStillChildren(this, keep);
}

// Returns how many children, counted from index 0, the copied composition already holds; DoPaint
// goes on after them. 0 means that nothing was drawn here, and the caller has to paint the
// container and its children as usual.
int CContainerUI::DrawWithStillChildren(HDC hDC, const RECT& rcPaint)
{
    // The still children are those before the first that repaints often; each is placed where it
    // floats, so the composition holds them as the paint would draw them.
    int still = 0;
    // One child that does not float rules the composition out: DoPaint draws such children beneath
    // the floats and clips them to the client area. With floats only, its first loop, which starts
    // at index 0, draws nothing over the composition.
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (!GetItemAt(i)->IsFloat()) return 0;
    while (still < m_items.GetSize() && !GetItemAt(still)->RepaintsOften()) ++still;
    // Only the leading run counts. With still, still, often, still the result is 2: the fourth
    // child may lie over the third, so it has to be drawn after it at each paint.
    if (still == 0) return 0;
    // Which children they are, where and whether shown: any of these changing composes them again.
    unsigned long long print = 14695981039346656037ull;
    // Multiplying after each step makes the order count, so the same children in another order
    // give another print. The product wraps, which is well defined for unsigned values.
    auto mix = [&print](unsigned long long value) { print = (print ^ value) * 1099511628211ull; };
    for (int i = 0; i < still; ++i) {
        const CControlUI* child = GetItemAt(i);
        const RECT pos = child->GetPos();
        mix(reinterpret_cast<UINT_PTR>(child));
        // Two coordinates share one value. Each goes through unsigned first, so that a negative
        // one is not sign-extended over the other half: left -1 and top 5 give 0xFFFFFFFF00000005.
        mix(static_cast<unsigned long long>(static_cast<unsigned>(pos.left)) << 32 | static_cast<unsigned>(pos.top));
        mix(static_cast<unsigned long long>(static_cast<unsigned>(pos.right)) << 32 | static_cast<unsigned>(pos.bottom));
        mix(child->IsVisible() ? 1 : 0);
    }
    // SameKey notices changes only in what is stored here. Anything else the picture shows, such
    // as the container's text or border or a child's look, has to be reported through
    // ForgetComposedBackground or ForgetCompositionsAbove before the composition is made again.
    detail::BackgroundKey key;
    key.size = { m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top };
    key.colour = m_dwBackColor;
    key.image = m_sBkImage;
    key.enabled = IsEnabled();
    key.scale = m_pManager ? m_pManager->GetDPIObj()->GetScale() : 100;
    key.stillChildren = still;
    key.childrenPrint = print;
    // ComposeOpaque runs this twice, over black and over white, and compares the pixels, so it
    // must draw the same both times and change nothing that outlasts the call.
    auto ownPicture = [this](HDC dc) {
        // m_rcPaint may be just the strip being repainted, but the composition has to hold the
        // whole control, as later paints copy other parts of it. It is widened for the drawing and
        // then put back.
        const RECT paint = m_rcPaint;
        m_rcPaint = m_rcItem;
        PaintBkColor(dc);
        PaintBkImage(dc);
        PaintStatusImage(dc);
        PaintForeColor(dc);
        PaintForeImage(dc);
        PaintText(dc);
        PaintBorder(dc);
        m_rcPaint = paint;
    };
    auto stillChildren = [this, still](HDC dc) {
        detail::ClipScope clip(dc, m_rcItem);
        for (int i = 0; i < still; ++i) {
            CControlUI* child = GetItemAt(i);
            RECT rcChild;
            if (!child->IsVisible() || !::IntersectRect(&rcChild, &m_rcItem, &child->GetPos())) continue;
            // The paint area is the whole item, not rcPaint, for the same reason: each child has
            // to be complete in the composition.
            child->Paint(dc, m_rcItem, NULL);
        }
    };
    // This fails for an item that is too small or too large, and for a background that lets
    // something show through. An item of 150 by 150 has 22500 pixels, below the 25600 needed, so 0
    // goes back and DoPaint draws everything itself.
    const bool drawn = detail::DrawComposedBackground(this, key, hDC, m_rcItem, rcPaint, ownPicture, stillChildren);
    return drawn ? still : 0;
}

// Paints in the order in which things lie on each other: own background, children, floats, scroll
// bars. Everything up to pStopControl is drawn, and false then tells the containers above to stop
// as well. An item outside the paint area returns true, so that its siblings are still painted.
bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    detail::ClipScope clip(hDC, rcTemp);
    // Children before `firstChild` are in the kept composition just drawn.
    int firstChild = 0;
    // With a stop control the composition cannot be used, as it may already hold children that
    // come at or after that control.
    if (m_bKeepStillChildren && pStopControl == NULL) {
        m_rcPaint = rcTemp;
        firstChild = DrawWithStillChildren(hDC, rcTemp);
    }
    // A composition also holds the container's own colour, images, text and border; drawing them
    // again would cover the children in it.
    if (firstChild == 0) CControlUI::DoPaint(hDC, rcTemp, pStopControl);
    bool goOn = true;
    if (m_items.GetSize() > 0) {
        RECT client = GetClientPos();
        RECT rcInner;
        if (::IntersectRect(&rcInner, &rcTemp, &client)) {
            detail::ClipScope innerClip(hDC, rcInner);
            for (int i = 0; i < m_items.GetSize() && goOn; ++i) {
                CControlUI* pControl = GetItemAt(i);
                // Tested before visibility, so a hidden stop control ends the painting too.
                if (pControl == pStopControl) { goOn = false; break; }
                if (!pControl->IsVisible() || pControl->IsFloat()) continue;
                RECT rcChild;
                if (!::IntersectRect(&rcChild, &rcInner, &pControl->GetPos())) continue;
                // False from a child means that the stop control was met somewhere below it, so
                // nothing after it may be drawn.
                if (!pControl->Paint(hDC, rcInner, pStopControl)) goOn = false;
            }
        }
        // Floats get a pass of their own, so that they lie above the other children whatever their
        // index. They are clipped to the item instead of the client area and so may cover the
        // insets.
        for (int i = firstChild; i < m_items.GetSize() && goOn; ++i) {
            CControlUI* pControl = GetItemAt(i);
            if (pControl == pStopControl) { goOn = false; break; }
            if (!pControl->IsVisible() || !pControl->IsFloat()) continue;
            RECT rcChild;
            if (!::IntersectRect(&rcChild, &rcTemp, &pControl->GetPos())) continue;
            if (!pControl->Paint(hDC, rcTemp, pStopControl)) goOn = false;
        }
    }
    // The bars come last, on top of all children, and are left out once the stop control has been
    // met.
    if (goOn && m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
        m_pVerticalScrollBar->Paint(hDC, rcTemp, pStopControl);
    if (goOn && m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        m_pHorizontalScrollBar->Paint(hDC, rcTemp, pStopControl);
    return goOn;
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    // EnableScrollBar deletes a bar for which it is given false, so each scroll bar branch passes
    // the other bar's present state along.
    if (is(L"inset")) SetInset(ParseRect(pstrValue));
    else if (is(L"mousechild")) SetMouseChildEnabled(ParseBool(pstrValue));
    else if (is(L"vscrollbar")) EnableScrollBar(ParseBool(pstrValue), GetHorizontalScrollBar() != NULL);
    else if (is(L"vscrollbarstyle")) {
        // The style is stored as well as applied, because EnableScrollBar needs it again whenever
        // it creates the bar anew.
        m_sVerticalScrollBarStyle = pstrValue;
        EnableScrollBar(true, GetHorizontalScrollBar() != NULL);
        if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetAttribute(_T("style"), pstrValue);
    } else if (is(L"hscrollbar")) EnableScrollBar(GetVerticalScrollBar() != NULL, ParseBool(pstrValue));
    else if (is(L"hscrollbarstyle")) {
        m_sHorizontalScrollBarStyle = pstrValue;
        EnableScrollBar(GetVerticalScrollBar() != NULL, true);
        if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetAttribute(_T("style"), pstrValue);
    } else if (is(L"childpadding")) SetChildPadding(ParseInt(pstrValue));
    else if (is(L"childalign")) {
        // A value that is not recognised falls back to left here, and to top for childvalign.
        if (NameIs(pstrValue, L"center")) SetChildAlign(DT_CENTER);
        else if (NameIs(pstrValue, L"right")) SetChildAlign(DT_RIGHT);
        else SetChildAlign(DT_LEFT);
    } else if (is(L"childvalign")) {
        if (NameIs(pstrValue, L"vcenter") || NameIs(pstrValue, L"center")) SetChildVAlign(DT_VCENTER);
        else if (NameIs(pstrValue, L"bottom")) SetChildVAlign(DT_BOTTOM);
        else SetChildVAlign(DT_TOP);
    } else if (is(L"scrollstepsize")) SetScrollStepSize(ParseInt(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    // The children's parent stays this container even when pManager and pParent are NULL, so a
    // detached subtree keeps its structure and can be attached again as a whole.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    // These filters hold for the whole subtree: a hidden or disabled container also hides its
    // children and bars from such a search.
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return NULL;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return NULL;
    if ((uFlags & UIFIND_HITTEST) != 0) {
        // With UIFIND_HITTEST, pData must point to a POINT in the same coordinates as m_rcItem. A
        // point outside the item ends the search for everything below it, floats included.
        POINT pt = *static_cast<LPPOINT>(pData);
        if (!::PtInRect(&m_rcItem, pt)) return NULL;
        // A disabled container, or one whose children take no mouse input, is the target itself.
        if (!IsEnabled() || !m_bMouseChildEnabled) {
            CControlUI* pResult = NULL;
            if (m_pVerticalScrollBar) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
            if (pResult == NULL && m_pHorizontalScrollBar)
                pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
            if (pResult == NULL) pResult = CControlUI::FindControl(Proc, pData, uFlags);
            return pResult;
        }
    }
    CControlUI* pResult = NULL;
    if ((uFlags & UIFIND_ME_FIRST) != 0) {
        pResult = CControlUI::FindControl(Proc, pData, uFlags);
        if (pResult != NULL) return pResult;
    }
    // The bars are asked before the children, as they are drawn over them.
    if (m_pVerticalScrollBar) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult != NULL) return pResult;
    if (m_pHorizontalScrollBar) pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult != NULL) return pResult;

    RECT client = GetClientPos();
    bool hit = (uFlags & UIFIND_HITTEST) != 0;
    // Children that do not float are clipped to the client area when drawn, so outside it they
    // must not be hit either: a row scrolled under the inset takes no click there. Floats are
    // asked wherever the point lies.
    bool inClient = !hit || ::PtInRect(&client, *static_cast<LPPOINT>(pData));
    int n = m_items.GetSize();
    for (int k = 0; k < n; ++k) {
        // Top-first: later children are drawn over earlier ones (floats last).
        int i = (uFlags & UIFIND_TOP_FIRST) ? n - 1 - k : k;
        CControlUI* pControl = GetItemAt(i);
        if (pControl == NULL) continue;
        if (hit && !pControl->IsFloat() && !inClient) continue;
        pResult = pControl->FindControl(Proc, pData, uFlags);
        if (pResult != NULL) {
            // Floats sit above the flow children in top-first searches.
            if (!(uFlags & UIFIND_TOP_FIRST) || pControl->IsFloat() || !hit) return pResult;
            // Check floats that come before in order but are drawn on top.
            for (int j = 0; j < n; ++j) {
                // If the float at index 0 and the plain child at index 2 both contain the point,
                // the loop reaches index 2 first, but DoPaint draws the float over it. The float
                // is therefore the answer.
                CControlUI* f = GetItemAt(j);
                if (f == pControl || !f->IsFloat()) continue;
                CControlUI* fr = f->FindControl(Proc, pData, uFlags);
                if (fr != NULL) return fr;
            }
            return pResult;
        }
    }
    // No child matched, so the container itself is the last candidate; a click between its
    // children ends here. With UIFIND_ME_FIRST it was asked at the start, and pResult is NULL.
    if ((uFlags & UIFIND_ME_FIRST) == 0) pResult = CControlUI::FindControl(Proc, pData, uFlags);
    return pResult;
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName)
{
    // The manager answers by name when there is one. Before that, the tree is walked depth first
    // in child order, and the first match wins.
    if (m_pManager) return m_pManager->FindSubControlByName(this, pstrSubControlName);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* p = GetItemAt(i);
        if (p->GetName() == pstrSubControlName) return p;
        // NULL for a control without children. The cast fits because GetInterface hands out
        // exactly a CContainerUI pointer under this name.
        CContainerUI* c = static_cast<CContainerUI*>(p->GetInterface(_T("Container")));
        if (c) {
            CControlUI* r = c->FindSubControl(pstrSubControlName);
            if (r) return r;
        }
    }
    return NULL;
}

// --------------------------------------------------------------- scrolling ----

// Scrolling right after children were added must see their new layout.
static void LayOutIfPending(CContainerUI* c)
{
    RECT rc = c->GetPos();
    // An empty rectangle means that the container has no place yet, so a layout would have no room
    // to work with.
    if (c->IsUpdateNeeded() && !::IsRectEmpty(&rc)) c->SetPos(rc, true);
}

// A hidden or absent bar counts as position 0, so the result is the offset by which the content is
// really shifted.
SIZE CContainerUI::GetScrollPos() const
{
    SIZE sz = { 0, 0 };
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const
{
    // The range is known only once the content is laid out, so even this const call may place the
    // children and show or hide bars.
    LayOutIfPending(const_cast<CContainerUI*>(this));
    SIZE sz = { 0, 0 };
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg)
{
    LayOutIfPending(this);
    int cx = 0, cy = 0;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        int old = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(szPos.cy);
        // The children have to move by what the bar really took, not by what was asked for: from
        // 90 with a request for 120, a bar that stops at 100 gives 10, and the children go up by
        // 10. LineDown and PageDown count on this, as they set no upper limit themselves.
        cy = m_pVerticalScrollBar->GetScrollPos() - old;
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        int old = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
        cx = m_pHorizontalScrollBar->GetScrollPos() - old;
    }
    // Already at the end or at the requested place: no repaint and no notification.
    if (cx == 0 && cy == 0) return;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        // Floats stay fixed to the item while the content scrolls beneath them.
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE offset = { -cx, -cy };
        pControl->Move(offset, false);
    }
    // One repaint for all, since each child was moved without asking for its own.
    Invalidate();
    // A move in both directions is reported once, as vertical.
    if (bMsg && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, cy != 0 ? SB_VERT : SB_HORZ, 0);
}

// Zero and negative values are ignored, so a step once set can be replaced but not taken back to
// the default.
void CContainerUI::SetScrollStepSize(int nSize) { if (nSize > 0) m_nScrollStepSize = nSize; }

int CContainerUI::GetScrollStepSize() const
{
    int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 30;
    return m_pManager ? m_pManager->GetDPIObj()->Scale(step) : step;
}

// The position is read whole and only one axis is changed, so scrolling one way leaves the other
// alone. Moves towards the start are limited to 0 here.
void CContainerUI::LineUp() { SIZE p = GetScrollPos(); p.cy -= GetScrollStepSize(); if (p.cy < 0) p.cy = 0; SetScrollPos(p); }
void CContainerUI::LineDown() { SIZE p = GetScrollPos(); p.cy += GetScrollStepSize(); SetScrollPos(p); }
// A page is the height of the client area: at 400 with 300 visible this goes to 100, and from
// there to 0.
void CContainerUI::PageUp() { SIZE p = GetScrollPos(); p.cy -= GetClientPos().bottom - GetClientPos().top; if (p.cy < 0) p.cy = 0; SetScrollPos(p); }
void CContainerUI::PageDown() { SIZE p = GetScrollPos(); p.cy += GetClientPos().bottom - GetClientPos().top; SetScrollPos(p); }
void CContainerUI::HomeUp() { SIZE p = GetScrollPos(); p.cy = 0; SetScrollPos(p); }
// GetScrollRange completes a pending layout first, so rows added just before are counted and the
// real end is reached.
void CContainerUI::EndDown() { SIZE p = GetScrollPos(); p.cy = GetScrollRange().cy; SetScrollPos(p); }
void CContainerUI::LineLeft() { SIZE p = GetScrollPos(); p.cx -= GetScrollStepSize(); if (p.cx < 0) p.cx = 0; SetScrollPos(p); }
void CContainerUI::LineRight() { SIZE p = GetScrollPos(); p.cx += GetScrollStepSize(); SetScrollPos(p); }
void CContainerUI::PageLeft() { SIZE p = GetScrollPos(); p.cx -= GetClientPos().right - GetClientPos().left; if (p.cx < 0) p.cx = 0; SetScrollPos(p); }
void CContainerUI::PageRight() { SIZE p = GetScrollPos(); p.cx += GetClientPos().right - GetClientPos().left; SetScrollPos(p); }
void CContainerUI::HomeLeft() { SIZE p = GetScrollPos(); p.cx = 0; SetScrollPos(p); }
void CContainerUI::EndRight() { SIZE p = GetScrollPos(); p.cx = GetScrollRange().cx; SetScrollPos(p); }

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal)
{
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, this, false);
        // A new bar stays hidden, and so takes no room in GetClientPos, until ProcessScrollBar
        // finds that the content does not fit.
        m_pVerticalScrollBar->SetVisible(false);
        if (m_pManager && !m_sVerticalScrollBarStyle.IsEmpty())
            m_pVerticalScrollBar->SetAttribute(_T("style"), m_sVerticalScrollBarStyle);
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        // The scroll position goes with the bar; the layout requested at the end places the
        // children without it.
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = NULL;
    }
    if (bEnableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
        m_pHorizontalScrollBar->SetVisible(false);
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = NULL;
    }
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

// Called with the area the children have and the size they need; decides for each bar whether it
// shows, its range and its place. A bar that is already visible is expected to be left out of rc,
// since it is placed just beyond its edge.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired)
{
    // Showing or hiding a bar lays the children out once more; m_bSetPos keeps that
    // second pass from starting a third (content whose size follows the width could flip forever).
    struct Relayout {
        CContainerUI* c;
        void operator()() const
        {
            if (c->m_bSetPos) return;
            // Set before SetPos, because the nested layout may come back into this method and must
            // find it set.
            c->m_bSetPos = true;
            c->SetPos(c->m_rcItem, true);
            c->m_bSetPos = false;
        }
    } relayout = { this };
    if (m_pVerticalScrollBar) {
        int avail = rc.bottom - rc.top;
        int width = m_pVerticalScrollBar->GetFixedWidth();
        if (cyRequired > avail) {
            // The range is the part that does not fit: 500 needed in 300 gives 200, so at the last
            // position the content's end meets the lower edge.
            int range = cyRequired - avail;
            bool wasVisible = m_pVerticalScrollBar->IsVisible();
            m_pVerticalScrollBar->SetScrollRange(range);
            m_pVerticalScrollBar->SetVisible(true);
            RECT rcBar = { rc.right, rc.top, rc.right + width, rc.bottom };
            if (!wasVisible) {
                // The bar takes room from the children: lay them out again.
                rcBar.left -= width;
                // Until now the bar was hidden, so rc still covers its place and the bar has to go
                // inside. With rc from 0 to 200 and a width of 16 it gets 184 to 200; once the
                // layout passes 0 to 184, the rectangle above gives the same place.
                rcBar.right -= width;
                m_pVerticalScrollBar->SetPos(rcBar, true);
                relayout();
                // rc and the required sizes date from before the bar took its room, so the
                // horizontal bar must not be judged by them.
                return;
            }
            m_pVerticalScrollBar->SetPos(rcBar, true);
        } else if (m_pVerticalScrollBar->IsVisible()) {
            // Position and range go back to 0 while the bar is hidden, so content that grows again
            // later starts from the top.
            m_pVerticalScrollBar->SetScrollRange(0);
            m_pVerticalScrollBar->SetScrollPos(0);
            m_pVerticalScrollBar->SetVisible(false);
            relayout();
            return;
        }
    }
    if (m_pHorizontalScrollBar) {
        int avail = rc.right - rc.left;
        int height = m_pHorizontalScrollBar->GetFixedHeight();
        if (cxRequired > avail) {
            bool wasVisible = m_pHorizontalScrollBar->IsVisible();
            m_pHorizontalScrollBar->SetScrollRange(cxRequired - avail);
            m_pHorizontalScrollBar->SetVisible(true);
            RECT rcBar = { rc.left, rc.bottom, rc.right, rc.bottom + height };
            m_pHorizontalScrollBar->SetPos(rcBar, true);
            if (!wasVisible) relayout();
        } else if (m_pHorizontalScrollBar->IsVisible()) {
            m_pHorizontalScrollBar->SetScrollRange(0);
            m_pHorizontalScrollBar->SetScrollPos(0);
            m_pHorizontalScrollBar->SetVisible(false);
            // The freed strip goes back to the children; as above, m_bSetPos limits this to one
            // extra pass.
            relayout();
        }
    }
}

} // namespace DuiLib
