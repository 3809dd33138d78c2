// Showing a key function and building it back from the panel give the same 6 bytes, for every row of
// every key table and for the kinds that have no table (swing, wheel, rapid fire, macro, gun key); and
// the panel shows each on the right page with the right choice.
#include "KeySetPanelWindow.h"

#include "panels/keytables/KeyFunctionTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace DuiLib;
using namespace keysettest;
using namespace KeyFunctionType;

const KeyFunction kDefault = {0x55, kMouseButton, 0x01, 0};

std::wstring Translated(const wchar_t* textKey)
{
    return CResourceManager::GetInstance()->GetText(textKey);
}

std::wstring Numbered(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}

struct Case {
    std::string label;
    KeyFunction function;
    int page;                                   // -1: the function has no page of its own
    std::function<void(Host&)> checkShown;      // what the page shows besides the page itself
};

void ExpectPage(Host& host, int page, const std::string& label)
{
    EXPECT_TRUE(host.Visible(L"keyset_layout")) << label;
    for (int other = 0; other < CKeySetControlUI::kPageCount; ++other) {
        EXPECT_EQ(other == page, host.Selected(Numbered(L"keyset_function_CheckBox_", other).c_str()))
            << label << " check box " << other;
        EXPECT_EQ(other == page, host.Visible(Numbered(L"function_switch_", other).c_str()))
            << label << " page " << other;
    }
    EXPECT_EQ(page, host.panel->GetFunctionTypeAt(host.panel->GetFunctionIndex())) << label;
    EXPECT_EQ(page == CKeySetControlUI::kPageKeyboard, host.Visible(L"key_fictitious_keyboard")) << label;
}

std::function<void(Host&)> OptionSelected(const wchar_t* prefix, int row, int rowCount)
{
    return [=](Host& host) {
        for (int other = 0; other < rowCount; ++other)
            EXPECT_EQ(other == row, host.Selected(Numbered(prefix, other).c_str())) << Numbered(prefix, other).c_str();
    };
}

std::function<void(Host&)> KeyShown(int modifierCheck, const wchar_t* keyName)
{
    return [=](Host& host) {
        EXPECT_EQ(modifierCheck, host.panel->GetCombinationKey());
        EXPECT_EQ(keyName != nullptr ? Translated(keyName) : std::wstring(), host.Text(L"keyset_keyboard_text_edit"));
    };
}

std::function<void(Host&)> EditsShow(std::vector<std::pair<const wchar_t*, const wchar_t*>> edits,
                                     const wchar_t* combo = nullptr, int item = -1)
{
    return [=](Host& host) {
        for (const auto& edit : edits)
            EXPECT_EQ(std::wstring(edit.second), host.Text(edit.first)) << edit.first;
        if (combo != nullptr) {
            EXPECT_EQ(item, host.Find<CComboUI>(combo)->GetCurSel()) << combo;
        }
    };
}

