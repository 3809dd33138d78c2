// The key-assignment commands of the main window on a simulated mouse: what reaches the mouse's key memory
// and the profile file, what a save that the macros do not fit leaves behind, and the cancel and default
// commands; the key selection on the mouse picture; the left/right button exchange.
#include "SelectionHostWnd.h"

#include "../ClickByName.h"

#include "tests/devices/MousePageFixture.h"
#include "tests/link/RecordedFileNotices.h"

#include "panels/keyset/KeySetControlUI.h"
#include "panels/keytables/KeyFunctionFields.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;
constexpr int32_t kLeftButton = 0x100100;
constexpr int32_t kRightButton = 0x100200;
constexpr int32_t kMiddleButton = 0x100400;

class KeyAssignmentTest : public MousePageTest {
protected:
    void SetUp() override
    {
        MousePageTest::SetUp();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(2, 0);
        m_page->OnConnected();
        m_panel = new CKeySetControlUI;
        m_page->Add(m_panel);
        m_window.page = m_page.get();
        m_window.recordForwarders = false;
    }

    // The panel holds the function the user built for the key (without controls of its own the panel gives
    // back its stored default, so both are that function).
    void BuildOnPanel(int key, int32_t packed)
    {
        const KeyFunction function = UnpackKeyFunction(packed, static_cast<uint16_t>(key));
        m_panel->SetKeyFunctions({function, function});
    }
    // Macro 0 has more events than the mouse's 128 bytes of macro memory hold.
    void GiveTheMouseALongMacro()
    {
        m_mouse->write(sim::MemoryArea::Info, 6, {1});  // 128 bytes of macro memory
        m_page->OnConnected();
        const std::wstring folder = m_page->GetUserDataFolder();
        Json::Value config;
        config["MacroInfo"][0]["MacroName"] = "Long";
        config["MacroInfo"][0]["Guid"] = "long-macro";
        ASSERT_TRUE(WriteJsonFile((folder + L"macro.config").c_str(), config));
        Json::Value events(Json::arrayValue);
        for (int i = 0; i < 40; ++i) {
            Json::Value event;
            event["Action"] = i % 2 ? "up" : "down";
            event["Type"] = 1;
            event["Button"] = 4;
            event["Delay"] = "10";
            events.append(event);
        }
        Json::Value macro;
        macro["Events"] = events;
        ASSERT_TRUE(WriteJsonFile((folder + L"long-macro.mac").c_str(), macro));
    }
    sim::Bytes SlotFunction(int key) const
    {
        return m_mouse->read(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(key), 3);
    }
    int32_t SavedFunction(int key) const { return ProfileEntry()["KeyList"][key]["Assignment"].asInt(); }

    CallLog m_log;
    SelectionHostWnd m_window{m_log};
    CKeySetControlUI* m_panel = nullptr;  // owned by the page
};

TEST_F(KeyAssignmentTest, SavedFunctionReachesTheMouseAndTheProfile)
{
    m_page->SelectKey(3);
    BuildOnPanel(3, kMiddleButton);

    m_window.OnSaveKeyAssignment();

    EXPECT_EQ(kMiddleButton, PackKeyFunction(m_page->GetKeyAssignments()[3].current));
    EXPECT_EQ((sim::Bytes{0x10, 0x04, 0}), SlotFunction(3));
    EXPECT_EQ(kMiddleButton, SavedFunction(3));
    EXPECT_EQ(m_log.Joined(), "EnableKeySaveButtons(0,1) EnableKeySaveButtons(0,0)");
    EXPECT_FALSE(m_window.IsKeySaveIdle());
}

