// Every text the running main window shows fits the place it is drawn in, in each shipped language: the
// window is built as the program builds it (every model's page, the texts the pages fill in at run time such
// as the keycaps, the key lists and the picture labels), each tab of each tab layout is shown in turn and
// laid out, and a text wider than its control's room, or a control reaching past the container that clips
// it, is reported. Texts may be wider only where the layout asks for an ellipsis or lets the text wrap.
// The window is also seen to be laid out before it first shows.
#include "UiTestEnvironment.h"

#include "app/MainWnd.h"
#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DuiLib;

namespace {

unsigned __stdcall WaitForStop(void* argument)
{
    WaitForSingleObject(static_cast<ThreadParam*>(argument)->stopEvent, INFINITE);
    return 0;
}

// The program's main window with an idle discovery thread and the language kept out of the registry.
class RenderedMainWnd : public CMainWnd {
public:
    using CMainWnd::SwitchLanguage;
    CPaintManagerUI& Manager() { return m_pm; }

protected:
    ThreadProc DeviceScanProc() override { return WaitForStop; }
    int ReadLanguageSetting() override { return 1; }
    void WriteLanguageSetting(int) override {}
    int ReadDeviceIndexSetting() override { return -1; }
    void WriteWindowHandleSetting() override {}
};

bool IsInvisibleColour(DWORD argb) { return argb != 0 && (argb >> 24) == 0; }

std::wstring Where(CControlUI* control)
{
    std::wstring path;
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->GetName().IsEmpty())
            path = std::wstring(c->GetName().GetData()) + (path.empty() ? L"" : L" > " + path);
    return path;
}

class TextFitWalk {
public:
    explicit TextFitWalk(CPaintManagerUI& pm) : m_pm(pm) {}

    // Checks the control and everything inside it that shows; hidden parts are shown for the check and
    // hidden again, each tab of a tab layout in turn.
    void Check(CControlUI* control)
    {
        CheckText(control);
        auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container")));
        if (container == nullptr)
            return;
        auto* tabs = static_cast<CTabLayoutUI*>(control->GetInterface(_T("TabLayout")));
        const int selected = tabs != nullptr ? tabs->GetCurSel() : -1;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* item = container->GetItemAt(i);
            if (tabs != nullptr && i != tabs->GetCurSel()) {
                tabs->SelectItem(i, false);
                Relayout();
            }
            const bool hidden = !item->IsVisible();
            if (hidden) {
                item->SetVisible(true);
                Relayout();
            } else {
                CheckPlace(container, item);
            }
            Check(item);
            if (hidden) {
                item->SetVisible(false);
                Relayout();
            }
        }
        if (tabs != nullptr && selected >= 0 && tabs->GetCurSel() != selected) {
            tabs->SelectItem(selected, false);
            Relayout();
        }
    }

    // Lays the whole window out again, as its next paint would.
    void Relayout()
    {
        RECT client;
        ::GetClientRect(m_pm.GetPaintWindow(), &client);
        m_pm.GetRoot()->SetPos(client, false);
    }

    std::vector<std::string> found;

private:
    // A label-like control whose one line of visible text needs more room than it has.
    void CheckText(CControlUI* control)
    {
        auto* label = static_cast<CLabelUI*>(control->GetInterface(_T("Label")));
        if (label == nullptr || control->GetInterface(_T("Edit")) != nullptr ||
            control->GetInterface(_T("Combo")) != nullptr)
            return;
        const CDuiString text = label->GetText();
        const UINT style = label->GetTextStyle();
        if (text.IsEmpty() || (style & (DT_END_ELLIPSIS | DT_WORDBREAK)) != 0 || label->IsAutoCalcWidth() ||
            IsInvisibleColour(label->GetTextColor()))
            return;
        const RECT pos = control->GetPos();
        const RECT padding = label->GetTextPadding();
        const int room = pos.right - pos.left - padding.left - padding.right;
        if (pos.right - pos.left <= 0)
            return;  // not laid out: inside something of no size
        const SIZE size = CRenderEngine::GetTextSize(m_pm.GetPaintDC(), &m_pm, text, label->GetFont(), style);
        if (size.cx > room)
            Report(control, "needs " + std::to_string(size.cx) + " px for its text, has " + std::to_string(room) +
                                ": \"" + WideToUtf8(text.GetData()) + "\"");
    }

    // A shown control (not a container: those may be wider than what they hold) that reaches past the bottom
    // or the right of a container that does not scroll.
    void CheckPlace(CContainerUI* container, CControlUI* item)
    {
        if (container->GetVerticalScrollBar() != nullptr || container->GetHorizontalScrollBar() != nullptr ||
            item->GetInterface(_T("Container")) != nullptr)
            return;
        const RECT outer = container->GetPos();
        const RECT inner = {outer.left, outer.top, outer.right - container->GetInset().right,
                            outer.bottom - container->GetInset().bottom};
        const RECT pos = item->GetPos();
        if (pos.right <= pos.left || pos.bottom <= pos.top || inner.right <= inner.left)
            return;
        if (pos.bottom > inner.bottom + 1 || pos.right > inner.right + 1)
            Report(item, "reaches past its container by " + std::to_string(std::max(pos.right - inner.right,
                                                                                     pos.bottom - inner.bottom)) +
                             " px");
    }

    void Report(CControlUI* control, const std::string& what)
    {
        found.push_back(WideToUtf8(Where(control)) + " " + what);
    }

    CPaintManagerUI& m_pm;
};

TEST(RenderedMainWindow, EveryShownTextFitsItsPlaceInEachLanguage)
{
    PrepareUi();
    PlaceShippedLanguageConfig();
    RenderedMainWnd window;
    ASSERT_NE(nullptr, window.Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr));
    // Created visible, the window was laid out and initialised (its pages built, its place taken) before it
    // showed, with no message handled yet.
    EXPECT_NE(nullptr, window.GetThreadSlot(0).stopEvent) << "the window showed before its first layout";
    ASSERT_TRUE(PumpUntil([&] { return window.GetThreadSlot(0).stopEvent != nullptr; }, 10000));

    for (int language : {1, 0}) {
        window.SwitchLanguage(language);
        TextFitWalk(window.Manager()).Relayout();
        TextFitWalk walk(window.Manager());
        walk.Check(window.Manager().GetRoot());
        for (const std::string& problem : walk.found)
            ADD_FAILURE() << (language == 0 ? "English: " : "Chinese: ") << problem;
    }
    DestroyWindow(window.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace
