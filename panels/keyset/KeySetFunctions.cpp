// The key-assignment panel's two conversions: building a KeyFunction from what the panel shows, and
// showing a KeyFunction on its function page.
#include "panels/keyset/KeySetControlUI.h"

#include "panels/keyset/KeySetControlParts.h"
#include "panels/keytables/KeyFunctionFields.h"

using namespace DuiLib;
using namespace keyset;
using namespace KeyFunctionType;

namespace {

// Type, code and parameter low byte from a table row; key index and parameter high byte stay.
KeyFunction WithRow(KeyFunction function, const KeyFunction& row)
{
    function.type = row.type;
    function.code = row.code;
    SetParameterLow(function, row.parameter);
    return function;
}

// A keyboard function whose modifiers no single combination box shows.
bool ModifiersNoBoxShows(const KeyFunction& function)
{
    return function.type == kKeyboardKey && function.code != 0 && FindModifierRow(function.code) < 0;
}

}  // namespace

void CKeySetControlUI::SetKeyFunctions(const KeyAssignmentEntry& entry)
{
    m_current = entry.current;
    m_default = entry.defaultFunction;
    m_untakenDefault = false;
    ShowKeyFunction(m_current);
}

void CKeySetControlUI::ShowDefaultKeyFunction()
{
    m_untakenDefault = !KeyFunctionEquals(m_default, m_current);
    ShowKeyFunction(m_default);
}

void CKeySetControlUI::ShowDefaultPage()
{
    ResetControls();
    SetFunctionSwitch(kPageDefault, true);
    m_untakenDefault = !KeyFunctionEquals(m_default, m_current);
}

void CKeySetControlUI::ShowCurrentKeyFunction()
{
    m_untakenDefault = false;
    ShowKeyFunction(m_current);
}

void CKeySetControlUI::SetCurrentKeyFunction(const KeyFunction& function)
{
    m_current = function;
    m_shown = function;
    m_untakenDefault = false;
    m_unnamedPage = ModifiersNoBoxShows(function) ? kPageKeyboard : -1;
}

KeyAssignmentEntry CKeySetControlUI::GetKeyFunction()
{
    m_current = BuildKeyFunction();
    // Another function built is one the controls name.
    if (!KeyFunctionEquals(m_current, m_shown))
        m_unnamedPage = -1;
    m_shown = m_current;
    m_untakenDefault = false;
    return {m_current, m_default};
}

int CKeySetControlUI::LowestSelectedFunctionPage()
{
    for (int page = 0; page < kPageCount; ++page)
        if (COptionUI* check = FindOption(kFunctionCheckPrefix, page))
            if (check->IsSelected())
                return page;
    return kPageDefault;
}