std::vector<Case> TableCases()
{
    std::vector<Case> cases;
    struct OptionTable {
        const char* name;
        const KeyFunctionRows& rows;
        int page;
        const wchar_t* prefix;
    };
    const OptionTable optionTables[] = {
        {"mouse button", KeyFunctionTable.mouseButton, CKeySetControlUI::kPageMouseButton, L"mouse_key_"},
        {"dpi", KeyFunctionTable.dpi, CKeySetControlUI::kPageDpi, L"mouse_dpi_key_"},
        {"system", KeyFunctionTable.system, CKeySetControlUI::kPageSystem, L"system_key_"},
        {"media", KeyFunctionTable.media, CKeySetControlUI::kPageMedia, L"media_key_"},
    };
    for (const OptionTable& table : optionTables)
        for (int row = 0; row < table.rows.count; ++row)
            cases.push_back({std::string(table.name) + " row " + std::to_string(row), table.rows.rows[row], table.page,
                             OptionSelected(table.prefix, row, table.rows.count)});

    // Office shortcuts are right Ctrl plus a key, so they show on the keyboard page.
    for (int row = 0; row < KeyFunctionTable.office.count; ++row) {
        const KeyFunction& shortcut = KeyFunctionTable.office.rows[row];
        cases.push_back({"office row " + std::to_string(row), shortcut, CKeySetControlUI::kPageKeyboard,
                         KeyShown(5, KeyNameTable[FindKeyRowByUsage(static_cast<uint8_t>(shortcut.parameter))])});
    }

    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    for (int row = 0; row < keys.count; ++row) {
        const KeyFunction& key = keys.rows[row];
        const std::string label = "virtual-key row " + std::to_string(row);
        if (row < kModifierRowCount) {
            cases.push_back({label, key, CKeySetControlUI::kPageKeyboard, KeyShown(row + 1, nullptr)});
        } else if (row < kKeyRowEnd) {
            cases.push_back({label, key, CKeySetControlUI::kPageKeyboard, KeyShown(-1, KeyNameTable[row])});
        } else if (key.type == kMediaKey) {
            const int mediaRow = FindKeyFunctionRow(KeyFunctionTable.media, key.code, key.parameter & 0xFF);
            cases.push_back({label, key, CKeySetControlUI::kPageMedia,
                             OptionSelected(L"media_key_", mediaRow, KeyFunctionTable.media.count)});
        } else if (key.type == kSystemKey) {
            const int systemRow = FindKeyFunctionRow(KeyFunctionTable.system, key.code, 0);
            cases.push_back({label, key, CKeySetControlUI::kPageSystem,
                             OptionSelected(L"system_key_", systemRow, KeyFunctionTable.system.count)});
        } else {
            cases.push_back({label, key, -1, nullptr});  // M1-M5, FN, GM
        }
    }

    // The kinds without a table.
    cases.push_back({"swing right", {3, kSwing, 0x25, 0x85}, CKeySetControlUI::kPageSwing,
                     EditsShow({{L"keyset_mouseswing_delay_edit", L"2"}, {L"keyset_mouseswing_speed_edit", L"5"},
                                {L"keyset_mouseswing_num_edit", L"5"}},
                               L"keyset_mouseswing_combo", 1)});
    cases.push_back({"swing left", {3, kSwing, 0xF0, 0x7F}, CKeySetControlUI::kPageSwing,
                     EditsShow({{L"keyset_mouseswing_delay_edit", L"15"}, {L"keyset_mouseswing_speed_edit", L"0"},
                                {L"keyset_mouseswing_num_edit", L"127"}},
                               L"keyset_mouseswing_combo", 0)});
    cases.push_back({"wheel down", {4, kWheel, 0x31, 0xFD}, CKeySetControlUI::kPageWheel,
                     EditsShow({{L"keyset_mousewheel_delay_edit", L"3"}, {L"keyset_mousewheel_speed_edit", L"1"},
                                {L"keyset_mousewheel_num_edit", L"3"}},
                               L"keyset_mousewheel_combo", 1)});
    cases.push_back({"wheel down 128", {4, kWheel, 0x00, 0x80}, CKeySetControlUI::kPageWheel,
                     EditsShow({{L"keyset_mousewheel_num_edit", L"128"}}, L"keyset_mousewheel_combo", 1)});
    cases.push_back({"wheel up", {4, kWheel, 0x12, 0x07}, CKeySetControlUI::kPageWheel,
                     EditsShow({{L"keyset_mousewheel_num_edit", L"7"}}, L"keyset_mousewheel_combo", 0)});
    cases.push_back({"rapid fire", {5, kRapidFire, 80, 3}, CKeySetControlUI::kPageRapidFire,
                     EditsShow({{L"keyset_mousefire_interval_edit", L"80"}, {L"keyset_mousefire_num_edit", L"3"}})});
    cases.push_back({"macro by end mode", {6, kMacroByEndMode, 1, 2}, CKeySetControlUI::kPageMacro, [](Host& host) {
                         EXPECT_EQ(1, host.panel->GetSelectedMacroOption());
                         EXPECT_EQ(host.Text(L"macro_option_item_1"), host.Text(L"macro_option"));
                         EXPECT_EQ(2, host.panel->GetMacroEndMode());
                         EXPECT_FALSE(host.Visible(L"keyset_macro_cycle_layout"));
                     }});
    cases.push_back({"macro repeated", {6, kMacroRepeated, 2, 9}, CKeySetControlUI::kPageMacro, [](Host& host) {
                         EXPECT_EQ(2, host.panel->GetSelectedMacroOption());
                         EXPECT_EQ(4, host.panel->GetMacroEndMode());
                         EXPECT_TRUE(host.Visible(L"keyset_macro_cycle_layout"));
                         EXPECT_EQ(L"9", host.Text(L"keyset_macro_cycle_edit"));
                     }});
    cases.push_back({"gun key", {7, kGunKey, 3, 0}, CKeySetControlUI::kPageGunKey,
                     EditsShow({}, L"keyset_gunkey_combo", 3)});
    return cases;
}

