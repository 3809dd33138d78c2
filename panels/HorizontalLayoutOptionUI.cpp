/*
 * Makes a horizontal layout act as an option button, so a whole row of controls can be selected by
 * a click. A press sets state bits, the release inside the row calls Activate, and that goes
 * through Selected, which updates the flag, clears the other members of the group and notifies.
 * The paint methods then choose colours and images from the flag and the bits. Groups are kept by
 * the paint manager under a name, so the control has to join and leave them as its manager, its
 * group name or its lifetime changes.
 */
#include "panels/HorizontalLayoutOptionUI.h"

#include <cwchar>

using namespace DuiLib;

namespace {

// "#AARRGGBB", "AARRGGBB" or shorter hexadecimal.
DWORD ParseHexColour(LPCTSTR value)
{
    // "#FF102030" becomes 0xFF102030. Text without a hexadecimal number gives 0, which
    // PaintBkColor takes as no colour. The pointer must not be null.
    if (*value == _T('#')) ++value;
    return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

}  // namespace

CControlUI* CHorizontalLayoutOptionUI::CreateControl()
{
    return new CHorizontalLayoutOptionUI;
}

CHorizontalLayoutOptionUI::~CHorizontalLayoutOptionUI()
{
    // The group holds plain pointers, so a member that did not leave it would be reached after its
    // destruction.
    if (!m_group.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_group, this);
}

LPCTSTR CHorizontalLayoutOptionUI::GetClass() const
{
    return _T("CHorizontalLayoutOptionUI");
}

void CHorizontalLayoutOptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit)
{
    CHorizontalLayoutUI::SetManager(pManager, pParent, bInit);
    // A group named before the control had a manager could not be joined in SetGroup; it is joined
    // here, after the base has stored the manager.
    if (!m_group.IsEmpty() && m_pManager != nullptr) m_pManager->AddOptionGroup(m_group, this);
}

void CHorizontalLayoutOptionUI::SetGroup(LPCTSTR name)
{
    const CDuiString group = name != nullptr ? name : _T("");
    if (group == m_group) return;
    // The old group is left before the name is overwritten, as the manager finds it by that name.
    // A null or empty new name just leaves it.
    if (!m_group.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_group, this);
    m_group = group;
    if (!m_group.IsEmpty() && m_pManager != nullptr) m_pManager->AddOptionGroup(m_group, this);
}

// Of a group only the newly selected member notifies; a member that is deselected changes
// silently, even with notify set. Without a group both changes are reported. Without a manager
// just this control's own state changes.
void CHorizontalLayoutOptionUI::Selected(bool selected, bool notify)
{
    // A repeated call with the same value sends no second notification, so clicking the selected
    // member of a group has no effect.
    if (m_selected == selected) return;
    m_selected = selected;
    if (selected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    if (m_pManager != nullptr) {
        if (m_group.IsEmpty()) {
            if (notify) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
        } else if (selected) {
            if (CStdPtrArray* group = m_pManager->GetOptionGroup(m_group)) {
                CStdPtrArray members = *group;  // a copy: a member's handler may change the group
                for (int i = 0; i < members.GetSize(); ++i) {
                    auto* member = dynamic_cast<CHorizontalLayoutOptionUI*>(static_cast<CControlUI*>(members[i]));
                    // Controls of another class in the same group are skipped. The others are
                    // cleared before the notification below, so its handler already finds them
                    // deselected.
                    if (member != nullptr && member != this) member->Selected(false, notify);
                }
            }
            if (notify) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
        }
    }
    Invalidate();
}

bool CHorizontalLayoutOptionUI::Activate()
{
    // The base can refuse, and then the selection stays. Otherwise a group member can only be
    // switched on by a click, while a control without a group toggles.
    if (!CControlUI::Activate()) return false;
    if (!m_group.IsEmpty()) Selected(true, true);
    else Selected(!m_selected, true);
    return true;
}

void CHorizontalLayoutOptionUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    // Dropping the captured bit ends a press under way: a release after disabling finds no capture
    // and activates nothing. The selection survives.
    if (!IsEnabled()) m_uButtonState = m_selected ? UISTATE_SELECTED : 0;
}

void CHorizontalLayoutOptionUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The bits are cleared before Activate, so handlers it calls see the button as
            // released. A release outside the row only ends the press.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (::PtInRect(&m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            if (event.Type == UIEVENT_MOUSEENTER) m_uButtonState |= UISTATE_HOT;
            else m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

void CHorizontalLayoutOptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR name) { return _tcsicmp(pstrName, name) == 0; };
    if (is(_T("group"))) {
        SetGroup(pstrValue);
    } else if (is(_T("selected"))) {
        // Any value but "true" deselects. The change notifies like a click, so handlers may run
        // while the layout is being built.
        Selected(_tcsicmp(pstrValue, _T("true")) == 0, true);
    } else if (is(_T("selectedimage"))) {
        m_selectedImage = pstrValue;
        Invalidate();
    } else if (is(_T("selectedhotimage"))) {
        m_selectedHotImage = pstrValue;
        Invalidate();
    } else if (is(_T("selectedpushedimage"))) {
        m_selectedPushedImage = pstrValue;
        Invalidate();
    } else if (is(_T("selectedforeimage"))) {
        m_selectedForeImage = pstrValue;
        Invalidate();
    } else if (is(_T("selecteddisableimage"))) {
        m_selectedDisabledImage = pstrValue;
        Invalidate();
    } else if (is(_T("selectedbkcolor"))) {
        SetSelectedBkColor(ParseHexColour(pstrValue));
    } else {
        CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

void CHorizontalLayoutOptionUI::PaintBkColor(HDC hDC)
{
    // The selected colour replaces the layout's background instead of covering it: when selected
    // with colour 0, nothing is filled here.
    if (!m_selected) {
        CHorizontalLayoutUI::PaintBkColor(hDC);
        return;
    }
    if (m_selectedBkColor != 0) CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(m_selectedBkColor));
}

// True only when an image is named and was drawn, which lets the callers fall back to another one
// on false.
bool CHorizontalLayoutOptionUI::DrawStateImage(HDC hDC, const CDuiString& image)
{
    return !image.IsEmpty() && DrawImage(hDC, image);
}

void CHorizontalLayoutOptionUI::PaintStatusImage(HDC hDC)
{
    // An unselected row borrows the pushed and hot images of the selected state, and shows no
    // state image at rest.
    if (!m_selected) {
        if (m_uButtonState & UISTATE_PUSHED) DrawStateImage(hDC, m_selectedPushedImage);
        else if (m_uButtonState & UISTATE_HOT) DrawStateImage(hDC, m_selectedHotImage);
        return;
    }
    if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
    else m_uButtonState &= ~UISTATE_DISABLED;
    const HWND window = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    if (window != nullptr && !::IsWindowEnabled(window)) m_uButtonState = UISTATE_DISABLED;

    if ((m_uButtonState & UISTATE_DISABLED) && DrawStateImage(hDC, m_selectedDisabledImage)) return;
    // Pushed is tested before hot because a pressed row is usually under the mouse as well. If the
    // image for the state is absent or cannot be drawn, the plain selected image is used: a pushed
    // row without a pushed image does not try the hot one.
    if (m_uButtonState & UISTATE_PUSHED) {
        if (DrawStateImage(hDC, m_selectedPushedImage)) return;
    } else if (m_uButtonState & UISTATE_HOT) {
        if (DrawStateImage(hDC, m_selectedHotImage)) return;
    }
    DrawStateImage(hDC, m_selectedImage);
}

void CHorizontalLayoutOptionUI::PaintForeImage(HDC hDC)
{
    // Without a usable selected foreground the layout's ordinary one is drawn, so a layout file
    // may leave it out.
    if (m_selected && DrawStateImage(hDC, m_selectedForeImage)) return;
    CHorizontalLayoutUI::PaintForeImage(hDC);
}
