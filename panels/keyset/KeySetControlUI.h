// CKeySetControlUI: the panel in which the user picks the function of the selected key of a keyboard or
// a mouse. It converts between its controls and a KeyFunction (one function page per kind of function)
// and keeps the key's current and default function; it never writes to a device or a file.
#pragma once

#include "duilib/UIlib.h"
#include "link/profile/KeyAssignmentEntry.h"

#include <vector>

// The option families whose option <prefix><n> stands for row n of a key-function table.
enum class KeyOptionFamily { MouseButton, Dpi, Media, System, Office };

class CKeySetControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    // Function pages, numbered as the function check boxes, the function combo's user data and the
    // pages of the function tab layout.
    enum FunctionPage {
        kPageDefault = 0,
        kPageMouseButton = 1,
        kPageSwing = 2,
        kPageWheel = 3,
        kPageDpi = 4,
        kPageRapidFire = 5,
        kPageKeyboard = 6,
        kPageMedia = 7,
        kPageSystem = 8,
        kPageMacro = 9,
        kPageGunKey = 10,
        kPageOffice = 11,
        kPageNone = 12,
        kPageCount = 13,
    };
    static constexpr int kMacroEndModeRepeat = 4;

    CKeySetControlUI();
    ~CKeySetControlUI() override;
    static DuiLib::CControlUI* CreateControl();
    LPCTSTR GetClass() const override;

    // Set-up by the device page.
    void BindControls();
    void SetDeviceKind(int kind);
    int GetDeviceKind() const { return m_deviceKind; }
    void SetOwnerWindow(HWND window);
    void SetMacroNames(const std::vector<DuiLib::CDuiString>& names);
    void ResetControls();

    // Key functions.
    void SetKeyFunctions(const KeyAssignmentEntry& entry);
    void ShowDefaultKeyFunction();
    // The default row chosen: its page, whose building gives the key's default.
    void ShowDefaultPage();
    void ShowCurrentKeyFunction();
    void SetCurrentKeyFunction(const KeyFunction& function);
    KeyAssignmentEntry GetKeyFunction();
    void ShowKeyFunction(KeyFunction function);
    // True while the panel shows the key's default (its function or the default row), which differs from its
    // current function, and nothing took it yet: a save takes what is shown.
    bool ShowsUntakenDefault() const { return m_untakenDefault; }

    // Function pages.
    void SetFunctionSwitch(int page, bool on);
    void ShowKeySetLayout(bool show);
    int GetFunctionIndex();
    int GetFunctionTypeAt(int item);
    int FindFunctionItem(int page);
    void SelectFunctionPage(int page);
    void ShowVirtualKeyboard(bool show);

    // Combination key and key text.
    void SelectCombinationKey(int check, bool selected);
    int GetCombinationKey();
    void SetKeyboardKeyText(LPCTSTR textKey);

    // Option families: row n selects <prefix><n>; reading gives the lowest selected row, 0 when none.
    void SelectOption(KeyOptionFamily family, int row);
    int GetSelectedOption(KeyOptionFamily family);

    // Macro list.
    void AddMacroOption(LPCTSTR name);
    void RemoveMacroOption(int index);
    void RenameMacroOption(int index, LPCTSTR name);
    void ShowMacroList(bool show);
    void SetMacroText(LPCTSTR text);
    void SelectMacroOption(int index);
    int GetSelectedMacroOption();
    int GetMacroEndMode();
    void ShowMacroCycleLayout(bool show);

    void EnableSaveButtons(bool enabled);
    void SetMacroPlaceholderLanguage(int language);

private:
    DuiLib::CControlUI* FindNumbered(LPCTSTR prefix, int number);
    DuiLib::COptionUI* FindOption(LPCTSTR prefix, int number);
    // The lowest selected row of a family, -1 when none.
    int SelectedOptionRow(KeyOptionFamily family);
    void UnselectOptions(KeyOptionFamily family);
    int LowestSelectedFunctionPage();
    void UnselectMacroOptions();
    void ShowKeyboardFunction(const KeyFunction& function);
    void ShowMacroFunction(const KeyFunction& function);
    KeyFunction BuildKeyFunction();
    void LimitValueEdits();

    // Bound controls.
    DuiLib::CControlUI* m_pKeySetLayout = nullptr;
    DuiLib::CComboUI* m_pFunctionCombo = nullptr;
    DuiLib::CControlUI* m_pDefaultButton = nullptr;
    DuiLib::CControlUI* m_pSaveButton = nullptr;
    DuiLib::CControlUI* m_pCancelButton = nullptr;
    DuiLib::CControlUI* m_pProfileSaveButton = nullptr;
    DuiLib::CControlUI* m_pVirtualKeyboard = nullptr;
    DuiLib::CTabLayoutUI* m_pFunctionTab = nullptr;
    DuiLib::COptionUI* m_pMacroOption = nullptr;
    DuiLib::CContainerUI* m_pMacroList = nullptr;
    DuiLib::CComboUI* m_pMouseKeyCombo = nullptr;
    DuiLib::CComboUI* m_pSwingCombo = nullptr;
    DuiLib::CEditUI* m_pSwingCountEdit = nullptr;
    DuiLib::CEditUI* m_pSwingDelayEdit = nullptr;
    DuiLib::CEditUI* m_pSwingSpeedEdit = nullptr;
    DuiLib::CComboUI* m_pWheelCombo = nullptr;
    DuiLib::CEditUI* m_pWheelCountEdit = nullptr;
    DuiLib::CEditUI* m_pWheelDelayEdit = nullptr;
    DuiLib::CEditUI* m_pWheelSpeedEdit = nullptr;
    DuiLib::CComboUI* m_pDpiCombo = nullptr;
    DuiLib::CEditUI* m_pFireIntervalEdit = nullptr;
    DuiLib::CEditUI* m_pFireCountEdit = nullptr;
    DuiLib::CEditUI* m_pKeyTextEdit = nullptr;
    DuiLib::CComboUI* m_pMediaCombo = nullptr;
    DuiLib::CComboUI* m_pSystemCombo = nullptr;
    DuiLib::CComboUI* m_pMacroCombo = nullptr;
    DuiLib::CComboUI* m_pMacroEndCombo = nullptr;
    DuiLib::CControlUI* m_pMacroCycleLayout = nullptr;
    DuiLib::CEditUI* m_pMacroCycleEdit = nullptr;
    DuiLib::CComboUI* m_pGunKeyCombo = nullptr;
    DuiLib::CComboUI* m_pCombinationCombo = nullptr;

    KeyFunction m_current{};
    KeyFunction m_default{};
    KeyFunction m_shown{};  // the function the controls were last filled from; building starts from it
    // The page whose controls cannot name m_shown (several modifier bits, a value no option stands for), -1
    // when they name it: building that page gives m_shown until the user chooses on it.
    int m_unnamedPage = -1;
    bool m_untakenDefault = false;
    HWND m_ownerWindow = nullptr;
    int m_deviceKind = 0;
    int m_placeholderLanguage = -1;
};
