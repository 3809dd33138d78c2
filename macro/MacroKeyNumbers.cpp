/*
 * Finds the keys that play a given macro and keeps their macro numbers in step with the list when
 * a macro is deleted.
 */
#include "macro/MacroKeyNumbers.h"

#include "panels/keytables/KeyFunctionTable.h"

namespace macro_keys {

namespace {

bool IsMacroKey(const KeyFunction& function)
{
    return function.type == KeyFunctionType::kMacroByEndMode || function.type == KeyFunctionType::kMacroRepeated;
}

}  // namespace

bool PlaysMacro(const KeyFunction& function, int macro) { return IsMacroKey(function) && function.code == macro; }

bool RenumberAfterDelete(std::vector<KeyAssignmentEntry>& keys, int deleted)
{
    bool changed = false;
    for (KeyAssignmentEntry& key : keys) {
        // Other key types are skipped because their code is no macro number. With deleted = 2,
        // code 1 stays, 2 becomes the default and 3 becomes 2.
        if (!IsMacroKey(key.current) || key.current.code < deleted) continue;
        if (key.current.code == deleted)
            key.current = key.defaultFunction;
        else
            --key.current.code;
        changed = true;
    }
    return changed;
}

}  // namespace macro_keys
