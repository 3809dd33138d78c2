// What a hook event becomes in a macro: the key rows of the key-function tables give a keyboard event its
// action, the mouse table gives a mouse event its action, and both give the text key the action is shown
// under. Constant tables and pure look-ups, no UI.
#pragma once

#include <cstdint>

// Kinds of macro action ("Type" of an event).
namespace MacroActionType {
constexpr int kMouseButton = 1;
constexpr int kHorizontalMove = 4;  // "down" to the left, "up" to the right
constexpr int kVerticalMove = 5;    // "down" upwards, "up" downwards
constexpr int kModifier = 9;
constexpr int kKey = 10;
}  // namespace MacroActionType

// One row of the mouse table: a window message (or, for the movement rows, the action type), the row kind,
// the button bit and the flags (bits 0-6 the action type, bit 7 set for a press).
struct MacroMouseRow {
    uint16_t code;
    uint8_t kind;
    uint8_t button;
    uint8_t flags;
    uint8_t reserved;
};
constexpr int kMacroMouseRowCount = 15;
constexpr uint8_t kMacroPressFlag = 0x80;
extern const MacroMouseRow MacroMouseTable[kMacroMouseRowCount];
extern const wchar_t* const MacroMouseNameTable[kMacroMouseRowCount];

// A decoded event: what the macro stores and the text key it is shown under.
struct MacroAction {
    int type = 0;
    int button = 0;
    bool down = false;
    const wchar_t* textKey = nullptr;
};

// The keyboard event with this scan code and extended flag; false when no key row has the pair.
bool LookUpKeyAction(uint8_t scanCode, bool extended, MacroAction& action);

// The mouse event of this window message and X-button number (1 or 2, for 0x20B and 0x20C only); false for
// any other message or X button. Found rows are always button rows.
bool LookUpMouseAction(unsigned message, unsigned xButton, MacroAction& action);

// The text key under which a stored action is shown; null when none matches.
const wchar_t* ActionTextKey(int type, int button, bool down);
