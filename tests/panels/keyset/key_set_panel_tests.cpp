// The key-assignment panel in a real window, driven by mouse clicks, combo drop-downs and typing the way
// the user does, checking the 6-byte function each action builds and what the panel shows.
#include "KeySetPanelWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace DuiLib;
using namespace keysettest;

const KeyFunction kLeftButton = {0, 0x10, 0x01, 0};

void ExpectBuilt(Host& host, const KeyFunction& expected)
{
    ASSERT_FALSE(host.wnd.built.empty());
    const KeyFunction& built = host.wnd.built.back().current;
    EXPECT_TRUE(SameBytes(expected, built)) << "expected " << Describe(expected) << ", built " << Describe(built);
}

// The colour drawn a few pixels inside the left edge of a control, halfway down.
DWORD FillColour(Host& host, const wchar_t* name)
{
    uitest::Pump(20);
    CControlUI* root = host.wnd.pm().GetRoot();
    uitest::Snapshot shot(root, root->GetPos());
    const RECT pos = host.Find(name)->GetPos();
    return shot.At(pos.left + 4, (pos.top + pos.bottom) / 2);
}

TEST(KeySetPanel, ClickingAFunctionAndAnOptionBuildsItAtOnce)
{
    Host host;
    ASSERT_NE(nullptr, host.panel);
    EXPECT_FALSE(host.Visible(L"keyset_layout"));
    host.panel->SetKeyFunctions({{2, 0x10, 0x04, 0}, kLeftButton});
    EXPECT_TRUE(host.Visible(L"keyset_layout"));
    EXPECT_TRUE(host.Selected(L"mouse_key_1"));

    host.Click(L"keyset_function_CheckBox_4");
    EXPECT_TRUE(host.Visible(L"function_switch_4"));
    EXPECT_FALSE(host.Visible(L"function_switch_1"));
    EXPECT_FALSE(host.Selected(L"keyset_function_CheckBox_1"));
    host.Click(L"mouse_dpi_key_2");
    ExpectBuilt(host, {2, 0x13, 3, 0});

    // What it shows: the chosen function and the chosen option in their selected colours.
    ::SendMessageW(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 590));
    EXPECT_EQ(0xE4572Eu, FillColour(host, L"keyset_function_CheckBox_4"));
    EXPECT_EQ(0x2A2F38u, FillColour(host, L"keyset_function_CheckBox_1"));
    EXPECT_EQ(0x3A404Cu, FillColour(host, L"mouse_dpi_key_2"));
    EXPECT_EQ(0x23272Fu, FillColour(host, L"mouse_dpi_key_0"));

    // Another key: its own function shows, with its option.
    host.panel->SetKeyFunctions({{5, 0x30, 0xE9, 0x00}, kLeftButton});
    EXPECT_TRUE(host.Visible(L"function_switch_7"));
    EXPECT_TRUE(host.Selected(L"media_key_6"));
    host.Click(L"media_key_2");
    ExpectBuilt(host, {5, 0x30, 0xB7, 0x00});

    // Choosing the default page builds the key's default function.
    host.Click(L"keyset_function_CheckBox_0");
    EXPECT_TRUE(SameBytes(kLeftButton, host.panel->GetKeyFunction().current));
}

TEST(KeySetPanel, TypedSwingAndWheelValuesAreBuiltWhenTheEditLosesFocus)
{
    Host host;
    ASSERT_NE(nullptr, host.panel);
    host.panel->SetKeyFunctions({{1, 0x10, 0x02, 0}, kLeftButton});
    host.Click(L"keyset_function_CheckBox_2");
    host.ChooseComboItem(L"keyset_mouseswing_combo", 1);
    host.Type(L"keyset_mouseswing_delay_edit", L"18");
    host.Type(L"keyset_mouseswing_speed_edit", L"5");
    host.Type(L"keyset_mouseswing_num_edit", L"9");
    // Delay and speed are four bits each: a delay typed past 15 is 15, on screen as in the function.
    EXPECT_EQ(L"15", host.Text(L"keyset_mouseswing_delay_edit"));
    ExpectBuilt(host, {1, 0x11, 0xF5, 0x89});
    host.panel->ShowKeyFunction(kLeftButton);
    host.panel->ShowCurrentKeyFunction();
    EXPECT_EQ(L"15", host.Text(L"keyset_mouseswing_delay_edit"));
    EXPECT_EQ(L"5", host.Text(L"keyset_mouseswing_speed_edit"));
    EXPECT_EQ(L"9", host.Text(L"keyset_mouseswing_num_edit"));

    host.Click(L"keyset_function_CheckBox_3");
    host.ChooseComboItem(L"keyset_mousewheel_combo", 1);
    host.Type(L"keyset_mousewheel_num_edit", L"3");
    ExpectBuilt(host, {1, 0x12, 0x00, 0xFD});
    // The second direction holds no count 0 (its byte would read as 128): it moves once, as the edit shows.
    host.Type(L"keyset_mousewheel_num_edit", L"0");
    ExpectBuilt(host, {1, 0x12, 0x00, 0xFF});
    EXPECT_EQ(L"1", host.Text(L"keyset_mousewheel_num_edit"));
    host.panel->ShowCurrentKeyFunction();
    EXPECT_EQ(L"1", host.Text(L"keyset_mousewheel_num_edit"));

    host.Click(L"keyset_function_CheckBox_5");
    EXPECT_EQ(L"50", host.Text(L"keyset_mousefire_interval_edit"));  // reset values of a freshly chosen page
    host.Type(L"keyset_mousefire_num_edit", L"4");
    ExpectBuilt(host, {1, 0x14, 50, 4});
}

