// The lighting panel in a window: rows by light mode and device family, the mode list, the light and
// music-light settings shown and read back, and the base device page's music-light slots.
#include "PanelWindow.h"

#include "link/device/TolvarenUSBDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;
using paneltest::PanelWindow;

namespace {

// The outer tag makes the panel object and the inner one builds LightControl.xml into it, so the
// rows the tests look up by name exist only when both tags are present.
const wchar_t kPanelBody[] = L"<LightControl name=\"LightControlItem\"><LightSetControlUI/></LightControl>";

// Each test gets its own window with a laid-out panel. SetUp opens the window, finds the panel and
// installs a forwarder that plays the main window. Tests then call the panel directly or send real
// input, and read the outcome from the controls by name.
class LightPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order is fixed: Open creates the window and waits for its first layout, and only
        // then can Find return the panel. A fatal failure here makes the test framework skip the
        // test body, so no test runs with a null panel.
        window = std::make_unique<PanelWindow>(kPanelBody);
        ASSERT_TRUE(window->Open());
        panel = static_cast<CLightControlUI*>(window->Find(L"LightControlItem"));
        ASSERT_NE(nullptr, panel);
        // What the main window's forwarders do with the user's choices (only the panel side).
        window->onNotify = [this](TNotifyUI& msg) {
            // The combo already holds the user's choice when the message arrives. Reading the mode
            // back and selecting it again is what brings the rows in line with it.
            if (msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender->GetName() == L"light_combo_modeSelect")
                panel->SelectLightMode(panel->GetLightMode());
            // The argument 0 leaves the button's colour out of the record. Only the target
            // changes, and setting the record again shows that target's stored colour instead of
            // copying the old target's colour into it.
            if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && (msg.pSender->GetName() == L"audio_BkColor_check" ||
                                                           msg.pSender->GetName() == L"audio_FgColor_check"))
                panel->SetAudioLightInfo(panel->GetAudioLightInfo(0));
        };
    }

    // Sets the family first and then fills the mode list. The default of 32 entries gives the
    // indices 0 to 31, which covers mode 31, the highest in kModeCases; a higher mode in the table
    // needs a longer list here.
    void UseFamily(int family, int modeCount = 32)
    {
        panel->SetDeviceFamily(family);
        std::vector<std::wstring> keys;
        for (int i = 0; i < modeCount; ++i) keys.push_back(L"mode_" + std::to_wstring(i));
        // A flag of 1 shows a mode in the drop-down. The two fours are the highest slider values,
        // first brightness and then speed.
        panel->SetModeList(keys, std::vector<int>(modeCount, 1), 4, 4);
    }

    bool Enabled(const wchar_t* name) { return window->Find(name)->IsEnabled(); }
    bool Visible(const wchar_t* name) { return window->Find(name)->IsVisible(); }
    // Page 0 is the ordinary colour page and page 1 the music-light page, as the table's mode 29
    // for keyboards and mode 11 for mice expect.
    int ColorPage() { return static_cast<CTabLayoutUI*>(window->Find(L"light_color_tablayout"))->GetCurSel(); }
    CDuiString Text(const wchar_t* name) { return window->Find(name)->GetText(); }
    bool Selected(const wchar_t* name) { return static_cast<COptionUI*>(window->Find(name))->IsSelected(); }

    std::unique_ptr<PanelWindow> window;
    // Points into the window's control tree, which owns the panel, so it is good only while window
    // lives.
    CLightControlUI* panel = nullptr;
};

// One mode of one family: the six switched rows (seven-colour box, colour row, palette row, brightness,
// speed, direction), which of the optional rows show, the colour page, the colour area's state and the
// first direction caption.
struct ModeCase {
    int family;
    int mode;
    const char* rows;  // "1" enabled, "0" disabled, in the order above
    bool speedShown;
    // This flag, customShown and colorAreaEnabled are compared for family 1 only. The values in
    // the mouse rows fill the structure and are not checked.
    bool kwpbShown;
    bool customShown;
    bool audioShown;
    int colorPage;
    bool colorAreaEnabled;
    const wchar_t* leftCaption;
};

