// CControlUI: common state, attributes, geometry, events and painting of every control.
#include "ManagerImpl.h"
#include "PaintSupport.h"
#include <cwchar>

namespace DuiLib {

using namespace detail;

// Keeps the state common to every control and carries it through layout, events and painting.
// Sizes are stored in layout units and scaled to pixels when read or painted. Setters that affect
// only looks end in Invalidate, while those that affect layout go through NeedParentUpdate. SetPos
// receives the final rectangle, against which hit tests, clipping and painting then work. The
// manager and parent pointers may be null, so the code checks them before use; SetManager fills
// them in.
CControlUI::CControlUI()
    : m_pManager(NULL), m_pParent(NULL), m_bUpdateNeeded(true), m_bMenuUsed(false), m_bVisible(true),
      m_bInternVisible(true), m_bEnabled(true), m_bMouseEnabled(true), m_bKeyboardEnabled(true), m_bFocused(false),
      m_bFloat(false), m_bSetPos(false), m_bResourceText(true), m_bInited(false), m_chShortcut(0), m_pTag(0), m_wCursor(0),
      m_nTooltipWidth(300), m_dwBackColor(0), m_dwBackColor2(0), m_dwBackColor3(0), m_dwForeColor(0),
      m_dwBorderColor(0), m_dwFocusBorderColor(0), m_nBorderStyle(PS_SOLID),
      m_uButtonState(0)
{
    m_cXY.cx = m_cXY.cy = 0;
    m_cxyFixed.cx = m_cxyFixed.cy = 0;
    m_cxyMin.cx = m_cxyMin.cy = 0;
    // These limits are in layout units too, so GetMaxWidth and GetMaxHeight scale even the default
    // once a manager is attached.
    m_cxyMax.cx = m_cxyMax.cy = 9999;
    m_cxyBorderRound.cx = m_cxyBorderRound.cy = 0;
    ::SetRectEmpty(&m_rcItem);
    ::SetRectEmpty(&m_rcPadding);
    ::SetRectEmpty(&m_rcPaint);
    ::SetRectEmpty(&m_rcBorderSize);
}

CControlUI::~CControlUI()
{
    // The composed background is kept under this control's address, so it is dropped before the
    // address can belong to another object.
    DropComposedBackground(this);
    if (m_pManager != NULL) m_pManager->ReapObjects(this);
}

// Layout units -> pixels of the owning window.
#define SCALE(v) (m_pManager ? m_pManager->GetDPIObj()->Scale(v) : (v))

CDuiString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(LPCTSTR pstrName)
{
    // A null name is compared as an empty one. UnregisterName receives only the control, so it
    // runs while m_sName still holds the old name, and RegisterName runs once the new one is in
    // place.
    if (m_sName == (pstrName ? pstrName : _T(""))) return;
    if (m_pManager) m_pManager->m_pImpl->UnregisterName(this);
    m_sName = pstrName;
    if (m_pManager) m_pManager->m_pImpl->RegisterName(this);
}

LPCTSTR CControlUI::GetClass() const { return _T("ControlUI"); }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName)
{
    // The base answers only to "Control". DoPaint relies on the null result for "Container" to
    // tell plain controls from containers.
    if (pstrName && NameIs(pstrName, L"Control")) return this;
    return NULL;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate()
{
    return IsVisible() && IsEnabled();
}

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    // The old manager lets go of the control only when a different one takes over. Passing the
    // same manager again skips this and keeps the composed background, but still updates the
    // parent and registers the name.
    if (m_pManager != NULL && m_pManager != pManager) m_pManager->ReapObjects(this);
    if (m_pManager != pManager) DropComposedBackground(this);
    // Both pointers are set before RegisterName and Init, so that initialisation code can already
    // use the manager and the parent.
    m_pManager = pManager;
    m_pParent = pParent;
    if (m_pManager != NULL) {
        m_pManager->m_pImpl->RegisterName(this);
        if (bInit) Init();
    }
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CDuiString CControlUI::GetText() const
{
    // The stored text serves as a lookup key for the resource manager unless resource text is
    // switched off. SetText compares and stores this raw key, not the text found for it.
    if (!m_bResourceText || m_sText.IsEmpty()) return m_sText;
    return CDuiString(CResourceManager::GetInstance()->GetText(m_sText));
}

void CControlUI::SetText(LPCTSTR pstrText)
{
    if (m_sText == (pstrText ? pstrText : _T(""))) return;
    m_sText = pstrText;
    Invalidate();
}

bool CControlUI::IsResourceText() const { return m_bResourceText; }

void CControlUI::SetResourceText(bool bResource)
{
    // Switching the flag changes what GetText returns although m_sText stays the same, hence the
    // repaint.
    if (m_bResourceText == bResource) return;
    m_bResourceText = bResource;
    Invalidate();
}

DWORD CControlUI::GetBkColor() const { return m_dwBackColor; }
// Zero means that no background is painted. Returning early on an equal value also spares the
// composed background, which Invalidate would discard.
void CControlUI::SetBkColor(DWORD c) { if (m_dwBackColor == c) return; m_dwBackColor = c; Invalidate(); }
DWORD CControlUI::GetBkColor2() const { return m_dwBackColor2; }
// A nonzero second colour turns the fill into a gradient and stops DoPaint from keeping the
// background composed.
void CControlUI::SetBkColor2(DWORD c) { if (m_dwBackColor2 == c) return; m_dwBackColor2 = c; Invalidate(); }
DWORD CControlUI::GetBkColor3() const { return m_dwBackColor3; }
void CControlUI::SetBkColor3(DWORD c) { if (m_dwBackColor3 == c) return; m_dwBackColor3 = c; Invalidate(); }
DWORD CControlUI::GetForeColor() const { return m_dwForeColor; }
void CControlUI::SetForeColor(DWORD c) { if (m_dwForeColor == c) return; m_dwForeColor = c; Invalidate(); }

LPCTSTR CControlUI::GetBkImage() { return m_sBkImage; }

void CControlUI::SetBkImage(LPCTSTR pStrImage)
{
    if (m_sBkImage == (pStrImage ? pStrImage : _T(""))) return;
    m_sBkImage = pStrImage;
    Invalidate();
}

LPCTSTR CControlUI::GetForeImage() const { return m_sForeImage; }

void CControlUI::SetForeImage(LPCTSTR pStrImage)
{
    if (m_sForeImage == (pStrImage ? pStrImage : _T(""))) return;
    m_sForeImage = pStrImage;
    Invalidate();
}

DWORD CControlUI::GetFocusBorderColor() const { return m_dwFocusBorderColor; }
// This colour shows only while the control has focus; zero leaves the normal border colour in use.
void CControlUI::SetFocusBorderColor(DWORD c) { m_dwFocusBorderColor = c; Invalidate(); }
SIZE CControlUI::GetBorderRound() const { return m_cxyBorderRound; }
void CControlUI::SetBorderRound(SIZE cxyRound) { m_cxyBorderRound = cxyRound; Invalidate(); }

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify)
{
    // The image is placed relative to the whole control, with m_rcPaint passed along as the area
    // being painted, so m_rcPaint must be current before any image is drawn.
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }
void CControlUI::SetBorderColor(DWORD c) { if (m_dwBorderColor == c) return; m_dwBorderColor = c; Invalidate(); }
RECT CControlUI::GetBorderSize() const { return m_rcBorderSize; }
void CControlUI::SetBorderSize(RECT rc) { m_rcBorderSize = rc; Invalidate(); }

