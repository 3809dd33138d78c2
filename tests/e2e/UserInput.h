// A user's mouse and keyboard on the X display the programs draw on: xdotool, started through Wine's
// "start /unix", moves the real pointer and presses real keys, so the program sees them as it would a user's.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// Runs xdotool with the arguments and waits until it has ended; true when it ran and succeeded.
bool XdoTool(const std::wstring& arguments);

// xdotool started ahead and held until Release(), which then gives its input within milliseconds: a start
// through Wine can take seconds on a loaded machine, too long for a step timed by what the test observed.
// Input never released is dropped.
class HeldInput {
public:
    explicit HeldInput(const std::wstring& arguments);
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Lets xdotool run and waits until it has ended; true when it ran and succeeded.
    bool Release();

private:
    std::wstring m_folder;  // its own, under the shared /tmp
    bool m_started = false;
};

// xdotool's arguments for a click at a point of the window's client area (button 1 left, 3 right); empty
// when the window is gone.
std::wstring ClickArguments(HWND window, POINT at, int button = 1);

// A left click at a point of the window's client area.
bool ClickIn(HWND window, POINT at);

// A left click on an edit box of the window's client area, returning once the program has opened the box for
// typing (the window's thread has its native edit window focused, with its caret), so that no key typed next is lost; false
// when that did not happen within 10 s.
bool ClickInEdit(HWND window, POINT at);

// Replaces the text of an edit box (digits and letters) and confirms it with Return, as one run of keys: each
// start of xdotool goes through Wine, which may take the focus from the box meanwhile and so end its edit early.
bool ReplaceEditText(HWND window, POINT at, const std::wstring& text);

// A right click at a point of the window's client area.
bool RightClickIn(HWND window, POINT at);

// Presses and releases one key, by its X key name ("Return", "Tab").
bool PressKey(const std::wstring& keyName);

// Types the text (letters and digits) into whatever has the keyboard focus.
bool TypeText(const std::wstring& text);

}  // namespace e2e
