/*
 * Shows one macro action in a row that remembers its own texts and looks, so its setters work
 * before its child controls exist. A setter stores its value and then updates whatever children
 * FindParts has found; a row still awaiting its parts only stores. Once layout, scrolling or
 * painting calls for the parts, BuildParts moves them over from a freshly built row and replays
 * the stored values through the Show methods.
 */
#include "macro/MacroActionControlUI.h"

using namespace DuiLib;

namespace {

const TCHAR kRowLayout[] = _T("XML\\CustomControlXML\\MacroActionControl.xml");
constexpr DWORD kSelectedTextColour = 0xFF9C89DA;
constexpr DWORD kNormalTextColour = 0xFFFFFFFF;

}  // namespace

CControlUI* CMacroActionControlUI::CreateControl() { return new CMacroActionControlUI; }

bool CMacroActionControlUI::IsPartName(const CDuiString& name)
{
    for (LPCTSTR part : {_T("macro_action_key_text"), _T("macro_action_distance_text"), _T("macro_action_ico"),
                         _T("macro_action_delay_text")})
        if (name.CompareNoCase(part) == 0) return true;
    return false;
}

// Takes ownership of what the builder made: a root of another class is deleted here, and the
// caller gets null.
CMacroActionControlUI* CMacroActionControlUI::AsRow(CControlUI* built)
{
    auto* row = dynamic_cast<CMacroActionControlUI*>(built);
    if (row == nullptr) delete built;
    return row;
}

CMacroActionControlUI* CMacroActionControlUI::Build(CPaintManagerUI* manager, CDialogBuilder* layout)
{
    CDialogBuilder ownLayout;
    return AsRow((layout != nullptr ? *layout : ownLayout).Create(kRowLayout, nullptr, nullptr, manager));
}

CMacroActionControlUI* CMacroActionControlUI::BuildAgain(CPaintManagerUI* manager, CDialogBuilder& layout)
{
    // No file is named, so the builder reuses the layout it has already read; Build must have
    // succeeded with this builder first.
    return AsRow(layout.Create(nullptr, manager, nullptr));
}

CMacroActionControlUI* CMacroActionControlUI::BuildAwaitingParts(const CMacroActionControlUI& shaped)
{
    auto* row = new CMacroActionControlUI;
    // The list lays a row out by these alone; the look comes with the parts.
    row->m_cxyFixed = shaped.m_cxyFixed;
    row->m_cxyMin = shaped.m_cxyMin;
    row->m_cxyMax = shaped.m_cxyMax;
    row->m_rcPadding = shaped.m_rcPadding;
    row->m_awaitingParts = true;
    return row;
}

CMacroActionControlUI::~CMacroActionControlUI() = default;

LPCTSTR CMacroActionControlUI::GetClass() const { return _T("CMacroActionControlUI"); }

void CMacroActionControlUI::FindParts()
{
    // Without a manager nothing is marked as looked up, so a later call tries again. After one
    // real lookup, a part that was not found stays null, which is why the Show methods test each
    // pointer.
    if (m_partsLookedUp || m_awaitingParts || GetManager() == nullptr) return;
    m_partsLookedUp = true;
    m_keyText = dynamic_cast<CLabelUI*>(GetManager()->FindSubControlByName(this, _T("macro_action_key_text")));
    m_delayText = dynamic_cast<CLabelUI*>(GetManager()->FindSubControlByName(this, _T("macro_action_delay_text")));
    m_distanceText =
        dynamic_cast<CLabelUI*>(GetManager()->FindSubControlByName(this, _T("macro_action_distance_text")));
    m_icon = GetManager()->FindSubControlByName(this, _T("macro_action_ico"));
}

bool CMacroActionControlUI::BuildParts()
{
    if (!m_awaitingParts) return true;
    if (GetManager() == nullptr) return false;
    CMacroActionControlUI* donor = Build(GetManager());
    if (donor == nullptr) return false;
    // Cleared only once the donor exists, so a failed build can be tried again, and before
    // FindParts, which gives up while the flag is set.
    m_awaitingParts = false;
    // Removing the first child moves the next one to index 0, so the parts keep their order. The
    // true argument keeps the removed part alive for this row to own.
    while (donor->GetCount() > 0) {
        CControlUI* part = donor->GetItemAt(0);
        donor->Remove(part, true);
        Add(part);
    }
    delete donor;
    FindParts();
    ShowKeyText();
    ShowIcon();
    ShowDelay();
    ShowDistance();
    ShowTextColour();
    return true;
}

