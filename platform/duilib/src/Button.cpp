// CButtonUI: pressed/hot tracking, state images and colours, "click", tab binding.
#include "Internal.h"

#include <cstdint>
#include <utility>

namespace DuiLib {

using namespace detail;

// A colour of 0 means "not set" in the paint methods, and a tab index of -1 means that no tab page
// is bound.
CButtonUI::CButtonUI()
    : m_dwHotBkColor(0), m_dwPushedBkColor(0), m_dwHotTextColor(0), m_dwPushedTextColor(0),
      m_dwFocusedTextColor(0), m_iBindTabIndex(-1)
{
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags belong together.
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

LPCTSTR CButtonUI::GetClass() const { return _T("ButtonUI"); }

// Answers to its own name and passes any other name up the class chain. The result is an untyped
// pointer, so the caller must cast it back to exactly the type that belongs to the name it asked
// for.
LPVOID CButtonUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Button")) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// Tab stop and cursor handling are decided separately: the first depends on keyboard access, the
// second on the enabled state.
UINT CButtonUI::GetControlFlags() const
{
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

// Both limits are exclusive, so the two marker values themselves do not count as mouse events.
static bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }

// Turns input into button state and clicks. HOT follows the pointer, CAPTURED records that a press
// began on this button, and PUSHED shows whether the pointer is over it during that press. The
// paint methods read these bits, so each change is followed by Invalidate. Events that leave the
// switch through break go on to CLabelUI.
void CButtonUI::DoEvent(TEventUI& event)
{
    // With the mouse disabled, the button is transparent to mouse events: the parent handles them
    // as if they were its own, and the base class steps in when there is no parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    // Repaints after the base class has handled the change, because the focused image and text
    // colour depend on it.
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        CLabelUI::DoEvent(event);
        Invalidate();
        return;
    case UIEVENT_KEYDOWN:
        // The keyboard clicks on key down and does not pass through the pushed state. Other keys,
        // or a disabled button, fall through to the base class.
        if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    // A double click arrives in place of the second button down, so it starts a press as well;
    // otherwise every second click of a fast series would be lost.
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // Dragging off the button removes PUSHED but keeps CAPTURED, so moving back over it shows
        // it pressed again.
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (::PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
            else m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        // A release counts only when the press began here. Let go outside the rectangle, it ends
        // the press without a click.
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            // Last: the click handler may delete this button.
            if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(NULL, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_HAND));
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Common path for mouse and keyboard clicks. When the base class refuses, nothing is sent and the
// result is false; without a manager the call still succeeds, but no one is notified and no tab
// page changes.
bool CButtonUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager != NULL) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        BindTriggerTabSel();
    }
    return true;
}

// Disabling wipes every state bit, which also cancels a press in progress: the later button up
// finds no CAPTURED and does not click. HOT is not restored on enabling; it returns with the next
// mouse enter.
void CButtonUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

