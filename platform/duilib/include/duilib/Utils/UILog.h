// Diagnostic lines of the UI layer ("duilib: ..."): always written to the
// debugger output; a sink set here receives them too (tests, program log).
#pragma once

#include "duilib/Core/UIDefine.h"

namespace DuiLib {

typedef void (*UiLogSink)(LPCTSTR line);
void SetUiLogSink(UiLogSink sink);

} // namespace DuiLib
