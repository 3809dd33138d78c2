// The custom edit, the list rows and the option layout, driven by clicks, typing and hovering in a window.
#include "ControlTestWindow.h"

#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/CustomEditUI.h"
#include "panels/HorizontalLayoutOptionUI.h"

#include <gtest/gtest.h>

using namespace DuiLib;
using paneltest::ControlWindow;

namespace {

// Checks what the controls report and paint after simulated mouse and keyboard input, in a window
// built afresh from this layout for each test. The fixture's notify handler answers an edit's
// click by giving it the focus and a command event, and OpenEdit, Type and Leave then work on the
// native edit window that opens. Notifications gather in window.seen, which tests clear just
// before the step they measure, while PixelAt shows the painted state. The rows of the layout take
// up 200 of the 400 pixels of height, so {590, 390} is a place to park the mouse away from them.
const wchar_t* kLayout = LR"(<Window size="600,400"><VerticalLayout name="root" bkcolor="#FF101010">
    <HorizontalLayout height="40">
      <CCustomEditUI name="capped" width="120" numberonly="true" max="100" text="7"/>
      <CCustomEditUI name="floor" width="120" numberonly="true" min="5" max="100"/>
      <CCustomEditUI name="free" width="120" numberonly="true"/>
      <CCustomEditUI name="plain" width="120" text="macro 1"/>
    </HorizontalLayout>
    <List name="list" height="120" bkcolor="#FF202020" itemhotimage="no_such_hot.png" itemdisabledbkcolor="#FFFF00FF">
      <ComboEditContainerElement name="combo_row" height="30" normalimage="no_such_row.png"/>
      <CCloudShareListItemUI name="share_row" height="30" menu="true"><Label name="share_text" text="shared"/></CCloudShareListItemUI>
    </List>
    <HorizontalLayout height="40">
      <CHorizontalLayoutOptionUI name="first" group="speed" selected="true" width="80" bkcolor="#FF303030"
                                 selectedbkcolor="#FF00FF00"><Label name="first_label" width="30"/></CHorizontalLayoutOptionUI>
      <CHorizontalLayoutOptionUI name="second" group="speed" width="80" bkcolor="#FF303030" selectedbkcolor="#00FF00"/>
      <CHorizontalLayoutOptionUI name="solo" width="80" bkcolor="#FF303030" selectedbkcolor="#FFFF0000"
                                 disabledbkcolor="#FF0000FF"/>
    </HorizontalLayout>
  </VerticalLayout></Window>)";

// Reads at most 63 characters plus the terminator. The zeroed buffer makes a failed read come back
// as an empty string.
std::wstring WindowText(HWND hwnd)
{
    wchar_t text[64] = {};
    ::GetWindowTextW(hwnd, text, 64);
    return text;
}

class EditsAndRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the main window does for a rename: focus and the event on which the edit opens its native window.
        window.onNotify = [this](TNotifyUI& msg) {
            // Other controls in the window notify through here too; the cast gives null for them
            // and they are left alone.
            auto* edit = dynamic_cast<CCustomEditUI*>(msg.pSender);
            if (edit == nullptr || msg.sType != DUI_MSGTYPE_CLICK) return;
            // Must be read before the focus and the command event below, since those are what may
            // open the native window.
            openAtClick = edit->GetNativeWindow() != nullptr;
            edit->SetFocus();
            // The command event carries the click's own position and parameters, and wParam
            // doubles as the key state.
            TEventUI event = {};
            event.Type = UIEVENT_COMMAND;
            event.pSender = edit;
            event.ptMouse = msg.ptMouse;
            event.wParam = msg.wParam;
            event.lParam = msg.lParam;
            event.wKeyState = static_cast<WORD>(msg.wParam);
            event.dwTimestamp = ::GetTickCount();
            edit->Event(event);
        };
    }

    // Clicks the edit and returns its open native window.
    HWND OpenEdit(const wchar_t* name)
    {
        // Preset to the failing value: only the handler can turn it false, so a click that was
        // never reported fails the check below as well.
        openAtClick = true;
        window.Click(uitest::Centre(window.Find(name)));
        EXPECT_FALSE(openAtClick) << "the native edit opened before the click was reported";
        // Null when no native window opened; callers assert on it before they send it messages.
        return window.Get<CCustomEditUI>(name)->GetNativeWindow();
    }
    void Type(HWND edit, const std::wstring& text)
    {
        // SendMessageW returns only after the edit has handled the character, so the text can be
        // checked straight after the loop without pumping messages.
        for (wchar_t c : text) ::SendMessageW(edit, WM_CHAR, c, 1);
    }
    // Takes the focus away from the native edit, which then closes.
    bool Leave(const wchar_t* name)
    {
        ::SetFocus(window.hwnd());
        // The close is waited for rather than expected at once: messages are pumped until the
        // control no longer reports a native window.
        return uitest::PumpUntil([&] { return window.Get<CCustomEditUI>(name)->GetNativeWindow() == nullptr; });
    }

    ControlWindow window{kLayout};
    bool openAtClick = false;
};

