// The key-assignment panel's controls: binding, function pages, combination keys, option families, the
// macro list and the reset.
#include "panels/keyset/KeySetControlUI.h"

#include "panels/keyset/KeySetControlParts.h"
#include "panels/keytables/KeyFunctionFields.h"

#include <string>

using namespace DuiLib;
using namespace keyset;

namespace {

constexpr int kKeyboardKind = 1;
constexpr wchar_t kMacroItemPrefix[] = L"macro_option_item_";

// Finds a control's typed interface. GetInterface gives null for a control of another class, so a
// wrong control in the layout ends up as null, just like a missing one. The cast itself is
// unchecked: interfaceName must be the name that belongs to T.
template <typename T>
T* As(CControlUI* control, LPCTSTR interfaceName)
{
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

// The text shown while no macro is chosen. Any language other than 0 and 2 gets the English text,
// including -1, which m_placeholderLanguage holds until a language is set.
LPCTSTR MacroPlaceholder(int language)
{
    switch (language) {
    case 0:
        return L"这里选择已录制的宏";
    case 2:
        return L"Выберите записанный макрос";
    default:
        return L"Select the recorded macro here";
    }
}

}  // namespace

CKeySetControlUI::CKeySetControlUI() = default;

CKeySetControlUI::~CKeySetControlUI() = default;

CControlUI* CKeySetControlUI::CreateControl()
{
    return new CKeySetControlUI;
}

LPCTSTR CKeySetControlUI::GetClass() const
{
    return _T("KeySetControlUI");
}

// Looks the controls up by name below this panel, so the panel's children must exist before the
// call. A name that is not found leaves its pointer null, and the methods here test for that
// before using it. Until this has run, most setters do nothing and the combo readers give -1.
void CKeySetControlUI::BindControls()
{
    m_pKeySetLayout = FindSubControl(L"keyset_layout");
    m_pFunctionCombo = As<CComboUI>(FindSubControl(L"keyset_function_combo"), L"Combo");
    m_pDefaultButton = FindSubControl(L"key_butt_keydefalut");
    m_pSaveButton = FindSubControl(L"key_butt_keysave");
    m_pCancelButton = FindSubControl(L"key_butt_keycancel");
    m_pProfileSaveButton = FindSubControl(L"key_butt_prosave");
    m_pVirtualKeyboard = FindSubControl(L"key_fictitious_keyboard");
    m_pFunctionTab = As<CTabLayoutUI>(FindSubControl(L"function_switch_tablayout"), L"TabLayout");
    m_pMacroOption = As<COptionUI>(FindSubControl(L"macro_option"), L"Option");
    m_pMacroList = As<CContainerUI>(FindSubControl(L"macro_option_list_layout"), L"Container");
    m_pMouseKeyCombo = As<CComboUI>(FindSubControl(L"keyset_mousekey_combo"), L"Combo");
    m_pSwingCombo = As<CComboUI>(FindSubControl(L"keyset_mouseswing_combo"), L"Combo");
    m_pSwingCountEdit = As<CEditUI>(FindSubControl(L"keyset_mouseswing_num_edit"), L"Edit");
    m_pSwingDelayEdit = As<CEditUI>(FindSubControl(L"keyset_mouseswing_delay_edit"), L"Edit");
    m_pSwingSpeedEdit = As<CEditUI>(FindSubControl(L"keyset_mouseswing_speed_edit"), L"Edit");
    m_pWheelCombo = As<CComboUI>(FindSubControl(L"keyset_mousewheel_combo"), L"Combo");
    m_pWheelCountEdit = As<CEditUI>(FindSubControl(L"keyset_mousewheel_num_edit"), L"Edit");
    m_pWheelDelayEdit = As<CEditUI>(FindSubControl(L"keyset_mousewheel_delay_edit"), L"Edit");
    m_pWheelSpeedEdit = As<CEditUI>(FindSubControl(L"keyset_mousewheel_speed_edit"), L"Edit");
    m_pDpiCombo = As<CComboUI>(FindSubControl(L"keyset_mousedpi_combo"), L"Combo");
    m_pFireIntervalEdit = As<CEditUI>(FindSubControl(L"keyset_mousefire_interval_edit"), L"Edit");
    m_pFireCountEdit = As<CEditUI>(FindSubControl(L"keyset_mousefire_num_edit"), L"Edit");
    m_pKeyTextEdit = As<CEditUI>(FindSubControl(L"keyset_keyboard_text_edit"), L"Edit");
    m_pMediaCombo = As<CComboUI>(FindSubControl(L"keyset_media_combo"), L"Combo");
    m_pSystemCombo = As<CComboUI>(FindSubControl(L"keyset_system_combo"), L"Combo");
    m_pMacroCombo = As<CComboUI>(FindSubControl(L"keyset_macro_combo"), L"Combo");
    m_pMacroEndCombo = As<CComboUI>(FindSubControl(L"keyset_macro_over_combo"), L"Combo");
    m_pMacroCycleLayout = FindSubControl(L"keyset_macro_cycle_layout");
    m_pMacroCycleEdit = As<CEditUI>(FindSubControl(L"keyset_macro_cycle_edit"), L"Edit");
    m_pGunKeyCombo = As<CComboUI>(FindSubControl(L"keyset_gunkey_combo"), L"Combo");
    m_pCombinationCombo = As<CComboUI>(FindSubControl(L"keyset_combokey_combo"), L"Combo");
    // Has to come last: it works on the edit pointers bound above.
    LimitValueEdits();
}

void CKeySetControlUI::LimitValueEdits()
{
    // Each value edit takes what its field holds; the wheel count's edit what either direction holds.
    const struct {
        CEditUI* edit;
        int maximum;
    } limits[] = {
        {m_pSwingCountEdit, kMaxSwingCount},  {m_pSwingDelayEdit, kMaxDelaySpeed}, {m_pSwingSpeedEdit, kMaxDelaySpeed},
        {m_pWheelCountEdit, kMaxWheelCount},  {m_pWheelDelayEdit, kMaxDelaySpeed}, {m_pWheelSpeedEdit, kMaxDelaySpeed},
        {m_pFireIntervalEdit, kMaxByteField}, {m_pFireCountEdit, kMaxByteField},   {m_pMacroCycleEdit, kMaxByteField},
    };
    // A null edit in the table is skipped by LimitEdit. The lower limit is 0 throughout.
    for (const auto& limit : limits)
        LimitEdit(limit.edit, 0, limit.maximum);
}

// Shows or hides the functions that depend on the kind of device. It needs the bound function
// combo, so it belongs after BindControls. Items are hidden, not removed, so combo positions stay
// the same and a later call with another kind brings them back.
void CKeySetControlUI::SetDeviceKind(int kind)
{
    m_deviceKind = kind;
    // A keyboard has no DPI steps and no gun keys to offer.
    for (int page : {static_cast<int>(kPageDpi), static_cast<int>(kPageGunKey)}) {
        const bool offered = kind != kKeyboardKind;
        // Items are matched by the page number in their user data, because an item's position in
        // the combo need not equal its page.
        if (m_pFunctionCombo != nullptr)
            for (int item = 0; item < m_pFunctionCombo->GetCount(); ++item)
                if (GetFunctionTypeAt(item) == page)
                    m_pFunctionCombo->GetItemAt(item)->SetVisible(offered);
        if (CControlUI* check = FindNumbered(kFunctionCheckPrefix, page))
            check->SetVisible(offered);
    }
}

void CKeySetControlUI::SetOwnerWindow(HWND window)
{
    m_ownerWindow = window;
}

// Appends to what the list already holds; existing items are not cleared.
void CKeySetControlUI::SetMacroNames(const std::vector<CDuiString>& names)
{
    for (const CDuiString& name : names)
        AddMacroOption(name.GetData());
}

CControlUI* CKeySetControlUI::FindNumbered(LPCTSTR prefix, int number)
{
    // The joined string is a temporary that lives until the call returns, so the pointer stays
    // valid for the lookup.
    return FindSubControl((std::wstring(prefix) + std::to_wstring(number)).c_str());
}

COptionUI* CKeySetControlUI::FindOption(LPCTSTR prefix, int number)
{
    return As<COptionUI>(FindNumbered(prefix, number), L"Option");
}

// Switching a page on makes it the only one: the other pages are hidden and their check boxes
// cleared first. Switching off touches just the given page. The boxes change without notification,
// so a click handler that calls this is not entered again through them.
void CKeySetControlUI::SetFunctionSwitch(int page, bool on)
{
    if (on) {
        for (int other = 0; other < kPageCount; ++other) {
            if (other == page)
                continue;
            // Layout and check box are looked up separately, so a page that has just one of them
            // is still handled.
            if (CControlUI* layout = FindNumbered(kFunctionPagePrefix, other))
                layout->SetVisible(false);
            if (COptionUI* check = FindOption(kFunctionCheckPrefix, other))
                check->Selected(false, false);
        }
    }
    if (CControlUI* layout = FindNumbered(kFunctionPagePrefix, page))
        layout->SetVisible(on);
    if (COptionUI* check = FindOption(kFunctionCheckPrefix, page))
        check->Selected(on, false);
}

void CKeySetControlUI::ShowKeySetLayout(bool show)
{
    if (m_pKeySetLayout != nullptr)
        m_pKeySetLayout->SetVisible(show);
}

// Gives the position in the combo, not the page; GetFunctionTypeAt turns it into a page number.
int CKeySetControlUI::GetFunctionIndex()
{
    return ComboSelection(m_pFunctionCombo);
}

int CKeySetControlUI::GetFunctionTypeAt(int item)
{
    if (m_pFunctionCombo == nullptr || item < 0 || item >= m_pFunctionCombo->GetCount())
        return -1;
    const CDuiString& data = m_pFunctionCombo->GetItemAt(item)->GetUserData();
    // Empty user data must be told apart before the conversion, since _wtoi would read it as 0,
    // which is kPageDefault. An item with the data "4" gives 4, the DPI page.
    return data.IsEmpty() ? -1 : _wtoi(data.GetData());
}

// The reverse of GetFunctionTypeAt: the first item that carries the page, or -1. Items hidden by
// SetDeviceKind are found as well.
int CKeySetControlUI::FindFunctionItem(int page)
{
    if (m_pFunctionCombo == nullptr)
        return -1;
    for (int item = 0; item < m_pFunctionCombo->GetCount(); ++item)
        if (GetFunctionTypeAt(item) == page)
            return item;
    return -1;
}

void CKeySetControlUI::SelectFunctionPage(int page)
{
    // When the tab refuses the page, the visibility of the pages is left as it was.
    if (m_pFunctionTab == nullptr || !m_pFunctionTab->SelectItem(page, false))
        return;
    // The function switches show and hide the same pages directly, so the tab's own idea of the
    // visible page may be stale: make the chosen page the only visible one.
    for (int item = 0; item < m_pFunctionTab->GetCount(); ++item)
        m_pFunctionTab->GetItemAt(item)->SetVisible(item == page);
}

void CKeySetControlUI::ShowVirtualKeyboard(bool show)
{
    if (m_pVirtualKeyboard != nullptr)
        m_pVirtualKeyboard->SetVisible(show);
}

// Leaves at most one box selected: all of them are cleared before the given one is set.
// SelectCombinationKey(3, true) ends with box 3 alone, while a check of -1 just clears the boxes.
void CKeySetControlUI::SelectCombinationKey(int check, bool selected)
{
    // A box chosen names the keyboard function's modifiers.
    if (m_unnamedPage == kPageKeyboard)
        m_unnamedPage = -1;
    for (int other = 0; other < kCombinationCheckCount; ++other)
        if (COptionUI* box = FindOption(kCombinationCheckPrefix, other))
            box->Selected(false, false);
    if (COptionUI* box = check >= 0 ? FindOption(kCombinationCheckPrefix, check) : nullptr)
        box->Selected(selected, false);
}

// Gives the lowest selected box, or -1 when none is. A number without a box is skipped and does
// not end the search.
int CKeySetControlUI::GetCombinationKey()
{
    for (int check = 0; check < kCombinationCheckCount; ++check)
        if (COptionUI* box = FindOption(kCombinationCheckPrefix, check))
            if (box->IsSelected())
                return check;
    return -1;
}

// Shows a key's name in the edit. A null or empty key clears the edit without touching the
// translating label, and without that label the untranslated key is shown.
void CKeySetControlUI::SetKeyboardKeyText(LPCTSTR textKey)
{
    if (m_pKeyTextEdit == nullptr)
        return;
    if (textKey == nullptr || *textKey == L'\0') {
        m_pKeyTextEdit->SetText(L"");
        return;
    }
    // The hidden label translates the key into the current language.
    CControlUI* translator = FindSubControl(L"text_test");
    if (translator == nullptr) {
        m_pKeyTextEdit->SetText(textKey);
        return;
    }
    translator->SetText(textKey);
    // The label has to take the key before it is read back, because its GetText supplies the
    // translated text.
    m_pKeyTextEdit->SetText(translator->GetText().GetData());
}

// Clears no other row itself; UnselectOptions does that for a whole family. A row without an
// option is ignored.
void CKeySetControlUI::SelectOption(KeyOptionFamily family, int row)
{
    const OptionFamily info = FamilyOf(family);
    if (COptionUI* option = FindOption(info.prefix, row))
        option->Selected(true, false);
}

// Gives 0 both for row 0 and for no choice. Code that must tell these apart uses
// SelectedOptionRow.
int CKeySetControlUI::GetSelectedOption(KeyOptionFamily family)
{
    const int row = SelectedOptionRow(family);
    return row >= 0 ? row : 0;
}

int CKeySetControlUI::SelectedOptionRow(KeyOptionFamily family)
{
    const OptionFamily info = FamilyOf(family);
    // The table's row count bounds the search, so an option numbered beyond the table is not seen.
    for (int row = 0; row < info.rows.count; ++row)
        if (COptionUI* option = FindOption(info.prefix, row))
            if (option->IsSelected())
                return row;
    return -1;
}

void CKeySetControlUI::UnselectOptions(KeyOptionFamily family)
{
    const OptionFamily info = FamilyOf(family);
    for (int row = 0; row < info.rows.count; ++row)
        if (COptionUI* option = FindOption(info.prefix, row))
            option->Selected(false, false);
}

void CKeySetControlUI::AddMacroOption(LPCTSTR name)
{
    if (m_pMacroList == nullptr)
        return;
    // Taken before the item is added, this is the new item's position. The third item gets 2,
    // hence the name "macro_option_item_2", while its tag, read after adding, is 3.
    const int before = m_pMacroList->GetCount();
    auto* item = new COptionUI;
    item->SetName((std::wstring(kMacroItemPrefix) + std::to_wstring(before)).c_str());
    // Once added, the item belongs to the list. A refused item still belongs to this method and
    // must be deleted.
    if (!m_pMacroList->Add(item)) {
        delete item;
        return;
    }
    item->SetFixedHeight(30);
    item->SetFixedWidth(244);
    item->SetTag(static_cast<UINT_PTR>(m_pMacroList->GetCount()));
    // Option groups belong to the window, where every page has a key panel: each panel's macro items need a
    // group of their own, or choosing a macro on one page clears the choice on the others.
    item->SetGroup(OptionGroupOf(L"macro_options", this));
    item->SetAttribute(L"style", L"macro_option_style");
    item->SetAttribute(L"align", L"left");
    // Just the first item keeps a gap of 6 above it.
    item->SetPadding({0, before == 0 ? 6 : 0, 0, 0});
    item->SetTextPadding({12, 0, 0, 0});
    // A macro name is the user's own text, never a text key to translate.
    item->SetResourceText(false);
    item->SetText(name);
}

// Later items move up by one position, so an index kept for one of them must be lowered. The
// methods here address macros by position, not by name or tag.
void CKeySetControlUI::RemoveMacroOption(int index)
{
    if (m_pMacroList != nullptr && index >= 0 && index < m_pMacroList->GetCount())
        m_pMacroList->RemoveAt(index);
}

// An empty or null name leaves the item as it is. This changes the list item; the macro option's
// own text is set by SelectMacroOption or SetMacroText.
void CKeySetControlUI::RenameMacroOption(int index, LPCTSTR name)
{
    if (m_pMacroList == nullptr || index < 0 || index >= m_pMacroList->GetCount() || name == nullptr ||
        *name == L'\0')
        return;
    m_pMacroList->GetItemAt(index)->SetText(name);
}

// The macro option's selected state mirrors whether the list is open. This selection is made with
// notification, unlike the others here, and the list is switched first so that a handler finds it
// in its new state.
void CKeySetControlUI::ShowMacroList(bool show)
{
    if (m_pMacroList != nullptr)
        m_pMacroList->SetVisible(show);
    if (m_pMacroOption != nullptr)
        m_pMacroOption->Selected(show, true);
}

// Closes the list as well, since a new text ends the choosing. SelectMacroOption also sets the
// text but leaves the list as it is.
void CKeySetControlUI::SetMacroText(LPCTSTR text)
{
    if (m_pMacroOption != nullptr)
        m_pMacroOption->SetText(text);
    ShowMacroList(false);
}

void CKeySetControlUI::SelectMacroOption(int index)
{
    if (m_pMacroList == nullptr || index < 0 || index >= m_pMacroList->GetCount())
        return;
    // The list can hold any kind of control, so the item is checked to be an option first.
    COptionUI* item = As<COptionUI>(m_pMacroList->GetItemAt(index), L"Option");
    if (item == nullptr)
        return;
    item->Selected(true, false);
    if (m_pMacroOption != nullptr)
        m_pMacroOption->SetText(item->GetText().GetData());
}

// Gives 0 also when no macro is chosen or the list is empty, so the result alone does not prove
// that a macro exists at that position.
int CKeySetControlUI::GetSelectedMacroOption()
{
    if (m_pMacroList == nullptr)
        return 0;
    for (int index = 0; index < m_pMacroList->GetCount(); ++index)
        if (COptionUI* item = As<COptionUI>(m_pMacroList->GetItemAt(index), L"Option"))
            if (item->IsSelected())
                return index;
    return 0;
}

void CKeySetControlUI::UnselectMacroOptions()
{
    if (m_pMacroList == nullptr)
        return;
    for (int index = 0; index < m_pMacroList->GetCount(); ++index)
        if (COptionUI* item = As<COptionUI>(m_pMacroList->GetItemAt(index), L"Option"))
            item->Selected(false, false);
}

int CKeySetControlUI::GetMacroEndMode()
{
    return ComboSelection(m_pMacroEndCombo);
}

void CKeySetControlUI::ShowMacroCycleLayout(bool show)
{
    if (m_pMacroCycleLayout != nullptr)
        m_pMacroCycleLayout->SetVisible(show);
}

void CKeySetControlUI::EnableSaveButtons(bool enabled)
{
    // The default button is not among these and keeps its state.
    for (CControlUI* button : {m_pSaveButton, m_pCancelButton, m_pProfileSaveButton})
        if (button != nullptr)
            button->SetEnabled(enabled);
}

// The language is kept so that ResetControls can put the same placeholder back. Setting it
// replaces the macro text shown and closes the list, but clears no chosen list item.
void CKeySetControlUI::SetMacroPlaceholderLanguage(int language)
{
    m_placeholderLanguage = language;
    SetMacroText(MacroPlaceholder(language));
}

// Brings the panel to a state without a choice, ready to be filled for another key. The stored
// current, default and last shown functions stay, as do the function combo and the swing and wheel
// controls, so code that fills the panel must set those itself.
void CKeySetControlUI::ResetControls()
{
    // A page without a choice shows no default to take, nor a function it could not name.
    m_untakenDefault = false;
    m_unnamedPage = -1;
    SelectComboItem(m_pMouseKeyCombo, 0);
    SelectComboItem(m_pDpiCombo, 0);
    if (m_pFireIntervalEdit != nullptr)
        m_pFireIntervalEdit->SetText(L"50");
    if (m_pFireCountEdit != nullptr)
        m_pFireCountEdit->SetText(L"2");
    SelectComboItem(m_pMediaCombo, 0);
    SelectComboItem(m_pSystemCombo, 0);
    SelectComboItem(m_pMacroCombo, 0);
    SelectComboItem(m_pMacroEndCombo, 0);
    if (m_pMacroCycleEdit != nullptr)
        m_pMacroCycleEdit->SetText(L"1");
    // Goes through SetMacroText, so an open macro list is closed too.
    SetMacroText(MacroPlaceholder(m_placeholderLanguage));
    SelectComboItem(m_pGunKeyCombo, 0);
    SelectComboItem(m_pCombinationCombo, 0);
    // Afterwards no function page is visible and no function box is selected, until
    // SetFunctionSwitch or SelectFunctionPage shows a page.
    for (int page = 0; page < kPageCount; ++page)
        SetFunctionSwitch(page, false);
    // No option of a page stays chosen from an earlier key or page: a click on any of them is a choice.
    for (KeyOptionFamily family : {KeyOptionFamily::MouseButton, KeyOptionFamily::Dpi, KeyOptionFamily::Media,
                                   KeyOptionFamily::System, KeyOptionFamily::Office})
        UnselectOptions(family);
    UnselectMacroOptions();
    SetKeyboardKeyText(L"");
    // A check of -1 names no box, so this clears the modifiers and selects nothing.
    SelectCombinationKey(-1, false);
}
