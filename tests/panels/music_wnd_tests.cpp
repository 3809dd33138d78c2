// The music-light window driven by clicks, a slider and typed names: the styles it is handed, what the user
// changes, and the modal run's result the main window acts on.
#include "panels/MusicWnd.h"

#include "link/DebugOutput.h"
#include "tests/panels/SkinWindowTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// Opens the music-light window on made-up styles, works it with simulated mouse and keyboard input
// and reads the styles back. Open returns once the first name stands in its edit, so the helpers
// find a window that is laid out; each helper pumps messages after its input so that the result
// can be read at once. The modal test cannot work this way because RunMusicWnd blocks, so a timer
// callback plays the user from inside the run. Each style gets its own levels, so values taken
// from the wrong style show up.
AudioStyleInfo FourStyles(uint8_t selected)
{
    AudioStyleInfo styles;
    styles.selected = selected;
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i) {
        styles.names[i] = L"style " + std::to_wstring(i + 1);
        // Index 3 gives 4, 5 and 8, for example, and index 1 gives 2, 3 and 6.
        styles.colours[i] = {static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2), static_cast<uint8_t>(i + 5)};
    }
    return styles;
}

class MusicWindowTest : public ::testing::Test {
protected:
    void SetUp() override { skin_window_test::PrepareUi(); }
    void TearDown() override
    {
        // The modal test never calls Open, so there may be no window here. The window is destroyed
        // while its MusicWnd object still exists.
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
    }

    void Open(const AudioStyleInfo& styles)
    {
        m_window = std::make_unique<MusicWnd>();
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 369, 276));
        m_window->SetMusicLightGroups(styles);
        // Drawn and laid out: the names are in their edits.
        ASSERT_TRUE(uitest::PumpUntil([&] { return Control(L"audio_edit_name1")->GetText() == styles.names[0].c_str(); }));
        uitest::Pump(30);
    }
    CControlUI* Control(const wchar_t* name)
    {
        CControlUI* control = m_window->GetManager()->FindControl(name);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; a
        // missing control is reported and null is still returned.
        EXPECT_NE(nullptr, control) << std::string(name, name + wcslen(name));
        return control;
    }
    CSliderUI* Slider(const wchar_t* name) { return dynamic_cast<CSliderUI*>(Control(name)); }
    bool Selected(const wchar_t* name)
    {
        auto* option = dynamic_cast<COptionUI*>(Control(name));
        return option != nullptr && option->IsSelected();
    }
    std::vector<int> SliderLevels()
    {
        return {Slider(L"audio_r_slider")->GetValue(), Slider(L"audio_g_slider")->GetValue(),
                Slider(L"audio_b_slider")->GetValue()};
    }
    void Click(const wchar_t* name)
    {
        uitest::Click(m_window->GetHWND(), uitest::Centre(Control(name)));
        uitest::Pump(40);
    }
    // A click at a fraction of the slider's width, as a user drops the thumb there.
    void ClickSliderAt(const wchar_t* name, double fraction)
    {
        const RECT rc = Control(name)->GetPos();
        // On a slider from 100 to 300, 0.99 clicks at 298 and 0.01 at 102: close to the ends but
        // still inside the control.
        const POINT at = {rc.left + static_cast<LONG>((rc.right - rc.left) * fraction), (rc.top + rc.bottom) / 2};
        uitest::Click(m_window->GetHWND(), at);
        uitest::Pump(40);
    }
    // Ends with a click on the first tab, so the first style is the selected one afterwards,
    // whichever name was typed.
    void TypeName(const wchar_t* name, const std::wstring& text)
    {
        Click(name);
        skin_window_test::TypeIntoEdit(dynamic_cast<CEditUI*>(Control(name)), text);
        // Leaving the edit: the name is taken when it loses the focus.
        Click(L"audio_select_tab1");
    }

    std::unique_ptr<MusicWnd> m_window;
};

TEST_F(MusicWindowTest, OpensOnTheSelectedStyleWithItsOwnLevelsAndNames)
{
    // Styles count from 0 but tabs and name edits from 1, so style 3 belongs to the fourth tab.
    Open(FourStyles(3));
    EXPECT_TRUE(Selected(L"audio_select_tab4"));
    EXPECT_FALSE(Selected(L"audio_select_tab1"));
    EXPECT_EQ((std::vector<int>{4, 5, 8}), SliderLevels());
    EXPECT_EQ(3, m_window->GetSelectedGroup());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(L"style " + std::to_wstring(i), Control((L"audio_edit_name" + std::to_wstring(i)).c_str())->GetText().GetData());
}