TEST_F(EditsAndRows, TypedNumbersAreHeldToTheEditsRangeAndKeptWhenTheEditCloses)
{
    struct Case {
        const wchar_t* edit;
        const wchar_t* typed;
        const wchar_t* shown;
    };
    // The limits come from the layout: 250 exceeds capped's max of 100 and becomes 100, 3 is under
    // floor's min of 5 and becomes 5. The free edit has numberonly but no range, so 250 stays, and
    // plain accepts letters.
    const Case cases[] = {
        {L"capped", L"250", L"100"},
        {L"floor", L"3", L"5"},
        {L"free", L"250", L"250"},
        {L"plain", L"name", L"name"},
    };
    for (const Case& c : cases) {
        window.seen.clear();
        HWND native = OpenEdit(c.edit);
        ASSERT_NE(native, nullptr) << c.edit;
        EXPECT_EQ(::GetFocus(), native);
        // The whole text is selected: typing replaces it.
        Type(native, c.typed);
        // The corrected value must be in both the native window and the control while the edit is
        // still open, not just after it closes.
        EXPECT_EQ(WindowText(native), c.shown) << c.edit;
        EXPECT_STREQ(window.Find(c.edit)->GetText(), c.shown);
        // Only a lower bound, because typing several characters may report more than one change;
        // the click must be reported exactly once.
        EXPECT_GE(window.Count(L"textchanged", c.edit), 1);
        EXPECT_EQ(window.Count(L"click", c.edit), 1);
        EXPECT_TRUE(Leave(c.edit)) << c.edit;
        EXPECT_FALSE(::IsWindow(native));
        // Checked again because the native window that held the typed text is now destroyed and
        // the control has to keep it by itself.
        EXPECT_STREQ(window.Find(c.edit)->GetText(), c.shown);
    }
}

TEST_F(EditsAndRows, EditReportsHoverAndEnterWhileOpen)
{
    const POINT edit = uitest::Centre(window.Find(L"plain"));
    window.Move(edit);
    window.Move({590, 390});
    // The whole list is compared, so a repeated or additional notification from the edit fails
    // too, as does leaving before entering.
    EXPECT_EQ(window.Seen(L"plain"), (std::vector<std::wstring>{L"msenter:plain", L"msleave:plain"}));

    HWND native = OpenEdit(L"plain");
    ASSERT_NE(native, nullptr);
    // Drops what opening the edit reported, leaving only the answer to the Enter key.
    window.seen.clear();
    ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(window.Seen(L"plain"), (std::vector<std::wstring>{L"return:plain"}));
    EXPECT_TRUE(Leave(L"plain"));
}

TEST_F(EditsAndRows, EnterInTheComboRowsEditReachesTheRow)
{
    auto* row = window.Get<CComboEditContainerElementUI>(L"combo_row");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetClass(), L"ComboEditContainerElement");
    // The interface pointer is untyped in DuiLib, so it has to be the address of the row's own
    // type for a caller to cast it back.
    EXPECT_EQ(row->GetInterface(L"ComboEditContainerElement"), row);
    // The row holds only what its item layout built.
    ASSERT_EQ(row->GetCount(), 1);
    // The layout above never names this edit: it exists only if the row built its own content.
    ASSERT_NE(window.Find(L"combo_edit_item_edit"), nullptr);

    HWND native = OpenEdit(L"combo_edit_item_edit");
    ASSERT_NE(native, nullptr);
    window.seen.clear();
    ::SendMessageW(native, WM_KEYDOWN, VK_RETURN, 1);
    std::vector<std::wstring> returns;
    // rfind with position 0 can match only at the start, which makes it a prefix test. Other
    // notifications are skipped, and the order of the returns is kept.
    for (const std::wstring& seen : window.Seen())
        if (seen.rfind(L"return:", 0) == 0) returns.push_back(seen);
    // The edit reports first and the row second, one return from each for a single key press.
    EXPECT_EQ(returns, (std::vector<std::wstring>{L"return:combo_edit_item_edit", L"return:combo_row"}));
    EXPECT_TRUE(Leave(L"combo_edit_item_edit"));
}

