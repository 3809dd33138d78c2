// The mouse page's panels and key marks in a real window: the profile, lighting and key-set panels of the
// shipped layout are bound; a click on a button of the picture selects it for editing, a new function ends
// in the simulated mouse and the profile file, and the key list names keyboard keys as the keyboard does.
#include "MousePageWindowTest.h"

#include "panels/keytables/KeyFunctionTable.h"

#include <string>
#include <vector>

namespace {

using namespace mousewindow;
using DuiLib::CDeviceKeyButtonUI;

constexpr PageCase kT4416Cable = {{7, L"T4416.xml", L"T4416", false, true}, false};

class MousePagePanelsTest : public MousePageWindowTest {
protected:
    void SetUp() override { Open(kT4416Cable); }

    CDeviceKeyButtonUI* KeyButton(int key) { return As<CDeviceKeyButtonUI>(L"key_" + std::to_wstring(key)); }
    CKeySetControlUI* KeySetPanel() { return As<CKeySetControlUI>(L"KeySetControlItem"); }
    // The mark a selected button carries: its key-set overlay drawn and its edit mark set.
    bool Marked(int key)
    {
        CDeviceKeyButtonUI* button = KeyButton(key);
        return button->GetEditMark() == 1 && button->GetKeySetImageOff() == 0;
    }
    bool KeySetPanelShown()
    {
        return Control(L"KeySetUI")->IsVisible() && !Control(L"DeviceProfileItem")->IsVisible() &&
               Control(L"ms_device")->GetFixedWidth() == 795;
    }
    std::wstring RowFunction(int key)
    {
        auto* row = dynamic_cast<DuiLib::CContainerUI*>(As<DuiLib::CListUI>(L"device_setkeyinfo_list")->GetItemAt(key));
        return row != nullptr ? row->GetItemAt(1)->GetText().GetData() : std::wstring(L"<no row>");
    }
};

TEST_F(MousePagePanelsTest, PanelsOfTheLayoutAreBoundToThePage)
{
    // The profile panel opened the key page and named the profile; the light panel shows the page's modes.
    EXPECT_EQ(2, m_page->GetFunctionPage());
    auto* light = As<CLightControlUI>(L"LightControlItem");
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(static_cast<IDeviceLightPanel*>(light), m_page->GetLightPanel());
    ASSERT_NE(nullptr, KeySetPanel());
    EXPECT_EQ(2, KeySetPanel()->GetDeviceKind());
    EXPECT_FALSE(KeySetPanelShown());
}

TEST_F(MousePagePanelsTest, ClickedButtonIsMarkedAndAClickOnTheMarkedOneClosesThePanel)
{
    const std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    Click(L"key_3");
    EXPECT_TRUE(Marked(3));
    EXPECT_TRUE(KeySetPanelShown());
    EXPECT_TRUE(KeyFunctionEquals(keys[3].current, KeySetPanel()->GetKeyFunction().current));

    // Another button takes the mark over.
    Click(L"key_4");
    EXPECT_FALSE(Marked(3));
    EXPECT_EQ(0, KeyButton(3)->GetEditMark());
    EXPECT_TRUE(Marked(4));
    EXPECT_TRUE(KeySetPanelShown());
    EXPECT_TRUE(KeyFunctionEquals(keys[4].current, KeySetPanel()->GetKeyFunction().current));

    // The marked button again: no mark, the profile panel back in its place.
    Click(L"key_4");
    EXPECT_FALSE(Marked(4));
    EXPECT_EQ(1, KeyButton(4)->GetKeySetImageOff());
    EXPECT_FALSE(KeySetPanelShown());
    EXPECT_TRUE(Control(L"DeviceProfileItem")->IsVisible());
    EXPECT_EQ(1200, Control(L"ms_device")->GetFixedWidth());
}

TEST_F(MousePagePanelsTest, NewFunctionOfTheSelectedButtonReachesMouseAndFile)
{
    Click(L"key_4");
    // The panel shows the chosen function; the main window takes it for the selected key, writes and saves.
    const KeyFunction play = {4, 0x30, 0xCD, 0x00};
    KeySetPanel()->ShowKeyFunction(play);
    m_page->SetSelectedKeyAssignment(KeySetPanel()->GetKeyFunction());
    m_page->WriteCurrentKeyTable(0);
    m_page->SaveProfile();
    m_page->ClearKeyButtonMarks();
    m_page->FillKeySetList();

    EXPECT_EQ((sim::Bytes{0x30, 0xCD, 0x00}), m_mouse->read(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(4), 3));
    EXPECT_EQ(PackKeyFunction(play), Entry()["KeyList"][4]["Assignment"].asInt());
    for (int key = 0; key < 11; ++key) {
        EXPECT_EQ(0, KeyButton(key)->GetEditMark()) << key;
        EXPECT_EQ(1, KeyButton(key)->GetKeySetImageOff()) << key;
    }
    EXPECT_FALSE(KeySetPanelShown());
    EXPECT_EQ(Translated(L"media_play"), RowFunction(4));
    EXPECT_EQ(Translated(L"media_play"), std::wstring(KeyButton(4)->GetUserToolText().GetData()));
}

TEST_F(MousePagePanelsTest, ResetAndProfileLoadTakeTheMarksOff)
{
    Click(L"key_2");
    ASSERT_TRUE(Marked(2));
    m_page->ResetKeyButtonMarks();
    EXPECT_EQ(1, KeyButton(2)->GetKeySetImageOff());
    // The exchange box follows the table it finds.
    m_page->SwapLeftRightKeys();
    m_page->ResetKeyButtonMarks();
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"left_right_key_exchange_checkbox")->IsSelected());

    Click(L"key_2");
    Click(L"key_5");
    ASSERT_TRUE(Marked(5));
    m_page->LoadProfile();
    EXPECT_FALSE(Marked(5));
    EXPECT_EQ(0, KeyButton(5)->GetEditMark());
}