// Captions are compared with the English texts that PrepareSkin loads, so a new wording there
// needs the same wording here.
const wchar_t kRtl[] = L"Right to left";
const wchar_t kDtu[] = L"Bottom to top";

// Enabled and shown are separate. Keyboard mode 17 has "000110", so brightness and speed are
// enabled, yet speedShown is false and the KWPB row shows in the speed row's place. The order of
// the cases helps too: mode 18 expects "Outside in" and mode 19 after it expects kRtl again, which
// fails if a caption sticks from one mode to the next.
const ModeCase kModeCases[] = {
    // keyboards
    {1, 1, "111111", true, false, false, false, 0, true, kRtl},
    {1, 2, "111111", true, false, false, false, 0, true, kRtl},
    {1, 3, "111111", true, false, false, false, 0, true, L"Clockwise"},
    {1, 24, "111111", true, false, false, false, 0, true, L"Clockwise"},
    {1, 4, "000110", true, false, false, false, 0, false, kRtl},
    {1, 11, "000110", true, false, false, false, 0, false, kRtl},
    {1, 26, "000110", true, false, false, false, 0, false, kRtl},
    {1, 5, "111110", true, false, false, false, 0, true, kRtl},
    {1, 13, "111110", true, false, false, false, 0, true, kRtl},
    {1, 25, "111110", true, false, false, false, 0, true, kRtl},
    {1, 6, "111100", true, false, false, false, 0, true, kRtl},
    {1, 16, "111100", true, false, false, false, 0, true, kRtl},
    {1, 12, "000111", true, false, false, false, 0, true, kDtu},
    {1, 17, "000110", false, true, false, false, 0, false, kRtl},
    {1, 18, "000101", true, false, false, false, 0, false, L"Outside in"},
    {1, 19, "011100", false, false, true, false, 0, true, kRtl},
    {1, 20, "000000", true, false, false, false, 0, true, kRtl},
    {1, 21, "111111", true, false, false, false, 0, true, L"Top to bottom"},
    {1, 27, "000110", true, false, false, false, 0, true, kRtl},
    {1, 29, "111101", false, false, false, true, 1, true, kRtl},
    {1, 30, "000100", true, false, false, false, 0, false, kRtl},
    {1, 0, "000000", true, false, false, false, 0, true, kRtl},
    {1, 28, "000000", true, false, false, false, 0, true, kRtl},
    {1, 31, "000000", true, false, false, false, 0, true, kRtl},
    // mice
    {2, 0, "111111", true, false, false, false, 0, true, kDtu},
    {2, 9, "111111", true, false, false, false, 0, true, kDtu},
    {2, 1, "000110", true, false, false, false, 0, true, kDtu},
    {2, 8, "000110", true, false, false, false, 0, true, kDtu},
    {2, 2, "111110", true, false, false, false, 0, true, kDtu},
    {2, 6, "111110", true, false, false, false, 0, true, kDtu},
    {2, 3, "011100", true, false, false, false, 0, true, kDtu},
    {2, 10, "000000", true, false, false, false, 0, true, kDtu},
    {2, 11, "111101", false, false, false, true, 1, true, kDtu},
    {2, 5, "000000", true, false, false, false, 0, true, kDtu},
    {2, 12, "000000", true, false, false, false, 0, true, kDtu},
};

// Only the mode and the row string count here. The family comes from the loop that uses the table,
// and the members left out are zero, false or null and are not read.
const ModeCase kPadAndHeadsetCases[] = {
    {0, 0, "111111"}, {0, 1, "000110"}, {0, 2, "111110"}, {0, 4, "111110"},
    {0, 3, "011100"}, {0, 5, "000000"}, {0, 9, "000000"},
};

