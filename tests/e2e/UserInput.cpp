#include "UserInput.h"

#include <cstdio>
#include <cwctype>

#include "SimulatorControl.h"

namespace e2e {

namespace {

// A file name of /tmp that no other call of any test program uses.
std::wstring UniqueMarkerName()
{
    static LONG calls = 0;
    return L"kestro-xdotool-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&calls));
}

// Waits until the shell has written xdotool's exit code into the marker, reads it and deletes the marker;
// STILL_ACTIVE when it did not come within the time.
DWORD WaitForExitCodeIn(const std::wstring& marker, DWORD waitMs)
{
    const std::wstring path = L"Z:\\tmp\\" + marker;
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > deadline) return STILL_ACTIVE;
        Sleep(10);
    }
    DWORD exitCode = 1;
    if (FILE* file = _wfopen(path.c_str(), L"r")) {
        unsigned long code = 1;
        if (fscanf(file, "%lu", &code) == 1) exitCode = code;
        fclose(file);
    }
    DeleteFileW(path.c_str());
    return exitCode;
}

}  // namespace

bool XdoTool(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH] = {};
    if (GetSystemDirectoryW(system, MAX_PATH) == 0) return false;
    // Wine's "start /wait" returns as soon as a Unix program has been started, not when it ends: a shell runs
    // xdotool and then moves its exit code into a marker file, whose arrival is the end. Only then is all of
    // the input in the display's queue, which the program handles in order. Starting a Unix program through
    // Wine can take seconds on a loaded machine: the wait only guards against a hang.
    const std::wstring marker = UniqueMarkerName();
    const std::wstring script = L"/usr/bin/xdotool " + arguments + L"; echo $? >/tmp/" + marker +
                                L".part && mv /tmp/" + marker + L".part /tmp/" + marker;
    DWORD started = 1;
    Run(L"\"" + std::wstring(system) + L"\\start.exe\" /wait /unix /bin/sh -c \"" + script + L"\"", 60000, &started);
    const DWORD exitCode = started == 0 ? WaitForExitCodeIn(marker, 60000) : started;
    if (exitCode != 0)
        fwprintf(stderr, L"xdotool %ls: %ls %lu\n", arguments.c_str(),
                 exitCode == STILL_ACTIVE ? L"not ended after 60 s, exit code" : L"exit code", exitCode);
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