// The text key of the virtual-key row with this code and parameter.
const wchar_t* KeyName(uint8_t code, uint8_t parameter)
{
    const KeyFunctionRows& keys = KeyFunctionTable.virtualKey;
    for (int row = 0; row < keys.count; ++row)
        if (keys.rows[row].code == code && (keys.rows[row].parameter & 0xFF) == parameter) return keys.textKeys[row];
    return L"<none>";
}

TEST_F(MousePagePanelsTest, KeyboardKeysAreNamedLikeOnTheKeyboardAndGunKeysByTheirGun)
{
    const uint8_t kLeftCtrl = 0x01, kUsageA = 0x04, kUsageB = 0x05;
    struct Case {
        uint8_t type, code, parameter;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {0x20, 0x00, kUsageA, Translated(KeyName(0, kUsageA))},                                         // one key
        {0x20, kLeftCtrl, 0x00, Translated(KeyName(kLeftCtrl, 0))},                                     // a modifier alone
        {0x20, kLeftCtrl, kUsageA, Translated(KeyName(kLeftCtrl, 0)) + L"+" + Translated(KeyName(0, kUsageA))},
        {0x20, 0x10, 0x12, Translated(L"custem_open")},                                                 // an office shortcut
        {0x20, 0x10, kUsageB, Translated(KeyName(0, kUsageB))},                                         // right Ctrl not named
        {0x20, 0x00, 0x00, Translated(L"com_key_nothing")},
        {0x00, 0x00, 0x00, Translated(L"com_key_nothing")},
        {0x72, 0x02, 0x00, Translated(L"gun_3_txt")},
        {0xD0, 0xA2, 0x01, L"\u5173\u95ed"},  // M keys are the keyboard's: "off" on a mouse
    };
    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    ASSERT_GE(keys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        keys[i].current.type = cases[i].type;
        keys[i].current.code = cases[i].code;
        keys[i].current.parameter = cases[i].parameter;
    }
    m_page->SetKeyAssignments(keys);
    m_page->FillKeySetList();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].expected, RowFunction(static_cast<int>(i))) << i;
        EXPECT_EQ(cases[i].expected, std::wstring(KeyButton(static_cast<int>(i))->GetUserToolText().GetData())) << i;
    }
}

}  // namespace