// All cases run on one window, one after another, so a row that a mode forgets to set keeps the
// state of the case before and fails the comparison.
TEST_F(LightPanelTest, EachModeEnablesShowsAndCaptionsItsRows)
{
    // Same order as the characters of ModeCase::rows; the loops below pair them by index.
    const wchar_t* rowNames[6] = {L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout",
                                  L"deng_light_layout", L"deng_speed_layout", L"deng_fx_layout"};
    for (const ModeCase& c : kModeCases) {
        UseFamily(c.family);
        // Shown by hand before the selection, so that the check for a hidden control below proves
        // SelectLightMode hid it and not an earlier case.
        window->Find(L"deng_same_mode")->SetVisible(true);
        panel->SelectLightMode(c.mode);
        const std::string where = "family " + std::to_string(c.family) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(c.mode, panel->GetLightMode()) << where;
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(c.rows[row] == '1', Enabled(rowNames[row])) << where << " row " << row;
        // A row the mode does not use looks so: its own controls are off with it.
        EXPECT_EQ(c.rows[3] == '1', Enabled(L"deng_light_slider")) << where;
        // The slider is checked as well as its row, because disabling the row has to reach the
        // controls inside it.
        EXPECT_EQ(c.rows[4] == '1', Enabled(L"deng_speed_slider")) << where;
        EXPECT_EQ(c.rows[5] == '1', Enabled(L"deng_FXL_check")) << where;
        EXPECT_EQ(c.rows[5] == '1', Enabled(L"deng_FXR_check")) << where;
        EXPECT_EQ(c.rows[2] == '1', Enabled(L"deng_Color_Pallet")) << where;
        EXPECT_TRUE(Enabled(L"lighteffect_layout")) << where;
        EXPECT_FALSE(Visible(L"deng_same_mode")) << where;
        EXPECT_EQ(c.speedShown, Visible(L"deng_speed_layout")) << where;
        EXPECT_EQ(c.audioShown, Visible(L"light_combo_AudiomodeSelectLayout")) << where;
        EXPECT_EQ(c.colorPage, ColorPage()) << where;
        EXPECT_STREQ(c.leftCaption, Text(L"deng_FXL_check")) << where;
        // These three controls are compared for keyboards only; for mice the table makes no claim
        // about them.
        if (c.family == 1) {
            EXPECT_EQ(c.kwpbShown, Visible(L"light_combo_KWPBmodeSelectLayout")) << where;
            EXPECT_EQ(c.customShown, Visible(L"lightcustom_layout")) << where;
            EXPECT_EQ(c.colorAreaEnabled, Enabled(L"light_color_layout")) << where;
        }
    }
    // Mouse pads and both headset families share one rule.
    for (int family : {3, 4, 7}) {
        for (const ModeCase& c : kPadAndHeadsetCases) {
            // The case's own family is 0, so the loop's family is used for the list and the
            // messages.
            UseFamily(family);
            window->Find(L"deng_same_mode")->SetVisible(true);
            panel->SelectLightMode(c.mode);
            for (int row = 0; row < 6; ++row)
                EXPECT_EQ(c.rows[row] == '1', Enabled(rowNames[row]))
                    << "family " << family << " mode " << c.mode << " row " << row;
            EXPECT_FALSE(Visible(L"deng_same_mode"));
        }
    }
}

// Family 5 sets five rows and must not touch the direction row or deng_same_mode; family 6 must
// not touch the rows at all. Leaving something alone is proved by giving it a known state first
// and finding that state afterwards.
TEST_F(LightPanelTest, SimpleFamilyLeavesDirectionAndOtherFamiliesLeaveEverything)
{
    const struct {
        int mode;
        const char* rows;  // seven-colour, colour row, palette row, brightness, speed
    } simple[] = {{0, "11111"}, {2, "11111"}, {3, "11111"}, {1, "01110"}, {4, "00011"}, {5, "00000"}, {9, "00000"}};
    const wchar_t* rowNames[5] = {L"deng_7color_check", L"deng_color_layout", L"colorpallet_layout",
                                  L"deng_light_layout", L"deng_speed_layout"};
    UseFamily(5);
    // Both starting states are needed: a rule that wrote true or false into the direction row
    // would agree with one pass and fail the other.
    for (bool fxEnabled : {false, true}) {
        for (const auto& c : simple) {
            window->Find(L"deng_fx_layout")->SetEnabled(fxEnabled);
            window->Find(L"deng_same_mode")->SetVisible(true);
            panel->SelectLightMode(c.mode);
            for (int row = 0; row < 5; ++row) EXPECT_EQ(c.rows[row] == '1', Enabled(rowNames[row])) << c.mode;
            EXPECT_EQ(fxEnabled, Enabled(L"deng_fx_layout"));
            EXPECT_TRUE(Visible(L"deng_same_mode"));
        }
    }
    // A family outside the known ones changes no row when the mode changes.
    UseFamily(1);
    // Keyboard mode 20 turns all six rows off. Mode 1 would turn them all on under family 1, so
    // rows that are still off after the change to family 6 show that no rule ran.
    panel->SelectLightMode(20);
    UseFamily(6);
    panel->SelectLightMode(1);
    // The mode itself is still taken over, although no row follows it.
    EXPECT_EQ(1, panel->GetLightMode());
    EXPECT_FALSE(Enabled(L"deng_color_layout"));
    EXPECT_FALSE(Enabled(L"deng_light_layout"));
}

