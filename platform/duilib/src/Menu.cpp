// CMenuWnd, CMenuUI, CMenuElementUI: popup menus built from XML.
#include "Internal.h"
#include <algorithm>
#include <vector>

namespace DuiLib {

using namespace detail;

// The menus whose window exists, oldest first. Init adds a menu once its window is created;
// OnFinalMessage and the destructor take it out, so a menu that is gone cannot be found here.
static std::vector<CMenuWnd*>& OpenMenus()
{
    static std::vector<CMenuWnd*> menus;
    return menus;
}

// Leads from an item back to its menu window: the two share a paint manager. NULL when the manager
// belongs to no open menu.
static CMenuWnd* MenuOfManager(CPaintManagerUI* pm)
{
    for (CMenuWnd* m : OpenMenus())
        if (m->GetMenuPaintManager() == pm) return m;
    return NULL;
}

// ------------------------------------------------------------------ CMenuUI ----

CMenuUI::CMenuUI()
{
    EnableScrollBar(false, false);
    SetBkColor(0xFF23262C);
    SetBorderColor(0xFF3A3F47);
    SetBorderSize(1);
    SetInset({ 4, 4, 4, 4 });
}

LPCTSTR CMenuUI::GetClass() const { return _T("MenuUI"); }

LPVOID CMenuUI::GetInterface(LPCTSTR pstrName)
{
    // WM_CREATE relies on this answer to tell whether the root built from the XML is already a
    // menu or has to be wrapped in one.
    if (NameIs(pstrName, L"Menu")) return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

void CMenuUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) { CListUI::SetAttribute(pstrName, pstrValue); }

// ----------------------------------------------------------- CMenuElementUI ----

CMenuElementUI::CMenuElementUI() : m_bDrawLine(false), m_bCheckItem(false), m_bChecked(false), m_dwLineColor(0xFF3A3F47)
{
    SetMouseChildEnabled(false);
}

LPCTSTR CMenuElementUI::GetClass() const { return _T("MenuElementUI"); }

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"MenuElement")) return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

void CMenuElementUI::SetChecked(bool bCheck)
{
    m_bChecked = bCheck;
    Invalidate();
}

// A size set on the item wins; a zero is filled in here. A separator line keeps a width of 0, so
// it does not widen the menu that PlaceWindow measures.
SIZE CMenuElementUI::EstimateSize(SIZE szAvailable)
{
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    if (m_pManager == NULL) return sz;
    CDPI* dpi = m_pManager->GetDPIObj();
    if (sz.cy == 0) sz.cy = dpi->Scale(m_bDrawLine ? 9 : 30);
    if (sz.cx == 0 && !m_bDrawLine) {
        SIZE text = CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, GetText(), -1, DT_SINGLELINE);
        // 28 is the text's left offset in DrawItemText; the 24 covers the right margin of 8 and
        // some slack. Unscaled, a text 60 wide gives 112, and drawing leaves it 112 - 28 - 8 = 76.
        sz.cx = text.cx + dpi->Scale(28 + 24);
    }
    return sz;
}

