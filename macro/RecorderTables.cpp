/*
 * Turns scan codes and mouse window messages into macro actions, and finds the text key for a
 * stored action. The forward look-ups pick a table row and fill the action from it, while
 * ActionTextKey searches the same tables backwards by type and button. Mouse rows and their names
 * are two parallel arrays joined only by the row index. The row constants above the tables bound
 * each search, so moving or inserting a row means changing them too.
 */
#include "macro/RecorderTables.h"

#include "panels/keytables/KeyFunctionTable.h"

namespace {

constexpr uint8_t kButtonRow = 0x10;
constexpr uint8_t kWheelRow = 0x12;
constexpr uint8_t kMoveRow = 0x15;
constexpr unsigned kXButtonDown = 0x20B;
constexpr unsigned kXButtonUp = 0x20C;
constexpr int kFirstButtonRowCount = 6;  // left, right and middle, down and up
// Both X buttons send the same two messages, so their rows are chosen by button number instead of
// by code. In each pair the up row directly follows the down row.
constexpr int kSecondXButtonRow = 6;
constexpr int kFirstXButtonRow = 8;
constexpr int kFirstMoveRow = 10;
constexpr int kMoveRowEnd = 14;
constexpr int kButtonRowEnd = 10;

void FillFromMouseRow(int row, MacroAction& action)
{
    const MacroMouseRow& mouse = MacroMouseTable[row];
    // Flags 0x84 split into type 4 with down true, and 0x05 into type 5 with down false.
    action.type = mouse.flags & ~kMacroPressFlag;
    action.button = mouse.button;
    action.down = (mouse.flags & kMacroPressFlag) != 0;
    action.textKey = MacroMouseNameTable[row];
}

}  // namespace

const MacroMouseRow MacroMouseTable[kMacroMouseRowCount] = {
    {0x201, kButtonRow, 0x01, 0x81, 0}, {0x202, kButtonRow, 0x01, 0x01, 0}, {0x204, kButtonRow, 0x02, 0x81, 0},
    {0x205, kButtonRow, 0x02, 0x01, 0}, {0x207, kButtonRow, 0x04, 0x81, 0}, {0x208, kButtonRow, 0x04, 0x01, 0},
    {0x20B, kButtonRow, 0x10, 0x81, 0}, {0x20C, kButtonRow, 0x10, 0x01, 0}, {0x20B, kButtonRow, 0x08, 0x81, 0},
    {0x20C, kButtonRow, 0x08, 0x01, 0}, {4, kMoveRow, 0, 0x84, 0},           {4, kMoveRow, 0, 0x04, 0},
    {5, kMoveRow, 0, 0x85, 0},          {5, kMoveRow, 0, 0x05, 0},           {0x20A, kWheelRow, 0, 0x00, 0},
};

const wchar_t* const MacroMouseNameTable[kMacroMouseRowCount] = {
    L"mouse_key_left",          L"mouse_key_left",           L"mouse_key_right",       L"mouse_key_right",
    L"mouse_key_middle",        L"mouse_key_middle",         L"mouse_key_forward",     L"mouse_key_forward",
    L"mouse_key_back",          L"mouse_key_back",           L"mouse_move_to_left_text", L"mouse_move_to_right_text",
    L"mouse_move_to_up_text",   L"mouse_move_to_down_text",  L"mouse_cursor_text",
};

bool LookUpKeyAction(uint8_t scanCode, bool extended, MacroAction& action)
{
    const int row = FindScanCodeRow(scanCode, extended);
    if (row < 0) return false;
    const KeyFunction& key = KeyFunctionTable.virtualKey.rows[row];
    // A nonzero parameter marks a plain key and its low byte becomes the button; otherwise the row
    // is a modifier, identified by its code. The row does not tell press from release, so
    // action.down keeps the caller's value.
    if (key.parameter != 0) {
        action.type = MacroActionType::kKey;
        action.button = key.parameter & 0xFF;
    } else {
        action.type = MacroActionType::kModifier;
        action.button = key.code;
    }
    action.textKey = KeyNameTable[row];
    return true;
}

bool LookUpMouseAction(unsigned message, unsigned xButton, MacroAction& action)
{
    for (int row = 0; row < kFirstButtonRowCount; ++row) {
        if (MacroMouseTable[row].code == message) {
            FillFromMouseRow(row, action);
            return true;
        }
    }
    if (message != kXButtonDown && message != kXButtonUp) return false;
    int row;
    if (xButton == 2) row = kSecondXButtonRow;
    else if (xButton == 1) row = kFirstXButtonRow;
    else return false;
    // Message 0x20C with X button 1 gives row 9, which is button 0x08 released.
    FillFromMouseRow(message == kXButtonUp ? row + 1 : row, action);
    return true;
}

const wchar_t* ActionTextKey(int type, int button, bool down)
{
    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    if (type == MacroActionType::kKey) {
        for (int row = kFirstKeyRow; row < keys.count; ++row)
            if (keys.rows[row].type == 0x20 && keys.rows[row].code == 0 && keys.rows[row].parameter == button)
                return KeyNameTable[row];
        return nullptr;
    }
    if (type == MacroActionType::kModifier) {
        for (int row = 0; row < kModifierRowCount; ++row)
            if (keys.rows[row].type == 0x20 && keys.rows[row].code == button && keys.rows[row].parameter == 0)
                return KeyNameTable[row];
        return nullptr;
    }
    if (type == MacroActionType::kMouseButton) {
        // Down and up rows of a button share one name, so the first match is enough and the down
        // argument is not compared.
        for (int row = 0; row < kButtonRowEnd; ++row)
            if (MacroMouseTable[row].button == button) return MacroMouseNameTable[row];
        return nullptr;
    }
    if (type == MacroActionType::kHorizontalMove || type == MacroActionType::kVerticalMove) {
        // For movements the direction selects the name and the button argument is ignored: type 4
        // with down gives 0x84, row 10, the left text.
        const int flags = type | (down ? kMacroPressFlag : 0);
        for (int row = kFirstMoveRow; row < kMoveRowEnd; ++row)
            if (MacroMouseTable[row].flags == flags) return MacroMouseNameTable[row];
    }
    return nullptr;
}