// A mode number is its index in the combo. A hidden mode therefore stays in the list as an
// invisible item, and the indices behind it do not move up.
TEST_F(LightPanelTest, PickingAModeWithTheMouseOrTheKeyboardKeepsHiddenModesInPlace)
{
    panel->SetDeviceFamily(2);
    panel->SetModeList({L"light_audio_mode_0", L"light_audio_mode_1", L"light_audio_mode_2", L"light_audio_mode_3"},
                       {1, 1, 0, 1}, 4, 3);
    auto* combo = static_cast<CComboUI*>(window->Find(L"light_combo_modeSelect"));
    // Four items although one is hidden: the flag 0 for mode 2 affects its visibility and not the
    // count.
    ASSERT_EQ(4, combo->GetCount());
    EXPECT_FALSE(combo->GetItemAt(2)->IsVisible());
    EXPECT_STREQ(L"light_audio_mode_3", combo->GetItemAt(3)->GetUserData());
    // Item texts are text keys resolved through the language file.
    EXPECT_STREQ(L"Rhythm 4", combo->GetItemAt(3)->GetText());
    // The maxima 4 and 3 differ on purpose of the check: swapping the two arguments would fail
    // here.
    EXPECT_EQ(4, static_cast<CSliderUI*>(window->Find(L"deng_light_slider"))->GetMaxValue());
    EXPECT_EQ(3, static_cast<CSliderUI*>(window->Find(L"deng_speed_slider"))->GetMaxValue());

    // The user picks mode 3 (mouse: one colour, no speed) in the drop-down.
    ASSERT_TRUE(window->PickComboItem(L"light_combo_modeSelect", 3));
    // The forwarder turned the click into SelectLightMode(3), and the mouse's row string "011100"
    // leaves the palette on and speed off.
    EXPECT_EQ(3, panel->GetLightMode());
    EXPECT_FALSE(Enabled(L"deng_speed_layout"));
    EXPECT_TRUE(Enabled(L"colorpallet_layout"));

    // Up from 3 skips the hidden mode 2 and lands on 1.
    window->pm().SetFocus(combo);
    ::SendMessageW(window->hwnd, WM_KEYDOWN, VK_UP, 0);
    // The key goes to the window, which hands it to the focused control, so the combo has to have
    // the focus before the key is sent.
    uitest::Pump(20);
    EXPECT_EQ(1, panel->GetLightMode());
    // Mode 1 of a mouse is "000110". Speed is on again after mode 3 had it off, so the keyboard
    // choice reached the rows through the forwarder too.
    EXPECT_FALSE(Enabled(L"deng_7color_check"));
    EXPECT_TRUE(Enabled(L"deng_speed_layout"));

    // Selecting the hidden mode from code still works and keeps the indices after it.
    panel->SelectLightMode(2);
    EXPECT_EQ(2, panel->GetLightMode());
    EXPECT_STREQ(L"light_audio_mode_2", combo->GetItemAt(panel->GetLightMode())->GetUserData());
}