LPCTSTR CButtonUI::GetNormalImage() { return m_sNormalImage; }
void CButtonUI::SetNormalImage(LPCTSTR s) { m_sNormalImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetHotImage() { return m_sHotImage; }
void CButtonUI::SetHotImage(LPCTSTR s) { m_sHotImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetPushedImage() { return m_sPushedImage; }
void CButtonUI::SetPushedImage(LPCTSTR s) { m_sPushedImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetFocusedImage() { return m_sFocusedImage; }
void CButtonUI::SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetDisabledImage() { return m_sDisabledImage; }
void CButtonUI::SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetHotForeImage() { return m_sHotForeImage; }
void CButtonUI::SetHotForeImage(LPCTSTR s) { m_sHotForeImage = s; Invalidate(); }
LPCTSTR CButtonUI::GetPushedForeImage() { return m_sPushedForeImage; }
void CButtonUI::SetPushedForeImage(LPCTSTR s) { m_sPushedForeImage = s; Invalidate(); }

void CButtonUI::SetHotBkColor(DWORD c) { m_dwHotBkColor = c; Invalidate(); }
DWORD CButtonUI::GetHotBkColor() const { return m_dwHotBkColor; }
void CButtonUI::SetPushedBkColor(DWORD c) { m_dwPushedBkColor = c; Invalidate(); }
DWORD CButtonUI::GetPushedBkColor() const { return m_dwPushedBkColor; }
void CButtonUI::SetHotTextColor(DWORD c) { m_dwHotTextColor = c; Invalidate(); }
DWORD CButtonUI::GetHotTextColor() const { return m_dwHotTextColor; }
void CButtonUI::SetPushedTextColor(DWORD c) { m_dwPushedTextColor = c; Invalidate(); }
DWORD CButtonUI::GetPushedTextColor() const { return m_dwPushedTextColor; }
void CButtonUI::SetFocusedTextColor(DWORD c) { m_dwFocusedTextColor = c; Invalidate(); }
DWORD CButtonUI::GetFocusedTextColor() const { return m_dwFocusedTextColor; }

// Merely stores the index. The page changes when BindTriggerTabSel runs, which also needs a layout
// name.
void CButtonUI::BindTabIndex(int _BindTabIndex) { m_iBindTabIndex = _BindTabIndex; }
void CButtonUI::BindTabLayoutName(LPCTSTR _TabLayoutName) { m_sBindTabLayoutName = _TabLayoutName; }

// Selects a page in the bound tab layout. An index of 0 or more overrides the stored one: with 2
// bound, an argument of 0 selects page 0 and an argument of -1 selects page 2. Nothing happens
// without a manager, a layout name or a usable index.
void CButtonUI::BindTriggerTabSel(int _SetSelectIndex)
{
    if (m_pManager == NULL || m_sBindTabLayoutName.IsEmpty()) return;
    int index = _SetSelectIndex >= 0 ? _SetSelectIndex : m_iBindTabIndex;
    if (index < 0) return;
    // The layout is looked up by name on each call, so it may be created after the binding is set.
    // Asking for the interface guards against a control of another kind that bears the same name.
    CControlUI* pControl = m_pManager->FindControl(m_sBindTabLayoutName);
    if (pControl == NULL) return;
    CTabLayoutUI* pTab = static_cast<CTabLayoutUI*>(pControl->GetInterface(_T("TabLayout")));
    if (pTab) pTab->SelectItem(index);
}

void CButtonUI::RemoveBindTabIndex()
{
    m_iBindTabIndex = -1;
    m_sBindTabLayoutName.Empty();
}

int CButtonUI::GetBindTabLayoutIndex() { return m_iBindTabIndex; }
LPCTSTR CButtonUI::GetBindTabLayoutName() { return m_sBindTabLayoutName; }

void CButtonUI::SetUserToolTitle(LPCTSTR pstrText) { m_sUserToolTitle = pstrText; }
CDuiString CButtonUI::GetUserToolTitle() const { return m_sUserToolTitle; }
void CButtonUI::SetUserToolText(LPCTSTR pstrText) { m_sUserToolText = pstrText; }
CDuiString CButtonUI::GetUserToolText() const { return m_sUserToolText; }

// The button's own texts take precedence over the ordinary tooltip. With both set, the title
// stands on the first line and the text on the second; with one set, it is shown without a line
// break.
CDuiString CButtonUI::GetToolTip() const
{
    if (m_sUserToolTitle.IsEmpty() && m_sUserToolText.IsEmpty()) return CLabelUI::GetToolTip();
    if (m_sUserToolTitle.IsEmpty()) return m_sUserToolText;
    if (m_sUserToolText.IsEmpty()) return m_sUserToolTitle;
    return m_sUserToolTitle + _T("\n") + m_sUserToolText;
}

SIZE CButtonUI::EstimateSize(SIZE szAvailable) { return CLabelUI::EstimateSize(szAvailable); }

// Handles the button's own layout attributes and passes any other name to CLabelUI. Colours and
// numbers are parsed here, while image strings are stored as given and used when painting.
void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"normalimage")) SetNormalImage(pstrValue);
    else if (is(L"hotimage")) SetHotImage(pstrValue);
    else if (is(L"pushedimage")) SetPushedImage(pstrValue);
    else if (is(L"focusedimage")) SetFocusedImage(pstrValue);
    else if (is(L"disabledimage")) SetDisabledImage(pstrValue);
    else if (is(L"hotforeimage")) SetHotForeImage(pstrValue);
    else if (is(L"pushedforeimage")) SetPushedForeImage(pstrValue);
    else if (is(L"hotbkcolor")) SetHotBkColor(ParseColor(pstrValue));
    else if (is(L"pushedbkcolor")) SetPushedBkColor(ParseColor(pstrValue));
    else if (is(L"hottextcolor")) SetHotTextColor(ParseColor(pstrValue));
    else if (is(L"pushedtextcolor")) SetPushedTextColor(ParseColor(pstrValue));
    else if (is(L"focusedtextcolor")) SetFocusedTextColor(ParseColor(pstrValue));
    else if (is(L"bindtabindex")) BindTabIndex(ParseInt(pstrValue));
    else if (is(L"bindtablayoutname")) BindTabLayoutName(pstrValue);
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CButtonUI::PaintText(HDC hDC)
{
    // Focus and enabled state can change without passing through DoEvent, so their bits are
    // brought up to date at paint time.
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
    else m_uButtonState &= ~UISTATE_DISABLED;

    // CLabelUI paints with m_dwTextColor, so the state colour is put there for one call and the
    // real one restored afterwards. Pushed goes before hot, and hot before focused; a colour of 0
    // is skipped. A pressed button under the pointer with no pushed colour therefore uses the hot
    // colour.
    DWORD saved = m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) m_dwTextColor = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) m_dwTextColor = m_dwHotTextColor;
    else if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor) m_dwTextColor = m_dwFocusedTextColor;
    CLabelUI::PaintText(hDC);
    m_dwTextColor = saved;
}

