// The top-level windows of another process, as the benches that start Kestro.exe look for them.
#pragma once

#include <windows.h>

namespace benchwindows {

struct WindowSearch {
    DWORD processId;
    bool shownOnly;
    HWND found;
};

inline BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && (!search->shownOnly || IsWindowVisible(window)) && !GetWindow(window, GW_OWNER)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A top-level window of the process without an owner (shown, or any when shownOnly is false); null when none.
inline HWND TopLevelWindow(DWORD processId, bool shownOnly)
{
    WindowSearch search = {processId, shownOnly, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace benchwindows