void CControlUI::SetBorderSize(int iSize)
{
    m_rcBorderSize.left = m_rcBorderSize.top = m_rcBorderSize.right = m_rcBorderSize.bottom = iSize;
    Invalidate();
}

int CControlUI::GetBorderStyle() const { return m_nBorderStyle; }
void CControlUI::SetBorderStyle(int nStyle) { m_nBorderStyle = nStyle; Invalidate(); }

DWORD CControlUI::GetAdjustColor(DWORD dwColor)
{
    return m_pManager ? m_pManager->GetAdjustColor(dwColor) : dwColor;
}

// ------------------------------------------------------------ geometry ----

const RECT& CControlUI::GetPos() const { return m_rcItem; }

RECT CControlUI::GetRelativePos() const
{
    // Both rectangles are in window coordinates, so subtracting the parent's corner gives the
    // offset inside it: left 120 in a parent at left 100 becomes 20. Without a parent the window
    // coordinates are returned.
    RECT rc = m_rcItem;
    if (m_pParent) {
        const RECT& p = m_pParent->GetPos();
        ::OffsetRect(&rc, -p.left, -p.top);
    }
    return rc;
}

RECT CControlUI::GetClientPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    // An inverted rectangle collapses to zero size instead of giving a negative width: left 50
    // with right 30 becomes right 50.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    RECT old = m_rcItem;
    bool changed = !::EqualRect(&old, &rc);
    m_rcItem = rc;
    // Being positioned completes the pending layout, even if the rectangle did not change or no
    // repaint was asked for.
    m_bUpdateNeeded = false;
    if (m_pManager == NULL || !bNeedInvalidate || !changed || !IsVisible()) return;
    // Repaint where the control was and where it is now, clipped by the ancestors.
    CDuiRect area(old);
    // A control that had no area yet repaints only its new place. Otherwise the union is used, so
    // a move from 0..10 to 20..30 repaints 0..30.
    if (area.IsNull() || ::IsRectEmpty(&area)) area = rc;
    else area.Join(rc);
    for (CControlUI* p = m_pParent; p != NULL; p = p->GetParent()) {
        RECT parentRc = p->GetPos();
        // Nothing of the area lies within this ancestor, so there is nothing to repaint.
        if (!::IntersectRect(&area, &area, &parentRc)) return;
    }
    // This calls the manager and not the control's own Invalidate, so a plain move does not
    // discard the composed background. A new size shows up in the key that DoPaint builds.
    m_pManager->Invalidate(area);
}

