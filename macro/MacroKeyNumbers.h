// Macro keys name their macro by its place in the page's macro list, so deleting a macro moves the keys of
// the macros after it. No UI.
#pragma once

#include "link/profile/KeyAssignmentEntry.h"

#include <vector>

namespace macro_keys {

// Whether the function plays macro number `macro` (either kind of macro key).
bool PlaysMacro(const KeyFunction& function, int macro);

// After macro `deleted` left the list: keys that played it get their default function back, keys of later
// macros follow them down one place, all other keys stay. True when any key changed.
bool RenumberAfterDelete(std::vector<KeyAssignmentEntry>& keys, int deleted);

}  // namespace macro_keys
