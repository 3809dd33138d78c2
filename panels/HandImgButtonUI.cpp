/*
 * Draws a picture over a button's state image, and turns mouse events into hover reports or, on
 * the select button, into a pan. That button keeps a source window in picture pixels: SetHandImage
 * sizes it from the button and the picture, and a drag shifts it through Pan and PanAxis. The
 * result is stored as a draw string, so PaintStatusImage only has to hand it to DrawImage. The
 * window takes its size when the picture is set and a later layout does not resize it, so the
 * button's size must be known by then.
 */
#include "panels/HandImgButtonUI.h"

#include <string>

namespace DuiLib {

namespace {

struct CursorName {
    LPCTSTR name;
    WORD id;
};

// The system cursors a layout can name.
const CursorName kCursors[] = {
    {_T("arrow"), 32512},    {_T("ibeam"), 32513},    {_T("wait"), 32514},     {_T("cross"), 32515},
    {_T("uparrow"), 32516},  {_T("size"), 32640},     {_T("icon"), 32641},     {_T("sizenwse"), 32642},
    {_T("sizenesw"), 32643}, {_T("sizewe"), 32644},   {_T("sizens"), 32645},   {_T("sizeall"), 32646},
    {_T("no"), 32648},       {_T("hand"), 32649},
};

// Moves one axis of the source window by the mouse's move (last - now): towards the picture's far edge
// while there is picture left there, back towards 0 but never past it. The window keeps its size.
void PanAxis(LONG& low, LONG& high, int delta, int imageSize)
{
    // With a window of 0 to 100 on a picture 130 wide, a delta of 50 is cut to 30 and gives 30 to
    // 130. A delta of -50 from there exceeds low, so both edges move back by 30, to 0 to 100.
    if (delta > 0) {
        if (high < imageSize) {
            // Never past the picture's far edge, which would stretch what is left over the button.
            const LONG step = delta < imageSize - high ? delta : imageSize - high;
            low += step;
            high += step;
        }
    } else if (delta < 0) {
        const LONG move = -delta;
        if (move >= low) {
            // The far edge gives up what low still had; this must come before low is cleared, or
            // the window would grow.
            high -= low;
            low = 0;
        } else {
            low -= move;
            high -= move;
        }
    }
}

}  // namespace

// The caller passes its own state bits by reference, as the bits are not reachable from a free
// function. Any event type other than enter counts as leave. A disabled button keeps its bits and
// sends nothing.
void ReportButtonHover(CControlUI* button, UINT& state, const TEventUI& event)
{
    if (!button->IsEnabled()) return;
    const bool enter = event.Type == UIEVENT_MOUSEENTER;
    if (enter) state |= UISTATE_HOT;
    else state &= ~UISTATE_HOT;
    if (CPaintManagerUI* manager = button->GetManager())
        manager->SendNotify(button, enter ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE, 0, 0, false);
    button->Invalidate();
}

// ---- CHandImgButtonUI ----

CControlUI* CHandImgButtonUI::CreateControl()
{
    return new CHandImgButtonUI;
}

LPCTSTR CHandImgButtonUI::GetClass() const
{
    return _T("HandImgButton");
}

void CHandImgButtonUI::DoEvent(TEventUI& event)
{
    // Pressing, capturing and the click on release are the button's own.
    if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE)
        ReportButtonHover(this, m_uButtonState, event);
    CButtonUI::DoEvent(event);
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (_tcsicmp(pstrName, _T("handimage")) == 0) {
        m_handImage = pstrValue;
        Invalidate();
    } else if (_tcsicmp(pstrName, _T("deletenormalimage")) == 0) {
        m_deleteNormalImage = pstrValue;
    } else if (_tcsicmp(pstrName, _T("deletehotimage")) == 0) {
        m_deleteHotImage = pstrValue;
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

// The base paints first, so the picture lies on top of the state image whatever state the button
// is in.
void CHandImgButtonUI::PaintStatusImage(HDC hDC)
{
    CButtonUI::PaintStatusImage(hDC);
    if (!m_handImage.IsEmpty()) DrawImage(hDC, m_handImage);
}

// ---- CHandImgSelectButtonUI ----

CControlUI* CHandImgSelectButtonUI::CreateControl()
{
    return new CHandImgSelectButtonUI;
}

LPCTSTR CHandImgSelectButtonUI::GetClass() const
{
    return _T("HandImgSelectButton");
}

// Lets SetHandImage size the source window while the layout file is still being read, when the
// item rectangle is empty. A fixed size has to be set before "handimage" for this to give a useful
// value.
int CHandImgSelectButtonUI::ButtonWidth() const
{
    // Before the first layout the button has only the size its layout fixed.
    const int laidOut = m_rcItem.right - m_rcItem.left;
    return laidOut > 0 ? laidOut : GetFixedWidth();
}

int CHandImgSelectButtonUI::ButtonHeight() const
{
    const int laidOut = m_rcItem.bottom - m_rcItem.top;
    return laidOut > 0 ? laidOut : GetFixedHeight();
}

void CHandImgSelectButtonUI::SetHandImage(LPCTSTR name)
{
    m_handImage = name;
    // Without a manager, or when it does not know the picture, only the name changes: the window
    // and the draw string stay as they were.
    const TImageInfo* image = m_pManager != nullptr ? m_pManager->GetImageEx(name) : nullptr;
    if (image != nullptr) {
        m_imageWidth = image->nX;
        m_imageHeight = image->nY;
        const int width = ButtonWidth();
        const int height = ButtonHeight();
        m_source = {0, 0, width, height};
        // A picture that fits in both directions is drawn by its plain name, without a source
        // part. One that is larger in either direction goes through the window.
        if (width >= m_imageWidth && height >= m_imageHeight) m_drawString = m_handImage;
        else BuildDrawString();
    }
    Invalidate();
}

// Must run after every change of the window, since painting reads only the string. A button of 100
// by 40 starts with source='0,0,100,40'; after a pan of 30 to the right it reads '30,0,130,40'.
void CHandImgSelectButtonUI::BuildDrawString()
{
    const std::wstring text = L"file='" + m_handImage.str() + L"' source='" + std::to_wstring(m_source.left) + L"," +
                              std::to_wstring(m_source.top) + L"," + std::to_wstring(m_source.right) + L"," +
                              std::to_wstring(m_source.bottom) + L"'";
    m_drawString = text.c_str();
}

void CHandImgSelectButtonUI::Pan(POINT mouse)
{
    // Last minus now makes the picture follow the mouse: dragging 10 to the left gives +10, and
    // the window moves 10 towards the right edge.
    PanAxis(m_source.left, m_source.right, m_last.x - mouse.x, m_imageWidth);
    PanAxis(m_source.top, m_source.bottom, m_last.y - mouse.y, m_imageHeight);
    // Each move pans only by the step since the previous one; with the old point kept, earlier
    // steps would be added again.
    m_last = mouse;
    BuildDrawString();
}

// Press, move and release end here and do not reach CButtonUI, so a drag is not also taken for a
// click. Enter, leave and all other events go on to it.
void CHandImgSelectButtonUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            // The start point of the drag; the first move is measured from it.
            m_last = event.ptMouse;
            Invalidate();
        }
        m_dragging = true;
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_dragging) {
            Pan(event.ptMouse);
            // The pushed look follows the pointer in and out of the button, while the pan goes on
            // outside it too.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (::PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
                else m_uButtonState &= ~UISTATE_PUSHED;
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & (UISTATE_PUSHED | UISTATE_CAPTURED)) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        m_dragging = false;
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        ReportButtonHover(this, m_uButtonState, event);
        break;
    default:
        break;
    }
    CButtonUI::DoEvent(event);
}

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (_tcsicmp(pstrName, _T("handimage")) == 0) {
        SetHandImage(pstrValue);
    } else if (_tcsicmp(pstrName, _T("cursor")) == 0) {
        // An unknown name matches no entry and leaves the cursor as it was.
        for (const CursorName& cursor : kCursors)
            if (_tcsicmp(pstrValue, cursor.name) == 0) SetCursor(cursor.id);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC)
{
    CButtonUI::PaintStatusImage(hDC);
    if (!m_drawString.IsEmpty()) DrawImage(hDC, m_drawString);
}

}  // namespace DuiLib