bool CMenuElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // Kept for DrawItemText, which is not given the paint rectangle but needs it to draw the icon.
    m_rcPaint = rcPaint;
    if (m_bDrawLine) {
        // A line one pixel high in the middle of the row: top 100 and bottom 109 give 104 to 105.
        // It returns at once, so neither text nor child controls are drawn for a separator.
        int mid = (m_rcItem.top + m_rcItem.bottom) / 2;
        RECT line = { m_rcItem.left + 6, mid, m_rcItem.right - 6, mid + 1 };
        CRenderEngine::DrawColor(hDC, line, m_dwLineColor);
        return true;
    }
    if ((m_uButtonState & UISTATE_HOT) && IsEnabled()) {
        SIZE r = m_pManager ? m_pManager->GetDPIObj()->Scale(SIZE{ 6, 6 }) : SIZE{ 6, 6 };
        CRenderEngine::FillRoundRect(hDC, m_rcItem, r.cx, r.cy, 0xFF2B5FA8);
    }
    // Order matters: the highlight lies beneath the text, and the child controls are painted last,
    // over both.
    DrawItemText(hDC, m_rcItem);
    return CContainerUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CMenuElementUI::DrawItemText(HDC hDC, const RECT& rcItem)
{
    if (m_pManager == NULL) return;
    CDPI* dpi = m_pManager->GetDPIObj();
    RECT rcIcon = { rcItem.left + dpi->Scale(6), rcItem.top, rcItem.left + dpi->Scale(24), rcItem.bottom };
    if (!m_strIcon.IsEmpty()) {
        // The icon is a square as wide as its column (18 unscaled), centred in the row: a row from
        // 0 to 30 puts it from 6 to 24.
        int h = rcIcon.right - rcIcon.left;
        RECT square = { rcIcon.left, (rcItem.top + rcItem.bottom - h) / 2, rcIcon.right, (rcItem.top + rcItem.bottom + h) / 2 };
        CRenderEngine::DrawImageString(hDC, m_pManager, square, m_rcPaint, m_strIcon);
    } else if (m_bCheckItem && m_bChecked) {
        // The tick is two strokes that meet at their lowest point. In an unscaled row at left 0
        // with its middle at 15 they run (9,15) to (13,19), then up to (20,11). An item with an
        // icon shows no tick, checked or not.
        int cy = (rcItem.top + rcItem.bottom) / 2, x = rcIcon.left + dpi->Scale(3);
        CRenderEngine::DrawLine(hDC, { x, cy, x + dpi->Scale(4), cy + dpi->Scale(4) }, 2, 0xFFFFFFFF);
        CRenderEngine::DrawLine(hDC, { x + dpi->Scale(4), cy + dpi->Scale(4), x + dpi->Scale(11), cy - dpi->Scale(4) }, 2,
                                0xFFFFFFFF);
    }
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT rc = rcItem;
    // Must match the 28 in EstimateSize, or the measured width no longer fits the text.
    rc.left += dpi->Scale(28);
    rc.right -= dpi->Scale(8);
    DWORD color = IsEnabled() ? 0xFFE6E6E6 : 0xFF707070;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, -1, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// Handles the mouse and Return for the item and passes other events to the base class. Presses are
// swallowed, as the item acts on the release. A separator ignores every event.
void CMenuElementUI::DoEvent(TEventUI& event)
{
    if (m_bDrawLine) return;
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        return;
    case UIEVENT_BUTTONUP:
        // Letting go outside the item does nothing, so a press can be taken back by moving off it.
        if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse)) Activate();
        return;
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_RETURN && IsEnabled()) {
            Activate();
            return;
        }
        break;
    default:
        break;
    }
    CListContainerElementUI::DoEvent(event);
}

// Toggles a check item, then has the menu report the click and close. Returns false when the base
// class refuses or the item is a separator.
bool CMenuElementUI::Activate()
{
    if (!CControlUI::Activate() || m_bDrawLine) return false;
    // Before OnItemClicked, which copies the state into its message: the receiver gets the new
    // state, not the one the user clicked on.
    if (m_bCheckItem) m_bChecked = !m_bChecked;
    CMenuWnd* menu = MenuOfManager(m_pManager);
    if (menu) menu->OnItemClicked(this);
    return true;
}

// "checked" alone shows no tick: DrawItemText also asks for "checkitem". Names not known here go
// to the base class.
void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"icon")) SetIcon(pstrValue);
    else if (is(L"line")) SetLine(ParseBool(pstrValue));
    else if (is(L"linecolor")) m_dwLineColor = ParseColor(pstrValue);
    else if (is(L"checkitem")) SetCheckItem(ParseBool(pstrValue));
    else if (is(L"checked")) SetChecked(ParseBool(pstrValue));
    else CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

// ----------------------------------------------------------------- CMenuWnd ----

CMenuWnd::CMenuWnd() : m_pMainManager(NULL), m_pLayout(NULL), m_dwAlignment(0), m_bClosing(false)
{
    m_BasedPoint.x = m_BasedPoint.y = 0;
}

CMenuWnd::~CMenuWnd()
{
    auto& menus = OpenMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        // The object is going while its window still exists. The window's link to it and m_hWnd
        // are cleared before DestroyWindow, so the messages of the destruction do not reach a
        // half-destroyed object. The clean-up of OnFinalMessage is therefore done here as well.
        HWND h = m_hWnd;
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        m_hWnd = NULL;
        m_pm.RemoveNotifier(this);
        ::DestroyWindow(h);
    }
}

LPCTSTR CMenuWnd::GetWindowClassName() const { return _T("DuiMenuWnd"); }

// Returns the object even when no window could be made; it is then not among the open menus. The
// caller owns it either way.
CMenuWnd* CMenuWnd::CreateMenu(CMenuElementUI* pOwner, STRINGorID xml, POINT point, CPaintManagerUI* pMainPaintManager,
                               CStdStringPtrMap* pMenuCheckInfo, DWORD dwAlignment)
{
    CMenuWnd* menu = new CMenuWnd();
    menu->Init(pOwner, xml, point, pMainPaintManager, pMenuCheckInfo, dwAlignment);
    return menu;
}