KeyFunction CKeySetControlUI::BuildKeyFunction()
{
    // Built from the function the controls were last filled from: after "Default" that is the default,
    // whose key usage the keyboard page has no control to hold.
    KeyFunction function = m_shown;
    const int page = LowestSelectedFunctionPage();
    auto fromFamily = [&](KeyOptionFamily family) {
        // No option chosen on a page that could not name the function shown: it stays as it is.
        if (page == m_unnamedPage && SelectedOptionRow(family) < 0)
            return function;
        const OptionFamily info = FamilyOf(family);
        return WithRow(function, info.rows.rows[GetSelectedOption(family)]);
    };
    switch (page) {
    case kPageMouseButton:
        return fromFamily(KeyOptionFamily::MouseButton);
    case kPageDpi:
        return fromFamily(KeyOptionFamily::Dpi);
    case kPageMedia:
        return fromFamily(KeyOptionFamily::Media);
    case kPageSystem:
        return fromFamily(KeyOptionFamily::System);
    case kPageOffice:
        return fromFamily(KeyOptionFamily::Office);
    case kPageSwing:
    case kPageWheel: {
        const bool swing = page == kPageSwing;
        CComboUI* directionCombo = swing ? m_pSwingCombo : m_pWheelCombo;
        function.type = swing ? kSwing : kWheel;
        // Every value is bounded to what its field holds, and the edits show the values kept.
        CEditUI* delayEdit = swing ? m_pSwingDelayEdit : m_pWheelDelayEdit;
        CEditUI* speedEdit = swing ? m_pSwingSpeedEdit : m_pWheelSpeedEdit;
        function.code = PackDelaySpeed(BoundedEditNumber(delayEdit, 0, kMaxDelaySpeed),
                                       BoundedEditNumber(speedEdit, 0, kMaxDelaySpeed));
        const int direction = ComboSelection(directionCombo);
        if (direction != 0 && direction != 1)
            return function;
        const CountRange counts = swing ? CountRange{0, kMaxSwingCount} : WheelCountRange(direction);
        CEditUI* countEdit = swing ? m_pSwingCountEdit : m_pWheelCountEdit;
        const int count = BoundedEditNumber(countEdit, counts.minimum, counts.maximum);
        SetParameterLow(function, swing ? SwingParameter(count, direction) : WheelParameter(count, direction));
        return function;
    }
    case kPageRapidFire:
        function.type = kRapidFire;
        function.code = static_cast<uint8_t>(BoundedEditNumber(m_pFireIntervalEdit, 0, kMaxByteField));
        SetParameterLow(function, BoundedEditNumber(m_pFireCountEdit, 0, kMaxByteField));
        return function;
    case kPageKeyboard:
        ShowVirtualKeyboard(true);
        // Until a box is chosen, neither the boxes nor the key text stand for modifiers they cannot show.
        if (page == m_unnamedPage)
            return function;
        function.type = kKeyboardKey;
        function.code = ModifierBitOf(GetCombinationKey());
        if (m_pKeyTextEdit == nullptr || m_pKeyTextEdit->GetText().IsEmpty())
            SetParameterLow(function, 0);
        return function;
    case kPageMacro: {
        if (m_pMacroList == nullptr || m_pMacroList->GetCount() == 0)
            return function;
        const int endMode = GetMacroEndMode();
        // No end mode chosen: a macro key keeps its end mode, any other key its function.
        const bool wasMacro = function.type == kMacroRepeated || function.type == kMacroByEndMode;
        if (endMode < 0 && !wasMacro)
            return function;
        function.code = static_cast<uint8_t>(GetSelectedMacroOption());
        if (endMode < 0) {
            return function;
        } else if (endMode == kMacroEndModeRepeat) {
            function.type = kMacroRepeated;
            SetParameterLow(function, BoundedEditNumber(m_pMacroCycleEdit, 0, kMaxByteField));
        } else {
            function.type = kMacroByEndMode;
            SetParameterLow(function, endMode);
        }
        return function;
    }
    case kPageGunKey: {
        // No gun chosen: the key keeps its function.
        const int gun = ComboSelection(m_pGunKeyCombo);
        if (gun < 0)
            return function;
        function.type = kGunKey;
        function.code = static_cast<uint8_t>(gun);
        SetParameterLow(function, 0);
        return function;
    }
    default:
        return m_default;
    }
}