// Values typed or chosen on the key-assignment panel reach the mouse and the profile as the edit is left or
// the combo item chosen, without the save button; selecting another key then loses nothing.
TEST_F(KeyAssignmentTest, EditsLeftAndCombosChosenOnThePanelSaveAtOnce)
{
    auto add = [&](CControlUI* control, LPCTSTR name) {
        control->SetName(name);
        m_panel->Add(control);
        return control;
    };
    auto* rapidFire = static_cast<COptionUI*>(add(new COptionUI, _T("keyset_function_CheckBox_5")));
    auto* swing = static_cast<COptionUI*>(add(new COptionUI, _T("keyset_function_CheckBox_2")));
    CControlUI* interval = add(new CEditUI, _T("keyset_mousefire_interval_edit"));
    CControlUI* count = add(new CEditUI, _T("keyset_mousefire_num_edit"));
    auto* direction = static_cast<CComboUI*>(add(new CComboUI, _T("keyset_mouseswing_combo")));
    for (int i = 0; i < 2; ++i) direction->Add(new CListLabelElementUI);
    auto* endMode = static_cast<CComboUI*>(add(new CComboUI, _T("keyset_macro_over_combo")));
    for (int i = 0; i < 5; ++i) endMode->Add(new CListLabelElementUI);
    CControlUI* cycleLayout = add(new CContainerUI, _T("keyset_macro_cycle_layout"));
    m_panel->BindControls();
    auto notify = [&](CControlUI* sender, LPCTSTR type) {
        TNotifyUI msg{};
        msg.sType = type;
        msg.pSender = sender;
        m_window.Notify(msg);
    };

    m_page->SelectKey(3);
    m_panel->SetKeyFunctions(m_page->GetKeyAssignments()[3]);
    rapidFire->Selected(true, false);
    interval->SetText(_T("30"));
    count->SetText(_T("3"));
    notify(count, DUI_MSGTYPE_KILLFOCUS);
    EXPECT_EQ((sim::Bytes{0x14, 30, 3}), SlotFunction(3));
    EXPECT_EQ(0x141E03, SavedFunction(3));

    rapidFire->Selected(false, false);
    swing->Selected(true, false);
    direction->SelectItem(1, false, false);
    notify(direction, DUI_MSGTYPE_ITEMSELECT);
    EXPECT_EQ(0x11, SlotFunction(3)[0]);
    EXPECT_EQ(0x11, SavedFunction(3) >> 16);

    // End mode 4 repeats the macro a number of times: only then is the count's row shown.
    endMode->SelectItem(4, false, false);
    notify(endMode, DUI_MSGTYPE_ITEMSELECT);
    EXPECT_TRUE(cycleLayout->IsVisible());
    endMode->SelectItem(1, false, false);
    notify(endMode, DUI_MSGTYPE_ITEMSELECT);
    EXPECT_FALSE(cycleLayout->IsVisible());
}

