// CProgressUI, CSliderUI and CScrollBarUI: value bars.
#include "Internal.h"
#include <algorithm>

namespace DuiLib {

using namespace detail;

// ------------------------------------------------------------- progress ----

CProgressUI::CProgressUI()
    : m_bShowText(false), m_bHorizontal(true), m_bStretchForeImage(true), m_nMax(100), m_nMin(0), m_nValue(0)
{
    // GDI honours DT_VCENTER only together with DT_SINGLELINE, so these flags belong together.
    m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

LPCTSTR CProgressUI::GetClass() const { return _T("ProgressUI"); }

// A name that does not match is handed to the base class, so a derived slider answers to its own
// name as well as to this one.
LPVOID CProgressUI::GetInterface(LPCTSTR pstrName)
{
    // The pointer leaves as a void pointer, so the caller must cast it back to exactly this class.
    // The static_cast makes sure that this class's address is the one returned.
    if (NameIs(pstrName, L"Progress")) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

bool CProgressUI::IsShowText() { return m_bShowText; }
void CProgressUI::SetShowText(bool b) { m_bShowText = b; Invalidate(); }
bool CProgressUI::IsHorizontal() { return m_bHorizontal; }
void CProgressUI::SetHorizontal(bool b) { m_bHorizontal = b; Invalidate(); }
bool CProgressUI::IsStretchForeImage() { return m_bStretchForeImage; }
void CProgressUI::SetStretchForeImage(bool b) { m_bStretchForeImage = b; Invalidate(); }
int CProgressUI::GetMinValue() const { return m_nMin; }
// Raising the minimum drags the value up with it: at value 0, a new minimum of 50 gives value 50.
// The maximum is left alone, and no notification is sent.
void CProgressUI::SetMinValue(int nMin) { m_nMin = nMin; if (m_nValue < m_nMin) m_nValue = m_nMin; Invalidate(); }
int CProgressUI::GetMaxValue() const { return m_nMax; }
// Lowering the maximum pulls the value down: value 80 with a new maximum of 50 becomes 50.
void CProgressUI::SetMaxValue(int nMax) { m_nMax = nMax; if (m_nValue > m_nMax) m_nValue = m_nMax; Invalidate(); }
int CProgressUI::GetValue() const { return m_nValue; }

// Clamps into the current range: with 0 to 100, 130 becomes 100 and -5 becomes 0. An empty or
// inverted range leaves the minimum as the sole value. Nothing is notified from here; the slider's
// event code sends its own messages after calling this.
void CProgressUI::SetValue(int nValue)
{
    if (m_nMax > m_nMin) nValue = std::max(m_nMin, std::min(m_nMax, nValue));
    else nValue = m_nMin;
    // An unchanged value costs no repaint. The comparison has to follow the clamping, or repeated
    // calls beyond the limit would repaint each time.
    if (nValue == m_nValue) return;
    m_nValue = nValue;
    Invalidate();
}

// The filled part of the bar, growing from the left or, when vertical, from the bottom. A bar 200
// pixels wide with range 0 to 100 and value 25 gives a part 50 pixels wide.
RECT CProgressUI::GetValueRect() const
{
    RECT rc = m_rcItem;
    // Keeps the divisions below from dividing by zero. The zero-width result makes the painting
    // methods draw nothing.
    if (m_nMax <= m_nMin) {
        rc.right = rc.left;
        return rc;
    }
    // The product of length and part is taken in 64 bits, as long has only 32 on Windows: 1000
    // pixels times a part of 5,000,000 would overflow it.
    long range = m_nMax - m_nMin, part = m_nValue - m_nMin;
    if (m_bHorizontal) rc.right = rc.left + (long)((long long)(m_rcItem.right - m_rcItem.left) * part / range);
    else rc.top = rc.bottom - (long)((long long)(m_rcItem.bottom - m_rcItem.top) * part / range);
    return rc;
}

// Attributes take effect in the order they arrive, and a value is clamped against the range known
// at that moment. With the default range, value 150 set before max 200 ends up as 100, so min and
// max should come first.
void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"hor")) SetHorizontal(ParseBool(pstrValue));
    else if (is(L"min")) SetMinValue(ParseInt(pstrValue));
    else if (is(L"max")) SetMaxValue(ParseInt(pstrValue));
    else if (is(L"value")) SetValue(ParseInt(pstrValue));
    else if (is(L"isstretchfore")) SetStretchForeImage(ParseBool(pstrValue));
    else if (is(L"showtext")) SetShowText(ParseBool(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CProgressUI::PaintForeColor(HDC hDC)
{
    // Colour 0 stands for no fill.
    if (m_dwForeColor == 0) return;
    RECT rc = GetValueRect();
    // Radii are kept unscaled and brought to the current DPI at paint time; without a manager they
    // are used as they are. FillRoundRect takes corner diameters, so a width of 8 gives a radius
    // of 4, or less when the filled part is narrow.
    SIZE round = m_pManager ? m_pManager->GetDPIObj()->Scale(m_cxyBorderRound) : m_cxyBorderRound;
    if (round.cx > 0 || round.cy > 0) CRenderEngine::FillRoundRect(hDC, rc, round.cx, round.cy, GetAdjustColor(m_dwForeColor));
    else CRenderEngine::DrawColor(hDC, rc, GetAdjustColor(m_dwForeColor));
}

void CProgressUI::PaintForeImage(HDC hDC)
{
    // The manager is needed both to look up the image and to draw it.
    if (m_sForeImage.IsEmpty() || m_pManager == NULL) return;
    RECT rc = GetValueRect();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    // Stretching squeezes the whole image into the filled part, so the picture changes its
    // proportions with the value. The other branch crops instead and keeps the scale steady.
    if (m_bStretchForeImage) {
        CRenderEngine::DrawImageString(hDC, m_pManager, rc, m_rcPaint, m_sForeImage);
        return;
    }
    // Unstretched: show the matching part of the image.
    TDrawInfo info;
    // Parsed here just to learn the image name, since the crop below needs the image's pixel size.
    info.Parse(m_sForeImage);
    const TImageInfo* img = m_pManager->GetImageEx(info.sImageName);
    if (img == NULL) return;
    CDuiString modify;
    int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
    // The crop takes the same share of the image as the value takes of the bar. For an image of
    // 100 x 10 on a bar 200 wide with 50 filled, the source is 0,0,25,10. The vertical case keeps
    // the bottom share: an image 100 high at a quarter starts at row 75. TDrawInfo::Parse reads a
    // modifier after the main string, so this source replaces one given there.
    if (m_bHorizontal) modify.Format(L"source='0,0,%d,%d'", w > 0 ? img->nX * (rc.right - rc.left) / w : 0, img->nY);
    else modify.Format(L"source='0,%d,%d,%d'", h > 0 ? img->nY - img->nY * (rc.bottom - rc.top) / h : 0, img->nX, img->nY);
    CRenderEngine::DrawImageString(hDC, m_pManager, rc, m_rcPaint, m_sForeImage, modify);
}

void CProgressUI::PaintText(HDC hDC)
{
    // The text is off by default, and label text set on the control stays hidden until it is
    // switched on.
    if (m_bShowText) CLabelUI::PaintText(hDC);
}

// --------------------------------------------------------------- slider ----

CSliderUI::CSliderUI() : m_uThumbState(0), m_nStep(1), m_bSendMove(true), m_dwThumbColor(0xFFE0E0E0)
{
    // Size before DPI scaling; the geometry methods scale it each time they use it.
    m_szThumb.cx = m_szThumb.cy = 12;
}

LPCTSTR CSliderUI::GetClass() const { return _T("SliderUI"); }
// The flag asks for set-cursor events, which DoEvent answers with the control's cursor. A disabled
// slider does not ask for them.
UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

LPVOID CSliderUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Slider")) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

void CSliderUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) m_uButtonState = 0;
}

int CSliderUI::GetChangeStep() { return m_nStep; }
// The step must stay positive: zero would leave the wheel without effect and a negative one would
// reverse it.
void CSliderUI::SetChangeStep(int step) { m_nStep = step > 0 ? step : 1; }
void CSliderUI::SetThumbSize(SIZE szXY) { m_szThumb = szXY; Invalidate(); }

// The thumb travels the control's length less its own size, so it stays inside at both ends. With
// a width of 212, a thumb of 12 and value 25 of 0 to 100, the travel is 200 and the thumb covers
// 50 to 62. ValueFromPoint is the inverse and must change together with this.
RECT CSliderUI::GetThumbRect() const
{
    SIZE thumb = m_pManager ? m_pManager->GetDPIObj()->Scale(m_szThumb) : m_szThumb;
    // At least 1, so equal limits do not divide by zero.
    long range = std::max(1, m_nMax - m_nMin);
    RECT rc;
    if (m_bHorizontal) {
        long track = (m_rcItem.right - m_rcItem.left) - thumb.cx;
        long left = m_rcItem.left + (long)((long long)track * (m_nValue - m_nMin) / range);
        long top = (m_rcItem.bottom + m_rcItem.top - thumb.cy) / 2;
        rc = { left, top, left + thumb.cx, top + thumb.cy };
    } else {
        long track = (m_rcItem.bottom - m_rcItem.top) - thumb.cy;
        // Vertical sliders have their minimum at the bottom, so the offset is subtracted: a height
        // of 212 at value 25 puts the thumb's top at 150.
        long top = m_rcItem.bottom - thumb.cy - (long)((long long)track * (m_nValue - m_nMin) / range);
        long left = (m_rcItem.right + m_rcItem.left - thumb.cx) / 2;
        rc = { left, top, left + thumb.cx, top + thumb.cy };
    }
    return rc;
}

LPCTSTR CSliderUI::GetThumbImage() const { return m_sThumbImage; }
void CSliderUI::SetThumbImage(LPCTSTR s) { m_sThumbImage = s; Invalidate(); }
LPCTSTR CSliderUI::GetThumbHotImage() const { return m_sThumbHotImage; }
void CSliderUI::SetThumbHotImage(LPCTSTR s) { m_sThumbHotImage = s; Invalidate(); }
LPCTSTR CSliderUI::GetThumbPushedImage() const { return m_sThumbPushedImage; }
void CSliderUI::SetThumbPushedImage(LPCTSTR s) { m_sThumbPushedImage = s; Invalidate(); }
void CSliderUI::SetThumbColor(DWORD dwColor) { m_dwThumbColor = dwColor; Invalidate(); }
DWORD CSliderUI::GetThumbColor() const { return m_dwThumbColor; }
// Switches off just the messages sent while the value is changing under a press or drag; the final
// one on release is still sent.
void CSliderUI::SetCanSendMove(bool bCanSend) { m_bSendMove = bCanSend; }
bool CSliderUI::GetCanSendMove() const { return m_bSendMove; }

// Treats the pointer as the wanted centre of the thumb. With a width of 212 and a thumb of 12, x =
// 56 gives (56 - 6) / 200 = 0.25, which is value 25 in 0 to 100.
int CSliderUI::ValueFromPoint(POINT pt) const
{
    SIZE thumb = m_pManager ? m_pManager->GetDPIObj()->Scale(m_szThumb) : m_szThumb;
    long range = m_nMax - m_nMin;
    if (range <= 0) return m_nMin;
    double fraction;
    if (m_bHorizontal) {
        long track = (m_rcItem.right - m_rcItem.left) - thumb.cx;
        // A control no longer than its thumb has no travel; the fraction 0 then selects the
        // minimum.
        fraction = track > 0 ? double(pt.x - m_rcItem.left - thumb.cx / 2) / track : 0.0;
    } else {
        long track = (m_rcItem.bottom - m_rcItem.top) - thumb.cy;
        fraction = track > 0 ? double(m_rcItem.bottom - thumb.cy / 2 - pt.y) / track : 0.0;
    }
    // During a drag the pointer may be far outside the control, which must count as one of the
    // ends.
    fraction = std::max(0.0, std::min(1.0, fraction));
    // Adding 0.5 rounds to the nearest value, as the cast alone would cut off.
    int value = m_nMin + (int)(fraction * range + 0.5);
    // Snaps to the nearest step counted from the minimum, not from zero. With minimum 0 and step
    // 10, 47 becomes 50 and 44 becomes 40.
    if (m_nStep > 1) value = m_nMin + ((value - m_nMin + m_nStep / 2) / m_nStep) * m_nStep;
    // Snapping can overshoot when the range is no multiple of the step: with maximum 95 and step
    // 10, 95 snaps to 100 and is brought back to 95.
    return std::max(m_nMin, std::min(m_nMax, value));
}

void CSliderUI::DoEvent(TEventUI& event)
{
    // With mouse input switched off, the parent gets the mouse events as if the slider were not
    // there.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            // The captured flag marks a drag in progress; moves and the release change the value
            // only while it is set. A press anywhere on the control starts one, and the thumb
            // jumps to the pointer.
            m_uButtonState |= UISTATE_CAPTURED;
            m_uThumbState |= UISTATE_PUSHED;
            int value = ValueFromPoint(event.ptMouse);
            // Compared before setting, so that a press on the current value sends no message.
            if (value != m_nValue) {
                SetValue(value);
                if (m_bSendMove && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOVEVALUECHANGED);
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The flags are cleared before the message goes out, so a handler finds the drag
            // already finished.
            m_uButtonState &= ~UISTATE_CAPTURED;
            m_uThumbState &= ~UISTATE_PUSHED;
            SetValue(ValueFromPoint(event.ptMouse));
            Invalidate();
            // Sent at the end of each drag, even if the value is what it was before the press, so
            // listeners can rely on it as the closing message.
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            int value = ValueFromPoint(event.ptMouse);
            if (value != m_nValue) {
                SetValue(value);
                if (m_bSendMove && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOVEVALUECHANGED);
            }
        } else {
            // Hover is tracked only outside a drag, and a repaint is requested just when the
            // pointer crosses the thumb's edge.
            RECT thumb = GetThumbRect();
            UINT old = m_uThumbState;
            if (IsEnabled() && ::PtInRect(&thumb, event.ptMouse)) m_uThumbState |= UISTATE_HOT;
            else m_uThumbState &= ~UISTATE_HOT;
            if (old != m_uThumbState) Invalidate();
        }
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            // One wheel notch moves by one step, SB_LINEUP raising the value: 50 with step 5
            // becomes 55. SetValue clamps the result at the ends.
            int value = m_nValue + (LOWORD(event.wParam) == SB_LINEUP ? m_nStep : -m_nStep);
            SetValue(value);
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    // With no cursor set on the control, the standard arrow is used.
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(NULL, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_ARROW));
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) { m_uButtonState |= UISTATE_HOT; Invalidate(); }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) { m_uButtonState &= ~UISTATE_HOT; m_uThumbState &= ~UISTATE_HOT; Invalidate(); }
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"thumbimage")) SetThumbImage(pstrValue);
    else if (is(L"thumbhotimage")) SetThumbHotImage(pstrValue);
    else if (is(L"thumbpushedimage")) SetThumbPushedImage(pstrValue);
    else if (is(L"thumbsize")) SetThumbSize(ParseSize(pstrValue));
    else if (is(L"step")) SetChangeStep(ParseInt(pstrValue));
    else if (is(L"sendmove")) SetCanSendMove(ParseBool(pstrValue));
    else if (is(L"thumbcolor")) SetThumbColor(ParseColor(pstrValue));
    else CProgressUI::SetAttribute(pstrName, pstrValue);
}

