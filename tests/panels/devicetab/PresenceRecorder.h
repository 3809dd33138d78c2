// A message-only window that records UIMSG_DEVICE_PRESENCE (model index, linked) and whether each came
// from the program's own senders.
#pragma once

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "tests/link/MessageOnlyWindow.h"

#include <windows.h>

#include <utility>
#include <vector>

class PresenceRecorder {
public:
    HWND Handle() const { return m_window.Handle(); }

    std::vector<std::pair<int, int>> reports;
    int unmarked = 0;

private:
    MessageOnlyWindow m_window{L"KestroPresenceRecorder", [this](UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != UIMSG_DEVICE_PRESENCE) return false;
        if (!OwnMessages::Admit(message, wParam, lParam)) ++unmarked;
        reports.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
    }};
};