// Each value field of a key function, typed on the panel and left: the edit shows the value that the mouse's
// key memory and the profile hold, the three read the same in every row; a value past what the field holds is
// the nearest it holds (never its low bits).
TEST_F(KeyAssignmentTest, TypedKeyFunctionValuesAreShownKeptAndSentAsOne)
{
    using Field = int (*)(const KeyFunction&);
    const Field interval = [](const KeyFunction& f) { return int(f.code); };
    const Field fireCount = [](const KeyFunction& f) { return f.parameter & 0xFF; };
    const Field delay = [](const KeyFunction& f) { return DelayOf(f.code); };
    const Field speed = [](const KeyFunction& f) { return SpeedOf(f.code); };
    const Field swingCount = [](const KeyFunction& f) { return SwingCountOf(static_cast<uint8_t>(f.parameter)); };
    const Field wheelCount = [](const KeyFunction& f) { return WheelCountOf(static_cast<uint8_t>(f.parameter)); };
    struct Row {
        int page;  // 2 swing, 3 wheel, 5 rapid fire
        int direction;
        LPCTSTR edit;
        const wchar_t* typed;
        int kept;
        Field field;
    };
    const Row rows[] = {
        {5, 0, _T("keyset_mousefire_interval_edit"), L"255", 255, interval},
        {5, 0, _T("keyset_mousefire_interval_edit"), L"256", 255, interval},
        {5, 0, _T("keyset_mousefire_interval_edit"), L"300", 255, interval},
        {5, 0, _T("keyset_mousefire_num_edit"), L"0", 0, fireCount},
        {5, 0, _T("keyset_mousefire_num_edit"), L"256", 255, fireCount},
        {2, 0, _T("keyset_mouseswing_delay_edit"), L"15", 15, delay},
        {2, 0, _T("keyset_mouseswing_delay_edit"), L"16", 15, delay},
        {2, 1, _T("keyset_mouseswing_speed_edit"), L"16", 15, speed},
        {2, 0, _T("keyset_mouseswing_num_edit"), L"127", 127, swingCount},
        {2, 0, _T("keyset_mouseswing_num_edit"), L"128", 127, swingCount},
        {2, 1, _T("keyset_mouseswing_num_edit"), L"128", 127, swingCount},
        {2, 1, _T("keyset_mouseswing_num_edit"), L"0", 0, swingCount},
        {3, 0, _T("keyset_mousewheel_delay_edit"), L"16", 15, delay},
        {3, 1, _T("keyset_mousewheel_speed_edit"), L"99", 15, speed},
        {3, 0, _T("keyset_mousewheel_num_edit"), L"127", 127, wheelCount},
        {3, 0, _T("keyset_mousewheel_num_edit"), L"128", 127, wheelCount},
        {3, 1, _T("keyset_mousewheel_num_edit"), L"128", 128, wheelCount},
        {3, 1, _T("keyset_mousewheel_num_edit"), L"129", 128, wheelCount},
        {3, 1, _T("keyset_mousewheel_num_edit"), L"0", 1, wheelCount},
        {3, 1, _T("keyset_mousewheel_num_edit"), L"1", 1, wheelCount},
    };
    const uint8_t types[] = {0, 0, 0x11, 0x12, 0, 0x14};
    auto add = [&](CControlUI* control, const std::wstring& name) {
        control->SetName(name.c_str());
        m_panel->Add(control);
        return control;
    };
    COptionUI* pages[6] = {};
    for (int page : {2, 3, 5})
        pages[page] = static_cast<COptionUI*>(add(new COptionUI, L"keyset_function_CheckBox_" + std::to_wstring(page)));
    for (LPCTSTR combo : {_T("keyset_mouseswing_combo"), _T("keyset_mousewheel_combo")}) {
        auto* direction = static_cast<CComboUI*>(add(new CComboUI, combo));
        for (int i = 0; i < 2; ++i) direction->Add(new CListLabelElementUI);
    }
    for (LPCTSTR edit : {_T("keyset_mousefire_interval_edit"), _T("keyset_mousefire_num_edit"),
                         _T("keyset_mouseswing_delay_edit"), _T("keyset_mouseswing_speed_edit"),
                         _T("keyset_mouseswing_num_edit"), _T("keyset_mousewheel_delay_edit"),
                         _T("keyset_mousewheel_speed_edit"), _T("keyset_mousewheel_num_edit")})
        add(new CEditUI, edit)->SetText(_T("1"));
    m_panel->BindControls();
    m_page->SelectKey(3);

    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.edit) + L" typed " + row.typed + L", direction " +
                     std::to_wstring(row.direction));
        m_panel->SetKeyFunctions(m_page->GetKeyAssignments()[3]);
        for (int page : {2, 3, 5}) pages[page]->Selected(page == row.page, false);
        LPCTSTR directionCombo = row.page == 2 ? _T("keyset_mouseswing_combo") : _T("keyset_mousewheel_combo");
        auto* direction = dynamic_cast<CComboUI*>(m_panel->FindSubControl(directionCombo));
        direction->SelectItem(row.direction, false, false);
        CControlUI* edit = m_panel->FindSubControl(row.edit);
        edit->SetText(row.typed);
        TNotifyUI leave{};
        leave.sType = DUI_MSGTYPE_KILLFOCUS;
        leave.pSender = edit;
        m_window.Notify(leave);

        EXPECT_EQ(std::to_wstring(row.kept), std::wstring(edit->GetText().GetData()));
        const sim::Bytes slot = SlotFunction(3);
        ASSERT_EQ(3u, slot.size());
        EXPECT_EQ(types[row.page], slot[0]);
        EXPECT_EQ(row.kept, row.field(KeyFunction{3, slot[0], slot[1], slot[2]})) << "in the mouse";
        const KeyFunction saved = UnpackKeyFunction(SavedFunction(3), 3);
        EXPECT_EQ(types[row.page], saved.type);
        EXPECT_EQ(row.kept, row.field(saved)) << "in the profile";
    }
}