void CMenuWnd::DestroyMenu()
{
    // Works on a copy: DestroyWindow runs OnFinalMessage before it returns, and that erases from
    // the list itself. The window is tested again for each menu, as destroying one may already
    // have taken another with it. The objects stay with their creators.
    std::vector<CMenuWnd*> menus = OpenMenus();
    for (CMenuWnd* m : menus) {
        if (m->m_hWnd && ::IsWindow(m->m_hWnd)) ::DestroyWindow(m->m_hWnd);
    }
}

CMenuWnd* CMenuWnd::GetActiveMenu()
{
    auto& menus = OpenMenus();
    // The menu opened last among those still open.
    return menus.empty() ? NULL : menus.back();
}

void CMenuWnd::Init(CMenuElementUI* pOwner, STRINGorID xml, POINT point, CPaintManagerUI* pMainPaintManager,
                    CStdStringPtrMap* pMenuCheckInfo, DWORD dwAlignment)
{
    // Takes the XML as a string; for a resource number it stops here and the menu gets no window.
    if (IS_INTRESOURCE(xml.m_lpstr)) return;
    // These members must be set before Create: WM_CREATE arrives inside that call and builds the
    // menu from m_xml and m_pMainManager.
    m_pMainManager = pMainPaintManager;
    m_xml = xml.m_lpstr;
    m_BasedPoint = point;
    m_dwAlignment = dwAlignment;
    HWND owner = pMainPaintManager ? pMainPaintManager->GetPaintWindow() : NULL;
    Create(owner, L"DuiMenu", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 10, 10);
    if (m_hWnd == NULL) return;
    OpenMenus().push_back(this);
    // Sized and moved before it is shown, or it would flash up as the 10 x 10 window Create made.
    // It then takes activation and focus, because losing them is what closes it.
    PlaceWindow();
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
}

// Finds the menu's size, sets it at the anchor point and pushes it into the monitor's work area.
// The manager's initial size is used when both its sides are positive; otherwise a fixed size of
// the layout wins over the measured one, separately for width and height.
void CMenuWnd::PlaceWindow()
{
    if (m_pLayout == NULL) return;
    SIZE size = m_pm.GetInitSize();
    if (size.cx <= 0 || size.cy <= 0) {
        // Measure the items: the widest text and the sum of the heights.
        int width = 0, height = 0;
        SIZE avail = { 9999, 9999 };
        for (int i = 0; i < m_pLayout->GetCount(); ++i) {
            CControlUI* item = m_pLayout->GetItemAt(i);
            if (!item->IsVisible()) continue;
            SIZE s = item->EstimateSize(avail);
            width = std::max<int>(width, s.cx);
            height += s.cy;
        }
        RECT inset = m_pLayout->GetInset();
        SIZE fixed = { m_pLayout->GetFixedWidth(), m_pLayout->GetFixedHeight() };
        // The minimum of 120 applies to the items without the insets. Unscaled, a widest item of
        // 112 with insets of 4 gives 120 + 8 = 128; three items of 30 and a separator of 9 give 99
        // + 8 = 107 in height.
        size.cx = fixed.cx > 0 ? fixed.cx : std::max<int>(width, m_pm.GetDPIObj()->Scale(120)) + inset.left + inset.right;
        size.cy = fixed.cy > 0 ? fixed.cy : height + inset.top + inset.bottom;
    }
    // The alignment bits name the menu edges that touch the anchor point.
    POINT pt = m_BasedPoint;
    RECT rc;
    // With the anchor at (500,300) and a size of 128 x 107, right and bottom alignment give the
    // rectangle (372,193) to (500,300); no bits put its top left corner on the anchor.
    rc.left = (m_dwAlignment & eMenuAlignment_Right) ? pt.x - size.cx : pt.x;
    rc.top = (m_dwAlignment & eMenuAlignment_Bottom) ? pt.y - size.cy : pt.y;
    rc.right = rc.left + size.cx;
    rc.bottom = rc.top + size.cy;
    MONITORINFO mi = { sizeof(mi) };
    ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
    RECT work = mi.rcWork;
    // Left and top are corrected last, so a menu larger than the work area keeps its top left
    // corner in view.
    if (rc.right > work.right) ::OffsetRect(&rc, work.right - rc.right, 0);
    if (rc.bottom > work.bottom) ::OffsetRect(&rc, 0, work.bottom - rc.bottom);
    if (rc.left < work.left) ::OffsetRect(&rc, work.left - rc.left, 0);
    if (rc.top < work.top) ::OffsetRect(&rc, 0, work.top - rc.top);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, size.cx, size.cy, SWP_NOACTIVATE);
}