// Filling the panel must stay silent, since the main window would send a notification back as a
// user's change. The second half changes colour, direction and brightness and looks at what the
// controls then show.
TEST_F(LightPanelTest, LightInfoIsShownWithoutNotificationsAndReadBack)
{
    UseFamily(1);
    // Opening the window and filling the mode list may have recorded messages; clearing them makes
    // the zero counts below speak for SetLightInfo alone.
    window->seen.clear();
    LightInfo info{};
    info.mode = 5;
    info.brightness = 3;
    info.speed = 1;
    // Direction 0 selects the right option and 1 the left one, as the checks on deng_FXR_check and
    // deng_FXL_check show.
    info.direction = 0;
    info.multiColor = 1;
    info.red = 255;
    info.green = 128;
    info.blue = 16;
    info.kwpbMode = 2;
    panel->SetLightInfo(info);
    uitest::Pump(30);

    EXPECT_EQ(5, panel->GetLightMode());
    EXPECT_EQ(3, panel->GetBrightness());
    EXPECT_EQ(1, panel->GetSpeed());
    EXPECT_STREQ(L"255", panel->GetRedText());
    EXPECT_STREQ(L"128", panel->GetGreenText());
    EXPECT_STREQ(L"16", panel->GetBlueText());
    // Opaque alpha FF, then 255, 128 and 16 as FF, 80 and 10.
    EXPECT_EQ(0xFFFF8010u, panel->GetPaletteColor());
    EXPECT_EQ(0xFFFF8010u, window->Find(L"deng_colordp_btn")->GetBkColor());
    EXPECT_TRUE(panel->IsSevenColor());
    EXPECT_EQ(2, panel->GetKWPBMode());
    EXPECT_FALSE(Selected(L"deng_FXL_check"));
    EXPECT_TRUE(Selected(L"deng_FXR_check"));
    // Filling raised nothing the main window would take for a user's change.
    EXPECT_EQ(0, window->Count(L"itemselect"));
    EXPECT_EQ(0, window->Count(L"selectchanged"));
    EXPECT_EQ(0, window->Count(L"valuechanged"));

    // The colour button shows the colour.
    CControlUI* button = window->Find(L"deng_colordp_btn");
    CControlUI* root = window->pm().GetRoot();
    uitest::Snapshot shot(root, root->GetPos());
    ASSERT_TRUE(shot.ok());
    const POINT centre = uitest::Centre(button);
    // The snapshot's pixel is compared without alpha, hence 0xFF8010 where the control's own
    // colour is 0xFFFF8010.
    EXPECT_EQ(0xFF8010u, shot.At(centre.x, centre.y));

    // A preset option gives its own colour; the palette and the button follow SetPaletteColor.
    EXPECT_EQ(0xFFFF0000u, panel->GetPresetColor(0));
    // An index without a preset gives 0, which differs from opaque black, 0xFF000000.
    EXPECT_EQ(0u, panel->GetPresetColor(99));
    panel->SetPaletteColor(0xFF00FF00u);
    EXPECT_EQ(0xFF00FF00u, window->Find(L"deng_colordp_btn")->GetBkColor());
    panel->SetDirection(1);
    EXPECT_TRUE(Selected(L"deng_FXL_check"));
    EXPECT_FALSE(Selected(L"deng_FXR_check"));

    // A click at the end of the brightness track is what the forwarder then reads.
    CControlUI* slider = window->Find(L"deng_light_slider");
    const RECT track = slider->GetPos();
    // Two pixels inside the right end still count as the end of the track, so the slider goes to
    // its maximum, the 4 set by UseFamily.
    uitest::Click(window->hwnd, POINT{track.right - 2, (track.top + track.bottom) / 2});
    uitest::Pump(20);
    EXPECT_EQ(4, panel->GetBrightness());
    // The count was 0 after the filling, so the message stems from the click. At least one is
    // asked for because a click may raise more than one.
    EXPECT_GE(window->Count(L"valuechanged", L"deng_light_slider"), 1);
}