// The device does not take the macro the new function needs: it does not fit, or the upload is refused because
// another key plays a macro the mouse kept (its profile file was lost). The screen (the page's key and the
// panel), the profile file and the mouse's slot all keep the key's old function.
TEST_F(KeyAssignmentTest, AMacroTheMouseDoesNotTakeLeavesTheKeyAsItWas)
{
    enum class Why { DoesNotFit, AnotherKeyPlaysTheMousesMacro };
    for (Why why : {Why::DoesNotFit, Why::AnotherKeyPlaysTheMousesMacro}) {
        SCOPED_TRACE(why == Why::DoesNotFit ? "does not fit" : "refused over a held key");
        GiveTheMouseALongMacro();
        RecordedFileNotices notices;
        if (why == Why::AnotherKeyPlaysTheMousesMacro) {
            m_mouse->write(sim::MemoryArea::Info, 6, {8});  // room for the macro
            ASSERT_TRUE(DeleteFileW(ProfilePath().c_str()));
            m_mouse->write(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(2), {0x70, 0x00, 0x00});
            m_page->OnConnected();
        }
        m_window.messages.clear();
        m_log.calls.clear();
        const sim::Bytes slotBefore = SlotFunction(3);
        const int32_t before = PackKeyFunction(m_page->GetKeyAssignments()[3].current);
        ASSERT_EQ(before, SavedFunction(3));
        m_page->SelectKey(3);
        BuildOnPanel(3, 0x700000);  // macro 0

        m_window.OnSaveKeyAssignment();

        if (why == Why::DoesNotFit) {
            EXPECT_EQ(1u, m_window.messages.size());
        } else {
            EXPECT_EQ(1u, notices.heldKeys.size()) << "the refusal was not told";
        }
        EXPECT_EQ(before, PackKeyFunction(m_page->GetKeyAssignments()[3].current)) << "on the page";
        EXPECT_EQ(before, PackKeyFunction(m_panel->GetKeyFunction().current)) << "on the panel";
        EXPECT_EQ(before, SavedFunction(3)) << "in the profile file";
        EXPECT_EQ(slotBefore, SlotFunction(3)) << "in the mouse";
        EXPECT_TRUE(m_log.calls.empty()) << "the save stops: " << m_log.Joined();
    }
}

// A key that plays the mouse's own macro (its profile file was lost) is given a macro, which the mouse refuses
// because another key plays one of its own too: put back, the key still plays the mouse's macro, and the next
// save of another key gives its slot back what the mouse holds there.
TEST_F(KeyAssignmentTest, ARefusedMacroOnAKeyThatPlaysTheMousesOwnLeavesItPlayingIt)
{
    GiveTheMouseALongMacro();
    RecordedFileNotices notices;
    m_mouse->write(sim::MemoryArea::Info, 6, {8});  // room for the macro
    ASSERT_TRUE(DeleteFileW(ProfilePath().c_str()));
    const sim::Bytes ownMacro = {0x70, 0x00, 0x00};
    m_mouse->write(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(2), ownMacro);
    m_mouse->write(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(4), {0x70, 0x01, 0x00});
    m_page->OnConnected();
    m_page->SelectKey(2);
    BuildOnPanel(2, 0x700000);  // macro 0

    m_window.OnSaveKeyAssignment();
    EXPECT_EQ(1u, notices.heldKeys.size()) << "the refusal was not told";
    EXPECT_EQ(ownMacro, SlotFunction(2));

    m_page->SelectKey(3);
    BuildOnPanel(3, kMiddleButton);
    m_window.OnSaveKeyAssignment();
    EXPECT_EQ(sim::Bytes({0x10, 0x04, 0x00}), SlotFunction(3)) << "the other key's save reached the mouse";
    EXPECT_EQ(ownMacro, SlotFunction(2)) << "the put-back key still plays the mouse's macro";
}

