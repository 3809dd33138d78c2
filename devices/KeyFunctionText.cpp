/*
 * Finds the text that describes what a key does from its function's type, code and parameter. The
 * mouse and the keyboard list first ask the shared rules; only when those return nullopt do their
 * own rules decide. The keyboard list hands plain keys and combinations on to
 * KeyboardKeyFunctionText, which builds the text from the virtual-key table. A result is a text
 * key, a finished text, or empty when the function has no name.
 */
#include "devices/KeyFunctionText.h"

#include "panels/keytables/KeyFunctionTable.h"

#include <cstdint>
#include <optional>

// Shown as it stands, not looked up as a text key; it is the answer for types that no rule knows.
const wchar_t* const kFunctionOffText = L"\u5173\u95ed";  // "关闭"

namespace {

struct CodeText {
    uint16_t code;
    const wchar_t* key;
};

const CodeText kMouseButtons[] = {
    {0x01, L"mouse_key_left"}, {0x04, L"mouse_key_middle"}, {0x02, L"mouse_key_right"},
    {0x10, L"mouse_key_forward"}, {0x08, L"mouse_key_back"},
};
const CodeText kDpiKeys[] = {{1, L"mouse_key_DPI_add"}, {2, L"mouse_key_DPI_sub"}, {3, L"mouse_key_DPI_loop"}};
// Found by position: the parameter, 0 to 8, is the index, so the order must not change.
const wchar_t* const kOfficeTexts[] = {L"custem_open", L"custem_new",   L"custem_undo",
                                       L"custem_save", L"custem_copy",  L"custem_cut",
                                       L"custem_paste", L"custem_find", L"custem_select_all"};
// These codes are 16 bits wide, with the function's parameter as the high byte and its code as the
// low one.
const CodeText kMediaKeys[] = {
    {0x0183, L"media_text"},   {0x00CD, L"media_play"},   {0x00B7, L"media_stop"},   {0x00B6, L"media_prev"},
    {0x00B5, L"media_next"},   {0x00EA, L"media_vol_sub"}, {0x00E9, L"media_vol_add"}, {0x00E2, L"media_mute"},
    {0x0223, L"web_text"},     {0x0227, L"web_refresh"},  {0x0226, L"wed_stop"},     {0x0224, L"wed_back"},
    {0x0225, L"wed_forward"},  {0x022A, L"wed_favorite"}, {0x0221, L"web_search"},   {0x0194, L"media_mypc"},
    {0x0192, L"media_calc"},   {0x018A, L"media_mail"},
};
const CodeText kSystemKeys[] = {{1, L"system_power"}, {2, L"system_sleep"}, {4, L"system_wake_up"}};
const wchar_t* const kGunKeys[] = {L"gun_1_txt", L"gun_2_txt", L"gun_3_txt", L"gun_4_txt"};

// A code without a row gives an empty text, not an error.
template <size_t N>
KeyFunctionText Lookup(const CodeText (&table)[N], uint16_t code)
{
    for (const CodeText& row : table)
        if (row.code == code) return KeyFunctionText::Key(row.key);
    return {};
}

// The rules both lists share; nullopt leaves the function to the device's own rules.
std::optional<KeyFunctionText> SharedKeyFunctionText(const KeyFunction& function,
                                                     const std::vector<std::wstring>& macroNames)
{
    // Only the low byte of the parameter counts in these rules.
    const uint8_t parameter = static_cast<uint8_t>(function.parameter & 0xFF);
    switch (function.type) {
    case 0x10: return Lookup(kMouseButtons, function.code);
    // The top bit of the parameter gives the direction: set means right here, and down for type
    // 0x12.
    case 0x11: return KeyFunctionText::Key(parameter & 0x80 ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
    case 0x12: return KeyFunctionText::Key(parameter & 0x80 ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
    case 0x13: return Lookup(kDpiKeys, function.code);
    case 0x14: return KeyFunctionText::Key(L"mouse_key_fire_key");
    case 0x16: return KeyFunctionText::Key(L"mouse_key_DPI_shift");
    case 0x22:
        // The limit of 9 is the length of kOfficeTexts and must change with it.
        if (function.code == 0 && parameter < 9) return KeyFunctionText::Key(kOfficeTexts[parameter]);
        return KeyFunctionText{};
    case 0x23:
        if (function.code == 0 && parameter == 0) return KeyFunctionText::Key(L"show_window");
        return KeyFunctionText{};
    // Code 0x83 with parameter 0x01 gives 0x0183, the media_text row.
    case 0x30: return Lookup(kMediaKeys, static_cast<uint16_t>(function.code | (parameter << 8)));
    case 0x40: return parameter == 0 ? Lookup(kSystemKeys, function.code) : KeyFunctionText{};
    case 0x70:
    case 0x71:
        // The code is an index into the macro names; one beyond the list gives an empty text. The
        // name is shown as it is, not as a text key.
        if (function.code < macroNames.size()) return KeyFunctionText::Plain(macroNames[function.code]);
        return KeyFunctionText{};
    // These types are known but have no text here. The empty result ends the search; nullopt would
    // let the caller's default show the "off" text.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0: return KeyFunctionText{};
    default: return std::nullopt;
    }
}

}  // namespace

// Applies the shared rules first, then the mouse's own types.
KeyFunctionText MouseKeyFunctionText(const KeyFunction& function, const std::vector<std::wstring>& macroNames)
{
    if (std::optional<KeyFunctionText> shared = SharedKeyFunctionText(function, macroNames)) return *shared;
    const uint8_t parameter = static_cast<uint8_t>(function.parameter & 0xFF);
    switch (function.type) {
    case 0x72:
        // A gun key beyond the four guns has no name: its tip stays as it was.
        if (function.code < 4) return KeyFunctionText::Key(kGunKeys[function.code]);
        return {};
    case 0xA0:
        // Codes 2 and 0 count with any parameter, while 0x01 and 0x1B need parameter 0.
        if (function.code == 2) return KeyFunctionText::Key(L"mouse_key_smart_key");
        if (function.code == 0) return KeyFunctionText::Key(L"com_key_nothing");
        if (function.code == 0x01 && parameter == 0) return KeyFunctionText::Key(L"keyboard_key_FN");
        if (function.code == 0x1B && parameter == 0) return KeyFunctionText::Key(L"keyboard_key_GM");
        return {};
    case 0x00:
    case 0x20: return {};
    default: return KeyFunctionText::Plain(kFunctionOffText);
    }
}

// Applies the shared rules first, then the keyboard's own; translate is used only for plain keys
// and combinations.
KeyFunctionText KeyboardListFunctionText(const KeyFunction& function, const std::vector<std::wstring>& macroNames,
                                         const std::function<std::wstring(const wchar_t*)>& translate)
{
    if (std::optional<KeyFunctionText> shared = SharedKeyFunctionText(function, macroNames)) return *shared;
    switch (function.type) {
    case 0xA0:
    case 0xD0: {
        // For type 0xA0 these two codes are settled before the table is searched, whatever their
        // parameter.
        if (function.type == 0xA0 && function.code == 2) return KeyFunctionText::Key(L"mouse_key_smart_key");
        if (function.type == 0xA0 && function.code == 0) return KeyFunctionText::Key(L"com_key_nothing");
        // The keyboard's own special keys (Fn, game mode and the like) are rows of the virtual-key table.
        const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
        for (int row = 0; row < keys.count; ++row) {
            const KeyFunction& key = keys.rows[row];
            // Type, code and the parameter's low byte must all match; the first such row gives the
            // text key at the same position.
            if (key.type == function.type && key.code == function.code &&
                (key.parameter & 0xFF) == (function.parameter & 0xFF))
                return KeyFunctionText::Key(keys.textKeys[row]);
        }
        return {};
    }
    case 0x00:
    case 0x20: return KeyboardKeyFunctionText(function, translate);
    default: return KeyFunctionText::Plain(kFunctionOffText);
    }
}

bool IsKeyboardKeyFunction(const KeyFunction& function) { return function.type == 0x00 || function.type == 0x20; }

// Looks first for one row that matches code and parameter exactly. Without one it joins the texts
// of several rows into a combination. An office function with the same code and parameter replaces
// either text at the end.
KeyFunctionText KeyboardKeyFunctionText(const KeyFunction& function,
                                        const std::function<std::wstring(const wchar_t*)>& translate)
{
    // Right Ctrl stands in a combination only with its key; alone it matches every right-Ctrl shortcut.
    constexpr uint8_t kRightCtrlBit = 0x10;
    const uint8_t code = function.code;
    const uint8_t parameter = static_cast<uint8_t>(function.parameter & 0xFF);
    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    auto parameterOf = [](const KeyFunction& row) { return static_cast<uint8_t>(row.parameter & 0xFF); };

    std::wstring text;
    // The type is not compared here, and the search ends at the first row whose translation is not
    // empty.
    for (int row = 0; row < keys.count && text.empty(); ++row)
        if (keys.rows[row].code == code && parameterOf(keys.rows[row]) == parameter) text = translate(keys.textKeys[row]);
    if (text.empty()) {
        // Code and parameter both 0 mean that no key is assigned, so no combination is built.
        if (code == 0 && parameter == 0) return KeyFunctionText::Plain(translate(L"com_key_nothing"));
        for (int row = 0; row < keys.count; ++row) {
            const KeyFunction& key = keys.rows[row];
            if (key.type != function.type) continue;
            // A row joins by its code or by its parameter. For code 0x06 with parameter 0x01, a
            // row with code 0x06 and parameter 0 joins by code, and one with code 0 and parameter
            // 0x01 by parameter. Code 0 is left out because it would match every row that has no
            // code.
            const bool codeMatches = code != 0 && code != kRightCtrlBit && key.code == code;
            if (!codeMatches && parameterOf(key) != parameter) continue;
            // The parts stand in table order, with a plus sign only between two of them.
            if (!text.empty()) text += L"+";
            text += translate(keys.textKeys[row]);
        }
    }
    if (text.empty()) return {};
    // Reached only when the key table gave a text, so the office name replaces a text and never
    // fills in for a missing one.
    const KeyFunctionRows& office = KeyFunctionTable.office;
    for (int row = 0; row < office.count; ++row)
        if (office.rows[row].code == code && parameterOf(office.rows[row]) == parameter)
            return KeyFunctionText::Plain(translate(office.textKeys[row]));
    return KeyFunctionText::Plain(text);
}
