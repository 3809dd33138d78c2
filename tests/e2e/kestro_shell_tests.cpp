// Kestro as a whole program: its main window appears at its size and is drawn, a second start hands over to
// the running instance and ends, closing the window ends the process cleanly with its log written, and the
// tray menu's "exit" item ends it too.
#include "ProgramProcess.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring LogPath()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::wstring(folder) + L"\\Ivra\\Kestro.log";
}

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The window's pixels as the screen shows them (32-bit BGRA rows, top-down).
std::vector<DWORD> Screenshot(HWND window, int& width, int& height)
{
    RECT rc;
    GetWindowRect(window, &rc);
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + width * height);

    // Kept beside the test for a look by eye.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
    std::ofstream out((std::wstring(temp) + L"kestro_main_window.bmp").c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST(KestroShell, RunsAsOneDrawnInstanceAndEndsCleanly)
{
    const std::string logBefore = ReadFile(LogPath());

    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe")) << "could not start Kestro, error " << GetLastError();
    HWND window = kestro.WaitForWindow(20000, L"MainWnd");
    ASSERT_NE(window, nullptr) << "no main window appeared";

    RECT rc;
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.right - rc.left, 1200);
    EXPECT_EQ(rc.bottom - rc.top, 768);
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"Ivra");

    // Drawn: the skin paints many colours, not one blank fill. The first paint of a fresh Wine prefix waits for
    // its font set-up, so the window gets a few seconds to draw.
    std::set<DWORD> colours;
    const ULONGLONG paintDeadline = GetTickCount64() + 10000;
    do {
        Sleep(500);
        int width = 0, height = 0;
        colours.clear();
        for (DWORD pixel : Screenshot(window, width, height))
            colours.insert(pixel & 0x00FFFFFF);
    } while (colours.size() <= 20u && GetTickCount64() < paintDeadline);
    EXPECT_GT(colours.size(), 20u) << "the window looks blank";

    // A second start hands over to the running instance and ends without a window of its own.
    ProgramProcess second;
    ASSERT_TRUE(second.Start(L"Kestro.exe"));
    EXPECT_EQ(second.WaitForExit(15000), 0u);
    EXPECT_EQ(second.WaitForWindow(0, L"MainWnd"), nullptr);

    // The running instance noted the activation in its log.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    std::string log;
    do {
        log = ReadFile(LogPath());
        if (CountOf(log, ":WM_APPACTIVE\r\n") > CountOf(logBefore, ":WM_APPACTIVE\r\n"))
            break;
        Sleep(50);
    } while (GetTickCount64() < deadline);
    EXPECT_GT(CountOf(log, ":WM_APPACTIVE\r\n"), CountOf(logBefore, ":WM_APPACTIVE\r\n"));
    EXPECT_TRUE(IsWindow(window)) << "the first instance keeps running";

    // Closing the window ends the program within a few seconds.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(kestro.WaitForExit(10000), 0u) << "still running 10 s after its window was closed";
}