TEST_F(EditsAndRows, ShareRowFramesItselfWhileHoveredActivatesOnceAndOffersItsMenu)
{
    CControlUI* row = window.Find(L"share_row");
    ASSERT_NE(row, nullptr);
    const RECT pos = row->GetPos();
    const POINT centre = uitest::Centre(row);
    // The same colour as the list's itemdisabledbkcolor, without its alpha byte. The row is
    // enabled, so seeing this colour means the frame was drawn.
    const DWORD frame = 0xFF00FF;
    EXPECT_NE(window.PixelAt(pos.left, centre.y), frame);
    window.Move(centre);
    EXPECT_EQ(window.PixelAt(pos.left, centre.y), frame);
    EXPECT_EQ(window.PixelAt(centre.x, pos.top), frame);
    // Three pixels inside the left edge the colour must be gone: the row gets an outline, not a
    // fill.
    EXPECT_NE(window.PixelAt(pos.left + 3, centre.y), frame);
    window.Move({590, 390});
    EXPECT_NE(window.PixelAt(pos.left, centre.y), frame);

    window.seen.clear();
    window.DoubleClick(centre);
    EXPECT_EQ(window.Count(L"itemactivate", L"share_row"), 1);
    // Selected now: no frame even under the mouse.
    EXPECT_NE(window.PixelAt(pos.left, centre.y), frame);

    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted before it is
    // sent.
    POINT screen = centre;
    ::ClientToScreen(window.hwnd(), &screen);
    ::SendMessageW(window.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.hwnd()), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(window.Count(L"menu", L"share_row"), 1);
}

TEST_F(EditsAndRows, OptionLayoutsSelectInTheirGroupAndToggleAlone)
{
    auto* first = window.Get<CHorizontalLayoutOptionUI>(L"first");
    auto* second = window.Get<CHorizontalLayoutOptionUI>(L"second");
    auto* solo = window.Get<CHorizontalLayoutOptionUI>(L"solo");
    ASSERT_TRUE(first && second && solo);
    // Samples 20 pixels right of the centre, which is 60 pixels into an 80-pixel option and clear
    // of the 30-pixel label in the first one.
    const auto shown = [&](CControlUI* option) {
        const POINT p = uitest::Centre(option);
        return window.PixelAt(p.x + 20, p.y);
    };
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(shown(first), 0x00FF00u);
    EXPECT_EQ(shown(second), 0x303030u);

    struct Step {
        CControlUI* clicked;
        POINT at;
        bool first, second, solo;
        std::vector<std::wstring> reported;
    };
    const POINT firstLabel = uitest::Centre(window.Find(L"first_label"));
    // The steps build on each other, each starting from the selection the last one left. The solo
    // option has no group, so its second click clears it again and is reported like the first.
    const Step steps[] = {
        {second, uitest::Centre(second), false, true, false, {L"selectchanged:second"}},
        // A selected member stays selected and says nothing.
        {second, uitest::Centre(second), false, true, false, {}},
        // A click on a child counts as a click on the layout.
        {first, firstLabel, true, false, false, {L"selectchanged:first"}},
        {solo, uitest::Centre(solo), true, false, true, {L"selectchanged:solo"}},
        {solo, uitest::Centre(solo), true, false, false, {L"selectchanged:solo"}},
    };
    for (const Step& step : steps) {
        window.seen.clear();
        window.Click(step.at);
        EXPECT_EQ(first->IsSelected(), step.first);
        EXPECT_EQ(second->IsSelected(), step.second);
        EXPECT_EQ(solo->IsSelected(), step.solo);
        std::vector<std::wstring> reported;
        for (const std::wstring& seen : window.Seen())
            if (seen.rfind(L"selectchanged:", 0) == 0) reported.push_back(seen);
        // Only the clicked option reports; the group member that loses its selection changes
        // silently.
        EXPECT_EQ(reported, step.reported) << step.clicked->GetName().GetData();
    }
    EXPECT_EQ(shown(first), 0x00FF00u);
    EXPECT_EQ(shown(second), 0x303030u);
    window.Click(uitest::Centre(second));
    EXPECT_EQ(shown(first), 0x303030u);
    EXPECT_EQ(shown(second), 0x00FF00u);  // "#00FF00": hexadecimal without alpha is opaque

    window.Click(uitest::Centre(solo));
    EXPECT_EQ(shown(solo), 0xFF0000u);
    // Clears the selection first, so that the disabled colour and the ignored click below are
    // tested on an unselected option.
    window.Click(uitest::Centre(solo));
    solo->SetEnabled(false);
    EXPECT_EQ(shown(solo), 0x0000FFu);
    window.Click(uitest::Centre(solo));
    EXPECT_FALSE(solo->IsSelected());

    // Disabling the layout leaves its children as they were.
    first->SetEnabled(false);
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_TRUE(window.Find(L"first_label")->IsEnabled());
    // It lost the selection when second was clicked above, and being disabled does not bring it
    // back.
    EXPECT_FALSE(first->IsSelected());
}

}  // namespace