TEST_F(LightPanelTest, MusicLightShowsTheColourOfItsTargetAndReadsTheUsersChoiceBack)
{
    // The mouse's music-rhythm mode shows the music-light page.
    UseFamily(2);
    // The mouse table gives mode 11 the music-light row and colour page 1, so the controls used
    // below are on show and can be clicked.
    panel->SelectLightMode(11);
    AudioLightInfo info{};
    info.audioMode = 2;
    info.bkRed = 10, info.bkGreen = 20, info.bkBlue = 30;
    info.fgRed = 200, info.fgGreen = 100, info.fgBlue = 50;
    info.sevenColor = 1;
    // 0 makes the background the target and 1 the foreground. The edits, the button and the
    // palette show the target's colour only.
    info.colorTypeFlag = 0;
    panel->SetAudioLightInfo(info);
    uitest::Pump(20);
    EXPECT_EQ(2, static_cast<CComboUI*>(window->Find(L"light_combo_audiomodeSelect"))->GetCurSel());
    EXPECT_STREQ(L"10", Text(L"deng_audioedit_R"));
    EXPECT_STREQ(L"30", Text(L"deng_audioedit_B"));
    // The background 10, 20, 30 is 0A, 14, 1E in hexadecimal.
    EXPECT_EQ(0xFF0A141Eu, window->Find(L"deng_audiocolordp_btn")->GetBkColor());
    EXPECT_EQ(0xFF0A141Eu, panel->GetAudioPaletteColor());
    EXPECT_TRUE(Selected(L"audio_BkColor_check"));
    EXPECT_FALSE(Selected(L"audio_FgColor_check"));
    // Off for the background target although sevenColor is 1 in the record; further down it is on
    // once the foreground is the target.
    EXPECT_FALSE(Enabled(L"deng_7audiocolor_check"));
    EXPECT_TRUE(Enabled(L"light_audiocolor_layout"));

    // Without the button colour nothing but the target changes.
    static_cast<COptionUI*>(window->Find(L"audio_FgColor_check"))->Selected(true, false);
    // The option was selected without a notification, so the forwarder has not run and the button
    // still shows the background colour. The stored foreground, 200, must come back and not the
    // button's 10.
    AudioLightInfo read = panel->GetAudioLightInfo(0);
    EXPECT_EQ(1, read.colorTypeFlag);
    EXPECT_EQ(200, read.fgRed);
    EXPECT_EQ(10, read.bkRed);
    // With it, the button's colour goes to the foreground the user chose.
    static_cast<COptionUI*>(window->Find(L"audio_FgColor_check"))->Selected(false, false);
    // Puts the background target and its colour back, so the second reading starts from the same
    // state as the first.
    panel->SetAudioLightInfo(info);
    static_cast<COptionUI*>(window->Find(L"audio_FgColor_check"))->Selected(true, false);
    window->Find(L"deng_audiocolordp_btn")->SetBkColor(0xFF112233u);
    // The argument 1 takes the button's colour into the target. 0x112233 becomes 0x11, 0x22, 0x33
    // in the foreground, and the background keeps its 10.
    read = panel->GetAudioLightInfo(1);
    EXPECT_EQ(1, read.colorTypeFlag);
    EXPECT_EQ(0x11, read.fgRed);
    EXPECT_EQ(0x22, read.fgGreen);
    EXPECT_EQ(0x33, read.fgBlue);
    EXPECT_EQ(10, read.bkRed);

    // The user clicks the background option: the forwarder shows the background colour again.
    panel->SetAudioLightInfo(read);
    // 0x11 in decimal, the foreground just read back.
    EXPECT_STREQ(L"17", Text(L"deng_audioedit_R"));
    EXPECT_TRUE(Enabled(L"deng_7audiocolor_check"));
    // A real click raises the message that the silent selections above held back, so the forwarder
    // runs and the edits go from 17 back to 10.
    window->ClickOn(L"audio_BkColor_check");
    EXPECT_TRUE(Selected(L"audio_BkColor_check"));
    EXPECT_FALSE(Selected(L"audio_FgColor_check"));
    EXPECT_STREQ(L"10", Text(L"deng_audioedit_R"));

    // Music effect 3 has no colour.
    info.audioMode = 3;
    panel->SetAudioLightInfo(info);
    EXPECT_FALSE(Enabled(L"light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(L"audiocolorpallet_layout"));
    // Index 3 is past red, green and blue and gives an empty text. Index 1 still gives green, 20,
    // although the colour rows are off.
    EXPECT_STREQ(L"", panel->GetAudioColorText(3));
    EXPECT_STREQ(L"20", panel->GetAudioColorText(1));
    EXPECT_EQ(0xFFFF0000u, panel->GetAudioPresetColor(0));
}

// The page passes the record on to the panel as three words and later reads the panel's state
// back, so both directions are checked through the page's own calls.
TEST_F(LightPanelTest, TheDevicePagesMusicLightSlotsGoThroughThePanel)
{
    UseFamily(2);
    panel->SelectLightMode(11);
    CTolvarenUSBDevice page;
    page.SetLightPanel(panel);
    AudioLightInfo info{};
    info.audioMode = 4;
    info.fgRed = 1, info.fgGreen = 2, info.fgBlue = 3;
    info.colorTypeFlag = 1;
    // The slot takes the record as three 32-bit words, so AudioLightInfo must fit in twelve bytes.
    // Copying the bytes keeps its layout without casting between unrelated types.
    uint32_t words[3] = {};
    std::memcpy(words, &info, sizeof(info));
    page.SetAudioLightInfo(words[0], words[1], words[2]);
    EXPECT_STREQ(L"3", Text(L"deng_audioedit_B"));
    EXPECT_TRUE(Selected(L"audio_FgColor_check"));

    // The user picks another music effect; the page reads it from the panel.
    ASSERT_TRUE(window->PickComboItem(L"light_combo_audiomodeSelect", 6));
    // The changed effect comes from the panel's combo. The colour is still 1, because the button
    // whose colour is read shows the foreground that was set.
    const AudioLightInfo read = page.GetAudioLightInfo(1);
    EXPECT_EQ(6, read.audioMode);
    EXPECT_EQ(1, read.fgRed);
    EXPECT_EQ(1, read.colorTypeFlag);
}

// A panel without its layout has no controls. The plain getters then give neutral values, while
// the music-light calls throw LightPanelError, and the page has to catch that error and go on.
TEST(LightPanelWithoutLayout, MusicLightFailsLoudlyButThePageKeepsItsRecord)
{
    CLightControlUI bare;
    EXPECT_EQ(-1, bare.GetLightMode());
    EXPECT_EQ(0, bare.GetBrightness());
    EXPECT_EQ(0xFF000000u, bare.GetPaletteColor());
    EXPECT_FALSE(bare.IsSevenColor());
    EXPECT_STREQ(L"", bare.GetRedText());
    // Has no result to compare; reaching the next statement shows that it does not throw.
    bare.SetLightInfo(LightInfo{});

    AudioLightInfo info{};
    info.audioMode = 5;
    // Caught by hand because the message is checked as well as the type. ADD_FAILURE reports the
    // case in which nothing is thrown.
    try {
        bare.SetAudioLightInfo(info);
        ADD_FAILURE() << "no error";
    } catch (const LightPanelError& error) {
        EXPECT_STREQ(" SetAudioLightInfo control is NULL", error.what());
    }
    try {
        bare.GetAudioLightInfo(1);
        ADD_FAILURE() << "no error";
    } catch (const LightPanelError& error) {
        EXPECT_STREQ("GetAudioLightInfo control is NULL", error.what());
    }
    EXPECT_THROW(bare.GetAudioColorText(0), LightPanelError);

    // The page stores the setting and does not let the panel's error escape into the UI handlers.
    CTolvarenUSBDevice page;
    // The page gets a plain pointer to the panel. The panel is declared earlier and so is
    // destroyed after the page.
    page.SetLightPanel(&bare);
    uint32_t words[3] = {};
    std::memcpy(words, &info, sizeof(info));
    EXPECT_NO_THROW(page.SetAudioLightInfo(words[0], words[1], words[2]));
    // The panel throws for the same question, so the 5 can only come from the record the page
    // kept.
    EXPECT_EQ(5, page.GetAudioLightInfo(1).audioMode);
}

}  // namespace