// The fill ends at the thumb's centre rather than at the plain share of the length, so the two
// stay joined. At width 212, thumb 12 and value 25, it ends at 56, where the progress bar's
// formula would give 53.
RECT CSliderUI::GetValueRect() const
{
    RECT rc = m_rcItem;
    const RECT thumb = GetThumbRect();
    if (m_bHorizontal) rc.right = (thumb.left + thumb.right) / 2;
    else rc.top = (thumb.top + thumb.bottom) / 2;
    return rc;
}

void CSliderUI::PaintForeImage(HDC hDC)
{
    // The order puts the thumb on top of the fill. The thumb is painted even when the base call
    // returns early for lack of an image.
    CProgressUI::PaintForeImage(hDC);
    PaintThumb(hDC);
}

void CSliderUI::PaintThumb(HDC hDC)
{
    RECT thumb = GetThumbRect();
    const CDuiString* image = &m_sThumbImage;
    // Pushed wins over hot, and a state without its own image keeps the normal one.
    if ((m_uThumbState & UISTATE_PUSHED) && !m_sThumbPushedImage.IsEmpty()) image = &m_sThumbPushedImage;
    else if ((m_uThumbState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) image = &m_sThumbHotImage;
    if (!image->IsEmpty()) {
        // If the image for the state cannot be drawn, the normal one is tried, and if that fails
        // too the drawn thumb below takes over.
        if (CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, *image)) return;
        if (CRenderEngine::DrawImageString(hDC, m_pManager, thumb, m_rcPaint, m_sThumbImage)) return;
    }
    // No thumb image: a round thumb in the thumb colour (brighter while hot or dragged).
    DWORD color = IsEnabled() ? m_dwThumbColor : 0xFF707070;
    // Each channel is raised by 32 and capped at 255, since 224 + 32 = 256 would wrap to 0 in a
    // byte. The alpha is kept.
    if (IsEnabled() && (m_uThumbState & (UISTATE_HOT | UISTATE_PUSHED))) {
        BYTE r = (BYTE)std::min(255, (int)((color >> 16) & 0xFF) + 32);
        BYTE g = (BYTE)std::min(255, (int)((color >> 8) & 0xFF) + 32);
        BYTE b = (BYTE)std::min(255, (int)(color & 0xFF) + 32);
        color = (color & 0xFF000000) | (r << 16) | (g << 8) | b;
    }
    // The full width and height passed as corner diameters turn the rectangle into an ellipse, a
    // circle for the default square thumb.
    CRenderEngine::FillRoundRect(hDC, thumb, thumb.right - thumb.left, thumb.bottom - thumb.top, color);
}

