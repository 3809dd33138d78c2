// The keyboard's key-set list: every key button names its key and the function it has now, carries a
// key-set overlay while that function is not its own, and marks the key selected for editing.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/KeyButtonMarks.h"
#include "devices/KeyFunctionText.h"
#include "devices/KeyboardKeyLayoutTable.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/keyset/KeySetControlUI.h"
#include "panels/keytables/KeyFunctionTable.h"

#include <algorithm>
#include <cwctype>

namespace {

using DuiLib::CDeviceKeyButtonUI;

// Letter case is ignored, so "Esc" and "ESC" count as one name. The lengths are compared first
// because the loop indexes both strings by the length of the first one.
bool SameText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

}  // namespace

// KeyboardListFunctionText decides what kind of text the function has. Text of kind TextKey is
// still a key and is translated here, while other kinds are returned as they are. hasText is
// written on each call, so it must not be null; it becomes false for kind None, which
// FillKeySetList uses to skip the key.
std::wstring CTolvarenKeyboardDevice::FunctionTextOf(const KeyFunction& function, bool* hasText)
{
    auto translate = [this](const wchar_t* textKey) { return Translate(textKey); };
    const KeyFunctionText text = KeyboardListFunctionText(function, m_names.macroNames, translate);
    *hasText = text.kind != KeyFunctionText::Kind::None;
    return text.kind == KeyFunctionText::Kind::TextKey ? Translate(text.text.c_str()) : text.text;
}

// Finds the virtual-key row whose type, code and parameter all equal the layout row of this key,
// then translates the text key stored at the same row number. The first matching row wins. An
// index outside the table or a key with no matching row gives an empty name.
std::wstring CTolvarenKeyboardDevice::KeyNameOf(int keyIndex)
{
    // This has to come before the table read: the table holds 170 rows, so 169 is the last index
    // accepted.
    if (keyIndex < 0 || keyIndex >= kKeyboardKeyIndexCount) return std::wstring();
    const KeyboardKeyCodes& own = kKeyboardKeyLayoutTable[keyIndex];
    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    for (int row = 0; row < keys.count; ++row) {
        const KeyFunction& key = keys.rows[row];
        if (key.type == own.type && key.code == own.code && key.parameter == own.parameter)
            return Translate(keys.textKeys[row]);
    }
    return std::wstring();
}

void CTolvarenKeyboardDevice::SetKeyButtonTip(int keyIndex, const std::wstring& functionText)
{
    auto* button = AsKeyButton(GetKeyButton(keyIndex));
    if (button == nullptr) return;
    const std::wstring ownName = KeyNameOf(keyIndex);
    button->SetUserToolTitle(ownName.c_str());
    // The overlay is decided by the displayed texts, not by the key codes as in
    // MarkReassignedKeys. A function that reads the same as the key's own name therefore turns the
    // overlay off (1), and a differing text turns it on (0).
    button->SetKeySetImageOff(SameText(ownName, functionText) ? 1 : 0);
    button->SetUserToolText((ownName + Translate(L"Key_Set") + functionText).c_str());
}

void CTolvarenKeyboardDevice::FillKeySetList()
{
    for (size_t i = 0; i < m_keyTable.size(); ++i) {
        bool hasText = false;
        const std::wstring text = FunctionTextOf(m_keyTable[i].current, &hasText);
        // A key whose function has no text keeps the tip and overlay it had before.
        if (hasText) SetKeyButtonTip(static_cast<int>(i), text);
    }
    SetRepeatDelayLabel(m_systemSettings.repeatDelay);
    SetRepeatInputTip();
}

// Goes over the whole button list, including buttons beyond the key table, and takes off both
// overlays and the edit mark. Tips are left as they are.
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

// Sets each overlay anew by comparing the current function with the default one, and drops any
// selection. With no key left marked, the key-set panel is closed at the end.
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
    // MoveEditMark reports whether a key is marked afterwards; on false the panel opened above is
    // closed again. The key's functions are handed to the key-set control in either case.
    if (!MoveEditMark(m_keyButtons, keyIndex, &CDeviceKeyButtonUI::SetKeyUnsetImageOff)) ShowKeySetPanel(false);
    if (keySet != nullptr) keySet->SetKeyFunctions(m_keyTable[static_cast<size_t>(keyIndex)]);
}

// Works on the second key table and sets the marks itself instead of calling MoveEditMark. If key
// 5 still has its default function, selecting it marks it, and selecting key 8 or key 5 again
// clears it. If key 5 is reassigned, its mark and overlay stay, so several reassigned keys can be
// marked together.
void CTolvarenKeyboardDevice::SelectSecondKey(int keyIndex)
{
    CTolvarenUSBDevice::SelectSecondKey(keyIndex);
    if (auto* keySet = static_cast<CKeySetControlUI*>(m_keySetPanel)) keySet->ShowKeySetLayout(true);
    if (keyIndex < 0 || keyIndex >= static_cast<int>(m_secondKeyTable.size())) return;
    // The button list and the second key table can differ in length, so the loop stops at the
    // shorter one.
    const size_t count = std::min(m_keyButtons.size(), m_secondKeyTable.size());
    for (size_t i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = AsKeyButton(m_keyButtons[i]);
        if (button == nullptr) continue;
        const KeyAssignmentEntry& entry = m_secondKeyTable[i];
        const bool own = KeyFunctionEquals(entry.current, entry.defaultFunction);
        const bool selected = static_cast<int>(i) == keyIndex;
        // The mark is tested before anything changes it, so a key marked in this pass does not
        // fall into the branch that would clear it again.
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