// A function row chosen again, for this key or the next, offers each of its options unchosen: a click on the
// option chosen there before is a choice and builds, as a click on any other does.
TEST(KeySetPanel, AnOptionChosenBeforeIsAChoiceWhenItsRowIsChosenAgain)
{
    Host host;
    ASSERT_NE(nullptr, host.panel);
    struct Row {
        const wchar_t* functionBox;
        const wchar_t* option;
        KeyFunction built;
    };
    const KeyFunction kRapidFire = {3, 0x14, 50, 2};  // on a page of its own, away from the rows
    const Row rows[] = {
        {L"keyset_function_CheckBox_4", L"mouse_dpi_key_2", {3, 0x13, 3, 0}},
        {L"keyset_function_CheckBox_1", L"mouse_key_1", {3, 0x10, 0x04, 0}},
        {L"keyset_function_CheckBox_7", L"media_key_6", {3, 0x30, 0xE9, 0}},
        {L"keyset_function_CheckBox_8", L"system_key_1", {3, 0x40, 2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.option));
        host.panel->SetKeyFunctions({kRapidFire, kLeftButton});
        host.Click(row.functionBox);
        host.Click(row.option);
        ExpectBuilt(host, row.built);
        // The same key again, as after its save: the row, then the same option.
        host.panel->SetKeyFunctions({kRapidFire, kLeftButton});
        host.Click(row.functionBox);
        EXPECT_FALSE(host.Selected(row.option));
        const size_t builds = host.wnd.built.size();
        host.Click(row.option);
        EXPECT_EQ(builds + 1, host.wnd.built.size()) << "the click was no choice";
        ExpectBuilt(host, row.built);
    }
}

// "Default" shows a key's own function; building then gives exactly that function, whatever the key did
// before (a keyboard key's usage has no control of its own, so it must come from the shown function).
TEST(KeySetPanel, TheDefaultShownIsTheDefaultBuilt)
{
    Host host(1);
    ASSERT_NE(nullptr, host.panel);
    const KeyFunction keyN = {0x4E, 0x20, 0x00, 0x11};
    const KeyFunction remappedTo[] = {
        {0x4E, 0x10, 0x01, 0x00},  // left button
        {0x4E, 0x30, 0xE9, 0x00},  // volume up
        {0x4E, 0x20, 0x00, 0x05},  // another key (B)
        {0x4E, 0x20, 0x10, 0x00},  // right Ctrl alone
    };
    for (const KeyFunction& current : remappedTo) {
        SCOPED_TRACE(Describe(current));
        host.panel->SetKeyFunctions({current, keyN});
        host.panel->ShowDefaultKeyFunction();
        EXPECT_EQ(L"N", host.Text(L"keyset_keyboard_text_edit"));
        EXPECT_TRUE(SameBytes(keyN, host.panel->GetKeyFunction().current));

        // Cancelling after "Default" shows and builds the key's function as it was.
        host.panel->SetKeyFunctions({current, keyN});
        host.panel->ShowDefaultKeyFunction();
        host.panel->ShowCurrentKeyFunction();
        EXPECT_TRUE(SameBytes(current, host.panel->GetKeyFunction().current));
    }
}