// ------------------------------------------------------------ scroll bar ----

CScrollBarUI::CScrollBarUI()
    : m_bHorizontal(false), m_nRange(100), m_nScrollPos(0), m_nLineSize(8), m_nThickness(8), m_pOwner(NULL),
      m_nLastScrollPos(0), m_uThumbState(0), m_dwThumbColor(0x60FFFFFF), m_dwThumbHotColor(0xA0FFFFFF)
{
    // The bar starts out vertical, so its thickness is its width.
    m_cxyFixed.cx = m_nThickness;
    m_ptLastMouse.x = m_ptLastMouse.y = 0;
    ::SetRectEmpty(&m_rcThumb);
}

LPCTSTR CScrollBarUI::GetClass() const { return _T("ScrollBarUI"); }

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"ScrollBar")) return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CContainerUI* CScrollBarUI::GetOwner() const { return m_pOwner; }
// The bar scrolls by calling the owner through this pointer and forwards other events to it, so it
// must be reset before the owner goes away.
void CScrollBarUI::SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }

void CScrollBarUI::SetVisible(bool bVisible)
{
    // Shown and hidden by the owner's layout: no layout request from here.
    m_bVisible = bVisible;
}

void CScrollBarUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    // Dropping the captured flag also ends a drag in progress: later mouse moves no longer scroll.
    if (!IsEnabled()) m_uThumbState = 0;
}