void CControlUI::Move(SIZE szOffset, bool bNeedInvalidate)
{
    RECT rc = m_rcItem;
    ::OffsetRect(&rc, szOffset.cx, szOffset.cy);
    // Going through SetPos keeps the update flag and the repaint of old and new places consistent.
    SetPos(rc, bNeedInvalidate);
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }

RECT CControlUI::GetPadding() const
{
    // Scaling happens on each read and the stored value stays in layout units, so repeated reads
    // never scale twice.
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcPadding) : m_rcPadding;
}

void CControlUI::SetPadding(RECT rcPadding)
{
    m_rcPadding = rcPadding;
    // Padding matters to the parent's layout, so the parent is updated and not just this control.
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const
{
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_cXY) : m_cXY;
}

void CControlUI::SetFixedXY(SIZE szXY)
{
    m_cXY.cx = szXY.cx;
    m_cXY.cy = szXY.cy;
    NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return SCALE(m_cxyFixed.cx); }

void CControlUI::SetFixedWidth(int cx)
{
    // Negative widths are ignored and the previous value stays. Zero is accepted and is also the
    // initial value.
    if (cx < 0) return;
    if (m_cxyFixed.cx == cx) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return SCALE(m_cxyFixed.cy); }

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0) return;
    if (m_cxyFixed.cy == cy) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return SCALE(m_cxyMin.cx); }
