// One key or light zone of a device picture: a button that can carry a tinted light overlay (the LED's
// colour), a key-set and a key-unset overlay, an edit mark and the band-selected flag of a rubber-band
// selection.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/LightOverlay.h"

namespace DuiLib {

class CDeviceKeyButtonUI : public CButtonUI, public ILightOverlay {
public:
    static CControlUI* CreateControl();

    CDeviceKeyButtonUI() = default;
    ~CDeviceKeyButtonUI() override = default;

    LPCTSTR GetClass() const override;               // "DeviceKeyButton"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // also "DeviceKeyButton" and the light-overlay interface
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    // A button with a light image shows its LED's colour, which a light frame changes many times a second.
    bool RepaintsOften() const override { return !m_lightImage.IsEmpty(); }

    // color: red + (blue << 8) + (green << 16), as the device pages pack an LED value; brightness 0..255.
    // Repaints the button only when what it draws changes: a light frame restates every LED each tick.
    void SetLightColor(DWORD color, int brightness, bool show) override;
    DWORD GetLightColor() const { return m_lightColor; }
    int GetLightBrightness() const { return m_lightBrightness; }
    bool IsLightShown() const { return m_showLight; }

    // An overlay is drawn only while its "off" value is 0.
    void SetKeySetImageOff(int off);
    int GetKeySetImageOff() const { return m_keySetImageOff; }
    void SetKeyUnsetImageOff(int off);
    int GetKeyUnsetImageOff() const { return m_keyUnsetImageOff; }

    // Set and read by the device pages while a key assignment is edited; not drawn.
    void SetEditMark(int mark);
    int GetEditMark() const { return m_editMark; }

    void SetBandSelected(int selected) { m_bandSelected = selected; }
    int IsBandSelected() const { return m_bandSelected; }

    LPCTSTR GetLightImage() const { return m_lightImage; }
    LPCTSTR GetKeySetImage() const { return m_keySetImage; }
    LPCTSTR GetKeyUnsetImage() const { return m_keyUnsetImage; }

private:
    CDuiString m_lightImage;
    CDuiString m_keySetImage;
    CDuiString m_keyUnsetImage;
    int m_keySetImageOff = 1;
    int m_keyUnsetImageOff = 1;
    int m_editMark = 0;
    bool m_showLight = false;
    DWORD m_lightColor = 255;
    int m_lightBrightness = 200;
    int m_bandSelected = 0;
};

}  // namespace DuiLib
