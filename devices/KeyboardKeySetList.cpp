// The keyboard's key-set list: every key button names its key and the function it has now, carries a
// key-set overlay while that function is not its own, and marks the key selected for editing.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/KeyFunctionText.h"
#include "devices/KeyboardKeyLayoutTable.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/keyset/KeySetControlUI.h"
#include "panels/keytables/KeyFunctionTable.h"

#include <algorithm>
#include <cwctype>

namespace {

using DuiLib::CDeviceKeyButtonUI;

// Function texts of the kinds the key tables name by code.
struct CodeText {
    uint8_t code;
    const wchar_t* textKey;
};
constexpr CodeText kMouseButtonTexts[] = {
    {0x01, L"mouse_key_left"}, {0x04, L"mouse_key_middle"}, {0x02, L"mouse_key_right"},
    {0x10, L"mouse_key_forward"}, {0x08, L"mouse_key_back"},
};
constexpr CodeText kDpiTexts[] = {{1, L"mouse_key_DPI_add"}, {2, L"mouse_key_DPI_sub"}, {3, L"mouse_key_DPI_loop"}};
constexpr CodeText kSystemTexts[] = {{1, L"system_power"}, {2, L"system_sleep"}, {4, L"system_wake_up"}};
constexpr const wchar_t* kOfficePageTexts[] = {
    L"custem_open", L"custem_new", L"custem_undo", L"custem_save", L"custem_copy",
    L"custem_cut",  L"custem_paste", L"custem_find", L"custem_select_all",
};
struct UsageText {
    uint16_t usage;
    const wchar_t* textKey;
};
constexpr UsageText kMediaTexts[] = {
    {0x0183, L"media_text"}, {0x00CD, L"media_play"},    {0x00B7, L"media_stop"},   {0x00B6, L"media_prev"},
    {0x00B5, L"media_next"}, {0x00EA, L"media_vol_sub"}, {0x00E9, L"media_vol_add"}, {0x00E2, L"media_mute"},
    {0x0223, L"web_text"},   {0x0227, L"web_refresh"},   {0x0226, L"wed_stop"},      {0x0224, L"wed_back"},
    {0x0225, L"wed_forward"}, {0x022A, L"wed_favorite"}, {0x0221, L"web_search"},    {0x0194, L"media_mypc"},
    {0x0192, L"media_calc"}, {0x018A, L"media_mail"},
};

template <size_t N>
const wchar_t* TextOfCode(const CodeText (&table)[N], uint8_t code)
{
    for (const CodeText& row : table)
        if (row.code == code) return row.textKey;
    return nullptr;
}

uint8_t Low(uint16_t parameter) { return static_cast<uint8_t>(parameter & 0xFF); }

bool SameText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

CDeviceKeyButtonUI* AsKeyButton(DuiLib::CControlUI* control)
{
    return control ? static_cast<CDeviceKeyButtonUI*>(control->GetInterface(_T("DeviceKeyButton"))) : nullptr;
}

}  // namespace

std::wstring CTolvarenKeyboardDevice::FunctionTextOf(const KeyFunction& function, bool* hasText)
{
    *hasText = true;
    const uint8_t code = function.code;
    const uint8_t parameter = Low(function.parameter);
    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    const wchar_t* textKey = nullptr;
    switch (function.type) {
    case 0x10: textKey = TextOfCode(kMouseButtonTexts, code); break;
    case 0x11: textKey = parameter & 0x80 ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing"; break;
    case 0x12: textKey = parameter & 0x80 ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing"; break;
    case 0x13: textKey = TextOfCode(kDpiTexts, code); break;
    case 0x14: textKey = L"mouse_key_fire_key"; break;
    case 0x16: textKey = L"mouse_key_DPI_shift"; break;
    case 0x22:
        if (code == 0 && parameter < sizeof(kOfficePageTexts) / sizeof(kOfficePageTexts[0]))
            textKey = kOfficePageTexts[parameter];
        break;
    case 0x23:
        if (code == 0 && parameter == 0) textKey = L"show_window";
        break;
    case 0x30:
        for (const UsageText& row : kMediaTexts)
            if (row.usage == (code | parameter << 8)) textKey = row.textKey;
        break;
    case 0x40:
        if (parameter == 0) textKey = TextOfCode(kSystemTexts, code);
        break;
    case 0x70:
    case 0x71:
        if (code < m_names.macroNames.size()) return m_names.macroNames[code];
        break;
    case 0xA0:
    case 0xD0:
        if (function.type == 0xA0 && code == 2) {
            textKey = L"mouse_key_smart_key";
        } else if (function.type == 0xA0 && code == 0) {
            textKey = L"com_key_nothing";
        } else {
            for (int row = 0; row < keys.count && textKey == nullptr; ++row) {
                const KeyFunction& key = keys.rows[row];
                if (key.type == function.type && key.code == code && Low(key.parameter) == parameter)
                    textKey = keys.textKeys[row];
            }
        }
        break;
    case 0x00:
    case 0x20: return KeyboardKeyText(function, hasText);
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0: break;
    default: return L"关闭";
    }
    if (textKey == nullptr) {
        *hasText = false;
        return std::wstring();
    }
    return Translate(textKey);
}

std::wstring CTolvarenKeyboardDevice::KeyboardKeyText(const KeyFunction& function, bool* hasText)
{
    const KeyFunctionText text =
        KeyboardKeyFunctionText(function, [this](const wchar_t* textKey) { return Translate(textKey); });
    *hasText = text.kind != KeyFunctionText::Kind::None;
    return text.text;
}