void CScrollBarUI::SetFocus()
{
    if (m_pOwner) m_pOwner->SetFocus();
    else CControlUI::SetFocus();
}

bool CScrollBarUI::IsHorizontal() { return m_bHorizontal; }

// Fixes the size across the bar and sets the other to 0, which leaves the length to the layout.
void CScrollBarUI::SetHorizontal(bool bHorizontal)
{
    m_bHorizontal = bHorizontal;
    m_cxyFixed.cx = bHorizontal ? 0 : m_nThickness;
    m_cxyFixed.cy = bHorizontal ? m_nThickness : 0;
}

int CScrollBarUI::GetScrollRange() const { return m_nRange; }

// The range is the greatest scroll position, not the content's length: content of 300 in a view of
// 200 has a range of 100. Negative input counts as 0.
void CScrollBarUI::SetScrollRange(int nRange)
{
    if (nRange < 0) nRange = 0;
    if (m_nRange == nRange) return;
    m_nRange = nRange;
    // The position must be back in range before the thumb is computed, or the thumb would run past
    // the end of the track.
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    UpdateThumb();
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }

// Moves just the thumb and does not call the owner, so the owner can use it to report its position
// without starting a loop.
void CScrollBarUI::SetScrollPos(int nPos)
{
    nPos = std::max(0, std::min(m_nRange, nPos));
    if (m_nScrollPos == nPos) return;
    m_nScrollPos = nPos;
    UpdateThumb();
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }
void CScrollBarUI::SetLineSize(int nSize) { if (nSize > 0) m_nLineSize = nSize; }
void CScrollBarUI::SetThumbColor(DWORD c) { m_dwThumbColor = c; Invalidate(); }
void CScrollBarUI::SetThumbHotColor(DWORD c) { m_dwThumbHotColor = c; Invalidate(); }
LPCTSTR CScrollBarUI::GetThumbNormalImage() { return m_sThumbNormalImage; }
void CScrollBarUI::SetThumbNormalImage(LPCTSTR s) { m_sThumbNormalImage = s; Invalidate(); }
LPCTSTR CScrollBarUI::GetThumbHotImage() { return m_sThumbHotImage; }
void CScrollBarUI::SetThumbHotImage(LPCTSTR s) { m_sThumbHotImage = s; Invalidate(); }
LPCTSTR CScrollBarUI::GetThumbPushedImage() { return m_sThumbPushedImage; }
void CScrollBarUI::SetThumbPushedImage(LPCTSTR s) { m_sThumbPushedImage = s; Invalidate(); }
LPCTSTR CScrollBarUI::GetBkNormalImage() { return m_sBkNormalImage; }
void CScrollBarUI::SetBkNormalImage(LPCTSTR s) { m_sBkNormalImage = s; Invalidate(); }

