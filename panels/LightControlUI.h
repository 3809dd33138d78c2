// The lighting page of a device page: shows one device's light and music-light settings and enables,
// disables, shows or hides the rows that make sense for the selected light mode of the device's family.
// A view only: it never talks to a device, never writes a profile and raises no notification of its own
// (combos, options and sliders are set without events), so filling it never triggers the handlers that
// write to a device.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/DeviceLightPanel.h"
#include "link/profile/AudioLightInfo.h"
#include "link/profile/LightInfo.h"

#include <map>
#include <string>
#include <vector>

class CLightControlUI : public DuiLib::CHorizontalLayoutUI, public IDeviceLightPanel {
public:
    // Device families the mode layouts tell apart.
    enum Family { kKeyboard = 1, kMouse = 2, kMousePad = 3, kHeadset = 4, kSimple = 5, kHeadset7719 = 7 };

    static DuiLib::CControlUI* CreateControl();

    CLightControlUI() = default;
    ~CLightControlUI() override = default;

    // Set-up by the owning device page.
    void SetDeviceFamily(int family) { m_family = family; }
    int GetDeviceFamily() const { return m_family; }
    // One combo item per mode text key (item index = light mode number); a zero flag adds the item hidden.
    void SetModeList(std::vector<std::wstring> modeKeys, std::vector<int> visible, int maxBrightness,
                     int maxSpeed);
    // True when the mode list holds the mode and shows it.
    bool IsLightModeOffered(int mode) const;

    // The light setting.
    void SetLightInfo(const LightInfo& info);
    void SelectLightMode(int index);
    int GetLightMode();
    void SelectCustomMode(int index);
    int GetCustomMode();
    void SelectKWPBMode(int index);
    int GetKWPBMode();
    void SetBrightness(int value);
    int GetBrightness();
    void SetSpeed(int value);
    int GetSpeed();
    void SetRedText(LPCTSTR text);
    DuiLib::CDuiString GetRedText();
    void SetGreenText(LPCTSTR text);
    DuiLib::CDuiString GetGreenText();
    void SetBlueText(LPCTSTR text);
    DuiLib::CDuiString GetBlueText();
    void SetPaletteColor(DWORD argb);
    DWORD GetPaletteColor();
    void SetColorButtonColor(DWORD argb);
    DWORD GetPresetColor(int n);
    void SetSevenColor(int flag);
    bool IsSevenColor();
    void SetDirection(int flag);
    void ShowSameModeOption();
    void UpdateModeLayout(int family, int mode);

    // The music-light setting.
    void SetAudioLightInfo(AudioLightInfo info) override;
    AudioLightInfo GetAudioLightInfo(int takeButtonColour) override;
    DWORD GetAudioPresetColor(int n);
    DWORD GetAudioPaletteColor();
    DuiLib::CDuiString GetAudioColorText(int component);

private:
    // Rows a mode rule switches: 1 enables, 0 disables, -1 leaves as the rule's first steps set it.
    struct RowStates {
        int sevenColor;
        int colorLayout;
        int colorPallet;
        int lightLayout;
        int speedLayout;
        int fxLayout;
    };

    void UpdateKeyboardModeLayout(int mode);
    void UpdateMouseModeLayout(int mode);
    void UpdateMousePadModeLayout(int mode);
    void UpdateHeadsetModeLayout(int mode);
    void UpdateSimpleModeLayout(int mode);
    void ApplyRowStates(const RowStates& rows);
    void SetDirectionCaptions(LPCTSTR left, LPCTSTR right);
    void SelectColorPage(int page);

    // Looked up once and kept; a control that is not found is looked up again next time.
    DuiLib::CControlUI* Cached(LPCTSTR name);
    // Looked up on every call.
    DuiLib::CControlUI* Find(LPCTSTR name);
    void EnableControl(LPCTSTR name, bool enable);
    void EnableRow(LPCTSTR name, bool enable);
    void ShowControl(LPCTSTR name, bool show);

    int m_family = 0;
    std::vector<int> m_modeVisible;  // one flag per mode of the list
    AudioLightInfo m_audioLightInfo{};
    std::map<std::wstring, DuiLib::CControlUI*> m_controls;
};
