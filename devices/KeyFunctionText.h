// What a key's function is called in the key-set lists: a text key of the language file (translated by the
// page) or a macro name (shown as it is). Shared rules of the keyboard and mouse lists.
#pragma once

#include "link/profile/KeyFunction.h"

#include <functional>
#include <string>
#include <vector>

struct KeyFunctionText {
    enum class Kind { None, TextKey, Literal };
    Kind kind = Kind::None;
    std::wstring text;

    static KeyFunctionText Key(const wchar_t* key) { return {Kind::TextKey, key}; }
    static KeyFunctionText Plain(std::wstring text) { return {Kind::Literal, std::move(text)}; }
};

// The mouse list's text of a function: the keyboard's rules, with gun keys (0x72) named and 0xD0 shown as
// "off". Keyboard keys (0x00, 0x20) give None here; the key-name table names them.
KeyFunctionText MouseKeyFunctionText(const KeyFunction& function, const std::vector<std::wstring>& macroNames);

// The keyboard list's text of a function: the same rules, with keyboard keys named from the virtual-key rows,
// the keyboard's special keys (0xA0, 0xD0) from the same rows, and gun keys shown as "off".
KeyFunctionText KeyboardListFunctionText(const KeyFunction& function, const std::vector<std::wstring>& macroNames,
                                         const std::function<std::wstring(const wchar_t*)>& translate);

// Keyboard keys (types 0x00 and 0x20) are named from the virtual-key rows: the row with the same code and
// parameter, else the keys of a combination joined with "+", an office shortcut by its own name, and an empty
// key as "nothing". The texts come translated; None when no row names the key.
bool IsKeyboardKeyFunction(const KeyFunction& function);
KeyFunctionText KeyboardKeyFunctionText(const KeyFunction& function,
                                        const std::function<std::wstring(const wchar_t*)>& translate);

// The text for functions no rule names, untranslated.
extern const wchar_t* const kFunctionOffText;
