#include "UserInput.h"

#include <objbase.h>

#include <cstdio>
#include <cwctype>

#include "SimulatorControl.h"

namespace e2e {

namespace {

// Wine shows the Unix root as drive Z:.
std::wstring UnixPath(const std::wstring& windowsPath)
{
    std::wstring path = windowsPath.substr(2);
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

std::wstring NewGuidText()
{
    GUID guid = {};
    wchar_t text[40] = {};
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) == 0) return std::wstring();
    return std::wstring(text + 1, text + 37);  // without the braces
}

}  // namespace

HeldInput::HeldInput(const std::wstring& arguments)
{
    // A folder of its own in the shared /tmp, named by a GUID: names from process ids repeat across Wine
    // prefixes and sessions.
    const std::wstring guid = NewGuidText();
    if (guid.empty()) return;
    m_folder = L"Z:\\tmp\\kestro-xdotool-" + guid;
    if (!CreateDirectoryW(m_folder.c_str(), nullptr)) {
        m_folder.clear();
        return;
    }
    wchar_t system[MAX_PATH] = {};
    if (GetSystemDirectoryW(system, MAX_PATH) == 0) return;
    // Wine's "start /wait" returns as soon as a Unix program has been started, not when it ends: a shell waits
    // for the "go" file (at most a minute, and not once the folder is gone), runs xdotool and then moves its exit
    // code into "code", whose arrival is the end. Only then is all of the input in the display's queue, which the
    // program handles in order. A late write finds no folder: the test removes it on every path.
    const std::wstring folder = UnixPath(m_folder);
    const std::wstring script = L"d=" + folder + L"; i=0; while [ $i -lt 6000 ] && [ -d $d ] && [ ! -e $d/go ]; do "
                                L"sleep 0.01; i=$((i+1)); done; [ -e $d/go ] && { /usr/bin/xdotool " + arguments +
                                L"; echo $? >$d/code.part && mv $d/code.part $d/code; }";
    DWORD exitCode = 1;
    Run(L"\"" + std::wstring(system) + L"\\start.exe\" /wait /unix /bin/sh -c \"" + script + L"\"", 60000, &exitCode);
    m_started = exitCode == 0;
    if (!m_started) fwprintf(stderr, L"xdotool %ls: the shell was not started (%lu)\n", arguments.c_str(), exitCode);
}

HeldInput::~HeldInput()
{
    if (m_folder.empty()) return;
    // The shell may write into the folder meanwhile: it is emptied until it can be removed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const wchar_t* name : {L"\\go", L"\\code.part", L"\\code"}) DeleteFileW((m_folder + name).c_str());
        if (RemoveDirectoryW(m_folder.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
            GetLastError() == ERROR_PATH_NOT_FOUND)
            return;
        Sleep(10);
    }
    fwprintf(stderr, L"%ls could not be removed\n", m_folder.c_str());
}

bool HeldInput::Release()
{
    if (!m_started) return false;
    HANDLE go = CreateFileW((m_folder + L"\\go").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (go == INVALID_HANDLE_VALUE) return false;
    CloseHandle(go);
    // Starting a Unix program through Wine can take seconds on a loaded machine: the wait only guards against
    // a hang.
    const std::wstring code = m_folder + L"\\code";
    DWORD exitCode = STILL_ACTIVE;
    if (WaitFor([&] { return GetFileAttributesW(code.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000, 10)) {
        exitCode = 1;
        if (FILE* file = _wfopen(code.c_str(), L"r")) {
            unsigned long value = 1;
            if (fscanf(file, "%lu", &value) == 1) exitCode = value;
            fclose(file);
        }
    }
    if (exitCode != 0)
        fwprintf(stderr, L"xdotool: %ls %lu\n", exitCode == STILL_ACTIVE ? L"not ended after 60 s, exit code" : L"exit code",
                 exitCode);
    return exitCode == 0;
}

bool XdoTool(const std::wstring& arguments) { return HeldInput(arguments).Release(); }

std::wstring ClickArguments(HWND window, POINT at, int button)
{
    POINT screen = at;
    if (!ClientToScreen(window, &screen)) return std::wstring();
    return L"mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y) + L" click " +
           std::to_wstring(button);
}

namespace {

bool ClickButtonIn(HWND window, POINT at, int button)
{
    const std::wstring arguments = ClickArguments(window, at, button);
    return !arguments.empty() && XdoTool(arguments);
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