TEST(KeySetInverse, ShowingAndBuildingAreInversesOverEveryTableRow)
{
    Host host(2, {L"Reload", L"Burst", L"Combo"});
    ASSERT_NE(nullptr, host.panel);
    for (const Case& c : TableCases()) {
        host.panel->SetKeyFunctions({c.function, kDefault});
        const KeyAssignmentEntry built = host.panel->GetKeyFunction();
        EXPECT_TRUE(SameBytes(kDefault, built.defaultFunction)) << c.label;
        if (c.page < 0) {
            // No page for these: the panel hides and offers nothing to build but the key's default.
            EXPECT_FALSE(host.Visible(L"keyset_layout")) << c.label;
            EXPECT_TRUE(SameBytes(kDefault, built.current)) << c.label << " built " << Describe(built.current);
            continue;
        }
        ExpectPage(host, c.page, c.label);
        if (c.checkShown) {
            SCOPED_TRACE(c.label);
            c.checkShown(host);
        }
        EXPECT_TRUE(SameBytes(c.function, built.current))
            << c.label << ": shown " << Describe(c.function) << ", built " << Describe(built.current);
    }
}

// "Default", then "Cancel": each shows its function and building gives back the one shown, never one shown
// before it; over every row as the default and as the current function, against a key whose other function
// is a keyboard key (the kind whose controls keep what they showed).
TEST(KeySetInverse, DefaultAndCancelBuildTheFunctionTheyShowOverEveryTableRow)
{
    Host host(2, {L"Reload", L"Burst", L"Combo"});
    ASSERT_NE(nullptr, host.panel);
    const KeyFunction others[] = {{9, kKeyboardKey, 0x02, 0x05}, {9, kMediaKey, 0xE9, 0x00}};
    for (const KeyFunction& other : others) {
        for (const Case& c : TableCases()) {
            if (c.page < 0) continue;  // no page to show: building gives the default, as above
            host.panel->SetKeyFunctions({other, c.function});
            host.panel->ShowDefaultKeyFunction();
            EXPECT_TRUE(SameBytes(c.function, host.panel->GetKeyFunction().current))
                << c.label << " as the default, against " << Describe(other);

            host.panel->SetKeyFunctions({c.function, other});
            host.panel->ShowDefaultKeyFunction();
            host.panel->ShowCurrentKeyFunction();
            EXPECT_TRUE(SameBytes(c.function, host.panel->GetKeyFunction().current))
                << c.label << " as the current function, against " << Describe(other);
        }
    }
}

