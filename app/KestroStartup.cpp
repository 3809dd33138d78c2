#include "app/KestroStartup.h"

#include "app/ControlFactories.h"
#include "app/FontResource.h"
#include "app/MainWnd.h"
#include "app/RegisteredMessages.h"
#include "app/SingleInstance.h"
#include "app/StartupPhases.h"
#include "app/log/AppLog.h"
#include "devices/NotifySyncThreads.h"
#include "link/DebugOutput.h"
#include "link/TextConvert.h"

#include <memory>

using namespace DuiLib;

namespace {

const wchar_t* const kFontFiles[] = {
    L"Font\\MiSans-Light.ttf",   L"Font\\MiSans-Normal.ttf", L"Font\\MiSans-Regular.ttf",
    L"Font\\MiSans-Semibold.ttf", L"Font\\MiSans-Thin.ttf",  L"Font\\NotoSansCJKtc-Regular.otf",
};
constexpr int kFontCount = sizeof(kFontFiles) / sizeof(kFontFiles[0]);

// Private fonts stay added for the whole run and are removed last, in reverse order of loading.
struct ProgramFonts {
    FontResource fonts[kFontCount];

    void LoadAll()
    {
        for (int i = 0; i < kFontCount; ++i)
            fonts[i].Load(kFontFiles[i]);  // a missing file is skipped
    }
    void UnloadAll()
    {
        for (int i = kFontCount - 1; i >= 0; --i)
            fonts[i].Unload();
    }
};

// Style of the main window: WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION |
// WS_SYSMENU | WS_MINIMIZEBOX.
constexpr DWORD kMainWindowStyle = 0x96CA0000;

// The UI layer reports what it could not do (a layout file that cannot be built, an exception stopped at a
// window procedure); those lines belong in the program's log.
void WriteUiLogLine(LPCTSTR line)
{
    if (line != nullptr)
        WriteLog(WideToUtf8(line).c_str());
}

// Without its main layout the program has no controls, tabs or tray menu to offer: it says which file
// failed and why, and ends.
void EndWithoutMainLayout(CMainWnd& window)
{
    const CDuiString error = window.GetLayoutError();
    WriteLogFormat("main window layout cannot be built: %s", WideToUtf8(error.GetData()).c_str());
    const CDuiString text = CDuiString(_T("Kestro cannot start: its window layout cannot be built.\n\n")) + error;
    {
        const DuiLib::CModalCall call(window.GetHWND());
        ::MessageBoxW(window.GetHWND(), text.GetData(), L"Kestro", MB_OK | MB_ICONERROR);
    }
    ::DestroyWindow(window.GetHWND());
    // The window's end posts the quit message that no message loop will take now.
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace

void SetupSkinResources()
{
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + _T("skin\\"));
    CResourceManager::GetInstance()->LoadResource(_T("res.xml"), nullptr);
    RegisterControlFactories();
}

int RunKestro(HINSTANCE instance)
{
    startupphases::Mark("program entry");
    SetUiLogSink(WriteUiLogLine);
    ProgramFonts fonts;
    fonts.LoadAll();
    startupphases::Mark("fonts added");

    if (FAILED(CoInitialize(nullptr))) {
        fonts.UnloadAll();
        return 0;
    }
    OleInitialize(nullptr);
    startupphases::Mark("COM and OLE ready");

    if (!RegisterAppActiveMessage()) {
        fonts.UnloadAll();
        return 0;
    }
    DebugOutputFormat(L"软件标示：%d", WM_APPACTIVE);

    const InstanceClaim instanceClaim = ClaimSingleInstance(MessageNames::kAppActive, WM_APPACTIVE);
    if (!instanceClaim.first) {
        fonts.UnloadAll();
        return 0;
    }

    startupphases::Mark("single instance claimed");
    CPaintManagerUI::SetInstance(instance);
    // The device pages' sync threads log every notification they receive.
    NotifySyncThreads::SetLogWriter(WriteLog);
    SetupSkinResources();
    RegisterSharedMessages();
    startupphases::Mark("skin resources read");

    std::unique_ptr<CMainWnd> mainWindow(new (std::nothrow) CMainWnd());
    if (!mainWindow) {
        fonts.UnloadAll();
        return 0;
    }
    // Without a window nothing would ever end the message loop.
    if (mainWindow->Create(nullptr, _T("Ivra"), kMainWindowStyle, 0, 0, 0, 1200, 768, nullptr) != nullptr) {
        if (mainWindow->GetLayoutError().IsEmpty())
            CPaintManagerUI::MessageLoop();
        else
            EndWithoutMainLayout(*mainWindow);
    }

    mainWindow.reset();
    CResourceManager::GetInstance()->Release();
    OleUninitialize();
    CoUninitialize();
    if (instanceClaim.mutex != nullptr)
        CloseHandle(instanceClaim.mutex);
    fonts.UnloadAll();
    return 0;
}
