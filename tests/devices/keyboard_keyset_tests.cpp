// The keyboard's key-set list: the tip and key-set overlay of every key button for the function the key
// has, the marks of the key selected for editing, and the binding of the picture's buttons. Without a
// language file the texts are the text keys themselves.
#include "KeyboardPageFixture.h"

#include "panels/DeviceKeyButtonUI.h"

namespace {

using DuiLib::CDeviceKeyButtonUI;

// Indexes into the 170-entry key table. Index 104, used below without a constant, is a position
// with no key, just before left Ctrl.
constexpr int kKeyA = 64;
constexpr int kKeyEsc = 0;
constexpr int kLCtrl = 105;

// Builds the page without a keyboard: the key table is handed in directly, so tips and overlays
// depend on nothing but the assignments of each test.
class KeyboardKeySetTest : public KeyboardPageTest {
protected:
    void SetUp() override
    {
        CreatePage(L"5820 QX.Json");
        m_page->SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        m_picture = new DuiLib::CContainerUI;
        m_picture->SetName(L"keyboard_device_key_light");
        m_page->Add(m_picture);
        // The buttons must be in the picture before BuildDevicePage, which binds them to keys by
        // their names.
        for (int key : {kKeyEsc, kKeyA, 104, kLCtrl}) AddButton(L"key_" + std::to_wstring(key), L"");
        m_page->BuildDevicePage();
        std::vector<KeyAssignmentEntry> keys(170);
        for (int i = 0; i < 170; ++i) keys[i].current = {static_cast<uint16_t>(i), 0x20, 0, 0};
        keys[kKeyEsc].current = {kKeyEsc, 0x20, 0, 0x29};
        keys[kKeyA].current = {kKeyA, 0x20, 0, 0x04};
        keys[kLCtrl].current = {kLCtrl, 0x20, 0x01, 0};
        // Every key starts with its own function.
        for (KeyAssignmentEntry& key : keys) key.defaultFunction = key.current;
        // With current and default function equal, no key counts as reassigned until a test
        // changes it.
        m_page->SetKeyAssignments(keys);
    }

    CDeviceKeyButtonUI* AddButton(const std::wstring& name, const std::wstring& userData)
    {
        auto* button = new CDeviceKeyButtonUI;
        button->SetName(name.c_str());
        button->SetUserData(userData.c_str());
        m_picture->Add(button);
        return button;
    }
    // Just for the four keys given a button in SetUp; GetKeyButton returns null for a key without
    // one.
    CDeviceKeyButtonUI* Button(int key) { return static_cast<CDeviceKeyButtonUI*>(m_page->GetKeyButton(key)); }
    std::wstring TipText(int key) { return Button(key)->GetUserToolText().GetData(); }
    // Changes the current function and leaves the default one, the pair the overlay depends on.
    // The list is then filled again so that the button shows the new function.
    void Assign(int key, uint8_t type, uint8_t code, uint16_t parameter)
    {
        std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
        keys[key].current = {static_cast<uint16_t>(key), type, code, parameter};
        m_page->SetKeyAssignments(keys);
        m_page->FillKeySetList();
    }

