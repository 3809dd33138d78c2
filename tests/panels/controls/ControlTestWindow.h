// A shown window built from a layout text, for driving the program's controls with real mouse and keyboard
// messages: registers the controls by class name as the program does, records notifications, lets a test
// answer a notification the way the main window would, and writes the pictures the layouts draw.
#pragma once

#include "../../ui/UiTestSupport.h"

#include <functional>
#include <string>

namespace paneltest {

using namespace DuiLib;

// Registers every control of the panels' control library with the factory under its program name, and
// points the skin folder at the shipped skin.
void PrepareControls();

// A w x h PNG in the temporary folder; pixel (x, y) takes colourAt(x, y) (0xAARRGGBB). Returns its full path.
std::wstring WritePng(const wchar_t* name, int w, int h, const std::function<DWORD(int, int)>& colourAt);
inline std::wstring WriteSolidPng(const wchar_t* name, int w, int h, DWORD argb)
{
    return WritePng(name, w, h, [argb](int, int) { return argb; });
}

class ControlWindow : public uitest::XmlWindow {
public:
    // Opens the window (without activating it) at 100, 100 and waits for its first layout.
    explicit ControlWindow(const std::wstring& layout, int width = 600, int height = 400);
    ~ControlWindow() override;

    void Notify(TNotifyUI& msg) override;
    HWND hwnd() const { return m_hWnd; }
    template <typename T>
    T* Get(const wchar_t* name)
    {
        return static_cast<T*>(Find(name));
    }
    // The notifications seen, as "type:sender"; only those of one sender when it is named.
    std::vector<std::wstring> Seen(const std::wstring& sender = L"") const;

    // Runs before the notification is recorded; the way a host answers a control.
    std::function<void(TNotifyUI&)> onNotify;

    // Real input through the window procedure, in client coordinates.
    void Move(POINT to, WPARAM keys = 0);
    void Click(POINT at);
    void DoubleClick(POINT at);
    void Drag(POINT from, POINT to);
    // Paints what is pending and reports whether anything was invalid before.
    bool HadPendingPaint();
    // The pixel (0xRRGGBB) the window shows at a client point, rendered from its control tree.
    DWORD PixelAt(int x, int y);
};

}  // namespace paneltest
