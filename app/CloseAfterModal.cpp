/*
 * Asks DuiLib whether a modal call runs and, if so, leaves it a WM_CLOSE to post later.
 */
#include "app/CloseAfterModal.h"

#include "duilib/Core/ModalCall.h"

namespace closeaftermodal {

bool CallRuns()
{
    return DuiLib::CModalCall::AnyRuns();
}

bool Hold(HWND window)
{
    if (!CallRuns())
        return false;
    DuiLib::CModalCall::PostWhenNoneRuns(window, WM_CLOSE);
    return true;
}

}  // namespace closeaftermodal