// Negative limits are ignored here as well, but setting the same value again still requests a
// layout.
void CControlUI::SetMinWidth(int cx) { if (cx < 0) return; m_cxyMin.cx = cx; NeedParentUpdate(); }
int CControlUI::GetMaxWidth() const { return SCALE(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) { if (cx < 0) return; m_cxyMax.cx = cx; NeedParentUpdate(); }
int CControlUI::GetMinHeight() const { return SCALE(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) { if (cy < 0) return; m_cxyMin.cy = cy; NeedParentUpdate(); }
int CControlUI::GetMaxHeight() const { return SCALE(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) { if (cy < 0) return; m_cxyMax.cy = cy; NeedParentUpdate(); }

// ------------------------------------------------- tooltip, cursor, data ----

CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }
void CControlUI::SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
int CControlUI::GetToolTipWidth(void) { return m_nTooltipWidth; }
WORD CControlUI::GetCursor() { return m_wCursor; }
void CControlUI::SetCursor(WORD wCursor) { m_wCursor = wCursor; }
TCHAR CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(TCHAR ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }
const CDuiString& CControlUI::GetUserData() { return m_sUserData; }
void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

// ---------------------------------------------------------------- state ----

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible)
{
    if (m_bVisible == bVisible) return;
    // Visibility on screen needs both flags. If m_bInternVisible is false, changing m_bVisible
    // alters nothing visible, and the repaint and layout below are skipped.
    bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
    // A hidden control must not stay the manager's focus target.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(NULL, false);
    if (IsVisible() != wasVisible) {
        if (wasVisible) {
            // Repaint the area the control leaves before it disappears from layout.
            RECT rc = m_rcItem;
            // The manager is called directly because m_bVisible is already false, and the
            // control's own Invalidate would return without repainting.
            if (m_pManager) m_pManager->Invalidate(rc);
        }
        NeedParentUpdate();
    }
}

void CControlUI::SetInternVisible(bool bVisible)
{
    // Only the flag and the focus are handled here. Unlike SetVisible, this requests neither a
    // repaint nor a layout, so a caller that needs them must ask for them.
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(NULL, false);
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool bEnabled)
{
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
// With the mouse disabled, FindControl skips this control in hit tests.
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus()
{
    // m_bFocused is not set here; it changes when the focus events reach DoEvent.
    if (m_pManager != NULL) m_pManager->SetFocus(this, false);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool bFloat)
{
    // Floating concerns how the parent arranges this control, so a real change asks the parent for
    // a new layout.
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

CDuiString CControlUI::GetVirtualWnd() const
{
    // The nearest non-empty value wins: the control's own first, then the parent chain upwards,
    // and an empty string if no ancestor has one.
    if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
    return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) { m_sVirtualWnd = pstrValue; }

CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags)
{
    // Each requested filter must pass before Proc is called, and Proc then decides the result.
    // With UIFIND_HITTEST, pData must point to a POINT. PtInRect leaves out the right and bottom
    // edges, so a control spanning 0..100 is hit at 99 but not at 100.
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return NULL;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return NULL;
    if ((uFlags & UIFIND_HITTEST) != 0 &&
        (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))))
        return NULL;
    // This narrows the search to controls still waiting for SetPos to clear their update flag.
    if ((uFlags & UIFIND_UPDATETEST) != 0 && !m_bUpdateNeeded) return NULL;
    return Proc(this, pData);
}

// --------------------------------------------------------------- update ----