// Same order as for the text, but without a focused colour. A disabled button, or one with no
// colour for its state, keeps its normal background.
void CButtonUI::PaintBkColor(HDC hDC)
{
    DWORD color = 0;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) color = m_dwPushedBkColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) color = m_dwHotBkColor;
    if (color == 0 || !IsEnabled()) {
        CLabelUI::PaintBkColor(hDC);
        return;
    }
    // Borrows m_dwBackColor for the base class call, then puts the lasting value back so that GDI
    // output for the next state does not start from a temporary colour.
    DWORD saved = m_dwBackColor;
    m_dwBackColor = color;
    CLabelUI::PaintBkColor(hDC);
    m_dwBackColor = saved;
}

// Paints the image that fits the state and returns whether one was drawn. The state is taken by
// reference because the focused and disabled bits are refreshed in the control's own field.
bool detail::PaintStateImage(CControlUI& control, HDC hDC, UINT& state, const StateImages& images)
{
    if (control.IsFocused()) state |= UISTATE_FOCUSED;
    else state &= ~UISTATE_FOCUSED;
    if (!control.IsEnabled()) state |= UISTATE_DISABLED;
    else state &= ~UISTATE_DISABLED;

    // The order of the entries is the priority. An entry is passed over when its bit is clear, its
    // image is empty or drawing fails: with PUSHED and HOT set but no pushed image, the hot image
    // is tried next, and the normal image comes last.
    const std::pair<UINT, const CDuiString*> byState[] = {
        { UISTATE_DISABLED, &images.disabled }, { UISTATE_PUSHED, &images.pushed },
        { UISTATE_HOT, &images.hot },           { UISTATE_FOCUSED, &images.focused },
    };
    for (const auto& entry : byState)
        if ((state & entry.first) && !entry.second->IsEmpty() && control.DrawImage(hDC, *entry.second)) return true;
    return !images.normal.IsEmpty() && control.DrawImage(hDC, images.normal);
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
    PaintStateImage(*this, hDC, m_uButtonState,
                    { m_sDisabledImage, m_sPushedImage, m_sHotImage, m_sFocusedImage, m_sNormalImage });
}

// Foreground images exist for pushed and hot only; if neither applies or can be drawn, the label's
// foreground image is used.
void CButtonUI::PaintForeImage(HDC hDC)
{
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedForeImage.IsEmpty() && DrawImage(hDC, m_sPushedForeImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.IsEmpty() && DrawImage(hDC, m_sHotForeImage)) return;
    CLabelUI::PaintForeImage(hDC);
}

// ----------------------------------------------------------------- option ----

COptionUI::COptionUI() : m_bSelected(false), m_dwSelectedBkColor(0), m_dwSelectedTextColor(0) {}

