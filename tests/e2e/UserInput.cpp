#include "UserInput.h"

#include <cstdio>
#include <cwctype>

#include "SimulatorControl.h"

namespace e2e {

bool XdoTool(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH] = {};
    if (GetSystemDirectoryW(system, MAX_PATH) == 0) return false;
    // The input is in the display's queue once xdotool has ended; the program handles it in order. Starting a
    // Unix program through Wine can take seconds on a loaded machine: the wait only guards against a hang.
    DWORD exitCode = 1;
    Run(L"\"" + std::wstring(system) + L"\\start.exe\" /wait /unix /usr/bin/xdotool " + arguments, 60000,
        &exitCode);
    if (exitCode != 0)
        fwprintf(stderr, L"xdotool %ls: %ls %lu\n", arguments.c_str(),
                 exitCode == STILL_ACTIVE ? L"still running after 60 s, exit code" : L"exit code", exitCode);
    return exitCode == 0;
}

namespace {

bool ClickButtonIn(HWND window, POINT at, int button)
{
    POINT screen = at;
    if (!ClientToScreen(window, &screen)) return false;
    return XdoTool(L"mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y) + L" click " +
                   std::to_wstring(button));
}

}  // namespace

bool ClickIn(HWND window, POINT at) { return ClickButtonIn(window, at, 1); }

bool ClickInEdit(HWND window, POINT at)
{
    if (!ClickIn(window, at)) return false;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
        // The box is a native edit window of its own over the drawn one: it has the focus and shows a caret.
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr && info.hwndFocus != window &&
            info.hwndCaret == info.hwndFocus)
            return true;
        Sleep(20);
    }
    return false;
}

bool RightClickIn(HWND window, POINT at) { return ClickButtonIn(window, at, 3); }

bool PressKey(const std::wstring& keyName) { return XdoTool(L"key " + keyName); }

bool ReplaceEditText(HWND window, POINT at, const std::wstring& text)
{
    if (!ClickInEdit(window, at)) return false;
    std::wstring keys = L"key --delay 40 End";
    for (int i = 0; i < 8; ++i) keys += L" BackSpace";
    for (const wchar_t c : text) {
        if (!iswalnum(c)) return false;
        keys += L' ';
        keys += c;
    }
    return XdoTool(keys + L" Return");
}

bool TypeText(const std::wstring& text)
{
    // Letters and digits go as key presses by their names, like every other key: xdotool's "type" maps each
    // character to a key of its own choosing, and under load the program has been seen to miss such keys.
    std::wstring keys;
    for (const wchar_t c : text) {
        if (!iswalnum(c)) return XdoTool(L"type --delay 40 " + text);
        keys += L' ';
        keys += c;
    }
    return XdoTool(L"key --delay 40" + keys);
}

}  // namespace e2e