    DuiLib::CContainerUI* m_picture = nullptr;
};

struct TextCase {
    const char* name;
    uint8_t type;
    uint8_t code;
    uint16_t parameter;
    const wchar_t* text;  // the function text after the key's own name and "Key_Set"
};

class KeyFunctionTextTest : public KeyboardKeySetTest, public ::testing::WithParamInterface<TextCase> {};

// The tip joins the key's name, the text key Key_Set and the function text without separators. The
// overlay is on, shown by the 0, because each case differs from A's default of 0x20, 0, 0x04.
TEST_P(KeyFunctionTextTest, TipNamesTheKeyAndItsFunction)
{
    const TextCase& c = GetParam();
    Assign(kKeyA, c.type, c.code, c.parameter);
    EXPECT_STREQ(L"keyboard_key_A", Button(kKeyA)->GetUserToolTitle().GetData());
    EXPECT_EQ(std::wstring(L"keyboard_key_AKey_Set") + c.text, TipText(kKeyA));
    EXPECT_EQ(0, Button(kKeyA)->GetKeySetImageOff());
}

// For type 0x20 the code holds modifiers and the parameter the key: 0x01 with 0x04 gives left Ctrl
// + A. Code 0x10 is not named by itself, so with 0x05 just B appears, but with 0x12 the pair has a
// text of its own.
INSTANTIATE_TEST_SUITE_P(
    Functions, KeyFunctionTextTest,
    ::testing::Values(TextCase{"OtherType", 0x05, 0, 0, L"关闭"},
                      TextCase{"Combination", 0x20, 0x01, 0x04, L"keyboard_key_LCtrl+keyboard_key_A"},
                      TextCase{"ModifierAlone", 0x20, 0x01, 0x00, L"keyboard_key_LCtrl"},
                      TextCase{"Office", 0x20, 0x10, 0x12, L"custem_open"},
                      TextCase{"RightCtrlNotNamed", 0x20, 0x10, 0x05, L"keyboard_key_B"},
                      TextCase{"Nothing", 0x20, 0, 0, L"com_key_nothing"},
                      TextCase{"NothingUntyped", 0x00, 0, 0, L"com_key_nothing"},
                      TextCase{"Media", 0x30, 0xCD, 0x00, L"media_play"},
                      TextCase{"MouseButton", 0x10, 0x04, 0, L"mouse_key_middle"},
                      TextCase{"MacroKey", 0xD0, 0xA2, 3, L"keyboard_key_M3"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A function with no text leaves the button's earlier tip in place instead of emptying it. The
// three cases are a macro, an unnamed type and a media code without a name.
TEST_F(KeyboardKeySetTest, KeysWithoutAFunctionTextKeepTheirTip)
{
    m_page->FillKeySetList();
    const std::wstring before = TipText(kKeyA);
    for (const KeyFunction& function : {KeyFunction{kKeyA, 0x70, 3, 0}, KeyFunction{kKeyA, 0x13, 4, 0},
                                        KeyFunction{kKeyA, 0x30, 0x99, 0x01}}) {
        Assign(kKeyA, function.type, function.code, function.parameter);
        EXPECT_EQ(before, TipText(kKeyA));
    }
}

TEST_F(KeyboardKeySetTest, KeyMappedToItselfHasNoOverlayAndTheEmptyPositionNoName)
{
    m_page->FillKeySetList();
    EXPECT_EQ(1, Button(kKeyA)->GetKeySetImageOff());
    EXPECT_EQ(L"keyboard_key_AKey_Setkeyboard_key_A", TipText(kKeyA));
    EXPECT_EQ(1, Button(kLCtrl)->GetKeySetImageOff());
    EXPECT_STREQ(L"", Button(104)->GetUserToolTitle().GetData());
    // Position 104 has no key name, so its tip begins directly with Key_Set.
    EXPECT_EQ(0u, TipText(104).find(L"Key_Set"));
}

// Selection is a toggle with at most one marked key: choosing another key moves the mark, choosing
// the marked key again removes it. The two image flags run opposite to each other, edit mark 1
// going with unset image off 0.
TEST_F(KeyboardKeySetTest, SelectingAKeyTwiceMarksItThenClearsTheMark)
{
    m_page->SelectKey(kKeyA);
    EXPECT_EQ(1, Button(kKeyA)->GetEditMark());
    EXPECT_EQ(0, Button(kKeyA)->GetKeyUnsetImageOff());
    m_page->SelectKey(kKeyEsc);
    EXPECT_EQ(0, Button(kKeyA)->GetEditMark());
    EXPECT_EQ(1, Button(kKeyEsc)->GetEditMark());
    m_page->SelectKey(kKeyEsc);
    EXPECT_EQ(0, Button(kKeyEsc)->GetEditMark());
    EXPECT_EQ(1, Button(kKeyEsc)->GetKeyUnsetImageOff());
    // An index beyond the key table changes no mark.
    m_page->SelectKey(kKeyA);
    // 400 lies beyond the 170 entries, so the call must neither move A's mark nor take it away.
    m_page->SelectKey(400);
    EXPECT_EQ(1, Button(kKeyA)->GetEditMark());
}

TEST_F(KeyboardKeySetTest, SelectingAKeySwitchesBetweenKeySetAndProfilePanel)
{
    auto* keyboard = new DuiLib::CVerticalLayoutUI;
    keyboard->SetName(L"kb_device");
    keyboard->SetFixedWidth(1200);
    auto* keySet = new DuiLib::CVerticalLayoutUI;
    keySet->SetName(L"KeySetUI");
    keySet->SetVisible(false);
    auto* profiles = new DuiLib::CVerticalLayoutUI;
    profiles->SetName(L"DeviceProfileItem");
    // The casts give the list one common element type, which the compiler cannot deduce from two
    // different pointer types.
    for (DuiLib::CControlUI* control : {static_cast<DuiLib::CControlUI*>(keyboard), static_cast<DuiLib::CControlUI*>(keySet),
                                        static_cast<DuiLib::CControlUI*>(profiles)})
        m_page->Add(control);

    m_page->SelectKey(kKeyA);
    EXPECT_TRUE(keySet->IsVisible());
    EXPECT_FALSE(profiles->IsVisible());
    // The keyboard area gives up 360 of its 1200 while the key-set panel is open and must get
    // exactly that back when it closes.
    EXPECT_EQ(840, keyboard->GetFixedWidth());
    // The marked key again: its mark goes and the profile panel comes back in place of the key-set panel.
    m_page->SelectKey(kKeyA);
    EXPECT_FALSE(keySet->IsVisible());
    EXPECT_TRUE(profiles->IsVisible());
    EXPECT_EQ(1200, keyboard->GetFixedWidth());
    // Writing the key table closes the key-set panel too.
    m_page->SelectKey(kKeyEsc);
    m_page->MarkReassignedKeys();
    EXPECT_FALSE(keySet->IsVisible());
    EXPECT_TRUE(profiles->IsVisible());
    // Closing the panel this way also removes the mark; otherwise the next click on Esc would
    // count as the second one and clear it instead of opening the panel.
    EXPECT_EQ(0, Button(kKeyEsc)->GetEditMark());
}

TEST_F(KeyboardKeySetTest, MarksFollowTheKeyTable)
{
    Assign(kKeyA, 0x20, 0, 0x05);
    m_page->MarkReassignedKeys();
    EXPECT_EQ(0, Button(kKeyA)->GetKeySetImageOff());
    EXPECT_EQ(1, Button(kKeyEsc)->GetKeySetImageOff());
    // Clearing works on the buttons alone: A still does B in the key table, yet its overlay goes.
    m_page->ClearKeyButtonMarks();
    EXPECT_EQ(1, Button(kKeyA)->GetKeySetImageOff());
    EXPECT_EQ(0, Button(kKeyA)->GetEditMark());
}

// A button binds to a key by its name and to an LED by its user data, independently, so one button
// can serve key 5 and LED 7. The prefix matches in either case, as Key_5 shows.
TEST_F(KeyboardKeySetTest, PictureButtonsBindByNameAndUserData)
{
    CTolvarenKeyboardDevice page;
    page.SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
    // The counts have to be set before BuildDevicePage, since they bound the numbers it accepts:
    // with 170, the last valid key is 169, so key_170 is passed over, as is keyled, which has no
    // number.
    page.SetKeyCount(170);
    page.SetLedCount(170);
    auto* picture = new DuiLib::CContainerUI;
    picture->SetName(L"keyboard_device_key_light");
    page.Add(picture);
    auto add = [&](const wchar_t* name, const wchar_t* userData) {
        auto* button = new CDeviceKeyButtonUI;
        button->SetName(name);
        button->SetUserData(userData);
        picture->Add(button);
        return button;
    };
    CDeviceKeyButtonUI* five = add(L"Key_5", L"light_7");
    add(L"key_170", L"");
    add(L"keyled", L"");
    page.BuildDevicePage();
    EXPECT_EQ(five, page.GetKeyButton(5));
    EXPECT_EQ(five, page.GetLightButton(7));
    EXPECT_TRUE(five->IsLightShown());
    EXPECT_EQ(0xFFFFFFu, five->GetLightColor());
    EXPECT_EQ(nullptr, page.GetKeyButton(169));
    EXPECT_EQ(picture, page.GetSelectPanel());

    // A page without a picture ends with both counts at 0, so nothing later walks over keys that
    // have no buttons.
    CTolvarenKeyboardDevice empty;
    empty.SetKeyCount(170);
    empty.SetLedCount(170);
    empty.BuildDevicePage();
    EXPECT_EQ(0, empty.GetKeyCount());
    EXPECT_EQ(0, empty.GetLedCount());
}

}  // namespace
