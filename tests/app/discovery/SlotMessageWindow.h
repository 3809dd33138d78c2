// A message-only window on the test thread that records the discovery thread's messages and, like the
// main window's removal handler, resets the id slot of a released interface.
#pragma once

#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/discovery/DeviceSlotLists.h"
#include "tests/link/MessageOnlyWindow.h"

#include <windows.h>

#include <utility>
#include <vector>

class SlotMessageWindow {
public:
    static constexpr UINT kAppActive = WM_APP + 77;

    explicit SlotMessageWindow(DeviceSlotLists& slots)
        : m_slots(slots), m_window(L"KestroSlotMessageWindow", [this](UINT message, WPARAM wParam, LPARAM lParam) {
              return Take(message, wParam, lParam);
          })
    {
    }

    HWND Handle() const { return m_window.Handle(); }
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
        while (PeekMessageW(&msg, m_window.Handle(), kAppActive, kAppActive, PM_REMOVE)) ++count;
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

    bool Take(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != UIMSG_DEVICE_ARRIVED && message != UIMSG_DEVICE_REMOVED) return false;
        if (!OwnMessages::Admit(message, wParam, lParam)) ++unmarked;
        events.emplace_back(message, static_cast<int>(wParam));
        if (message == UIMSG_DEVICE_REMOVED) m_slots.ResetIdSlotOf(static_cast<int>(wParam));
        return true;
    }

    DeviceSlotLists& m_slots;
    MessageOnlyWindow m_window;
};