void CTolvarenKeyboardDevice::BindKeySetPanel()
{
    auto* keySet = dynamic_cast<CKeySetControlUI*>(FindSubControl(L"KeySetControlItem"));
    if (keySet == nullptr) return;
    m_keySetPanel = keySet;
    keySet->BindControls();
    keySet->SetDeviceKind(m_deviceKind);
    keySet->ShowKeySetLayout(false);
    keySet->SetOwnerWindow(m_mainWindow);
    keySet->ResetControls();
}

void CTolvarenKeyboardDevice::SetKeyButtonTip(int keyIndex, const std::wstring& functionText)
{
    auto* button = AsKeyButton(GetKeyButton(keyIndex));
    if (button == nullptr) return;
    std::wstring ownName;
    if (keyIndex < kKeyboardKeyIndexCount) {
        const KeyboardKeyCodes& own = kKeyboardKeyLayoutTable[keyIndex];
        const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
        for (int row = 0; row < keys.count; ++row) {
            const KeyFunction& key = keys.rows[row];
            if (key.type == own.type && key.code == own.code && key.parameter == own.parameter) {
                ownName = Translate(keys.textKeys[row]);
                break;
            }
        }
    }
    button->SetUserToolTitle(ownName.c_str());
    button->SetKeySetImageOff(SameText(ownName, functionText) ? 1 : 0);
    button->SetUserToolText((ownName + Translate(L"Key_Set") + functionText).c_str());
}

void CTolvarenKeyboardDevice::FillKeySetList()
{
    for (size_t i = 0; i < m_keyTable.size(); ++i) {
        bool hasText = false;
        const std::wstring text = FunctionTextOf(m_keyTable[i].current, &hasText);
        if (hasText) SetKeyButtonTip(static_cast<int>(i), text);
    }
    SetRepeatDelayLabel(m_systemSettings.repeatDelay);
    SetRepeatInputTip();
}

void CTolvarenKeyboardDevice::ClearKeyButtonMarks()
{
    for (DuiLib::CControlUI* control : m_keyButtons) {
        if (CDeviceKeyButtonUI* button = AsKeyButton(control)) {
            button->SetKeySetImageOff(1);
            button->SetKeyUnsetImageOff(1);
            button->SetEditMark(0);
        }
    }
}

void CTolvarenKeyboardDevice::MarkReassignedKeys()
{
    // Buttons beyond the key table have no assignment to compare.
    const size_t count = std::min(m_keyButtons.size(), m_keyTable.size());
    for (size_t i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = AsKeyButton(m_keyButtons[i]);
        if (button == nullptr) continue;
        const KeyAssignmentEntry& entry = m_keyTable[i];
        button->SetKeySetImageOff(KeyFunctionEquals(entry.current, entry.defaultFunction) ? 1 : 0);
        button->SetKeyUnsetImageOff(1);
        button->SetEditMark(0);
    }
    ShowKeySetPanel(false);
}

void CTolvarenKeyboardDevice::SelectKey(int keyIndex)
{
    CTolvarenUSBDevice::SelectKey(keyIndex);
    auto* keySet = static_cast<CKeySetControlUI*>(m_keySetPanel);
    if (keySet != nullptr) keySet->ShowKeySetLayout(true);
    ShowKeySetPanel(true);
    if (keyIndex < 0 || keyIndex >= static_cast<int>(m_keyTable.size())) return;
    bool marked = false;
    for (size_t i = 0; i < m_keyButtons.size(); ++i) {
        CDeviceKeyButtonUI* button = AsKeyButton(m_keyButtons[i]);
        if (button == nullptr) continue;
        if (button->GetEditMark() == 0 && static_cast<int>(i) == keyIndex) {
            button->SetKeyUnsetImageOff(0);
            button->SetEditMark(1);
            marked = true;
        } else if (button->GetEditMark() != 0) {
            button->SetKeyUnsetImageOff(1);
            button->SetEditMark(0);
        }
    }
    if (!marked) ShowKeySetPanel(false);
    if (keySet != nullptr) keySet->SetKeyFunctions(m_keyTable[static_cast<size_t>(keyIndex)]);
}

void CTolvarenKeyboardDevice::SelectSecondKey(int keyIndex)
{
    CTolvarenUSBDevice::SelectSecondKey(keyIndex);
    if (auto* keySet = static_cast<CKeySetControlUI*>(m_keySetPanel)) keySet->ShowKeySetLayout(true);
    if (keyIndex < 0 || keyIndex >= static_cast<int>(m_secondKeyTable.size())) return;
    const size_t count = std::min(m_keyButtons.size(), m_secondKeyTable.size());
    for (size_t i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = AsKeyButton(m_keyButtons[i]);
        if (button == nullptr) continue;
        const KeyAssignmentEntry& entry = m_secondKeyTable[i];
        const bool own = KeyFunctionEquals(entry.current, entry.defaultFunction);
        const bool selected = static_cast<int>(i) == keyIndex;
        if (button->GetEditMark() == 0 && selected) {
            button->SetKeySetImageOff(0);
            button->SetEditMark(1);
        } else if (button->GetEditMark() != 0) {
            if (own) {
                button->SetKeySetImageOff(1);
                button->SetEditMark(0);
            }
            if (selected) {
                button->SetKeySetImageOff(own ? 1 : 0);
                button->SetEditMark(own ? 0 : 1);
            }
        }
    }
}
