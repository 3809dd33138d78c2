// A message-only window on the test thread whose messages go to the test's own handler first; what the
// handler does not take goes to the default window procedure.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

class MessageOnlyWindow {
public:
    // Answers true when it took the message.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    MessageOnlyWindow(const wchar_t* className, Handler handler) : m_handler(std::move(handler))
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &MessageOnlyWindow::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                                   nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageOnlyWindow() { DestroyWindow(m_window); }
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;

    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<MessageOnlyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && self->m_handler(message, wParam, lParam)) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Handler m_handler;
    HWND m_window = nullptr;
};
