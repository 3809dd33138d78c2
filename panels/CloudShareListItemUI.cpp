/*
 * Keeps the row's hot state itself instead of leaving it to the base class, and repaints on each
 * change so that DrawItemBk can add or drop the frame. Events it does not consume go on to the
 * base class.
 */
#include "panels/CloudShareListItemUI.h"

using namespace DuiLib;

CControlUI* CCloudShareListItemUI::CreateControl()
{
    return new CCloudShareListItemUI;
}

LPCTSTR CCloudShareListItemUI::GetClass() const
{
    return _T("CloudShareListItemUI");
}

bool CCloudShareListItemUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE, 0, 0, false);
    return true;
}

void CCloudShareListItemUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        // Cleared without asking whether the row is enabled, so a row disabled under the mouse
        // does not stay hot.
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed()) {
            if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam, false);
            return;
        }
        break;
    default:
        break;
    }
    CListContainerElementUI::DoEvent(event);
}

void CCloudShareListItemUI::DrawItemBk(HDC hDC, const RECT& rcItem)
{
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    if (m_bSelected || !(m_uButtonState & UISTATE_HOT) || m_pOwner == nullptr) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    // The frame depends on the list having a hot image, though the image itself is not drawn here;
    // the colour comes from the list's disabled-background setting.
    if (info != nullptr && !info->sHotImage.IsEmpty()) CRenderEngine::DrawRect(hDC, rcItem, 1, info->dwDisabledBkColor);
}
