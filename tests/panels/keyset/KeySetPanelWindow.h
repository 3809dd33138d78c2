// A window that holds the key-assignment panel built from the shipped "KeySetControl.xml", set up as a
// device page sets it up, and that answers the panel's notifications the way the main window does:
// a function check box switches its page, options, macro items, combination keys and the edits'
// lost focus build the key function at once (recorded in `built`).
#pragma once

#include "UiTestSupport.h"
#include "panels/keyset/KeySetControlUI.h"
#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace keysettest {

using namespace DuiLib;

// Has to run before the host window is created, because the builder looks up the registered class
// while it reads the layout.
inline void PrepareSkin()
{
    skin_window_test::PrepareUi();
    CControlFactory::GetInstance()->RegistControl(_T("CKeySetControlUI"), CKeySetControlUI::CreateControl);
}

// `KeySetControlUI` is a placeholder tag that CreateControl swaps for the panel's own layout;
// `elsewhere` is a spot to click that takes the focus from an edit.
const wchar_t kHostLayout[] = LR"(<Window size="620,600">
  <Font id="1" name="Tahoma" size="14" default="true"/>
  <Font id="2" name="Tahoma" size="12"/>
  <Style name="macro_option_style" value="textcolor=&quot;#FFE6E8EC&quot; selectedbkcolor=&quot;#FF3A404C&quot; font=&quot;2&quot;"/>
  <VerticalLayout bkcolor="#FF16181D">
    <KeySetControlUI/>
    <Control name="elsewhere" height="20"/>
  </VerticalLayout>
</Window>)";

// Writes `number` only on a match, and then 0 if no digits follow: "media_key_12" with the prefix
// "media_key_" gives 12.
inline bool StartsWith(const std::wstring& text, const wchar_t* prefix, int* number)
{
    const std::wstring p(prefix);
    if (text.compare(0, p.size(), p) != 0)
        return false;
    *number = _wtoi(text.c_str() + p.size());
    return true;
}

class KeySetPanelWindow : public uitest::XmlWindow {
public:
    KeySetPanelWindow() : XmlWindow(kHostLayout) {}

    // Null for other names leaves them to the builder. The panel's layout is built with this
    // window's `m_pm`, so its controls can be found and can notify through the same manager.
    CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        if (_wcsicmp(pstrClass, L"KeySetControlUI") != 0)
            return nullptr;
        CDialogBuilder builder;
        return builder.Create(L"XML\\CustomControlXML\\KeySetControl.xml", nullptr, nullptr, &m_pm, nullptr);
    }

    // Does nothing beyond the base call until Host sets `panel`, so notifications raised while the
    // layout loads build nothing.
    void Notify(TNotifyUI& msg) override
    {
        XmlWindow::Notify(msg);
        if (panel == nullptr || msg.pSender == nullptr)
            return;
        const std::wstring name = msg.pSender->GetName().GetData();
        int n = 0;
        if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
            const bool selected = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"))->IsSelected();
            // `selected` was read before ResetControls, so the reset can't change what is passed
            // on. The key text below is likewise emptied before Build, which then reads the panel
            // in its new state.
            if (StartsWith(name, L"keyset_function_CheckBox_", &n)) {
                panel->ResetControls();
                panel->SetFunctionSwitch(n, selected);
            } else if (StartsWith(name, L"key_ComBox_check_", &n)) {
                panel->SelectCombinationKey(n, selected);
                panel->SetKeyboardKeyText(L"");
                Build();
            } else if (name == L"macro_option") {
                panel->ShowMacroList(selected);
            } else if (StartsWith(name, L"macro_option_item_", &n)) {
                panel->SetMacroText(msg.pSender->GetText().GetData());
                // Build doesn't look at `selected`, so an option being switched off adds an entry
                // too; one click within a group can therefore add more than one.
                Build();
            } else if (StartsWith(name, L"mouse_key_", &n) || StartsWith(name, L"mouse_dpi_key_", &n) ||
                       StartsWith(name, L"media_key_", &n) || StartsWith(name, L"system_key_", &n) ||
                       StartsWith(name, L"office_key_", &n)) {
                Build();
            }
        } else if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
            if (name.find(L"_edit") != std::wstring::npos)
                Build();
        } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
            // Not an either-or with the next test: this combo's name also starts with "keyset_",
            // so the cycle layout is updated first and the function built after it.
            if (name == L"keyset_macro_over_combo")
                panel->ShowMacroCycleLayout(panel->GetMacroEndMode() == CKeySetControlUI::kMacroEndModeRepeat);
            if (name.compare(0, 7, L"keyset_") == 0)
                Build();
        }
    }

    void Build() { built.push_back(panel->GetKeyFunction()); }

    // Borrowed from the window's control tree; null until Host has found the panel.
    CKeySetControlUI* panel = nullptr;
    std::vector<KeyAssignmentEntry> built;
};

// The host window, shown without activation, with the panel bound as a mouse page binds it.
struct Host {
    KeySetPanelWindow wnd;
    HWND hwnd = nullptr;
    CKeySetControlUI* panel = nullptr;