// The manager's group list holds plain pointers, so the option has to leave it before its memory
// goes away.
COptionUI::~COptionUI()
{
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const { return _T("OptionUI"); }

LPVOID COptionUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Option")) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

// SetGroup can register the option only when a manager is present. A group name set before that is
// registered here, after the base class call, which is why m_pManager is tested afterwards.
void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    CButtonUI::SetManager(pManager, pParent, bInit);
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetGroup() const { return m_sGroupName; }

// Null counts as the empty name, which means no group. The option leaves the old group before the
// name changes, since the name is the key for removal, and then joins the new one.
void COptionUI::SetGroup(LPCTSTR pStrGroupName)
{
    CDuiString name = pStrGroupName ? pStrGroupName : _T("");
    if (m_sGroupName == name) return;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = name;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
}

// Builds a group key that is distinct per owner, so equal names under two owners do not exclude
// each other. The address is used purely as a number: "tabs" with an owner at 4096 gives
// "tabs@4096".
CDuiString OptionGroupOf(LPCTSTR group, const void* owner)
{
    return std::wstring(group != NULL ? group : _T("")) + L"@" + std::to_wstring(reinterpret_cast<uintptr_t>(owner));
}

bool COptionUI::IsSelected() const { return m_bSelected; }

// Sets the state and keeps a group to one selected member. If A is selected and B gets selected, B
// deselects A, switches its bound tab page and sends the notification, while A stays silent. An
// option without a group reports both directions.
void COptionUI::Selected(bool bSelected, bool bTriggerEvent)
{
    // Ends the call when nothing changes, so members that are already unselected do no work and
    // send no notification.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;

    if (m_pManager != NULL) {
        if (m_bSelected && !m_sGroupName.IsEmpty()) {
            CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
            if (group != NULL) {
                CStdPtrArray members = *group;   // a copy: deselecting may change the group
                for (int i = 0; i < members.GetSize(); ++i) {
                    CControlUI* other = static_cast<CControlUI*>(members[i]);
                    // The group contains this option as well; without the test it would deselect
                    // itself again.
                    if (other == this) continue;
                    COptionUI* option = static_cast<COptionUI*>(other->GetInterface(_T("Option")));
                    // The nested call passes false and therefore does not walk the group again.
                    if (option) option->Selected(false, bTriggerEvent);
                }
            }
        }
        if (m_bSelected) BindTriggerTabSel();
        // A group member that becomes unselected stays silent.
        if (bTriggerEvent && (m_bSelected || m_sGroupName.IsEmpty()))
            m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
    Invalidate();
}

// Starts from CControlUI::Activate, since the button's version would send the click and switch the
// tab page by itself, while here Selected takes care of the page. In a group a click can select
// but not deselect; a second click on the selected member sends "click" and changes nothing.
// Without a group each click toggles.
bool COptionUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

void COptionUI::DoEvent(TEventUI& event)
{
    // Lets the button update its hot state first and then reports enter or leave to the manager. A
    // disabled option skips the report and takes the plain button path.
    if ((event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) && IsEnabled() && IsMouseEnabled()) {
        CButtonUI::DoEvent(event);
        if (m_pManager)
            m_pManager->SendNotify(this, event.Type == UIEVENT_MOUSEENTER ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE,
                                   event.wParam, event.lParam);
        return;
    }
    CButtonUI::DoEvent(event);
}

// Does not use the button's version, which would clear SELECTED too; that bit must keep agreeing
// with m_bSelected.
void COptionUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

LPCTSTR COptionUI::GetSelectedImage() { return m_sSelectedImage; }
void COptionUI::SetSelectedImage(LPCTSTR s) { m_sSelectedImage = s; Invalidate(); }
LPCTSTR COptionUI::GetSelectedHotImage() { return m_sSelectedHotImage; }
void COptionUI::SetSelectedHotImage(LPCTSTR s) { m_sSelectedHotImage = s; Invalidate(); }
LPCTSTR COptionUI::GetSelectedPushedImage() { return m_sSelectedPushedImage; }
void COptionUI::SetSelectedPushedImage(LPCTSTR s) { m_sSelectedPushedImage = s; Invalidate(); }
LPCTSTR COptionUI::GetSelectedDisabledImage() { return m_sSelectedDisabledImage; }
void COptionUI::SetSelectedDisabledImage(LPCTSTR s) { m_sSelectedDisabledImage = s; Invalidate(); }
LPCTSTR COptionUI::GetSelectedForedImage() { return m_sSelectedForeImage; }
void COptionUI::SetSelectedForedImage(LPCTSTR s) { m_sSelectedForeImage = s; Invalidate(); }
void COptionUI::SetSelectedTextColor(DWORD c) { m_dwSelectedTextColor = c; Invalidate(); }
DWORD COptionUI::GetSelectedTextColor() { return m_dwSelectedTextColor; }
void COptionUI::SetSelectedBkColor(DWORD c) { m_dwSelectedBkColor = c; Invalidate(); }
DWORD COptionUI::GetSelectBkColor() { return m_dwSelectedBkColor; }

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"group")) SetGroup(pstrValue);
    else if (is(L"selected")) Selected(ParseBool(pstrValue), false);
    else if (is(L"selectedimage")) SetSelectedImage(pstrValue);
    else if (is(L"selectedhotimage")) SetSelectedHotImage(pstrValue);
    else if (is(L"selectedpushedimage")) SetSelectedPushedImage(pstrValue);
    else if (is(L"selecteddisabledimage")) SetSelectedDisabledImage(pstrValue);
    else if (is(L"selectedforeimage")) SetSelectedForedImage(pstrValue);
    else if (is(L"selectedtextcolor")) SetSelectedTextColor(ParseColor(pstrValue));
    else if (is(L"selectedbkcolor")) SetSelectedBkColor(ParseColor(pstrValue));
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