TEST(KeySetPanel, KeyboardPageTakesAModifierAndACapturedKey)
{
    Host host(1);
    ASSERT_NE(nullptr, host.panel);
    // A keyboard offers neither DPI steps nor gun keys.
    EXPECT_FALSE(host.Visible(L"keyset_function_CheckBox_4"));
    EXPECT_FALSE(host.Visible(L"keyset_function_CheckBox_10"));

    host.panel->SetKeyFunctions({{0x41, 0x20, 0x00, 0x04}, {0x41, 0x20, 0x00, 0x04}});
    EXPECT_EQ(L"A", host.Text(L"keyset_keyboard_text_edit"));
    EXPECT_TRUE(host.Visible(L"key_fictitious_keyboard"));

    host.Click(L"key_ComBox_check_5");  // right Ctrl
    EXPECT_EQ(5, host.panel->GetCombinationKey());
    ExpectBuilt(host, {0x41, 0x20, 0x10, 0x00});

    // The key capture names the key and stores its usage; leaving the key field saves it.
    host.panel->SetKeyboardKeyText(L"keyboard_key_A");
    host.panel->SetCurrentKeyFunction({0x41, 0x20, 0x10, 0x04});
    host.Click(L"keyset_keyboard_text_edit");
    host.Click(L"elsewhere");
    ExpectBuilt(host, {0x41, 0x20, 0x10, 0x04});
    EXPECT_TRUE(host.Selected(L"key_ComBox_check_5"));
    EXPECT_EQ(L"A", host.Text(L"keyset_keyboard_text_edit"));

    // Two modifier bits show no modifier; a code above 0x80 leaves modifier and key as they were.
    host.panel->ShowKeyFunction({0x41, 0x20, 0x03, 0x05});
    EXPECT_EQ(-1, host.panel->GetCombinationKey());
    EXPECT_EQ(L"B", host.Text(L"keyset_keyboard_text_edit"));
    host.panel->ShowKeyFunction({0x41, 0x20, 0x10, 0x04});
    host.panel->ShowKeyFunction({0x41, 0x20, 0x81, 0x05});
    EXPECT_EQ(5, host.panel->GetCombinationKey());
    EXPECT_EQ(L"A", host.Text(L"keyset_keyboard_text_edit"));

    // A usage no key row names shows no key and is kept as no key.
    host.panel->SetKeyFunctions({{0x41, 0x20, 0x00, 0xE8}, {0x41, 0x20, 0x00, 0x04}});
    EXPECT_EQ(-1, host.panel->GetCombinationKey());
    EXPECT_EQ(L"", host.Text(L"keyset_keyboard_text_edit"));
    EXPECT_TRUE(SameBytes({0x41, 0x20, 0x00, 0x00}, host.panel->GetKeyFunction().current));
    // With a modifier, an unnamed key leaves the modifier shown and the key empty.
    host.panel->ShowKeyFunction({0x41, 0x20, 0x10, 0xE8});
    EXPECT_EQ(5, host.panel->GetCombinationKey());
    EXPECT_EQ(L"", host.Text(L"keyset_keyboard_text_edit"));

    host.panel->SetKeyboardKeyText(L"keyboard_key_Caplk");
    EXPECT_EQ(L"Caps Lock", host.Text(L"keyset_keyboard_text_edit"));

    host.panel->SetDeviceKind(2);
    EXPECT_TRUE(host.Visible(L"keyset_function_CheckBox_4"));
    EXPECT_TRUE(host.Visible(L"keyset_function_CheckBox_10"));
}

