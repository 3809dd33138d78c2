/*
 * Follows the mouse from press to release, keeps the dragged rectangle in m_selection and marks
 * the key buttons it overlaps when the button is released. A press without a move changes no marks
 * and sends no notice.
 */
#include "panels/SelectPanelUI.h"

#include "panels/DeviceKeyButtonUI.h"

#include <algorithm>

namespace DuiLib {

CControlUI* CSelectPanelUI::CreateControl()
{
    return new CSelectPanelUI;
}

LPCTSTR CSelectPanelUI::GetClass() const
{
    return _T("SelectPanel");
}

void CSelectPanelUI::DoEvent(TEventUI& event)
{
    CVerticalLayoutUI::DoEvent(event);
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            m_pressed = 1;
            m_start = event.ptMouse;
        }
        break;
    case UIEVENT_MOUSEMOVE:
        if (m_pressed) m_dragging = true;
        if (m_dragging) {
            m_current = event.ptMouse;
            // Sorted so that a drag in any direction gives a proper rectangle: from (80,60) to
            // (20,100) it is left 20, top 60, right 80, bottom 100.
            m_selection.left = std::min(m_start.x, m_current.x);
            m_selection.right = std::max(m_start.x, m_current.x);
            m_selection.top = std::min(m_start.y, m_current.y);
            m_selection.bottom = std::max(m_start.y, m_current.y);
            NeedUpdate();
        }
        break;
    case UIEVENT_BUTTONUP:
        m_pressed = 0;
        if (m_dragging) {
            m_dragging = false;
            ApplySelection();
            NeedUpdate();
            if (m_pManager != nullptr) m_pManager->SendNotify(this, _T("click_select_end"), 0, 0, false);
        }
        break;
    default:
        break;
    }
}

void CSelectPanelUI::ApplySelection()
{
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (child == nullptr || _tcscmp(child->GetClass(), _T("DeviceKeyButton")) != 0) continue;
        auto* button = static_cast<CDeviceKeyButtonUI*>(child->GetInterface(_T("DeviceKeyButton")));
        if (button == nullptr) continue;
        RECT overlap;
        const RECT& pos = child->GetPos();
        // IntersectRect needs a shared area: a rectangle that only meets the button's edge, or a
        // straight drag without width or height, selects nothing.
        button->SetBandSelected(::IntersectRect(&overlap, &m_selection, &pos) ? 1 : 0);
    }
}

}  // namespace DuiLib
