// The music-light window: the user edits the four music-light styles (a name and three colour levels 0-9
// each) and picks the one in use. The main window hands it the styles, runs it modal and takes them back
// when the user confirms.
#pragma once

#include "panels/AudioStyleInfo.h"
#include "panels/SecondaryWnd.h"

#include <stdexcept>

class MusicWnd : public CSecondaryWnd {
public:
    // Modal results.
    enum Result { kClosed = 0, kConfirmed = 1 };

    LPCTSTR GetWindowClassName() const override;  // "MusicWnd"
    void OnFinalMessage(HWND hWnd) override;       // the opener owns the object
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override;     // "music.xml"
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Shown at once when the window is already drawn.
    void SetMusicLightGroups(const AudioStyleInfo& styles);
    AudioStyleInfo GetMusicLightGroups() const { return m_styles; }

    // The first selected style tab, 0-3 (0 when none is). Throws MissingControls when the layout lacks a tab.
    int GetSelectedGroup();
    // Throws MissingControls when the layout lacks a slider.
    void SetSliders(int red, int green, int blue);

    struct MissingControls : std::runtime_error {
        MissingControls() : std::runtime_error("GetAudioLightInfo control is NULL") {}
    };

    DUI_DECLARE_MESSAGE_MAP()

private:
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI&) {}
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnValueChanged(DuiLib::TNotifyUI& msg);
    void OnNameKillFocus(DuiLib::TNotifyUI& msg);
    bool FindStyleControls();
    // The selected style's tab and levels, and the four names.
    void ShowStyles();
    void ShowStyleLevels(int style);

    AudioStyleInfo m_styles;
    bool m_shown = false;  // the window's controls are initialised
    DuiLib::COptionUI* m_pTabs[AudioStyleInfo::kStyleCount] = {};
    DuiLib::CSliderUI* m_pRedSlider = nullptr;
    DuiLib::CSliderUI* m_pGreenSlider = nullptr;
    DuiLib::CSliderUI* m_pBlueSlider = nullptr;
};

// What the main window runs: the window as a modal pop-up of the owner at the owner's DPI, its handle in
// *openWindow while it is open. True and the edited styles in *styles when the user confirmed.
bool RunMusicWnd(HWND owner, int dpi, AudioStyleInfo* styles, HWND* openWindow);