TEST(KeySetPanel, MacroListOpensAsADropDownAndKeepsItemNamesAfterARemoval)
{
    Host host(2, {L"Reload", L"ok_text", L"Combo"});
    ASSERT_NE(nullptr, host.panel);
    EXPECT_EQ(L"Select the recorded macro here", host.Text(L"macro_option"));
    // A macro name is shown as typed, even when it looks like a text key.
    EXPECT_EQ(L"ok_text", host.Text(L"macro_option_item_1"));

    host.panel->RemoveMacroOption(1);
    EXPECT_EQ(nullptr, host.Find(L"macro_option_item_1"));
    EXPECT_EQ(L"Combo", host.Text(L"macro_option_item_2"));
    host.panel->RemoveMacroOption(-1);
    host.panel->RemoveMacroOption(7);
    host.panel->RenameMacroOption(0, L"");
    EXPECT_EQ(L"Reload", host.Text(L"macro_option_item_0"));

    host.panel->SetKeyFunctions({{3, 0x70, 0, 0}, kLeftButton});
    EXPECT_TRUE(host.Visible(L"function_switch_9"));
    EXPECT_FALSE(host.Visible(L"macro_option_list_layout"));
    host.Click(L"macro_option");
    EXPECT_TRUE(host.Visible(L"macro_option_list_layout"));
    host.Click(L"macro_option_item_2");
    EXPECT_FALSE(host.Visible(L"macro_option_list_layout"));
    EXPECT_EQ(L"Combo", host.Text(L"macro_option"));
    ExpectBuilt(host, {3, 0x70, 1, 0});

    host.ChooseComboItem(L"keyset_macro_over_combo", 4);
    EXPECT_TRUE(host.Visible(L"keyset_macro_cycle_layout"));
    host.Type(L"keyset_macro_cycle_edit", L"7");
    ExpectBuilt(host, {3, 0x71, 1, 7});

    // A macro number equal to the count selects no macro but shows the end mode; above it, neither.
    host.panel->ShowKeyFunction({3, 0x70, 2, 3});
    EXPECT_EQ(0, host.panel->GetSelectedMacroOption());
    EXPECT_FALSE(host.Selected(L"macro_option_item_0"));
    EXPECT_EQ(3, host.panel->GetMacroEndMode());
    host.panel->ShowKeyFunction({3, 0x70, 3, 3});
    EXPECT_EQ(-1, host.panel->GetMacroEndMode());
    EXPECT_FALSE(host.Selected(L"macro_option_item_2"));

    host.panel->SetMacroPlaceholderLanguage(0);
    EXPECT_EQ(L"这里选择已录制的宏", host.Text(L"macro_option"));
    host.panel->SetMacroPlaceholderLanguage(2);
    EXPECT_EQ(L"Выберите записанный макрос", host.Text(L"macro_option"));
}

TEST(KeySetPanel, AMacroChosenOnOnePagesPanelKeepsTheOtherPagesChoice)
{
    // Every device page of the main window has its own key panel, all in the one window.
    Host host(2, {L"Reload", L"Burst", L"Combo"});
    ASSERT_NE(nullptr, host.panel);
    CDialogBuilder builder;
    auto* other = static_cast<CKeySetControlUI*>(
        builder.Create(L"XML\\CustomControlXML\\KeySetControl.xml", nullptr, nullptr, &host.wnd.pm(), nullptr));
    ASSERT_NE(nullptr, other);
    auto* root = static_cast<CContainerUI*>(host.wnd.pm().GetRoot());
    ASSERT_TRUE(root->Add(other));
    other->SetVisible(false);
    other->BindControls();
    other->SetDeviceKind(1);
    other->ResetControls();
    other->SetMacroNames({L"Reload", L"Burst", L"Combo"});

    host.panel->ShowKeyFunction({3, 0x70, 1, 0});
    other->ShowKeyFunction({3, 0x70, 2, 0});
    EXPECT_EQ(1, host.panel->GetSelectedMacroOption()) << "choosing on the other page cleared this page's macro";
    EXPECT_EQ(2, other->GetSelectedMacroOption());
}

TEST(KeySetPanel, NothingChosenBuildsTheDefaultAndAnEmptyMacroListChangesNothing)
{
    Host host;
    ASSERT_NE(nullptr, host.panel);
    const KeyFunction current = {4, 0x10, 0x02, 0};
    host.panel->SetKeyFunctions({current, kLeftButton});
    host.panel->ResetControls();
    for (int page = 0; page < CKeySetControlUI::kPageCount; ++page)
        EXPECT_FALSE(host.Selected((L"keyset_function_CheckBox_" + std::to_wstring(page)).c_str())) << page;
    EXPECT_TRUE(SameBytes(kLeftButton, host.panel->GetKeyFunction().current));

    host.panel->SetKeyFunctions({current, kLeftButton});
    host.Click(L"keyset_function_CheckBox_9");
    EXPECT_TRUE(SameBytes(current, host.panel->GetKeyFunction().current));

    // The M, FN and GM keys have no page: the panel hides.
    host.panel->ShowKeyFunction({0, 0xD0, 0xA2, 1});
    EXPECT_FALSE(host.Visible(L"keyset_layout"));
    host.panel->ShowKeySetLayout(true);
    EXPECT_TRUE(host.Visible(L"keyset_layout"));
    host.panel->ShowKeySetLayout(false);
    EXPECT_FALSE(host.Visible(L"keyset_layout"));

    host.panel->EnableSaveButtons(false);
    EXPECT_FALSE(host.Find(L"key_butt_keysave")->IsEnabled());
    EXPECT_FALSE(host.Find(L"key_butt_prosave")->IsEnabled());
    EXPECT_TRUE(host.Find(L"key_butt_keydefalut")->IsEnabled());
}

}  // namespace
