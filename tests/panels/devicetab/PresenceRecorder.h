// A message-only window that records UIMSG_DEVICE_PRESENCE (model index, linked) and whether each came
// from the program's own senders.
#pragma once

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"

#include <windows.h>

#include <utility>
#include <vector>

class PresenceRecorder {
public:
    PresenceRecorder()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &PresenceRecorder::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KestroPresenceRecorder";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PresenceRecorder() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

    std::vector<std::pair<int, int>> reports;
    int unmarked = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<PresenceRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == UIMSG_DEVICE_PRESENCE) {
            if (!OwnMessages::Admit(message, wParam, lParam)) ++self->unmarked;
            self->reports.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};
