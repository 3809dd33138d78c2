/*
 * Paints a device key as a button with up to three overlays and repaints it when their state
 * changes. Layout attributes supply the pictures, the setters supply colour and visibility, and
 * PaintStatusImage combines both. The setters compare with the stored value first, so restating
 * the same state costs no repaint.
 */
#include "panels/DeviceKeyButtonUI.h"

namespace DuiLib {

namespace {

// The render engine tints with 0xRRGGBB; the pages pack an LED as red + (blue << 8) + (green << 16).
DWORD TintFromLedColor(DWORD color)
{
    // For example 0x00102030 holds red 0x30, blue 0x20 and green 0x10, and gives the tint
    // 0x00301020.
    const DWORD red = color & 0xFF;
    const DWORD blue = (color >> 8) & 0xFF;
    const DWORD green = (color >> 16) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

}  // namespace

CControlUI* CDeviceKeyButtonUI::CreateControl()
{
    return new CDeviceKeyButtonUI;
}

LPCTSTR CDeviceKeyButtonUI::GetClass() const
{
    return _T("DeviceKeyButton");
}

LPVOID CDeviceKeyButtonUI::GetInterface(LPCTSTR pstrName)
{
    // The cast matters: the ILightOverlay part lies at another address than the button, and the
    // caller gets only a void pointer to cast back.
    if (_tcscmp(pstrName, kLightOverlayInterface) == 0) return static_cast<ILightOverlay*>(this);
    if (_tcsicmp(pstrName, _T("DeviceKeyButton")) == 0) return static_cast<CDeviceKeyButtonUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_DBLCLICK) {
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // The button takes on its pressed state, as for a single press. A double click outside
            // it or on a disabled button is dropped.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK, 0, 0, false);
            Invalidate();
        }
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (_tcsicmp(pstrName, _T("lightimage")) == 0) {
        m_lightImage = pstrValue;
        Invalidate();
    } else if (_tcsicmp(pstrName, _T("keysetimage")) == 0) {
        m_keySetImage = pstrValue;
        Invalidate();
    } else if (_tcsicmp(pstrName, _T("keyunsetimage")) == 0) {
        m_keyUnsetImage = pstrValue;
        Invalidate();
    } else if (_tcsicmp(pstrName, _T("gmnametextcolor")) == 0) {
        // Accepted for older layouts; the name text takes the button's own colours.
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC)
{
    // Drawing order is stacking order: the button's own picture, the light, the key-unset overlay,
    // then the key-set overlay on top.
    CButtonUI::PaintStatusImage(hDC);
    if (m_showLight && !m_lightImage.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_lightImage, nullptr,
                                       TintFromLedColor(m_lightColor), m_lightBrightness, m_showLight);
    if (m_keyUnsetImageOff == 0 && !m_keyUnsetImage.IsEmpty()) DrawImage(hDC, m_keyUnsetImage);
    if (m_keySetImageOff == 0 && !m_keySetImage.IsEmpty()) DrawImage(hDC, m_keySetImage);
}

void CDeviceKeyButtonUI::SetLightColor(DWORD color, int brightness, bool show)
{
    if (m_lightColor == color && m_lightBrightness == brightness && m_showLight == show) return;
    // Taken before the fields change, because switching a visible light off needs a repaint as
    // well. A new colour for a light that stays hidden, or for a button without a light image, is
    // only stored.
    const bool drawnBefore = m_showLight && !m_lightImage.IsEmpty();
    m_lightColor = color;
    m_lightBrightness = brightness;
    m_showLight = show;
    if (drawnBefore || (m_showLight && !m_lightImage.IsEmpty())) Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImageOff(int off)
{
    // The value starts at 1, so the overlay stays hidden until a caller passes 0.
    if (m_keySetImageOff == off) return;
    m_keySetImageOff = off;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeyUnsetImageOff(int off)
{
    if (m_keyUnsetImageOff == off) return;
    m_keyUnsetImageOff = off;
    Invalidate();
}

void CDeviceKeyButtonUI::SetEditMark(int mark)
{
    if (m_editMark == mark) return;
    m_editMark = mark;
    Invalidate();
}

}  // namespace DuiLib
