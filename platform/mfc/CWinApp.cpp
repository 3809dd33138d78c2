/*
 * Starts the program, runs its message loop and shows its message boxes. The application object
 * registers itself in g_app when constructed, which has to happen before AfxWinMain looks it up.
 * AfxWinMain calls InitInstance and then either Run or, on FALSE, ExitInstance directly, so a
 * program that shows only modal dialogs can finish inside InitInstance.
 */
#include "mfc/CWinApp.h"

#include <mutex>
#include <string>

namespace {

CWinApp* g_app = nullptr;

std::mutex g_hookLock;
AfxMessageBoxHook& MessageBoxHook()
{
    // Allocated once and never destroyed, so it stays usable while static objects are being
    // destroyed.
    static auto* hook = new AfxMessageBoxHook();
    return *hook;
}

std::wstring ProgramFileName()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off; the name is then empty. Otherwise
    // "C:\Tools\app.v2.exe" gives "app.v2".
    std::wstring name(path, length < MAX_PATH ? length : 0);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name = name.substr(0, dot);
    return name;
}

}  // namespace

CWinApp::CWinApp()
{
    g_app = this;
    m_hInstance = GetModuleHandleW(nullptr);
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == FALSE)
            break;  // WM_QUIT
        if (got == -1) {
            // A message the system could not hand over (a large message from another process) is no request
            // to end.
            OutputDebugStringW(L"message loop: a message could not be read; the loop goes on\n");
            continue;
        }
        // Keyboard handling of a modeless main dialog, such as Tab and Enter. A message it takes
        // is already dispatched and must not be dispatched again.
        if (m_pMainWnd && m_pMainWnd->m_hWnd && IsDialogMessageW(m_pMainWnd->m_hWnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return GetModuleHandleW(nullptr);
}

BOOL AfxInitRichEdit2()
{
    // The static loads the library once, on the first call; it is not released, so the window
    // class stays registered.
    static HMODULE library = LoadLibraryW(L"riched20.dll");
    return library != nullptr;
}

void AfxSetMessageBoxHook(AfxMessageBoxHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    MessageBoxHook() = std::move(hook);
}

int AfxMessageBoxOwned(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        // The hook runs with the lock held, so it must not itself show a message box or set a
        // hook. It gets neither owner nor caption.
        if (MessageBoxHook())
            return MessageBoxHook()(text, type);
    }
    std::wstring title = caption ? std::wstring(caption) : ProgramFileName();
    return MessageBoxW(owner, text, title.c_str(), type);
}

int AfxMessageBox(const wchar_t* text, UINT type)
{
    return AfxMessageBoxOwned(GetActiveWindow(), text, nullptr, type);
}

int AfxWinMain(HINSTANCE instance)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_hInstance = instance;
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