    // Leaves `panel` null when the layout lacks "KeySetControlItem", so a test should check it
    // before use.
    explicit Host(int deviceKind = 2, std::vector<CDuiString> macros = {})
    {
        PrepareSkin();
        hwnd = wnd.Create(nullptr, L"keyset", WS_POPUP, 0, 60, 40, 620, 600);
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        // DuiLib sends windowinit with the first layout on paint, so the window must be shown
        // before this wait can end.
        uitest::PumpUntil([this] { return wnd.Count(L"windowinit") > 0; });
        panel = static_cast<CKeySetControlUI*>(wnd.Find(L"KeySetControlItem"));
        if (panel == nullptr)
            return;
        // Set before the setup calls, so notifications they raise already reach the branches in
        // Notify.
        wnd.panel = panel;
        panel->BindControls();
        panel->SetDeviceKind(deviceKind);
        panel->ShowKeySetLayout(false);
        panel->SetOwnerWindow(hwnd);
        panel->ResetControls();
        panel->SetMacroNames(macros);
    }
    ~Host()
    {
        // Covers both a window that was never created and one a test has already destroyed.
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
    }

    template <typename T = CControlUI>
    T* Find(const wchar_t* name)
    {
        // The cast is unchecked: the caller must name the control's real type. A missing control
        // gives null.
        return static_cast<T*>(wnd.Find(name));
    }
    // Lets layout and paint catch up, then clicks the centre of a visible control.
    void Click(const wchar_t* name)
    {
        uitest::Pump(20);
        CControlUI* control = wnd.Find(name);
        // The ASSERT macros need a function returning void, and they leave only that function; the
        // calling test runs on.
        ASSERT_NE(nullptr, control) << name;
        ASSERT_TRUE(control->IsVisible()) << name;
        uitest::Click(hwnd, uitest::Centre(control));
        uitest::Pump(20);
    }
    // Clicks an edit, replaces its text as typing does, and clicks elsewhere so that it loses the focus.
    void Type(const wchar_t* name, const wchar_t* text)
    {
        Click(name);
        CControlUI* edit = wnd.Find(name);
        // The native edit window exists only while the edit has the focus, hence the click first.
        // Selecting all makes the first character replace the old text: "12" typed over "5" gives
        // "12". An empty `text` sends no character and leaves the old text.
        HWND native = edit->GetNativeWindow();
        ASSERT_NE(nullptr, native) << name;
        ::SendMessageW(native, EM_SETSEL, 0, -1);
        for (const wchar_t* c = text; *c != 0; ++c)
            ::SendMessageW(native, WM_CHAR, *c, 0);
        uitest::Pump(20);
        // Losing the focus raises the notification on which Notify builds the function; the wait
        // below lasts until the native edit is gone.
        Click(L"elsewhere");
        uitest::PumpUntil([edit] { return edit->GetNativeWindow() == nullptr; });
    }
    // Opens a combo's drop-down with a click and clicks one of its items.
    void ChooseComboItem(const wchar_t* name, int item)
    {
        Click(name);
        auto* combo = Find<CComboUI>(name);
        ASSERT_TRUE(uitest::PumpUntil([combo] { return combo->IsDropDownOpen(); }));
        CControlUI* element = combo->GetItemAt(item);
        HWND drop = nullptr;
        // An open drop-down is a window of its own with its own manager. Waiting until the item's
        // manager paints a visible window other than the host ensures that the click goes to the
        // list, in that window's coordinates.
        uitest::PumpUntil([&] {
            drop = element->GetManager() != nullptr ? element->GetManager()->GetPaintWindow() : nullptr;
            return drop != nullptr && drop != hwnd && ::IsWindowVisible(drop);
        });
        uitest::Pump(30);
        uitest::Click(drop, uitest::Centre(element));
        ASSERT_TRUE(uitest::PumpUntil([combo] { return !combo->IsDropDownOpen(); }));
    }
    bool Selected(const wchar_t* name)
    {
        // A missing control or one that isn't an option also reads as false, so a false result
        // doesn't prove that the option exists.
        auto* option = static_cast<COptionUI*>(wnd.Find(name) ? wnd.Find(name)->GetInterface(L"Option") : nullptr);
        return option != nullptr && option->IsSelected();
    }
    bool Visible(const wchar_t* name)
    {
        CControlUI* control = wnd.Find(name);
        return control != nullptr && control->IsVisible();
    }
    std::wstring Text(const wchar_t* name)
    {
        CControlUI* control = wnd.Find(name);
        // The marker keeps a missing control apart from one whose text is empty.
        return control != nullptr ? std::wstring(control->GetText().GetData()) : L"<missing>";
    }
};

inline bool SameBytes(const KeyFunction& a, const KeyFunction& b)
{
    // Compares field by field, so padding between the fields can't make equal functions differ.
    return a.keyIndex == b.keyIndex && a.type == b.type && a.code == b.code && a.parameter == b.parameter;
}

inline std::string Describe(const KeyFunction& f)
{
    // The fixed text takes 32 characters, which leaves 31 for the four numbers before snprintf
    // cuts the end off. Zero prints without a prefix: key 2, type 16, code 0, parameter 0 gives
    // "{key 0x2, type 0x10, code 0, parameter 0}".
    char text[64];
    snprintf(text, sizeof text, "{key %#x, type %#x, code %#x, parameter %#x}", f.keyIndex, f.type, f.code,
             f.parameter);
    return text;
}

}  // namespace keysettest