// Keyboard keys with several modifiers, one or none, and values no option stands for, each against another
// function that leaves the controls showing something else: whichever way the panel came to show the function,
// building gives it back whole (type, code, parameter), never a blend with what the controls showed before. On
// the keyboard's panel and on the mouse's.
TEST(KeySetInverse, AShownFunctionIsBuiltWholeWhateverTheControlsShowedBefore)
{
    const KeyFunction functions[] = {
        {9, kKeyboardKey, 0x09, 0x16},  // left Ctrl + left Windows + S
        {9, kKeyboardKey, 0x81, 0x16},  // left Ctrl + right Windows + S
        {9, kKeyboardKey, 0x07, 0x29},  // left Ctrl + Shift + Alt + Esc
        {9, kKeyboardKey, 0x60, 0x1D},  // right Shift + right Alt + Z
        {9, kKeyboardKey, 0xFF, 0x04},  // every modifier + A
        {9, kKeyboardKey, 0x03, 0x00},  // left Ctrl + Shift, no key
        {9, kKeyboardKey, 0x01, 0x16},  // left Ctrl + S
        {9, kKeyboardKey, 0x80, 0x16},  // right Windows + S
        {9, kKeyboardKey, 0x10, 0x00},  // right Ctrl alone
        {9, kKeyboardKey, 0x00, 0x16},  // S
        {9, kMediaKey, 0xB0, 0x00},     // a consumer usage no media option stands for
        {9, kMouseButton, 0x03, 0x00},  // two buttons at once
        {9, kDpiStep, 0x04, 0x00},
        {9, kSystemKey, 0x08, 0x00},
    };
    const KeyFunction others[] = {
        {9, kKeyboardKey, 0x02, 0x05},  // left Shift + B
        {9, kKeyboardKey, 0x01, 0x00},  // left Ctrl alone: no key text
        {9, kKeyboardKey, 0x00, 0x11},  // N
        {9, kMediaKey, 0xE9, 0x00},
        {9, kMouseButton, 0x02, 0x00},
        {9, kDpiStep, 0x02, 0x00},
        {9, kSystemKey, 0x02, 0x00},
    };
    struct Path {
        const char* name;
        std::function<void(CKeySetControlUI&, const KeyFunction&, const KeyFunction&)> show;
    };
    const Path paths[] = {
        {"\"Default\" then \"Cancel\"",
         [](CKeySetControlUI& panel, const KeyFunction& function, const KeyFunction& other) {
             panel.SetKeyFunctions({function, other});
             panel.ShowDefaultKeyFunction();
             panel.ShowCurrentKeyFunction();
         }},
        {"the default row then \"Cancel\"",
         [](CKeySetControlUI& panel, const KeyFunction& function, const KeyFunction& other) {
             panel.SetKeyFunctions({function, other});
             panel.ShowDefaultPage();
             panel.ShowCurrentKeyFunction();
         }},
        {"as the default, \"Default\"",
         [](CKeySetControlUI& panel, const KeyFunction& function, const KeyFunction& other) {
             panel.SetKeyFunctions({other, function});
             panel.ShowDefaultKeyFunction();
         }},
        {"after another key",
         [](CKeySetControlUI& panel, const KeyFunction& function, const KeyFunction& other) {
             panel.SetKeyFunctions({other, other});
             panel.SetKeyFunctions({function, other});
         }},
    };
    for (int deviceKind : {1, 2}) {
        Host host(deviceKind);
        ASSERT_NE(nullptr, host.panel);
        for (const Path& path : paths) {
            for (const KeyFunction& function : functions) {
                for (const KeyFunction& other : others) {
                    path.show(*host.panel, function, other);
                    const KeyFunction built = host.panel->GetKeyFunction().current;
                    EXPECT_TRUE(SameBytes(function, built))
                        << (deviceKind == 1 ? "keyboard" : "mouse") << ", " << path.name << ": "
                        << Describe(function) << " against " << Describe(other) << " built " << Describe(built);
                }
            }
        }
    }
}

}  // namespace
