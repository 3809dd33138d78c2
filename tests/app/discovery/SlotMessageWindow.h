// A message-only window on the test thread that records the discovery thread's messages and, like the
// main window's removal handler, resets the id slot of a released interface.
#pragma once

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/discovery/DeviceSlotLists.h"

#include <windows.h>

#include <utility>
#include <vector>

class SlotMessageWindow {
public:
    static constexpr UINT kAppActive = WM_APP + 77;

    explicit SlotMessageWindow(DeviceSlotLists& slots) : m_slots(slots)
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &SlotMessageWindow::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KestroSlotMessageWindow";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~SlotMessageWindow() { DestroyWindow(m_window); }

    HWND Handle() const { return m_window; }
    // (message, slot) in arrival order.
    std::vector<std::pair<UINT, int>> events;
    // Messages that arrived without the program's own mark.
    int unmarked = 0;

    std::vector<int> Arrived() const { return SlotsOf(UIMSG_DEVICE_ARRIVED); }
    std::vector<int> Removed() const { return SlotsOf(UIMSG_DEVICE_REMOVED); }
    void Clear() { events.clear(); }

    // Posted messages (WM_APPACTIVE) waiting in the queue.
    int TakePostedAppActive()
    {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, m_window, kAppActive, kAppActive, PM_REMOVE)) ++count;
        return count;
    }

private:
    std::vector<int> SlotsOf(UINT message) const
    {
        std::vector<int> slots;
        for (const auto& event : events) {
            if (event.first == message) slots.push_back(event.second);
        }
        return slots;
    }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<SlotMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && (message == UIMSG_DEVICE_ARRIVED || message == UIMSG_DEVICE_REMOVED)) {
            if (!OwnMessages::Admit(message, wParam, lParam)) ++self->unmarked;
            self->events.emplace_back(message, static_cast<int>(wParam));
            if (message == UIMSG_DEVICE_REMOVED) self->m_slots.ResetIdSlotOf(static_cast<int>(wParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    DeviceSlotLists& m_slots;
    HWND m_window = nullptr;
};
