// The headset page's two audio panels. They handle no events: their controls' notifications go to the main
// window, which calls the headset page's audio operations, and those update the panels through these
// setters. Every setter selects options without a "selectchanged" notification, so updating a panel never
// reaches the main window's handlers. A control the layout lacks makes a setter do nothing and a getter
// return its missing value (-1 for a slider or the selection, 0 for a count, false, or an empty text).
#pragma once

#include "duilib/UIlib.h"

#include <string>

// Looks a named control up under a panel on first use and keeps it once found.
class PanelControlCache {
public:
    explicit PanelControlCache(DuiLib::CControlUI& panel) : m_panel(panel) {}
    template <typename T>
    T* Cached(T*& slot, const wchar_t* name)
    {
        if (slot == nullptr) slot = dynamic_cast<T*>(Lookup(name));
        return slot;
    }
    // Numbered controls ("%s%d") are looked up afresh on every use.
    template <typename T>
    T* Numbered(const wchar_t* prefix, int number)
    {
        return dynamic_cast<T*>(Lookup((std::wstring(prefix) + std::to_wstring(number)).c_str()));
    }

private:
    DuiLib::CControlUI* Lookup(const wchar_t* name);
    DuiLib::CControlUI& m_panel;
};

// The voice changer: on/off and four presets.
class CMagicControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CMagicControlUI; }
    ~CMagicControlUI() override = default;

    void EnableOptions(bool on);
    void SetMagicEnabled(bool on);
    bool IsMagicEnabled();
    // Preset 1-4; any other number leaves every preset unselected.
    void SelectMagicVoice(int n);

private:
    PanelControlCache m_controls{*this};
    DuiLib::CControlUI* m_optionLayout = nullptr;
    DuiLib::COptionUI* m_enableOption = nullptr;
};

// The equaliser (thirteen options, ten band sliders, custom presets), microphone and monitoring.
class CVoice7719ControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CVoice7719ControlUI; }
    ~CVoice7719ControlUI() override = default;

    void EnableCustomEq(bool on);
    // Preset 1-12 or 13 (custom); any other number leaves every option unselected.
    void SelectEqPreset(int n);
    void SetEqBand(int i, int value);
    int GetEqBand(int i);
    void SetMicInSelected(bool on);
    void SetMicMonitorSelected(bool on);
    void SetMicInLevel(int value);
    void SetMicMonitorLevel(int value);
    int GetMicInLevel();
    int GetMicMonitorLevel();
    void SetCustomEqName(const std::wstring& text);
    std::wstring GetCustomEqName();
    // The name is shown as typed, never looked up as a text key.
    void AddCustomEqName(const std::wstring& name);
    int GetSelectedCustomEq();
    int GetCustomEqCount();
    // Selects item n (-1: none) without the focus and without "itemselect", then empties the name edit.
    void SelectCustomEq(int n);
    void RemoveCustomEq(int n);
    void ClearCustomEqNames();
    std::wstring GetCustomEqText(int n);

private:
    DuiLib::CComboUI* Combo() { return m_controls.Cached(m_nameCombo, L"custom_eq_name_combo"); }

    PanelControlCache m_controls{*this};
    DuiLib::CControlUI* m_customLayout = nullptr;
    DuiLib::COptionUI* m_micInOption = nullptr;
    DuiLib::COptionUI* m_micMonitorOption = nullptr;
    DuiLib::CSliderUI* m_micInSlider = nullptr;
    DuiLib::CSliderUI* m_micMonitorSlider = nullptr;
    DuiLib::CEditUI* m_nameEdit = nullptr;
    DuiLib::CComboUI* m_nameCombo = nullptr;
};