TEST_F(KeyAssignmentTest, DefaultOnAMouseKeyIsOnlyShownAndCancelReturnsToIdle)
{
    m_page->SelectKey(3);
    BuildOnPanel(3, kMiddleButton);
    const sim::Bytes slotBefore = SlotFunction(3);

    m_window.OnDefaultKeyAssignment();
    EXPECT_EQ(m_log.Joined(), "EnableKeySaveButtons(0,0)");
    EXPECT_EQ(slotBefore, SlotFunction(3));
    EXPECT_FALSE(m_window.IsKeySaveIdle());

    m_log.calls.clear();
    m_window.OnCancelKeyAssignment();
    EXPECT_EQ(m_log.Joined(), "EnableKeySaveButtons(0,1)");
    EXPECT_TRUE(m_window.IsKeySaveIdle());
    EXPECT_EQ(slotBefore, SlotFunction(3));
}

TEST_F(KeyAssignmentTest, LastLeftButtonCannotBeSelectedUntilAnotherKeyHasIt)
{
    m_page->SelectFunctionPage(2);
    ASSERT_EQ(2, m_page->GetFunctionPage());
    m_page->SelectKey(-1);

    m_window.OnKeyClick(0);
    EXPECT_EQ(m_window.messages, std::vector<std::wstring>{L"message_text_6"});
    EXPECT_EQ(-1, m_page->GetSelectedKey());

    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    keys[3].current = UnpackKeyFunction(kLeftButton, 3);
    m_page->SetKeyAssignments(keys);
    m_window.OnKeyClick(0);
    EXPECT_EQ(0, m_page->GetSelectedKey());
    EXPECT_EQ(1u, m_window.messages.size());
}

// The key page's controls, clicked through the main window's click handler: a picture button selects its key
// (whatever the case of its name), save stores the built function on the mouse and in the profile, default
// only shows the default, cancel returns to idle.
TEST_F(KeyAssignmentTest, KeyPageClicksSelectSaveShowTheDefaultAndCancel)
{
    auto click = [&](LPCTSTR name) { ClickByName(m_window, name); };
    m_page->SelectFunctionPage(2);
    ASSERT_EQ(2, m_page->GetFunctionPage());
    for (auto [name, key] : {std::pair<LPCTSTR, int>{_T("key_3"), 3}, {_T("KEY_2"), 2}, {_T("key_4"), 4}}) {
        click(name);
        EXPECT_EQ(key, m_page->GetSelectedKey()) << CDuiString(name).GetData();
    }
    // A name without a number reads as key 0, the mouse's only left button: it stays unselected and the
    // user is told why.
    m_page->SelectKey(-1);
    for (LPCTSTR name : {_T("KEY_"), _T("key_fictitious")}) {
        m_window.messages.clear();
        click(name);
        EXPECT_EQ(-1, m_page->GetSelectedKey()) << CDuiString(name).GetData();
        EXPECT_EQ(m_window.messages, std::vector<std::wstring>{L"message_text_6"}) << CDuiString(name).GetData();
    }

    m_page->SelectKey(3);
    BuildOnPanel(3, kMiddleButton);
    ASSERT_NE((sim::Bytes{0x10, 0x04, 0}), SlotFunction(3));
    click(_T("key_butt_keysave"));
    EXPECT_EQ((sim::Bytes{0x10, 0x04, 0}), SlotFunction(3));
    EXPECT_EQ(kMiddleButton, SavedFunction(3));

    const sim::Bytes slotBefore = SlotFunction(3);
    const int32_t savedBefore = SavedFunction(3);
    click(_T("key_butt_keydefalut"));
    EXPECT_EQ(slotBefore, SlotFunction(3));
    EXPECT_EQ(savedBefore, SavedFunction(3));
    EXPECT_FALSE(m_window.IsKeySaveIdle());
    click(_T("key_butt_keycancel"));
    EXPECT_TRUE(m_window.IsKeySaveIdle());
    EXPECT_EQ(slotBefore, SlotFunction(3));
}