// The selected colour replaces the pushed and hot colours, because the call goes directly to
// CLabelUI. Without a selected colour the button's rules apply.
void COptionUI::PaintBkColor(HDC hDC)
{
    if (m_bSelected && m_dwSelectedBkColor != 0) {
        DWORD saved = m_dwBackColor;
        m_dwBackColor = m_dwSelectedBkColor;
        CLabelUI::PaintBkColor(hDC);
        m_dwBackColor = saved;
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

// Tries the selected images in the order disabled, pushed, hot, plain. An empty image or a failed
// draw moves on to the next, and finally to the button's own images, so a layout can leave out the
// variants it does not need.
void COptionUI::PaintStatusImage(HDC hDC)
{
    if (m_bSelected) {
        if (!IsEnabled() && !m_sSelectedDisabledImage.IsEmpty() && DrawImage(hDC, m_sSelectedDisabledImage)) return;
        if ((m_uButtonState & UISTATE_PUSHED) && !m_sSelectedPushedImage.IsEmpty() &&
            DrawImage(hDC, m_sSelectedPushedImage)) return;
        if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() && DrawImage(hDC, m_sSelectedHotImage))
            return;
        if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintForeImage(HDC hDC)
{
    if (m_bSelected && !m_sSelectedForeImage.IsEmpty() && DrawImage(hDC, m_sSelectedForeImage)) return;
    CButtonUI::PaintForeImage(hDC);
}

// As with the background, a selected text colour wins over the pushed, hot and focused ones.
void COptionUI::PaintText(HDC hDC)
{
    if (m_bSelected && m_dwSelectedTextColor != 0) {
        DWORD saved = m_dwTextColor;
        m_dwTextColor = m_dwSelectedTextColor;
        CLabelUI::PaintText(hDC);
        m_dwTextColor = saved;
        return;
    }
    CButtonUI::PaintText(hDC);
}

// ---------------------------------------------------------------- check box ----

LPCTSTR CCheckBoxUI::GetClass() const { return _T("CheckBoxUI"); }

// Also answers to "Option" through the base class, which is how the group loop in
// COptionUI::Selected reaches check boxes.
LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"CheckBox")) return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

// Toggles even inside a group, unlike an option. Ticking an empty box sends "click", then the
// selection change, then the check notification with 1; clearing it gives 0 in the last one.
bool CCheckBoxUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    Selected(!m_bSelected, true);
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_CHECKCLICK, m_bSelected ? 1 : 0);
    return true;
}

// Sets the state from code: no click or check notification is sent, and bTriggerEvent decides
// about the selection change.
void CCheckBoxUI::SetCheck(bool bCheck, bool bTriggerEvent) { Selected(bCheck, bTriggerEvent); }
bool CCheckBoxUI::GetCheck() const { return IsSelected(); }

} // namespace DuiLib