// The thumb takes the share of the track that the view takes of the content. With a track of 200
// and a range of 200, it is 200 * 200 / 400 = 100 long, and position 100 puts it at offset 50. It
// depends on the item rectangle, range and position, so a change to one of them must end here.
void CScrollBarUI::UpdateThumb()
{
    const RECT& rc = m_rcItem;
    int track = m_bHorizontal ? rc.right - rc.left : rc.bottom - rc.top;
    // Long content would shrink the thumb until it could hardly be grabbed; 20 pixels, scaled for
    // DPI, is the lower limit.
    int minThumb = m_pManager ? m_pManager->GetDPIObj()->Scale(20) : 20;
    int thumb = track;
    if (m_nRange > 0 && track > 0) thumb = std::max(minThumb, (int)((long long)track * track / (track + m_nRange)));
    // On a track shorter than that limit the thumb fills the track instead of sticking out.
    thumb = std::min(thumb, track);
    int offset = m_nRange > 0 ? (int)((long long)(track - thumb) * m_nScrollPos / m_nRange) : 0;
    if (m_bHorizontal) m_rcThumb = { rc.left + offset, rc.top, rc.left + offset + thumb, rc.bottom };
    else m_rcThumb = { rc.left, rc.top + offset, rc.right, rc.top + offset + thumb };
    Invalidate();
}

