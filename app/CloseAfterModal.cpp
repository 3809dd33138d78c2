#include "app/CloseAfterModal.h"

bool CloseAfterModal::Hold(HWND window)
{
    if (!LoopRunsOver(window))
        return false;
    m_held = true;
    return true;
}

void CloseAfterModal::OnEnabled(HWND window)
{
    if (!m_held)
        return;
    m_held = false;
    // Posted, never carried out here: the modal loop's own code is still on the stack.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
}