void CControlUI::Invalidate()
{
    // Whatever changed may show in the control's own background, and in a container's kept children.
    ForgetComposedBackground(this);
    // Controls that repaint often leave the compositions of their ancestors alone, otherwise each
    // of their frames would force those to be built again.
    if (!RepaintsOften()) ForgetCompositionsAbove(this);
    // The check comes after the compositions are forgotten, so a change made while hidden or
    // detached cannot leave an outdated background behind.
    if (!IsVisible() || m_pManager == NULL) return;
    RECT rc = m_rcItem;
    for (CControlUI* p = m_pParent; p != NULL; p = p->GetParent()) {
        RECT parentRc = p->GetPos();
        // Clipping by each ancestor keeps the repaint small: a control at 0..200 inside a parent
        // at 50..150 repaints 50..150. An empty overlap ends the work.
        if (!::IntersectRect(&rc, &rc, &parentRc)) return;
    }
    m_pManager->Invalidate(rc);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

void CControlUI::NeedUpdate()
{
    // A hidden control is not marked. SetVisible requests a layout through the parent when it
    // becomes visible again.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != NULL) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate()
{
    // Size, padding and visibility influence the parent's arrangement, so the parent is marked. A
    // root control has no parent and marks itself.
    if (GetParent()) {
        GetParent()->NeedUpdate();
        // NeedUpdate returns early for a hidden parent, whereas this call still discards the
        // parent's outdated composition.
        GetParent()->Invalidate();
    } else {
        NeedUpdate();
    }
    // The manager is told even when NeedUpdate returned early because its target is hidden.
    if (m_pManager != NULL) m_pManager->NeedUpdate();
}

// ---------------------------------------------------------------- events ----

void CControlUI::Init()
{
    // The flag is set before DoInit runs, so neither a nested call nor a later SetManager with
    // bInit set can initialise the control twice.
    if (m_bInited) return;
    m_bInited = true;
    DoInit();
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event)
{
    // Events passed up from a child enter at the parent's DoEvent and do not go through its Event.
    DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event)
{
    // A case that returns has consumed the event, while one that breaks hands it to the parent
    // below.
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(NULL, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        // The border may switch between its normal and focus colours, so focus changes need a
        // repaint.
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        // Without the flag the event climbs to the parent. An ancestor that handles it here sends
        // the notification with itself as sender, not the control that was clicked.
        if (IsContextMenuUsed()) {
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        // Every hovered control and each of its ancestors gets its own enter/leave.
        if (IsEnabled() && m_pManager)
            m_pManager->SendNotify(this, event.Type == UIEVENT_MOUSEENTER ? DUI_MSGTYPE_MOUSEENTER
                                                                          : DUI_MSGTYPE_MOUSELEAVE,
                                   event.wParam, event.lParam);
        // The event stops here even for a disabled control; passing it on would give ancestors a
        // second notification besides their own.
        return;
    default:
        break;
    }
    // Unhandled events climb until a control consumes them or the root is reached.
    if (m_pParent != NULL) m_pParent->DoEvent(event);
}

// ------------------------------------------------------------ attributes ----

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    // Values are applied through the setters, so an attribute has the same checks, repaints and
    // layout requests as a direct call.
    if (pstrName == NULL || pstrValue == NULL) return;
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"pos")) {
        RECT rc = ParseRect(pstrValue);
        // The corner becomes the fixed position and the differences become the size: left 10, top
        // 20, right 110, bottom 50 gives position 10,20 with width 100 and height 30. A negative
        // difference is ignored by the size setters.
        SIZE xy = { rc.left, rc.top };
        SetFixedXY(xy);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (is(L"padding")) SetPadding(ParseRect(pstrValue));
    else if (is(L"bkcolor") || is(L"bkcolor1")) SetBkColor(ParseColor(pstrValue));
    else if (is(L"bkcolor2")) SetBkColor2(ParseColor(pstrValue));
    else if (is(L"bkcolor3")) SetBkColor3(ParseColor(pstrValue));
    else if (is(L"forecolor")) SetForeColor(ParseColor(pstrValue));
    else if (is(L"bordercolor")) SetBorderColor(ParseColor(pstrValue));
    else if (is(L"focusbordercolor")) SetFocusBorderColor(ParseColor(pstrValue));
    else if (is(L"bordersize")) {
        // A comma selects separate widths for the four sides; a single number applies to all of
        // them.
        if (wcschr(pstrValue, L',')) SetBorderSize(ParseRect(pstrValue));
        else SetBorderSize(ParseInt(pstrValue));
    } else if (is(L"borderstyle")) SetBorderStyle(ParseInt(pstrValue));
    else if (is(L"borderround")) SetBorderRound(ParseSize(pstrValue));
    else if (is(L"bkimage")) SetBkImage(pstrValue);
    else if (is(L"foreimage")) SetForeImage(pstrValue);
    else if (is(L"width")) SetFixedWidth(ParseInt(pstrValue));
    else if (is(L"height")) SetFixedHeight(ParseInt(pstrValue));
    else if (is(L"minwidth")) SetMinWidth(ParseInt(pstrValue));
    else if (is(L"minheight")) SetMinHeight(ParseInt(pstrValue));
    else if (is(L"maxwidth")) SetMaxWidth(ParseInt(pstrValue));
    else if (is(L"maxheight")) SetMaxHeight(ParseInt(pstrValue));
    else if (is(L"name")) SetName(pstrValue);
    else if (is(L"text")) SetText(pstrValue);
    else if (is(L"tooltip")) SetToolTip(pstrValue);
    else if (is(L"userdata")) SetUserData(pstrValue);
    else if (is(L"tag")) SetTag((UINT_PTR)ParseInt(pstrValue));
    else if (is(L"enabled")) SetEnabled(ParseBool(pstrValue));
    else if (is(L"mouse")) SetMouseEnabled(ParseBool(pstrValue));
    else if (is(L"keyboard")) SetKeyboardEnabled(ParseBool(pstrValue));
    else if (is(L"visible")) SetVisible(ParseBool(pstrValue));
    else if (is(L"float")) SetFloat(ParseBool(pstrValue));
    else if (is(L"shortcut")) SetShortcut(pstrValue[0]);
    else if (is(L"menu")) SetContextMenuUsed(ParseBool(pstrValue));
    else if (is(L"virtualwnd")) SetVirtualWnd(pstrValue);
    else if (is(L"resourcetext")) SetResourceText(ParseBool(pstrValue));
    else if (is(L"tooltipwidth")) SetToolTipWidth(ParseInt(pstrValue));
    else if (is(L"cursor")) {
        // The numbers are the identifiers of the standard Windows cursors, which DoEvent later
        // passes to LoadCursor.
        static const struct { LPCTSTR name; WORD id; } cursors[] = {
            { L"arrow", 32512 }, { L"ibeam", 32513 }, { L"wait", 32514 }, { L"cross", 32515 },
            { L"uparrow", 32516 }, { L"size", 32640 }, { L"icon", 32641 }, { L"sizenwse", 32642 },
            { L"sizenesw", 32643 }, { L"sizewe", 32644 }, { L"sizens", 32645 }, { L"sizeall", 32646 },
            { L"no", 32648 }, { L"hand", 32649 },
        };
        // A name that is not in the table leaves the current cursor unchanged.
        for (auto& c : cursors) if (NameIs(pstrValue, c.name)) SetCursor(c.id);
    } else if (is(L"style")) {
        // Styles are looked up in the manager, so a control without one finds none and logs the
        // style as undefined.
        LPCTSTR style = m_pManager ? m_pManager->GetStyle(pstrValue) : NULL;
        // The style's list is applied at this point of the sequence: it overrides attributes set
        // earlier, and attributes that follow override it.
        if (style) ApplyAttributeList(style);
        else Log(_T("style \"%s\" is not defined"), pstrValue);
    }
    // Unknown attributes are ignored.
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList)
{
    // name="value" pairs; a value may also be quoted with single quotes.
    if (pstrList == NULL) return this;
    const wchar_t* p = pstrList;
    // Each pass reads one pair and applies it at once, so width="100" height='20' leads to two
    // SetAttribute calls, and a repeated name ends with its last value.
    while (*p) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
        if (!*p) break;
        std::wstring name;
        while (*p && *p != L'=' && *p != L' ') name += *p++;
        while (*p == L' ') ++p;
        // A name without an equals sign ends the parsing; pairs already applied stay in effect.
        if (*p != L'=') break;
        ++p;
        while (*p == L' ') ++p;
        wchar_t quote = 0;
        // The opening quote is remembered, so the other kind may occur inside the value: text='say
        // "hi"' keeps its double quotes. An unquoted value ends at the next space.
        if (*p == L'"' || *p == L'\'') quote = *p++;
        std::wstring value;
        while (*p && (quote ? *p != quote : (*p != L' '))) value += *p++;
        // If the closing quote is missing, the value has run to the end of the list and there is
        // nothing to skip.
        if (quote && *p == quote) ++p;
        SetAttribute(name.c_str(), value.c_str());
    }
    return this;
}