void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    CControlUI::SetPos(rc, bNeedInvalidate);
    // The thumb rectangle is in the same coordinates as the item, so it has to be computed again
    // after each move or resize.
    UpdateThumb();
}

void CScrollBarUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (!IsEnabled()) return;
        // A press on the thumb starts a drag and records where the pointer and position were. A
        // press beside it moves the owner one page towards the pointer.
        if (::PtInRect(&m_rcThumb, event.ptMouse)) {
            m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
            m_ptLastMouse = event.ptMouse;
            m_nLastScrollPos = m_nScrollPos;
        } else if (m_pOwner) {
            bool before = m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
            if (m_bHorizontal) { if (before) m_pOwner->PageLeft(); else m_pOwner->PageRight(); }
            else { if (before) m_pOwner->PageUp(); else m_pOwner->PageDown(); }
        }
        Invalidate();
        return;
    case UIEVENT_BUTTONUP:
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uThumbState & UISTATE_CAPTURED) {
            // The pointer can move the thumb by the track less the thumb's length, and that
            // distance stands for the whole range. With 100 pixels of travel and a range of 200,
            // dragging 10 pixels scrolls by 20.
            int track = m_bHorizontal ? (m_rcItem.right - m_rcItem.left) - (m_rcThumb.right - m_rcThumb.left)
                                      : (m_rcItem.bottom - m_rcItem.top) - (m_rcThumb.bottom - m_rcThumb.top);
            int delta = m_bHorizontal ? event.ptMouse.x - m_ptLastMouse.x : event.ptMouse.y - m_ptLastMouse.y;
            if (track > 0 && m_pOwner) {
                // Measured from the start of the drag rather than from the last move, so rounding
                // errors do not add up and returning the pointer restores the position.
                int pos = m_nLastScrollPos + (int)((long long)delta * m_nRange / track);
                // The owner's current position supplies the other axis, which must not change.
                SIZE sz = m_pOwner->GetScrollPos();
                if (m_bHorizontal) sz.cx = pos;
                else sz.cy = pos;
                // The position is set on the owner, not here; the thumb follows when this bar's
                // own SetScrollPos is called.
                m_pOwner->SetScrollPos(sz);
            }
        }
        return;
    case UIEVENT_MOUSEENTER:
        m_uThumbState |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uThumbState &= ~UISTATE_HOT;
        Invalidate();
        return;
    default:
        break;
    }
    // Events not handled above, such as the wheel, go to the owner, so they act on the scrolled
    // content rather than on the bar.
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"thumbnormalimage")) SetThumbNormalImage(pstrValue);
    else if (is(L"thumbhotimage")) SetThumbHotImage(pstrValue);
    else if (is(L"thumbpushedimage")) SetThumbPushedImage(pstrValue);
    else if (is(L"bknormalimage")) SetBkNormalImage(pstrValue);
    else if (is(L"thumbcolor")) SetThumbColor(ParseColor(pstrValue));
    else if (is(L"thumbhotcolor")) SetThumbHotColor(ParseColor(pstrValue));
    else if (is(L"linesize")) SetLineSize(ParseInt(pstrValue));
    else if (is(L"thickness")) {
        m_nThickness = std::max(1, ParseInt(pstrValue));
        // Called with the unchanged direction to bring the fixed size in line with the new
        // thickness.
        SetHorizontal(m_bHorizontal);
    } else CControlUI::SetAttribute(pstrName, pstrValue);
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    m_rcPaint = rcPaint;
    PaintBkColor(hDC);
    if (!m_sBkNormalImage.IsEmpty()) DrawImage(hDC, m_sBkNormalImage);
    const CDuiString* image = &m_sThumbNormalImage;
    if ((m_uThumbState & UISTATE_PUSHED) && !m_sThumbPushedImage.IsEmpty()) image = &m_sThumbPushedImage;
    else if ((m_uThumbState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) image = &m_sThumbHotImage;
    // A drawn image completes the painting; an image that cannot be drawn falls through to the
    // coloured shape.
    if (!image->IsEmpty() && CRenderEngine::DrawImageString(hDC, m_pManager, m_rcThumb, rcPaint, *image)) return true;
    DWORD color = (m_uThumbState & (UISTATE_HOT | UISTATE_PUSHED)) ? m_dwThumbHotColor : m_dwThumbColor;
    // The thickness used as corner diameter gives fully rounded ends: 8 pixels thick means a
    // radius of 4.
    int r = m_bHorizontal ? m_rcThumb.bottom - m_rcThumb.top : m_rcThumb.right - m_rcThumb.left;
    CRenderEngine::FillRoundRect(hDC, m_rcThumb, r, r, color);
    return true;
}

} // namespace DuiLib
