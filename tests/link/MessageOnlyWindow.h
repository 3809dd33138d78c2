// Windows of a test's own: a window of a window procedure, and a message-only window on the test thread whose
// messages go to the test's own handler first (what the handler does not take goes to the default window
// procedure).
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

// A window of the procedure's own class, registered on first use (registering the name again fails harmlessly
// and the first registration stays). Message-only unless a parent of nullptr is given: broadcasts reach only
// top-level windows.
inline HWND CreateProcedureWindow(const wchar_t* className, WNDPROC procedure, HWND parent = HWND_MESSAGE,
                                  DWORD style = 0, int size = 0, const wchar_t* title = L"")
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, title, style, 0, 0, size, size, parent, nullptr, windowClass.hInstance,
                           nullptr);
}

class MessageOnlyWindow {
public:
    // Answers true when it took the message.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;

    MessageOnlyWindow(const wchar_t* className, Handler handler) : m_handler(std::move(handler))
    {
        m_window = CreateProcedureWindow(className, &MessageOnlyWindow::Proc);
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
