// A window that holds the macro editor built from the shipped "MacroControl.xml", with its macro folder in
// a fresh folder of its own, and that answers the panel's row selection as the main window does.
#pragma once

#include "UiTestSupport.h"
#include "macro/MacroActionControlUI.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/CustomEditUI.h"
#include "panels/HorizontalLayoutOptionUI.h"
#include "tests/link/RemoveFolder.h"
#include "tests/macro/MacroEditorControls.h"
#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace macrotest {

using namespace DuiLib;

// The shipped skin with the English texts, and the editor's own controls.
inline void PrepareSkin()
{
    skin_window_test::PrepareUi();
    RegisterMacroEditorControls();
}

const wchar_t kHostLayout[] = LR"(<Window size="820,480">
  <Font id="1" name="Tahoma" size="14" default="true"/>
  <Font id="2" name="Tahoma" size="12"/>
  <VerticalLayout bkcolor="#FF16181D">
    <MacroSetControlUI/>
  </VerticalLayout>
</Window>)";

// A folder of its own under the temporary folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static int counter = 0;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"kestro_macro_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                 std::to_wstring(++counter) + L"\\";
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveFolderWithFiles(m_path); }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

class MacroPanelWindow : public uitest::XmlWindow {
public:
    MacroPanelWindow() : XmlWindow(kHostLayout) {}

    CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        if (_wcsicmp(pstrClass, L"MacroSetControlUI") != 0) return nullptr;
        CDialogBuilder builder;
        return builder.Create(L"XML\\CustomControlXML\\MacroControl.xml", nullptr, nullptr, &m_pm, nullptr);
    }

    void Notify(TNotifyUI& msg) override
    {
        XmlWindow::Notify(msg);
        if (panel != nullptr && msg.pSender != nullptr && msg.sType == DUI_MSGTYPE_SELECTCHANGED &&
            msg.pSender->GetName() == _T("MacroNameControlItemLayout"))
            panel->ShowSelectedMacro();
    }

    CMacroControlUI* panel = nullptr;
};

// The host window, shown without activation, with the panel set up as a device page sets it up.
struct Host {
    MacroPanelWindow wnd;
    ScratchFolder folder;
    HWND hwnd = nullptr;
    CMacroControlUI* panel = nullptr;

    Host()
    {
        PrepareSkin();
        hwnd = wnd.Create(nullptr, L"macro", WS_POPUP, 0, 60, 40, 820, 480);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        uitest::PumpUntil([this] { return wnd.Count(L"windowinit") > 0; });
        panel = dynamic_cast<CMacroControlUI*>(wnd.Find(L"MacroControlItem"));
        if (panel == nullptr) return;
        wnd.panel = panel;
        panel->SetMacroFolder(folder.Path());
        panel->LoadMacroList();
    }
    ~Host()
    {
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }

    std::wstring MacroList() const { return folder.Path() + L"macro.config"; }
};

// The panel's actions as "down 4" (action and button), in list order.
inline std::vector<std::string> ActionRows(CMacroControlUI& panel)
{
    std::vector<std::string> rows;
    for (int i = 0; i < panel.GetActionCount(); ++i) {
        const Json::Value event = panel.GetActionEvent(i);
        rows.push_back(event["Action"].asString() + " " + std::to_string(event["Button"].asInt()));
    }
    return rows;
}

inline std::wstring ShownActionDelay(CMacroControlUI& panel, int row)
{
    return panel.GetActionRow(row)->GetDelayText().GetData();
}

}  // namespace macrotest