// A music-light styles file nested deeper than the JSON reader takes, read at start-up: the program must come
// up, never lose the user's file (kept aside when defaults replace it, left alone otherwise) and end cleanly,
// so no later start is locked out by a hung instance.
TEST(KestroShell, StartsWithADamagedStylesFileKeptAside)
{
    const std::wstring folder = LogPath().substr(0, LogPath().rfind(L'\\') + 1);
    const std::wstring styles = folder + L"AudioFile.json";
    const std::string saved = ReadFile(styles);
    const std::string damaged = std::string(5000, '[') + std::string(5000, ']');
    CreateDirectoryW(folder.c_str(), nullptr);
    {
        std::ofstream out(styles.c_str(), std::ios::binary);
        out << damaged;
    }
    DeleteFileW((styles + L".damaged").c_str());

    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe")) << "could not start Kestro, error " << GetLastError();
    HWND window = kestro.WaitForWindow(20000, L"MainWnd");
    ASSERT_NE(window, nullptr) << "no main window appeared";
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (ReadFile(styles + L".damaged").empty() && GetTickCount64() < deadline)
        Sleep(50);
    // The program folder ships the default styles: they take the file's place, the user's file is kept aside.
    EXPECT_EQ(ReadFile(styles + L".damaged"), damaged);
    const Json::Value defaults = ReadJsonFile((ProgramProcess::ProgramFolder() + L"DefaultData\\AudioFile.json").c_str());
    ASSERT_TRUE(defaults.isObject());
    EXPECT_EQ(ReadJsonFile(styles.c_str()), defaults);

    // The user is told in a box over the main window. A close that comes meanwhile waits for the answer.
    const HWND notice = kestro.WaitForClassWindow(5000, L"MsgWnd");
    EXPECT_NE(notice, nullptr) << "the user was not told that the styles file was kept aside";
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (notice != nullptr) {
        // A program that merely ends slowly would still run: the notice and the window under it must be there.
        Sleep(1000);
        EXPECT_TRUE(IsWindow(notice) && IsWindowVisible(notice)) << "closed under the notice";
        EXPECT_TRUE(IsWindow(window)) << "the main window went under the notice";
        PostMessageW(notice, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(kestro.WaitForExit(10000), 0u) << "still running 10 s after its window was closed";

    DeleteFileW((styles + L".damaged").c_str());
    if (!saved.empty()) {
        std::ofstream out(styles.c_str(), std::ios::binary);
        out << saved;
    }
}

// The program's open menu window (an owned pop-up, so not among the windows WaitForWindow looks at).
HWND WaitForMenuOf(const ProgramProcess& program, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        for (HWND menu = FindWindowW(L"DuiMenuWnd", nullptr); menu != nullptr;
             menu = FindWindowExW(nullptr, menu, L"DuiMenuWnd", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(menu, &owner);
            if (owner == program.Id() && IsWindowVisible(menu))
                return menu;
        }
        Sleep(50);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

// Clicks a row of the tray menu (three rows of equal height: settings, about, exit), opening it first with a
// right click on the tray icon as the shell reports it. The menu lays its rows out when it first paints, which may come after a click posted at once; such a click
// finds no row, so the caller repeats it while nothing happened.
void ClickTrayMenuRow(const ProgramProcess& kestro, HWND window, int row)
{
    constexpr UINT kTrayIconMessage = WM_USER + 1;
    HWND menu = WaitForMenuOf(kestro, 0);
    if (menu == nullptr) {
        PostMessageW(window, kTrayIconMessage, 0, WM_RBUTTONUP);
        menu = WaitForMenuOf(kestro, 5000);
    }
    ASSERT_NE(menu, nullptr) << "no tray menu opened";
    Sleep(100);
    RECT rc;
    GetClientRect(menu, &rc);
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom * (2 * row + 1) / 6);
    PostMessageW(menu, WM_MOUSEMOVE, 0, at);
    PostMessageW(menu, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(menu, WM_LBUTTONUP, 0, at);
}

// Another program sends the main window WM_COPYDATA of 4 MB, of every kind the program knows and one it does
// not: under Wine the message loop cannot read so large a message. The program goes on running and answering,
// both in its main loop and in the loop of a modal window.
TEST(KestroShell, KeepsRunningWhenAnotherProgramSendsAHugeCopyData)
{
    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe")) << "could not start Kestro, error " << GetLastError();
    HWND window = kestro.WaitForWindow(20000, L"MainWnd");
    ASSERT_NE(window, nullptr) << "no main window appeared";

    std::vector<char> huge(4 << 20, '\x7f');
    const auto sendHuge = [&](ULONG_PTR kind) {
        COPYDATASTRUCT data = {kind, static_cast<DWORD>(huge.size()), huge.data()};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &ignored);
    };
    const auto answers = [&] {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored) != 0;
    };
    for (const ULONG_PTR kind : {1, 2, 5, 10, 77}) {
        sendHuge(kind);
        EXPECT_EQ(kestro.WaitForExit(500), static_cast<DWORD>(STILL_ACTIVE)) << "ended after a copy of kind " << kind;
        ASSERT_TRUE(answers()) << "does not answer after a copy of kind " << kind;
    }

    HWND about = nullptr;
    for (int attempt = 0; attempt < 3 && about == nullptr; ++attempt) {
        ClickTrayMenuRow(kestro, window, 1);
        about = kestro.WaitForClassWindow(3000, L"AboutWnd");
    }
    ASSERT_NE(about, nullptr) << "the tray menu's about item opened nothing";
    sendHuge(1);
    EXPECT_EQ(kestro.WaitForExit(500), static_cast<DWORD>(STILL_ACTIVE)) << "ended with a modal window open";
    EXPECT_TRUE(answers());
    EXPECT_TRUE(IsWindow(about) && IsWindowVisible(about)) << "the modal window's loop ended";

    PostMessageW(about, WM_CLOSE, 0, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(kestro.WaitForExit(10000), 0u) << "still running 10 s after its window was closed";
}

TEST(KestroShell, EndsThroughTheTrayMenusExitItem)
{
    ProgramProcess kestro;
    ASSERT_TRUE(kestro.Start(L"Kestro.exe")) << "could not start Kestro, error " << GetLastError();
    HWND window = kestro.WaitForWindow(20000, L"MainWnd");
    ASSERT_NE(window, nullptr) << "no main window appeared";

    // A right click on the tray icon, as the shell reports it, then a click on the menu's "exit" row.
    DWORD exitCode = STILL_ACTIVE;
    for (int attempt = 0; attempt < 3 && exitCode == STILL_ACTIVE; ++attempt) {
        ClickTrayMenuRow(kestro, window, 2);
        if (HasFatalFailure()) return;
        exitCode = kestro.WaitForExit(attempt < 2 ? 3000 : 10000);
    }
    EXPECT_EQ(exitCode, 0u) << "still running after \"exit\" was clicked";
}

}  // namespace
