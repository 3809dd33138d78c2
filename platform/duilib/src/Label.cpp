// CLabelUI: one text with font, colour, alignment, padding and ellipsis.
#include "Internal.h"

namespace DuiLib {

using namespace detail;

// Measures and draws a single text for a control. Attributes and setters fill the font, colours,
// padding and DrawText flags; EstimateSize turns them into a size for the parent layout, and
// PaintText later picks the colour for the enabled state and draws inside the padded item
// rectangle. Measuring and drawing use the same m_iFont and m_uTextStyle, so a change to either
// affects both. Setters that alter only the look repaint, while those that can alter the automatic
// width ask the parent for a new layout.
CLabelUI::CLabelUI()
    : m_dwTextColor(0), m_dwDisabledTextColor(0), m_iFont(-1), m_uTextStyle(DT_VCENTER | DT_SINGLELINE),
      m_bShowHtml(false), m_bAutoCalcWidth(false)
{
    ::SetRectEmpty(&m_rcTextPadding);
}

CLabelUI::~CLabelUI() {}

LPCTSTR CLabelUI::GetClass() const { return _T("LabelUI"); }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Label")) return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

UINT CLabelUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CLabelUI::SetTextStyle(UINT uStyle) { m_uTextStyle = uStyle; Invalidate(); }
UINT CLabelUI::GetTextStyle() const { return m_uTextStyle; }
void CLabelUI::SetTextColor(DWORD dwTextColor) { m_dwTextColor = dwTextColor; Invalidate(); }
DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }
void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) { m_dwDisabledTextColor = dwTextColor; Invalidate(); }
DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }
void CLabelUI::SetFont(int index) { m_iFont = index; Invalidate(); }
int CLabelUI::GetFont() const { return m_iFont; }

// m_rcTextPadding holds unscaled values and is scaled on each read. SetTextPadding therefore
// expects unscaled values; storing a result of this method would scale it twice.
RECT CLabelUI::GetTextPadding() const
{
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcTextPadding) : m_rcTextPadding;
}

void CLabelUI::SetTextPadding(RECT rc) { m_rcTextPadding = rc; Invalidate(); }
bool CLabelUI::IsShowHtml() { return m_bShowHtml; }
void CLabelUI::SetShowHtml(bool bShowHtml) { m_bShowHtml = bShowHtml; Invalidate(); }
bool CLabelUI::IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
void CLabelUI::SetAutoCalcWidth(bool bAutoCalcWidth) { m_bAutoCalcWidth = bAutoCalcWidth; NeedParentUpdate(); }

SIZE CLabelUI::EstimateSize(SIZE szAvailable)
{
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    // Font, paint DC and scaling come from the manager, so without one the base size is the
    // answer.
    if (m_pManager == NULL) return sz;
    RECT pad = GetTextPadding();
    // The measured width replaces the one from the base class, even if that was not zero.
    if (m_bAutoCalcWidth) {
        SIZE text = CRenderEngine::GetTextSize(m_pManager->GetPaintDC(), m_pManager, GetText(), m_iFont, m_uTextStyle);
        sz.cx = text.cx + pad.left + pad.right;
    }
    if (sz.cy == 0) {
        // A label without a height is one text line high.
        TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
        // With no font found and a padding of 3 above and below, this gives 16 + 4 + 3 + 3 = 26.
        sz.cy = (fi ? fi->tm.tmHeight : 16) + 4 + pad.top + pad.bottom;
    }
    return sz;
}

void CLabelUI::SetText(LPCTSTR pstrText)
{
    CControlUI::SetText(pstrText);
    // Only an automatic width depends on the text; otherwise the layout can stay as it is.
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"align")) {
        // DT_LEFT is 0, so left alignment is simply the absence of the other two flags, which must
        // be cleared first.
        m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(pstrValue, L"center")) m_uTextStyle |= DT_CENTER;
        else if (wcsstr(pstrValue, L"right")) m_uTextStyle |= DT_RIGHT;
        else m_uTextStyle |= DT_LEFT;
        Invalidate();
    } else if (is(L"valign")) {
        m_uTextStyle &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (wcsstr(pstrValue, L"top")) m_uTextStyle |= DT_TOP;
        else if (wcsstr(pstrValue, L"bottom")) m_uTextStyle |= DT_BOTTOM;
        else m_uTextStyle |= DT_VCENTER;
        Invalidate();
    } else if (is(L"endellipsis")) {
        if (ParseBool(pstrValue)) m_uTextStyle |= DT_END_ELLIPSIS;
        else m_uTextStyle &= ~DT_END_ELLIPSIS;
        Invalidate();
    } else if (is(L"wordbreak") || is(L"multiline")) {
        if (ParseBool(pstrValue)) {
            // The two flags are kept exclusive, since text held to a single line cannot break.
            m_uTextStyle &= ~DT_SINGLELINE;
            m_uTextStyle |= DT_WORDBREAK;
        } else {
            m_uTextStyle &= ~DT_WORDBREAK;
            m_uTextStyle |= DT_SINGLELINE;
        }
        Invalidate();
    } else if (is(L"font")) SetFont(ParseInt(pstrValue));
    else if (is(L"textcolor")) SetTextColor(ParseColor(pstrValue));
    else if (is(L"disabledtextcolor")) SetDisabledTextColor(ParseColor(pstrValue));
    else if (is(L"textpadding")) SetTextPadding(ParseRect(pstrValue));
    else if (is(L"showhtml")) SetShowHtml(ParseBool(pstrValue));
    else if (is(L"autocalcwidth")) SetAutoCalcWidth(ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CLabelUI::PaintText(HDC hDC)
{
    CDuiString text = GetText();
    if (text.IsEmpty() || m_pManager == NULL) return;
    DrawPaddedText(hDC, text, StateTextColor());
}

// A colour of 0 means "not set" and gives the manager's default for the same state: a disabled
// label without its own disabled colour does not fall back to m_dwTextColor. Needs a manager,
// which PaintText checks before calling.
DWORD CLabelUI::StateTextColor() const
{
    const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (color != 0) return color;
    return IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
}

RECT CLabelUI::TextRect() const
{
    RECT rc = m_rcItem;
    const RECT pad = GetTextPadding();
    rc.left += pad.left;
    rc.top += pad.top;
    rc.right -= pad.right;
    rc.bottom -= pad.bottom;
    return rc;
}

void CLabelUI::DrawPaddedText(HDC hDC, const CDuiString& text, DWORD color)
{
    RECT rc = TextRect();
    // The colour is adjusted here, so callers pass it unadjusted.
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color), m_iFont, m_uTextStyle);
}

} // namespace DuiLib