// ---------------------------------------------------------------- paint ----

SIZE CControlUI::EstimateSize(SIZE szAvailable)
{
    // The base ignores the available size and reports the fixed size in pixels, which is zero in a
    // direction where none was set.
    SIZE sz = { SCALE(m_cxyFixed.cx), SCALE(m_cxyFixed.cy) };
    return sz;
}

bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // False tells the caller to stop painting because the stop control was reached. True means
    // carry on, also when this control lies outside the dirty area.
    if (pStopControl == this) return false;
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    return DoPaint(hDC, m_rcPaint, pStopControl);
}

bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // Stored here as well because the image helpers read m_rcPaint, and DoPaint may be called
    // without going through Paint.
    m_rcPaint = rcPaint;
    // The background under a container's children (a page's colour and picture) is kept composed where it
    // is large and opaque: the children repaint often (light frames), and it is then copied, not blended.
    const bool composable = !m_sBkImage.IsEmpty() && (OpaqueIfNoAlpha(m_dwBackColor) >> 24) == 255 &&
                            m_dwBackColor2 == 0 && m_cxyBorderRound.cx == 0 && m_cxyBorderRound.cy == 0 &&
                            GetInterface(_T("Container")) != NULL;
    bool composed = false;
    if (composable) {
        // The key gathers what the composed picture depends on, so that a change in size, colour,
        // image, enabled state or scale can be told from a match.
        BackgroundKey key;
        key.size = { m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top };
        key.colour = m_dwBackColor;
        key.image = m_sBkImage;
        key.enabled = IsEnabled();
        key.scale = m_pManager ? m_pManager->GetDPIObj()->GetScale() : 100;
        composed = DrawComposedBackground(this, key, hDC, m_rcItem, rcPaint, [this](HDC dc) {
            // The kept picture must cover the whole control even if only a narrow strip is dirty
            // now, so the paint area is widened while composing. It is then put back, since the
            // later layers must again be limited to the dirty part.
            const RECT paint = m_rcPaint;
            m_rcPaint = m_rcItem;
            PaintBkColor(dc);
            PaintBkImage(dc);
            m_rcPaint = paint;
        });
    }
    // When nothing was composed, the same two layers are painted straight to the target.
    if (!composed) {
        PaintBkColor(hDC);
        PaintBkImage(hDC);
    }
    // The order decides what covers what: each layer lies over the earlier ones, and the border
    // comes last so that images and text do not hide it.
    PaintStatusImage(hDC);
    PaintForeColor(hDC);
    PaintForeImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
    return true;
}