void CKeySetControlUI::ShowKeyFunction(KeyFunction function)
{
    // Building starts from the function shown, never from the one shown before it: a keyboard key no key row
    // names is replaced below by no key.
    m_shown = function;
    m_unnamedPage = -1;
    const uint8_t parameter = static_cast<uint8_t>(function.parameter & 0xFF);
    auto showRow = [&](KeyOptionFamily family, int page) {
        const int row = FindKeyFunctionRow(FamilyOf(family).rows, function.code, parameter);
        if (row >= 0) {
            SelectOption(family, row);
            return;
        }
        // No option stands for it: none stays chosen from before, and building keeps the function.
        UnselectOptions(family);
        m_unnamedPage = page;
    };
    int page = -1;
    switch (function.type) {
    case kNone:
        page = kPageDefault;
        break;
    case kMouseButton:
        page = kPageMouseButton;
        break;
    case kSwing:
        page = kPageSwing;
        break;
    case kWheel:
        page = kPageWheel;
        break;
    case kDpiStep:
        page = kPageDpi;
        break;
    case kRapidFire:
        page = kPageRapidFire;
        break;
    case kKeyboardKey:
        page = kPageKeyboard;
        break;
    case kMediaKey:
        page = kPageMedia;
        break;
    case kSystemKey:
        page = kPageSystem;
        break;
    case kMacroByEndMode:
    case kMacroRepeated:
        page = kPageMacro;
        break;
    case kGunKey:
        page = kPageGunKey;
        break;
    case kOfficePage:
        page = kPageOffice;
        break;
    default:
        break;
    }

    if (page >= 0) {
        SetFunctionSwitch(page, true);
    } else {
        // A function without a page of its own leaves no page chosen, so nothing stale is built from it.
        for (int other = 0; other < kPageCount; ++other)
            SetFunctionSwitch(other, false);
    }

    switch (function.type) {
    case kMouseButton:
        showRow(KeyOptionFamily::MouseButton, kPageMouseButton);
        break;
    case kDpiStep:
        showRow(KeyOptionFamily::Dpi, kPageDpi);
        break;
    case kMediaKey:
        showRow(KeyOptionFamily::Media, kPageMedia);
        break;
    case kSystemKey:
        showRow(KeyOptionFamily::System, kPageSystem);
        break;
    case kSwing:
    case kWheel: {
        const bool swing = function.type == kSwing;
        SetEditNumber(swing ? m_pSwingDelayEdit : m_pWheelDelayEdit, DelayOf(function.code));
        SetEditNumber(swing ? m_pSwingSpeedEdit : m_pWheelSpeedEdit, SpeedOf(function.code));
        SetEditNumber(swing ? m_pSwingCountEdit : m_pWheelCountEdit,
                      swing ? SwingCountOf(parameter) : WheelCountOf(parameter));
        SelectComboItem(swing ? m_pSwingCombo : m_pWheelCombo, DirectionOf(parameter));
        break;
    }
    case kRapidFire:
        SetEditNumber(m_pFireIntervalEdit, function.code);
        SetEditNumber(m_pFireCountEdit, parameter);
        break;
    case kKeyboardKey:
        ShowKeyboardFunction(function);
        break;
    case kMacroByEndMode:
    case kMacroRepeated:
        ShowMacroFunction(function);
        break;
    case kGunKey:
        SelectComboItem(m_pGunKeyCombo, function.code);
        break;
    default:
        break;
    }

    const int item = page >= 0 ? FindFunctionItem(page) : -1;
    if (item < 0) {
        ShowKeySetLayout(false);
        return;
    }
    ShowKeySetLayout(true);
    SelectComboItem(m_pFunctionCombo, item);
    ShowVirtualKeyboard(page == kPageKeyboard);
    SelectFunctionPage(page);
}

void CKeySetControlUI::ShowKeyboardFunction(const KeyFunction& function)
{
    const uint8_t usage = static_cast<uint8_t>(function.parameter & 0xFF);
    if (function.code == 0) {
        SelectCombinationKey(-1, false);
        const int row = FindKeyRowByUsage(usage);
        if (row >= 0) {
            SetKeyboardKeyText(KeyNameTable[row]);
            return;
        }
        // A key the panel cannot name is shown as no key at all, and kept that way.
        SetKeyboardKeyText(L"");
        m_current = function;
        m_current.code = 0;
        SetParameterLow(m_current, 0);
        m_shown = m_current;
        return;
    }
    if (function.code > 0x80) {
        // The boxes and the key text stay as they were, standing for nothing of this function.
        m_unnamedPage = kPageKeyboard;
        return;
    }
    const int modifier = FindModifierRow(function.code);
    SelectCombinationKey(modifier >= 0 ? modifier + 1 : -1, modifier >= 0);
    // Several modifier bits show as no box.
    if (modifier < 0)
        m_unnamedPage = kPageKeyboard;
    const int row = FindKeyRowByUsage(usage);
    SetKeyboardKeyText(row >= 0 ? KeyNameTable[row] : L"");
}

void CKeySetControlUI::ShowMacroFunction(const KeyFunction& function)
{
    const int macroCount = m_pMacroList != nullptr ? m_pMacroList->GetCount() : 0;
    const bool known = function.code <= macroCount;
    UnselectMacroOptions();
    if (known)
        SelectMacroOption(function.code);
    if (function.type == kMacroByEndMode) {
        const int endMode = function.parameter & 0xFF;
        const bool hasItem = m_pMacroEndCombo != nullptr && endMode < m_pMacroEndCombo->GetCount();
        SelectComboItem(m_pMacroEndCombo, known && hasItem ? endMode : -1);
        ShowMacroCycleLayout(false);
        return;
    }
    ShowMacroCycleLayout(known);
    SetEditNumber(m_pMacroCycleEdit, function.parameter & 0xFF);
    SelectComboItem(m_pMacroEndCombo, kMacroEndModeRepeat);
}