// Posts the close instead of destroying the window, so an item's event handler can finish first.
// The flag makes further calls do nothing: losing focus and activation while closing would
// otherwise post again.
void CMenuWnd::Close(UINT nRet)
{
    if (m_bClosing || m_hWnd == NULL) return;
    m_bClosing = true;
    PostMessage(WM_CLOSE, nRet);
}

void CMenuWnd::OnFinalMessage(HWND hWnd)
{
    // The object belongs to whoever created it; only forget the window.
    auto& menus = OpenMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
    m_pm.RemoveNotifier(this);
}

// Nothing to do: a click reaches the menu through Activate and OnItemClicked, not as a
// notification.
void CMenuWnd::Notify(TNotifyUI& msg) {}

// Called by the dialog builder, which gets this object as its callback in WM_CREATE.
CControlUI* CMenuWnd::CreateControl(LPCTSTR pstrClassName)
{
    if (NameIs(pstrClassName, L"Menu")) return new CMenuUI();
    if (NameIs(pstrClassName, L"MenuElement")) return new CMenuElementUI();
    return NULL;
}

void CMenuWnd::OnItemClicked(CMenuElementUI* pItem)
{
    HWND target = m_pMainManager ? m_pMainManager->GetPaintWindow() : NULL;
    if (target != NULL && ::IsWindow(target)) {
        // Zeroed memory and a copy of at most the array size less one keep each string terminated;
        // longer ones are cut. Once posted, the block belongs to the receiver of WM_MENUCLICK; it
        // is freed here if posting fails.
        MenuCmd* cmd = static_cast<MenuCmd*>(calloc(1, sizeof(MenuCmd)));
        if (cmd) {
            wcsncpy(cmd->szName, pItem->GetName().GetData(), ARRAYSIZE(cmd->szName) - 1);
            wcsncpy(cmd->szUserData, pItem->GetUserData().GetData(), ARRAYSIZE(cmd->szUserData) - 1);
            wcsncpy(cmd->szText, pItem->GetText().GetData(), ARRAYSIZE(cmd->szText) - 1);
            cmd->bChecked = pItem->GetChecked() ? TRUE : FALSE;
            if (!::PostMessageW(target, WM_MENUCLICK, (WPARAM)cmd, 0)) CPaintManagerUI::DeletePtr(cmd);
        }
    }
    Close();
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE: {
        m_pm.Init(m_hWnd);
        if (m_pMainManager) {
            // DPI and default font are taken over before the build, so the menu is measured and
            // drawn like the main window.
            m_pm.SetDPI(m_pMainManager->GetDPIObj()->GetDPI());
            TFontInfo* def = m_pMainManager->GetDefaultFontInfo();
            if (def) m_pm.SetDefaultFont(def->sFontName, def->iSize, def->bBold, def->bUnderline, def->bItalic);
        }
        CDialogBuilder builder;
        CControlUI* root = builder.Create((LPCTSTR)m_xml, NULL, this, &m_pm);
        if (root == NULL) {
            Log(_T("menu \"%s\" cannot be built: %s"), m_xml.GetData(), builder.GetLastError().GetData());
            // An empty menu stands in, so the window still has a root to attach.
            root = new CMenuUI();
        }
        m_pLayout = static_cast<CMenuUI*>(root->GetInterface(_T("Menu")));
        if (m_pLayout == NULL) {
            // A layout whose root is not a Menu: wrap it.
            m_pLayout = new CMenuUI();
            m_pLayout->Add(root);
        }
        m_pm.AttachDialog(m_pLayout);
        m_pm.AddNotifier(this);
        return 0;
    }
    case WM_KILLFOCUS:
        // wParam is the window that gets the focus. The menu stays open while that is itself or a
        // child; NULL, when no window gets it, closes it.
        if ((HWND)wParam != m_hWnd && !::IsChild(m_hWnd, (HWND)wParam)) Close();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) Close();
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Also set here for a WM_CLOSE that did not come from Close, so the loss of focus that
        // follows posts no second one. The message then goes on to the manager and the base class.
        m_bClosing = true;
        break;
    default:
        break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

} // namespace DuiLib