bool CMacroActionControlUI::BuildPartsIfInView(const RECT& rc)
{
    if (!m_awaitingParts) return true;
    if (::IsRectEmpty(&rc)) return false;
    // Each container cuts the visible part down further. A row at 120-150 in a list at 0-110 has
    // nothing left and keeps waiting; one at 100-130 still shows 10 pixels and is built.
    RECT seen = rc;
    for (CControlUI* around = GetParent(); around != nullptr; around = around->GetParent()) {
        const RECT aroundRect = around->GetPos();
        if (!::IntersectRect(&seen, &seen, &aroundRect)) return false;
    }
    return BuildParts();
}

void CMacroActionControlUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    // Parts come first so that the base class lays them out in this same pass.
    BuildPartsIfInView(rc);
    CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
}

void CMacroActionControlUI::Move(SIZE szOffset, bool bNeedInvalidate)
{
    // Scrolling moves the rows: one that comes into view gets its parts, laid out where it now is.
    CHorizontalLayoutUI::Move(szOffset, bNeedInvalidate);
    // New parts have no position yet, so the row is laid out again at the place it has just moved
    // to.
    if (m_awaitingParts && BuildPartsIfInView(m_rcItem)) CHorizontalLayoutUI::SetPos(m_rcItem, false);
}

bool CMacroActionControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    // Painting is proof enough of being seen, so no view check is made; the parts need a layout
    // before the base class draws them.
    if (m_awaitingParts && BuildParts()) CHorizontalLayoutUI::SetPos(m_rcItem, false);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CMacroActionControlUI::ShowKeyText()
{
    FindParts();
    // An empty stored key leaves the layout's own text, as it can't be told from a key that was
    // never set.
    if (m_keyText != nullptr && !m_keyTextKey.IsEmpty()) m_keyText->SetText(m_keyTextKey);
}

void CMacroActionControlUI::ShowIcon()
{
    FindParts();
    if (m_icon == nullptr || m_iconLook == Look::Unset) return;
    m_icon->SetTag(m_down ? 1 : 0);
    if (m_iconLook == Look::Selected)
        m_icon->SetBkImage(m_down ? _T("file='macro/macro_action_down_ico_select.png'")
                                  : _T("file='macro/macro_action_up_ico_select.png'"));
    else
        m_icon->SetBkImage(m_down ? _T("file='macro/macro_action_down_ico_normal.png'")
                                  : _T("file='macro/macro_action_up_ico_normal.png'"));
}

void CMacroActionControlUI::ShowDelay()
{
    FindParts();
    if (m_delayText != nullptr && !m_delay.IsEmpty()) m_delayText->SetText(m_delay);
}

void CMacroActionControlUI::ShowDistance()
{
    FindParts();
    if (m_distanceText != nullptr) m_distanceText->SetText(m_distance);
}

void CMacroActionControlUI::ShowTextColour()
{
    FindParts();
    if (m_textLook == Look::Unset) return;
    const DWORD colour = m_textLook == Look::Selected ? kSelectedTextColour : kNormalTextColour;
    if (m_keyText != nullptr) m_keyText->SetTextColor(colour);
    if (m_distanceText != nullptr) m_distanceText->SetTextColor(colour);
    if (m_delayText != nullptr) m_delayText->SetTextColor(colour);
}

void CMacroActionControlUI::SetKeyText(LPCTSTR textKey)
{
    m_keyTextKey = textKey;
    FindParts();
    if (m_keyText != nullptr) m_keyText->SetText(textKey);
}

void CMacroActionControlUI::SetActionDown(bool down)
{
    m_down = down;
    // Drops a selected icon but not the selected text colour; call SetSelected afterwards to bring
    // both in line.
    m_iconLook = Look::Normal;
    ShowIcon();
}

void CMacroActionControlUI::SetDelay(int milliseconds)
{
    // 50 is kept as "50ms", the form GetDelayText hands back.
    m_delay.Format(_T("%dms"), milliseconds);
    ShowDelay();
}

void CMacroActionControlUI::SetDistance(int distance)
{
    // A distance of 0 is still shown as "0".
    if (distance == kNoDistance) m_distance.Empty();
    else m_distance.Format(_T("%d"), distance);
    ShowDistance();
}

CDuiString CMacroActionControlUI::GetDelayText()
{
    // A waiting row has no label to ask, so the stored text answers for it.
    if (m_awaitingParts) return m_delay;
    FindParts();
    return m_delayText != nullptr ? m_delayText->GetText() : CDuiString();
}

void CMacroActionControlUI::SetSelected(bool on)
{
    m_textLook = on ? Look::Selected : Look::Normal;
    ShowTextColour();
    m_iconLook = m_textLook;
    ShowIcon();
}
