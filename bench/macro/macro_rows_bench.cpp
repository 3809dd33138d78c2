// The macro editor's action list with the largest macros the program takes in, in a window of this process:
// the editor is built from the shipped "MacroControl.xml" (read from the program's folder, the working
// folder), a macro of 4,000 and one of 8,100 actions are written to a scratch macro folder, and the bench
// prints, for each, the time to show it (its row selected: the rows built, laid out and the list drawn), to
// select an action in it, to show the other macro in its place, and to import the larger one as a new macro
// (checked, copied, selected and shown). Each step holds the window's thread as long; the goal is at most 0.5 s.
// A step that shows fewer rows than its macro holds says so: its figure measured something else.
#include "macro/MacroActionControlUI.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/CustomEditUI.h"
#include "panels/HorizontalLayoutOptionUI.h"

#include "duilib/UIlib.h"
#include "../support/MacroFiles.h"
#include "tests/macro/MacroEditorControls.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace DuiLib;

namespace {

constexpr double kGoalMs = 500;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Everything the window was asked to do, painting included.
void Settle(HWND window)
{
    ::UpdateWindow(window);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::UpdateWindow(window);
}

// The editor as a device page holds it: its panel layout included in a window of the bench.
const wchar_t kHostLayout[] = LR"(<Window size="860,520">
  <Font id="1" name="Tahoma" size="14" default="true"/>
  <Font id="2" name="Tahoma" size="12"/>
  <VerticalLayout bkcolor="#FF101216" inset="20,20,20,20">
    <Include source="XML\CustomControlXML\MacroControl.xml"/>
  </VerticalLayout>
</Window>)";

class HostWindow : public WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return _T("MacroRowsBench"); }
    CDuiString GetSkinFile() override { return kHostLayout; }
    CPaintManagerUI& Manager() { return m_pm; }
};

void Report(const char* what, double ms, const CMacroControlUI& panel, int rows)
{
    std::printf("  %-46s %8.1f ms%s", what, ms, ms > kGoalMs ? "   OVER the goal of 500 ms" : "");
    const int shown = const_cast<CMacroControlUI&>(panel).GetActionCount();
    if (shown != rows) std::printf("   (NOT MEASURED: %d rows shown, not %d)", shown, rows);
    std::printf("\n");
}

// Selects the macro row at the index and shows its actions, as the main window does on a click, and waits
// until the window has drawn them.
double ShowMacro(CMacroControlUI& panel, HWND window, int index)
{
    const Clock::time_point start = Clock::now();
    panel.SelectMacro(index);
    panel.ShowSelectedMacro();
    Settle(window);
    return MsSince(start);
}

}  // namespace

int wmain()
{
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath((std::wstring(current) + L"\\skin\\").c_str());
    CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
    macrotest::RegisterMacroEditorControls();

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"kestro_macro_rows_bench\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    bench::WriteTextFile(folder + L"20260101000000001.mac", bench::MacroFileText(4000, "20260101000000001"));
    bench::WriteTextFile(folder + L"20260101000000002.mac", bench::MacroFileText(8100, "20260101000000002"));
    bench::WriteTextFile(folder + L"macro.config",
                         "{\"MacroInfo\":[{\"Guid\":\"20260101000000001\",\"MacroName\":\"a\"},"
                         "{\"Guid\":\"20260101000000002\",\"MacroName\":\"b\"}]}");

    HostWindow host;
    const HWND window = host.Create(nullptr, L"macro rows", WS_POPUP, 0, 60, 40, 860, 520);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    Settle(window);
    auto* panel = dynamic_cast<CMacroControlUI*>(host.Manager().FindControl(L"MacroControlItem"));
    if (panel == nullptr) {
        std::printf("macro rows: not measured (no macro editor: is skin\\ in the working folder?)\n");
        return 1;
    }
    panel->SetMacroFolder(folder);
    panel->LoadMacroList();
    Settle(window);

    std::printf("macro editor, action list of the largest macros:\n");
    Report("show a macro of 4,000 actions", ShowMacro(*panel, window, 0), *panel, 4000);
    Report("show a macro of 8,100 actions in its place", ShowMacro(*panel, window, 1), *panel, 8100);
    Clock::time_point start = Clock::now();
    panel->SelectAction(4000);
    Settle(window);
    Report("select an action of the 8,100", MsSince(start), *panel, 8100);
    Report("show the macro of 4,000 again", ShowMacro(*panel, window, 0), *panel, 4000);
    start = Clock::now();
    const CDuiString imported = panel->ImportMacro(folder + L"20260101000000002.mac");
    Settle(window);
    Report("import the macro of 8,100 actions", MsSince(start), *panel, 8100);
    const std::wstring importedFile = folder + panel->GetMacroRow(panel->GetMacroCount() - 1)->GetUserData().GetData();
    ::DestroyWindow(window);
    for (const wchar_t* name : {L"20260101000000001.mac", L"20260101000000002.mac", L"macro.config"})
        ::DeleteFileW((folder + name).c_str());
    if (!imported.IsEmpty()) ::DeleteFileW((importedFile + L".mac").c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