void CControlUI::PaintBkColor(HDC hDC)
{
    if (m_dwBackColor == 0) return;
    SIZE round = m_pManager ? m_pManager->GetDPIObj()->Scale(m_cxyBorderRound) : m_cxyBorderRound;
    // The gradient is tested first, so a control with a second colour is filled to its full
    // rectangle even when corner rounding is set.
    if (m_dwBackColor2 != 0) {
        CRenderEngine::DrawGradient(hDC, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2),
                                    true, 16);
    } else if (round.cx > 0 || round.cy > 0) {
        CRenderEngine::FillRoundRect(hDC, m_rcItem, round.cx, round.cy, GetAdjustColor(m_dwBackColor));
    } else {
        CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwBackColor));
    }
}

void CControlUI::PaintBkImage(HDC hDC)
{
    if (m_sBkImage.IsEmpty()) return;
    DrawImage(hDC, m_sBkImage);
}

// Empty in the base; DoPaint calls it between the background and the foreground colour, so state
// pictures drawn here lie over the background.
void CControlUI::PaintStatusImage(HDC hDC) {}

void CControlUI::PaintForeColor(HDC hDC)
{
    if (m_dwForeColor == 0) return;
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_dwForeColor));
}

void CControlUI::PaintForeImage(HDC hDC)
{
    if (m_sForeImage.IsEmpty()) return;
    DrawImage(hDC, m_sForeImage);
}

void CControlUI::PaintText(HDC hDC) {}

void CControlUI::PaintBorder(HDC hDC)
{
    // The focus colour replaces the normal one only when it is nonzero, and a final colour of zero
    // means no border.
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (color == 0) return;
    RECT border = m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcBorderSize) : m_rcBorderSize;
    SIZE round = m_pManager ? m_pManager->GetDPIObj()->Scale(m_cxyBorderRound) : m_cxyBorderRound;
    color = GetAdjustColor(color);
    if (border.left <= 0 && border.top <= 0 && border.right <= 0 && border.bottom <= 0) return;
    // A rounded outline has one thickness, taken from the left side; the other three widths are
    // not used.
    if ((round.cx > 0 || round.cy > 0) && border.left > 0) {
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, round.cx, round.cy, border.left, color, m_nBorderStyle);
        return;
    }
    // Four equal sides can be drawn as one rectangle, which also applies the border style.
    if (border.left == border.top && border.left == border.right && border.left == border.bottom) {
        CRenderEngine::DrawRect(hDC, m_rcItem, border.left, color, m_nBorderStyle);
        return;
    }
    const RECT& r = m_rcItem;
    // Unequal sides are filled as separate strips inside the control, without the border style. A
    // right border of 3 on a control ending at 200 covers 197 to 200.
    if (border.left > 0) CRenderEngine::DrawColor(hDC, { r.left, r.top, r.left + border.left, r.bottom }, color);
    if (border.top > 0) CRenderEngine::DrawColor(hDC, { r.left, r.top, r.right, r.top + border.top }, color);
    if (border.right > 0) CRenderEngine::DrawColor(hDC, { r.right - border.right, r.top, r.right, r.bottom }, color);
    if (border.bottom > 0) CRenderEngine::DrawColor(hDC, { r.left, r.bottom - border.bottom, r.right, r.bottom }, color);
}

} // namespace DuiLib
