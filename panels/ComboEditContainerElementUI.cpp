/*
 * Builds a list row whose children come from a layout file, and narrows what the list row base
 * class does with it. DoInit fills the row, DoEvent hands right clicks to the owner when there is
 * one, and SetAttribute and the empty PaintStatusImage keep state images off the row.
 */
#include "panels/ComboEditContainerElementUI.h"

namespace DuiLib {

namespace {

const TCHAR kItemLayout[] = _T("XML\\CustomControlXML\\ComboEditElementItem.xml");

}  // namespace

CControlUI* CComboEditContainerElementUI::CreateControl()
{
    return new CComboEditContainerElementUI;
}

LPCTSTR CComboEditContainerElementUI::GetClass() const
{
    return _T("ComboEditContainerElement");
}

LPVOID CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName)
{
    if (_tcscmp(pstrName, _T("ComboEditContainerElement")) == 0) return static_cast<CComboEditContainerElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

void CComboEditContainerElementUI::DoInit()
{
    CDialogBuilder builder;
    CControlUI* item = builder.Create(kItemLayout, nullptr, nullptr, m_pManager, nullptr);
    // Clearing first keeps a second DoInit from adding the layout twice.
    RemoveAll();
    if (item != nullptr) Add(item);
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event)
{
    // A right click does not select the row.
    if (event.Type == UIEVENT_RBUTTONDOWN) {
        if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (_tcsicmp(pstrName, _T("normalimage")) == 0 || _tcsicmp(pstrName, _T("hotimage")) == 0 ||
        _tcsicmp(pstrName, _T("selectedimage")) == 0)
        return;
    // Goes straight to the container, so CListContainerElementUI's own attribute handling is
    // skipped for this row.
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::PaintStatusImage(HDC) {}

void CComboEditContainerElementUI::Notify(TNotifyUI&) {}

}  // namespace DuiLib