TEST_F(MusicWindowTest, TabShowsItsStyleAndSlidersChangeOnlyThatStyle)
{
    Open(FourStyles(0));
    Click(L"audio_select_tab2");
    EXPECT_EQ((std::vector<int>{2, 3, 6}), SliderLevels());
    ClickSliderAt(L"audio_g_slider", 0.99);
    ClickSliderAt(L"audio_b_slider", 0.01);
    // Style 1 began as 2, 3, 6. Green was clicked near the right end and becomes 9, blue near the
    // left end and becomes 0, and red stays 2.
    const AudioStyleInfo styles = m_window->GetMusicLightGroups();
    EXPECT_EQ(1, styles.selected);
    EXPECT_EQ(2, styles.colours[1].red);
    EXPECT_EQ(9, styles.colours[1].green);
    EXPECT_EQ(0, styles.colours[1].blue);
    // The other styles keep their levels.
    EXPECT_EQ(1, styles.colours[0].red);
    EXPECT_EQ(3, styles.colours[2].red);
    EXPECT_EQ(8, styles.colours[3].blue);
}

TEST_F(MusicWindowTest, TypedNameIsTakenAndAnEmptiedOneGetsTheDefault)
{
    Open(FourStyles(0));
    TypeName(L"audio_edit_name3", L"Bass");
    // The default must appear both in the edit and in the styles handed back, so both are checked.
    TypeName(L"audio_edit_name2", L"");
    EXPECT_EQ(L"第二组", std::wstring(Control(L"audio_edit_name2")->GetText().GetData()));
    const AudioStyleInfo styles = m_window->GetMusicLightGroups();
    EXPECT_EQ(L"Bass", styles.names[2]);
    EXPECT_EQ(L"第二组", styles.names[1]);
    EXPECT_EQ(L"style 1", styles.names[0]);
}

// Inside the modal run, once the window shows: picks the third style and presses the button.
struct ModalUser {
    // Static because a timer callback has no parameter for data of its own; the test sets both
    // members before starting the timer.
    static const wchar_t* button;
    static HWND* openSeen;
    static void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND window = FindWindowW(L"MusicWnd", nullptr);
        if (window == nullptr || !IsWindowVisible(window)) return;
        // Killed before the clicks: uitest::Pump dispatches messages, so a live timer could enter
        // this function again halfway through.
        KillTimer(nullptr, id);
        EXPECT_EQ(window, *openSeen);
        // DuiLib keeps the CWindowWnd pointer in the window's user data. The outer cast does not
        // adjust the address, so it holds only while CWindowWnd sits at the start of MusicWnd.
        auto* self = reinterpret_cast<MusicWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        // The button comes last because it ends the run; self is not used after that click.
        for (const wchar_t* name : {L"audio_select_tab3", button}) {
            uitest::Click(window, uitest::Centre(self->GetManager()->FindControl(name)));
            uitest::Pump(30);
        }
    }
};
const wchar_t* ModalUser::button = nullptr;
HWND* ModalUser::openSeen = nullptr;

// The main window's modal run: the close button leaves the styles alone, the confirm button hands them back.
TEST_F(MusicWindowTest, ModalRunReturnsTheStylesOnlyWhenConfirmed)
{
    struct Case {
        const wchar_t* button;
        bool confirmed;
        uint8_t selectedAfter;
    };
    // Both cases pick the third tab first. Closing must leave the caller's selection at 0, while
    // confirming hands back 2.
    for (const Case& c : {Case{L"closebtn", false, 0}, Case{L"okbtn", true, 2}}) {
        SCOPED_TRACE(std::string(c.button, c.button + wcslen(c.button)));
        HWND open = nullptr;
        ModalUser::button = c.button;
        ModalUser::openSeen = &open;
        SetTimer(nullptr, 0, 50, ModalUser::Act);
        AudioStyleInfo styles = FourStyles(0);
        // open holds the window's handle during the run, which ModalUser::Act checks, and must be
        // null again afterwards.
        EXPECT_EQ(c.confirmed, RunMusicWnd(nullptr, 96, &styles, &open));
        EXPECT_EQ(nullptr, open);
        EXPECT_EQ(c.selectedAfter, styles.selected);
    }
}

TEST_F(MusicWindowTest, UnsupportedDpiBecomes96AndIsReported)
{
    // Static so that the lambda can use it without a capture; it outlives the test, hence the
    // clear.
    static std::vector<std::wstring> lines;
    lines.clear();
    const DebugOutputSink previous = SetDebugOutputSink([](const wchar_t* text) { lines.push_back(text); });
    Open(FourStyles(0));
    // Moves away from 96 first, so that the 96 checked below comes from refusing 100 and not from
    // a value that never changed.
    m_window->SetDPI(144);
    m_window->SetDPI(100);
    SetDebugOutputSink(previous);
    EXPECT_EQ(96, m_window->GetDPI());
    // The window's own value and the one its paint manager scales with must agree.
    EXPECT_EQ(96u, m_window->GetManager()->GetDPIObj()->GetDPI());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"SET_WND DPI SET ERROR"), lines.end());
}

}  // namespace