TEST_F(KeyAssignmentTest, LeftRightExchangeReachesTheMouseAndStaysInTheProfile)
{
    COptionUI box;
    box.SetName(_T("left_right_key_exchange_checkbox"));
    box.Selected(true, false);
    TNotifyUI msg{};
    msg.sType = DUI_MSGTYPE_SELECTCHANGED;
    msg.pSender = &box;

    m_window.Notify(msg);

    EXPECT_EQ((sim::Bytes{0x10, 0x02, 0}), SlotFunction(0));
    EXPECT_EQ((sim::Bytes{0x10, 0x01, 0}), SlotFunction(1));
    EXPECT_EQ(kRightButton, SavedFunction(0));
    EXPECT_EQ(kLeftButton, SavedFunction(1));
}

TEST_F(KeyAssignmentTest, LeftRightExchangeWhoseMacrosDoNotFitChangesNothing)
{
    GiveTheMouseALongMacro();
    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    keys[3].current = UnpackKeyFunction(0x700000, 3);
    m_page->SetKeyAssignments(keys);
    const sim::Bytes leftBefore = SlotFunction(0);
    COptionUI box;
    box.SetName(_T("left_right_key_exchange_checkbox"));
    box.Selected(true, false);  // the user ticked it
    TNotifyUI msg{};
    msg.sType = DUI_MSGTYPE_SELECTCHANGED;
    msg.pSender = &box;

    m_window.Notify(msg);

    ASSERT_EQ(1u, m_window.messages.size());
    EXPECT_EQ(kLeftButton, PackKeyFunction(m_page->GetKeyAssignments()[0].current));
    EXPECT_EQ(leftBefore, SlotFunction(0));
    EXPECT_TRUE(m_log.calls.empty()) << m_log.Joined();
    EXPECT_FALSE(box.IsSelected()) << "refused: the box shows the buttons as they still are";
}

TEST_F(KeyAssignmentTest, SaveButtonsAreEnabledOnlyWhileAnAssignmentIsOpen)
{
    auto* save = new CButtonUI;
    save->SetName(_T("key_butt_keysave"));
    m_panel->Add(save);
    m_panel->BindControls();
    m_page->SelectKey(3);
    BuildOnPanel(3, kMiddleButton);

    m_window.OnCancelKeyAssignment();
    EXPECT_FALSE(save->IsEnabled());
    m_window.OnDefaultKeyAssignment();
    EXPECT_TRUE(save->IsEnabled());
}

TEST(KeyAssignmentCommands, KeyboardDefaultIsSavedAtOnceAndNothingHappensWithoutAPage)
{
    CallLog log;
    SelectionHostWnd window(log);
    RecordingKeyboardPage keyboard(log);
    keyboard.Add(new CKeySetControlUI);
    window.page = &keyboard;

    window.OnDefaultKeyAssignment();
    EXPECT_EQ(log.Joined(), "OnSaveKeyAssignment EnableKeySaveButtons(0,0)");

    log.calls.clear();
    window.page = nullptr;
    window.OnDefaultKeyAssignment();
    window.OnCancelKeyAssignment();
    EXPECT_TRUE(log.calls.empty());
    window.recordForwarders = false;
    window.OnSaveKeyAssignment();
    EXPECT_EQ(log.Joined(), "EnableKeySaveButtons(0,1) EnableKeySaveButtons(0,0)")
        << "without a page the save still sets the key-save state";
}

}  // namespace
