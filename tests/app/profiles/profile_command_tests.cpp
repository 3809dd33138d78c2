// The profile commands and lighting forwarders of the main window: which notification reaches which
// command, what each command does to the page and its panels, and what the profile files hold afterwards.
#include "CommandHostWnd.h"

#include "../ClickByName.h"

#include "tests/devices/MousePageFixture.h"

#include "app/KeyPages.h"
#include "app/log/AppLog.h"
#include "app/PagePanels.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/PrivateMessages.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "panels/MsgWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;

// ---- lighting forwarders ----

// A recording page holding a lighting panel with the controls the forwarders read.
class LightForwarderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_panel = new CLightControlUI;
        auto* slider = new CSliderUI;
        slider->SetName(_T("deng_light_slider"));
        slider->SetMinValue(0);
        slider->SetMaxValue(4);
        m_panel->Add(slider);
        for (LPCTSTR name : {_T("deng_edit_R"), _T("deng_edit_G"), _T("deng_edit_B"), _T("deng_audioedit_R"),
                             _T("deng_audioedit_G"), _T("deng_audioedit_B")}) {
            auto* edit = new CEditUI;
            edit->SetName(name);
            m_panel->Add(edit);
        }
        auto* preset = new CButtonUI;
        preset->SetName(_T("color_option_2"));
        preset->SetBkColor(0xFF102030);
        m_panel->Add(preset);
        m_page.Add(m_panel);
        m_page.SetLightPanel(m_panel);
        m_page.SetDeviceKind(kPageKindMouse, 0);
        m_window.page = &m_page;
    }

    CDuiString Text(LPCTSTR name) { return m_panel->FindSubControl(name)->GetText(); }
    void SetText(LPCTSTR name, LPCTSTR text) { m_panel->FindSubControl(name)->SetText(text); }
    const std::vector<std::string> kLightSteps{"SetLightInfo", "SaveProfile", "ApplyProfileLighting",
                                               "WriteSettingsBlock(0)"};

    RecordingPage m_page;
    CLightControlUI* m_panel = nullptr;  // owned by the page
    CommandHostWnd m_window;
};

// Each combo, palette and edit of the lighting panel, notified as the window's paint manager does, changes
// the setting its command owns; notifications of other types or names change nothing.
TEST_F(LightForwarderTest, EachRoutedControlChangesItsSetting)
{
    auto addCombo = [&](LPCTSTR name, int items) {
        auto* combo = new CComboUI;
        combo->SetName(name);
        for (int i = 0; i < items; ++i) {
            auto* item = new CListLabelElementUI;
            item->SetText(std::to_wstring(i).c_str());
            combo->Add(item);
        }
        m_panel->Add(combo);
        return combo;
    };
    auto addPalette = [&](LPCTSTR name) {
        auto* palette = new CColorPaletteUI;
        palette->SetName(name);
        m_panel->Add(palette);
        return palette;
    };
    CComboUI* modes = addCombo(_T("light_combo_modeSelect"), 6);
    addCombo(_T("light_combo_custommodeSelect"), 4)->SelectItem(2, false, false);
    addCombo(_T("light_combo_KWPBmodeSelect"), 4)->SelectItem(2, false, false);
    addCombo(_T("light_combo_audiomodeSelect"), 4)->SelectItem(1, false, false);
    CColorPaletteUI* palette = addPalette(_T("deng_Color_Pallet"));
    CColorPaletteUI* audioPalette = addPalette(_T("deng_audioColor_Pallet"));

    using Light = const LightInfo&;
    using Audio = const AudioLightInfo&;
    struct Row {
        LPCTSTR type;
        LPCTSTR name;
        std::function<void()> prepare;
        std::function<bool(Light, Audio)> changed;  // null: the notification is none of these commands
        bool music = false;                          // the music-light route, else the light route
    };
    const std::vector<std::string> audioSteps{"SetAudioLightInfo", "SaveProfile", "ApplyProfileLighting"};
    const Row rows[] = {
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_modeSelect"), [&] { modes->SelectItem(4, false, false); },
         [](Light l, Audio) { return l.mode == 4; }},
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_Color_Pallet"), [&] { palette->SetSelectColor(0xFF00FF00); },
         [](Light l, Audio) { return l.red == 0 && l.green == 0xFF && l.blue == 0 && l.multiColor == 0; }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_R"), [&] { SetText(_T("deng_edit_R"), _T("17")); },
         [](Light l, Audio) { return l.red == 17; }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_G"), [&] { SetText(_T("deng_edit_G"), _T("999")); },
         [](Light l, Audio) { return l.green == 255; }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_B"), [&] { SetText(_T("deng_edit_B"), _T("")); },
         [](Light l, Audio) { return l.blue == 0; }},
        // The colour-type flag is clear: palette and edits act on the background.
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_audioColor_Pallet"), [&] { audioPalette->SetSelectColor(0xFF0000FF); },
         [](Light, Audio a) { return a.bkRed == 0 && a.bkGreen == 0 && a.bkBlue == 0xFF; }, true},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_R"), [&] { SetText(_T("deng_audioedit_R"), _T("33")); },
         [](Light, Audio a) { return a.bkRed == 33; }, true},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_G"), [&] { SetText(_T("deng_audioedit_G"), _T("44")); },
         [](Light, Audio a) { return a.bkGreen == 44; }, true},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_B"), [&] { SetText(_T("deng_audioedit_B"), _T("55")); },
         [](Light, Audio a) { return a.bkBlue == 55; }, true},
        // Clicks, selections and sliders have handlers of their own; other types of the same names, and
        // names that only look alike, change nothing here.
        {DUI_MSGTYPE_CLICK, _T("light_combo_modeSelect"), [&] { modes->SelectItem(5, false, false); }, nullptr},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_Color_Pallet"), [&] { palette->SetSelectColor(0xFFFF0000); }, nullptr},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_R_x"), [&] { SetText(_T("deng_edit_R"), _T("99")); }, nullptr},
        {DUI_MSGTYPE_CLICK, _T("default_btn"), [] {}, nullptr},
        {DUI_MSGTYPE_CLICK, _T("key_3"), [] {}, nullptr},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_Op_tab"), [] {}, nullptr},
        {DUI_MSGTYPE_CLICK, _T("DPI_color_option_2"), [] {}, nullptr},
        {DUI_MSGTYPE_VALUECHANGED, _T("deng_light_slider_x"), [] {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.type) + L" " + row.name);
        m_page.calls.clear();
        row.prepare();
        const LightInfo lightBefore = m_page.CurrentLightInfo();
        const AudioLightInfo audioBefore = m_page.GetAudioLightInfo(0);
        CControlUI* found = m_panel->FindSubControl(row.name);
        CControlUI stray;
        stray.SetName(row.name);
        TNotifyUI msg{};
        msg.sType = row.type;
        msg.pSender = found != nullptr ? found : &stray;
        const bool handled = m_window.OnProfileOrLightNotify(msg);
        const LightInfo& light = m_page.CurrentLightInfo();
        const AudioLightInfo audio = m_page.GetAudioLightInfo(0);
        if (!row.changed) {
            EXPECT_FALSE(handled);
            EXPECT_TRUE(m_page.calls.empty());
            EXPECT_EQ(0, std::memcmp(&lightBefore, &light, sizeof(LightInfo)));
            EXPECT_EQ(0, std::memcmp(&audioBefore, &audio, sizeof(AudioLightInfo)));
            continue;
        }
        EXPECT_TRUE(handled);
        EXPECT_TRUE(row.changed(light, audio));
        EXPECT_EQ(row.music ? audioSteps : kLightSteps, m_page.calls);
    }

    // The music-light mode combo stores the record the panel gives; the keyboard-only combos leave a
    // mouse's setting alone.
    for (LPCTSTR name : {_T("light_combo_audiomodeSelect"), _T("light_combo_custommodeSelect"),
                         _T("light_combo_KWPBmodeSelect")}) {
        SCOPED_TRACE(name);
        m_page.calls.clear();
        const LightInfo before = m_page.CurrentLightInfo();
        TNotifyUI msg{};
        msg.sType = DUI_MSGTYPE_ITEMSELECT;
        msg.pSender = m_panel->FindSubControl(name);
        EXPECT_TRUE(m_window.OnProfileOrLightNotify(msg));
        const LightInfo after = m_page.CurrentLightInfo();
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(LightInfo)));
        if (CDuiString(name) == _T("light_combo_audiomodeSelect"))
            EXPECT_EQ(m_page.calls, audioSteps);
        else
            EXPECT_TRUE(m_page.calls.empty());
    }

    // On a keyboard page the key-press light combo stores the mode it shows, and the page saves it.
    m_page.SetDeviceKind(kPageKindKeyboard, 0);
    m_page.calls.clear();
    TNotifyUI keyPressMode{};
    keyPressMode.sType = DUI_MSGTYPE_ITEMSELECT;
    keyPressMode.pSender = m_panel->FindSubControl(_T("light_combo_KWPBmodeSelect"));
    EXPECT_TRUE(m_window.OnProfileOrLightNotify(keyPressMode));
    EXPECT_EQ(2, m_page.CurrentLightInfo().kwpbMode);
    EXPECT_NE(m_page.calls.end(), std::find(m_page.calls.begin(), m_page.calls.end(), "SaveProfile"));
}

// The same-mode button starts the synchronised lighting from the page's mode; a mode without a
// synchronised form changes nothing and leaves a line in the program's log.
TEST_F(LightForwarderTest, SameModeButtonLogsAModeWithoutASynchronisedForm)
{
    const struct {
        uint8_t mode;
        bool logged;
    } rows[] = {{6, true}, {4, false}};
    // The log's folder is made by the main window's start, which this window never had.
    ASSERT_FALSE(GetAppDataPath().empty());
    m_page.SetModelIndex(7);
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        LightInfo info{};
        info.mode = row.mode;
        uint32_t words[4] = {};
        std::memcpy(words, &info, sizeof(info));
        m_page.CTolvarenUSBDevice::SetLightInfo(words[0], words[1], words[2], words[3]);
        m_page.calls.clear();
        const size_t logged = ReadFileText(applog::LogFilePath().c_str()).size();

        ClickByName(m_window, _T("deng_same_mode"));

        const std::string added = ReadFileText(applog::LogFilePath().c_str()).substr(logged);
        const std::string line = "light mode " + std::to_string(row.mode) + " of model 7 cannot be synchronised";
        EXPECT_EQ(row.logged, added.find(line) != std::string::npos) << added;
        EXPECT_EQ(row.mode, m_page.CurrentLightInfo().mode);
        EXPECT_TRUE(m_page.calls.empty());
    }
}

TEST_F(LightForwarderTest, BrightnessTakesThePageOutOfTheSynchronisedLighting)
{
    m_page.CommandChannel().SetSyncLighting(true);
    static_cast<CSliderUI*>(m_panel->FindSubControl(_T("deng_light_slider")))->SetValue(3);

    m_window.OnLightBrightnessChanged();

    EXPECT_EQ(3, m_page.CurrentLightInfo().brightness);
    EXPECT_FALSE(m_page.CommandChannel().IsSyncLighting());
    EXPECT_EQ(m_page.calls, kLightSteps);
}

TEST_F(LightForwarderTest, PresetColourKeepsTheSynchronisedLightingAndShowsItsComponents)
{
    m_page.CommandChannel().SetSyncLighting(true);
    LightInfo rainbow{};
    rainbow.multiColor = 1;
    uint32_t words[4] = {};
    std::memcpy(words, &rainbow, sizeof(rainbow));
    m_page.SetLightInfo(words[0], words[1], words[2], words[3]);
    m_page.calls.clear();

    m_window.OnLightPresetColor(2);

    const LightInfo& info = m_page.CurrentLightInfo();
    EXPECT_EQ(0x10, info.red);
    EXPECT_EQ(0x20, info.green);
    EXPECT_EQ(0x30, info.blue);
    EXPECT_EQ(0, info.multiColor);
    EXPECT_TRUE(m_page.CommandChannel().IsSyncLighting());
    EXPECT_EQ(CDuiString(_T("16")), Text(_T("deng_edit_R")));
    EXPECT_EQ(CDuiString(_T("48")), Text(_T("deng_edit_B")));
    EXPECT_EQ(m_page.calls, kLightSteps);
}

TEST_F(LightForwarderTest, ColourEditsAreClampedAndShowWhatIsStored)
{
    SetText(_T("deng_edit_G"), _T("999"));
    m_window.OnLightGreenEdited();
    EXPECT_EQ(255, m_page.CurrentLightInfo().green);
    EXPECT_EQ(CDuiString(_T("255")), Text(_T("deng_edit_G")));

    SetText(_T("deng_edit_B"), _T(""));
    m_window.OnLightBlueEdited();
    EXPECT_EQ(0, m_page.CurrentLightInfo().blue);
    EXPECT_EQ(CDuiString(_T("0")), Text(_T("deng_edit_B")));
}

TEST_F(LightForwarderTest, KeyboardOnlyForwardersLeaveOtherPagesAlone)
{
    m_window.OnKWPBModeSelect();
    EXPECT_TRUE(m_page.calls.empty());
}

// The page that was current is gone (its device was unplugged): the forwarders reach it no more.
TEST_F(LightForwarderTest, NothingHappensWithoutADevicePage)
{
    m_window.OnLightBrightnessChanged();
    m_window.OnLightPresetColor(2);
    ASSERT_FALSE(m_page.calls.empty());
    m_page.calls.clear();
    const LightInfo before = m_page.CurrentLightInfo();

    m_window.page = nullptr;
    m_window.OnLightBrightnessChanged();
    m_window.OnLightPresetColor(2);
    m_window.OnLightGreenEdited();
    m_window.OnAudioColorEdited(1);
    m_window.OnSaveKeyProfile();
    m_window.OnResetAllButtons();
    EXPECT_TRUE(m_page.calls.empty());
    EXPECT_TRUE(m_window.messages.empty());
    const LightInfo after = m_page.CurrentLightInfo();
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(LightInfo)));
}

TEST_F(LightForwarderTest, AudioEditSetsTheForegroundAndEndsTheRainbow)
{
    AudioLightInfo audio{};
    audio.colorTypeFlag = 1;
    audio.sevenColor = 1;
    uint32_t words[3] = {};
    std::memcpy(words, &audio, sizeof(audio));
    m_page.SetAudioLightInfo(words[0], words[1], words[2]);
    m_page.calls.clear();
    SetText(_T("deng_audioedit_G"), _T("123"));

    m_window.OnAudioColorEdited(1);

    // The panel lacks the other music-light controls, so the page keeps the record it was given.
    const AudioLightInfo stored = m_page.GetAudioLightInfo(0);
    EXPECT_EQ(123, stored.fgGreen);
    EXPECT_EQ(0, stored.sevenColor);
    EXPECT_EQ(m_page.calls, (std::vector<std::string>{"SetAudioLightInfo", "SaveProfile", "ApplyProfileLighting"}));
}

// The colour buttons of the lighting panel, clicked through the main window's click handler, store their
// colour in the page's light or music-light record; the keyboard's fill buttons leave a mouse alone.
TEST_F(LightForwarderTest, EachColourButtonClickStoresItsColour)
{
    auto* audioPreset = new CButtonUI;
    audioPreset->SetName(_T("audiocolor_option_1"));
    audioPreset->SetBkColor(0xFF405060);
    m_panel->Add(audioPreset);
    auto giveAudioBackground = [&] {
        AudioLightInfo audio{};
        audio.bkRed = 7;
        audio.bkGreen = 8;
        audio.bkBlue = 9;
        uint32_t words[3] = {};
        std::memcpy(words, &audio, sizeof(audio));
        m_page.SetAudioLightInfo(words[0], words[1], words[2]);
    };
    using Light = const LightInfo&;
    using Audio = const AudioLightInfo&;
    struct Row {
        LPCTSTR name;
        std::function<bool(Light, Audio)> changed;  // null: nothing may change
    };
    const Row rows[] = {
        {_T("color_option_2"), [](Light l, Audio) { return l.red == 0x10 && l.green == 0x20 && l.blue == 0x30; }},
        {_T("COLOR_OPTION_2"), [](Light l, Audio) { return l.red == 0x10 && l.green == 0x20 && l.blue == 0x30; }},
        // The colour-type flag is clear: the music-light preset is the background.
        {_T("audiocolor_option_1"),
         [](Light, Audio a) { return a.bkRed == 0x40 && a.bkGreen == 0x50 && a.bkBlue == 0x60; }},
        {_T("Close_bkColor_btn"), [](Light, Audio a) { return a.bkRed == 0 && a.bkGreen == 0 && a.bkBlue == 0; }},
        {_T("custom_bright_color_btn"), nullptr},
        {_T("custom_off_color_btn"), nullptr},
        {_T("no_such_button"), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.name));
        m_page.SetLightInfo(0, 0, 0, 0);
        giveAudioBackground();
        m_page.calls.clear();
        const LightInfo lightBefore = m_page.CurrentLightInfo();
        const AudioLightInfo audioBefore = m_page.GetAudioLightInfo(0);
        if (row.changed) {
            ASSERT_FALSE(row.changed(lightBefore, audioBefore));
        }
        CControlUI* found = m_panel->FindSubControl(row.name);
        CButtonUI stray;
        stray.SetName(row.name);
        TNotifyUI click{};
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = found != nullptr ? found : &stray;

        m_window.OnClickNotify(click);

        const LightInfo& light = m_page.CurrentLightInfo();
        const AudioLightInfo audio = m_page.GetAudioLightInfo(0);
        if (!row.changed) {
            EXPECT_TRUE(m_page.calls.empty());
            EXPECT_EQ(0, std::memcmp(&lightBefore, &light, sizeof(LightInfo)));
            EXPECT_EQ(0, std::memcmp(&audioBefore, &audio, sizeof(AudioLightInfo)));
            continue;
        }
        EXPECT_TRUE(row.changed(light, audio));
        EXPECT_NE(m_page.calls.end(), std::find(m_page.calls.begin(), m_page.calls.end(), "SaveProfile"));
    }
}

TEST(LightForwarders, AudioEditOnAPanelWithoutItsEditsChangesNothing)
{
    RecordingPage page;
    auto* panel = new CLightControlUI;
    page.Add(panel);
    page.SetLightPanel(panel);
    CommandHostWnd window;
    window.page = &page;

    EXPECT_NO_THROW(window.OnAudioColorEdited(0));
    EXPECT_TRUE(page.calls.empty());
}

// ---- key profile saving ----

TEST(KeyProfileSave, MacroOverflowKeepsTheTableInTheProfileAndStops)
{
    RecordingPage page;
    page.macroResult = 3;
    CommandHostWnd window;
    window.page = &page;

    window.OnSaveKeyProfile();

    EXPECT_EQ(page.calls, (std::vector<std::string>{"WriteMacros", "SaveProfile"}));
    ASSERT_EQ(1u, window.messages.size());
    EXPECT_TRUE(window.keySaveCalls.empty());
}

TEST(KeyProfileSave, FailedUploadKeepsTheKeysThatNeedItsMacrosOffTheDevice)
{
    // Keys naming macros the device did not take would run whatever it holds in their places.
    RecordingPage page;
    page.macroResult = -1;
    CommandHostWnd window;
    window.page = &page;

    window.OnSaveKeyProfile();

    EXPECT_EQ(page.calls, (std::vector<std::string>{"WriteMacros", "SaveProfile"}));
    EXPECT_TRUE(window.messages.empty());  // told with the action's other failures, once it is over
    EXPECT_EQ(window.keySaveCalls, std::vector<std::string>{"0,1"});
}

TEST(KeyProfileSave, OverflowTextIsNeverUsedAsAFormat)
{
    // A translation with stray format directives must come out as text with the count in its place-holder.
    RecordingPage page;
    page.macroResult = 7;
    CommandHostWnd window;
    window.page = &page;
    struct StrayFormatText : IQueryControlText {
        LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override
        {
            return std::wstring(id) == L"message_text_16" ? L"%n too many: %d" : id;
        }
    } texts;
    CResourceManager::GetInstance()->SetTextQueryInterface(&texts);

    window.UploadAssignedMacros(page);

    CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
    ASSERT_EQ(1u, window.messages.size());
    EXPECT_EQ(L"%n too many: 7", window.messages[0]);
}

// ---- commands on the profile files ----

class ProfileFileCommandTest : public MousePageTest {
protected:
    void SetUp() override
    {
        MousePageTest::SetUp();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(kPageKindMouse, 0);
        m_page->SetProfileName(L"2026_01_01_00_00_00_100");
        CreateDirectoryW(m_page->GetUserDataFolder().c_str(), nullptr);
        m_window.page = m_page.get();
    }

    void WriteList(int selected)
    {
        Json::Value list(Json::objectValue);
        Json::Value entry(Json::objectValue);
        entry["profilename"] = "Game";
        entry["profileUUID"] = kListedId;
        list["profilelist"].append(entry);
        list["profileselect"] = selected;
        ASSERT_TRUE(WriteJsonFile((m_page->GetUserDataFolder() + L"ProfileList.ini").c_str(), list));
    }

    // The list names profiles by the ids the program gives them; the page uses the same file.
    static constexpr const char* kListedId = "2026_01_01_00_00_00_100";
    std::wstring ListedProfilePath() const { return m_page->GetUserDataFolder() + L"2026_01_01_00_00_00_100.Json"; }
    Json::Value ListedProfileEntry() const { return ReadJsonFile(ListedProfilePath().c_str())["Device"][0]; }

    CommandHostWnd m_window;
};

TEST_F(ProfileFileCommandTest, ResetAllButtonsTakesTheDefaultKeysAndKeepsTheOtherSettings)
{
    m_page->OnConnected();  // the key table goes to the mouse only over the key codes of this connect
    WriteList(0);
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    ASSERT_TRUE(profile["Device"].isArray());
    profile["Device"][0]["LightInfo"]["Red"] = 7;
    const Json::Value defaultKeys = profile["Device"][0]["KeyList"];
    profile["Device"][0]["KeyList"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(WriteJsonFile(ListedProfilePath().c_str(), profile));

    m_window.OnResetAllButtons();

    const Json::Value entry = ListedProfileEntry();
    EXPECT_EQ(7, entry["LightInfo"]["Red"].asInt());
    EXPECT_EQ(defaultKeys, entry["KeyList"]);
    EXPECT_EQ(m_window.keySaveCalls, std::vector<std::string>{"0,0"});
}

// A click on a profile panel button, notified as the window's paint manager does, changes what its label
// says in the profile file of the mouse on screen.
TEST_F(ProfileFileCommandTest, EachProfileButtonClickChangesTheProfileFile)
{
    m_page->OnConnected();
    WriteList(0);
    const Json::Value defaults = ReadJsonFile(m_page->GetDefaultProfilePath().c_str())["Device"][0];
    ASSERT_TRUE(defaults.isObject());
    struct Row {
        LPCTSTR name;
        std::function<void(Json::Value&)> change;  // made to the listed profile before the click
        std::function<bool(const Json::Value&)> done;
    };
    const Row rows[] = {
        {_T("reset_allbutton_btn"), [](Json::Value& e) { e["KeyList"] = Json::Value(Json::arrayValue); },
         [&](const Json::Value& e) { return e["KeyList"] == defaults["KeyList"]; }},
        {_T("default_btn"), [&](Json::Value& e) { e["LightInfo"]["Red"] = defaults["LightInfo"]["Red"].asInt() ^ 1; },
         [&](const Json::Value& e) { return e["LightInfo"]["Red"] == defaults["LightInfo"]["Red"]; }},
        {_T("DEFAULT_BTN"), [&](Json::Value& e) { e["LightInfo"]["Red"] = defaults["LightInfo"]["Red"].asInt() ^ 1; },
         [&](const Json::Value& e) { return e["LightInfo"]["Red"] == defaults["LightInfo"]["Red"]; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.name));
        Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
        row.change(profile["Device"][0]);
        ASSERT_TRUE(WriteJsonFile(ListedProfilePath().c_str(), profile));
        ASSERT_FALSE(row.done(ListedProfileEntry()));

        ClickByName(m_window, row.name);

        EXPECT_TRUE(row.done(ListedProfileEntry())) << ListedProfileEntry().toStyledString();
    }
}

// The mouse page holding a profile panel with the controls its commands use, loaded from the page's folder.
class ProfilePanelCommandTest : public ProfileFileCommandTest {
protected:
    void SetUp() override
    {
        ProfileFileCommandTest::SetUp();
        m_page->OnConnected();
        m_panel = new CDeviceProfileUI;
        auto* combo = new CComboUI;
        combo->SetName(_T("device_profile_combo"));
        m_panel->Add(combo);
        m_nameEdit = new CEditUI;
        m_nameEdit->SetName(_T("device_profile_name_edit"));
        m_panel->Add(m_nameEdit);
        m_menu = new CVerticalLayoutUI;
        m_menu->SetName(_T("profile_menu_layout"));
        m_panel->Add(m_menu);
        m_panel->SetNoticeSink([this](const std::wstring& text) { m_notices.push_back(text); });
        m_panel->SetDeviceKind(kPageKindMouse);
        m_panel->SetFolders(m_page->GetUserDataFolder(), m_page->GetDefaultProfilePath());
        m_page->Add(m_panel);
    }

    // One profile, "Game", selected, that differs from the defaults in its red; the menu closed; no file
    // chosen in a dialog.
    void StartOver()
    {
        WriteList(0);
        Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
        profile["Device"][0]["LightInfo"]["Red"] = DefaultRed() ^ 1;
        ASSERT_TRUE(WriteJsonFile(ListedProfilePath().c_str(), profile));
        m_panel->LoadProfileList();
        ASSERT_EQ(1, m_panel->GetProfileCount());
        m_menu->SetVisible(false);
        m_nameEdit->SetText(_T(""));
        m_window.dialogPath.clear();
        m_notices.clear();
    }

    int DefaultRed() const
    {
        return ReadJsonFile(m_page->GetDefaultProfilePath().c_str())["Device"][0]["LightInfo"]["Red"].asInt();
    }
    Json::Value RedOf(const std::wstring& file) const
    {
        return ReadJsonFile(file.c_str())["Device"][0]["LightInfo"]["Red"];
    }
    Json::Value List() const { return ReadJsonFile((m_page->GetUserDataFolder() + L"ProfileList.ini").c_str()); }
    int ListedCount() const { return static_cast<int>(List()["profilelist"].size()); }
    std::string ListedName(int index) const { return List()["profilelist"][index]["profilename"].asString(); }
    std::wstring ListedFile(int index) const
    {
        const std::string uuid = List()["profilelist"][index]["profileUUID"].asString();
        return m_page->GetUserDataFolder() + std::wstring(uuid.begin(), uuid.end()) + L".Json";
    }
    std::wstring FolderFile(const wchar_t* name) const { return m_page->GetUserDataFolder() + name; }

    void Click(LPCTSTR name) { ClickByName(m_window, name); }

    CDeviceProfileUI* m_panel = nullptr;  // owned by the page
    CEditUI* m_nameEdit = nullptr;
    CControlUI* m_menu = nullptr;
    std::vector<std::wstring> m_notices;
};

// Each button of the profile panel and its menu, clicked as the window's paint manager notifies it, changes
// the profile list, the profile files or the menu as its label says; a name that differs in case does nothing.
TEST_F(ProfilePanelCommandTest, EachPanelButtonClickChangesTheListAndFiles)
{
    std::wstring removedFile;
    struct Row {
        LPCTSTR name;
        std::function<void()> prepare;
        std::function<bool()> done;
    };
    const Row rows[] = {
        // A new profile holds the defaults, a copy the selected profile's settings.
        {_T("device_add_btn"), [] {}, [&] { return ListedCount() == 2 && RedOf(ListedFile(1)) == DefaultRed(); }},
        {_T("device_copy_btn"), [] {},
         [&] {
             return ListedCount() == 2 && ListedFile(1) != ListedProfilePath() &&
                    RedOf(ListedFile(1)) == (DefaultRed() ^ 1) &&
                    ReadJsonFile(ListedFile(1).c_str())["Device"][0] == ListedProfileEntry();
         }},
        {_T("device_sub_btn"),
         [&] {
             m_panel->AddProfile();
             ASSERT_EQ(2, ListedCount());
             removedFile = ListedFile(m_panel->GetSelectedIndex());
         },
         [&] { return ListedCount() == 1 && !FileExists(removedFile); }},
        {_T("device_profile_edit_save_btn"), [&] { m_nameEdit->SetText(_T("Renamed")); },
         [&] { return ListedCount() == 1 && ListedName(0) == "Renamed"; }},
        {_T("device_export_btn"),
         [&] {
             m_window.dialogPath = FolderFile(L"exported.Json");
             DeleteFileW(m_window.dialogPath.c_str());
         },
         [&] { return ReadJsonFile(FolderFile(L"exported.Json").c_str())["Device"][0] == ListedProfileEntry(); }},
        {_T("device_import_btn"),
         [&] {
             m_window.dialogPath = FolderFile(L"Imported.Json");
             Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
             profile["profilename"] = "Imported";
             profile["profileUUID"] = "2026_02_02_00_00_00_100";
             profile["Device"][0]["LightInfo"]["Red"] = 9;
             ASSERT_TRUE(WriteJsonFile(m_window.dialogPath.c_str(), profile));
         },
         [&] {
             return ListedCount() == 2 && ListedName(1) == "Imported" &&
                    RedOf(ListedFile(1)) == 9;
         }},
        {_T("device_reset_btn"), [] {},
         [&] { return ListedCount() == 1 && RedOf(ListedProfilePath()) == DefaultRed(); }},
        {_T("profile_fun_spread_btn"), [] {}, [&] { return m_menu->IsVisible() && ListedCount() == 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.name));
        ASSERT_NO_FATAL_FAILURE(StartOver());
        ASSERT_NO_FATAL_FAILURE(row.prepare());
        ASSERT_FALSE(row.done());

        Click(row.name);

        EXPECT_TRUE(row.done()) << List().toStyledString();
        EXPECT_TRUE(m_notices.empty()) << std::string(m_notices.front().begin(), m_notices.front().end());
    }

    // The menu opener is matched with its case: another spelling neither opens the menu nor touches a file.
    ASSERT_NO_FATAL_FAILURE(StartOver());
    const std::string list = ReadWholeFile(FolderFile(L"ProfileList.ini"));
    const std::string profile = ReadWholeFile(ListedProfilePath());
    Click(_T("PROFILE_FUN_SPREAD_BTN"));
    EXPECT_FALSE(m_menu->IsVisible());
    EXPECT_EQ(list, ReadWholeFile(FolderFile(L"ProfileList.ini")));
    EXPECT_EQ(profile, ReadWholeFile(ListedProfilePath()));
}

// A file offered for import that is not taken is told, but for a readable file that does not claim to be a
// profile at all, which is ignored; one too large to be read at all may be a profile and is told like the others.
TEST_F(ProfilePanelCommandTest, AnImportNotTakenIsToldUnlessTheFileClaimsNoProfile)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    profile["profilename"] = "Imported";
    profile["profileUUID"] = "2026_02_02_00_00_00_100";
    Json::Value large = profile;
    large["Padding"] = std::string(30 * 1024 * 1024, 'x');
    Json::Value otherKind;
    otherKind["profilename"] = "Imported";
    otherKind["profileUUID"] = "2026_02_02_00_00_00_100";
    const struct {
        const char* name;
        Json::Value document;
        bool told;
    } rows[] = {
        {"a profile of 30 MB", large, true},
        {"a profile of no device", otherKind, true},
        {"a file that names no profile", Json::Value(Json::objectValue), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(StartOver());
        m_window.dialogPath = FolderFile(L"Offered.Json");
        ASSERT_TRUE(WriteJsonFile(m_window.dialogPath.c_str(), row.document));

        Click(_T("device_import_btn"));

        EXPECT_EQ(1, ListedCount());
        EXPECT_EQ(row.told ? 1u : 0u, m_notices.size());
        DeleteFileW(m_window.dialogPath.c_str());
    }
}

// The profile on screen is deleted while the one the panel then selects cannot be read: the profile on screen
// stays, listed and on the mouse, and the user is told (every file state: the user-file sweep).
TEST_F(ProfilePanelCommandTest, DeletingTheProfileOnScreenBeforeOneThatCannotBeReadWritesNothingToTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(StartOver());
    m_panel->AddProfile();
    ASSERT_EQ(2, ListedCount());
    // The second profile's first two keys trade functions; the user chooses it.
    Json::Value second = ReadJsonFile(ListedFile(1).c_str());
    Json::Value& keys = second["Device"][0u]["KeyList"];
    ASSERT_TRUE(keys.isArray());
    std::swap(keys[0u]["Assignment"], keys[1u]["Assignment"]);
    ASSERT_TRUE(WriteJsonFile(ListedFile(1).c_str(), second));
    static_cast<CComboUI*>(m_panel->FindSubControl(_T("device_profile_combo")))->SelectItem(1, false, false);
    m_window.ApplySelectedProfile();
    const sim::Bytes keyMemory = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
    const sim::Bytes settings = DeviceBlock(0);
    const HANDLE lock = CreateFileW(ListedProfilePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    m_window.messages.clear();

    Click(_T("device_sub_btn"));

    CloseHandle(lock);
    EXPECT_EQ(2, ListedCount());
    EXPECT_EQ(keyMemory, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
    EXPECT_EQ(settings, DeviceBlock(0));
    // The question, then the notice.
    EXPECT_EQ(2u, m_window.messages.size());
}

// Every command that asks first goes on only on the confirm button: cancel and the box's close button leave
// the list, every profile file and the mouse as they were. Confirmed, each makes the change it asked about.
TEST_F(ProfilePanelCommandTest, OnlyTheConfirmButtonOfAQuestionLetsItsCommandGoOn)
{
    struct Row {
        LPCTSTR name;
        const wchar_t* question;
        std::function<void()> prepare;
        std::function<bool()> done;  // what the command changes once confirmed
    };
    // The page's own profile file, away from the defaults in its red.
    auto pageProfileNotDefault = [&] {
        Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
        profile["Device"][0]["LightInfo"]["Red"] = DefaultRed() ^ 1;
        ASSERT_TRUE(WriteJsonFile(m_page->GetProfilePath().c_str(), profile));
    };
    // The delete needs a second profile to leave one behind.
    auto secondProfile = [&] {
        m_panel->AddProfile();
        ASSERT_EQ(2, ListedCount());
    };
    const Row rows[] = {
        {_T("device_add_btn"), L"message_text_27", [] {}, [&] { return ListedCount() == 2; }},
        {_T("device_copy_btn"), L"message_text_26", [] {}, [&] { return ListedCount() == 2; }},
        {_T("device_sub_btn"), L"message_text_29", secondProfile, [&] { return ListedCount() == 1; }},
        {_T("device_reset_btn"), L"message_text_22", [] {},
         [&] { return RedOf(ListedProfilePath()) == DefaultRed(); }},
        {_T("default_btn"), L"message_text_22", pageProfileNotDefault,
         [&] { return RedOf(m_page->GetProfilePath()) == DefaultRed(); }},
    };
    const struct {
        const char* name;
        int answer;
        bool goesOn;
    } answers[] = {{"confirm", MSGWND_RESULT_CONFIRM, true},
                   {"cancel", MSGWND_RESULT_CANCEL, false},
                   {"close button", MSGWND_RESULT_CLOSE, false}};
    for (const Row& row : rows) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(WideToUtf8(row.name) + ", " + answer.name);
            ASSERT_NO_FATAL_FAILURE(StartOver());
            ASSERT_NO_FATAL_FAILURE(row.prepare());
            ASSERT_FALSE(row.done());
            const std::string list = ReadWholeFile(FolderFile(L"ProfileList.ini"));
            const std::string profile = ReadWholeFile(ListedProfilePath());
            const std::string pageProfile = ReadWholeFile(m_page->GetProfilePath());
            const sim::Bytes keyMemory = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
            const sim::Bytes settings = DeviceBlock(0);
            m_window.messages.clear();
            m_window.answers = {answer.answer};

            Click(row.name);

            ASSERT_FALSE(m_window.messages.empty());
            EXPECT_EQ(std::wstring(row.question), m_window.messages.front());
            EXPECT_EQ(answer.goesOn, row.done());
            if (!answer.goesOn) {
                EXPECT_EQ(list, ReadWholeFile(FolderFile(L"ProfileList.ini")));
                EXPECT_EQ(profile, ReadWholeFile(ListedProfilePath()));
                EXPECT_EQ(pageProfile, ReadWholeFile(m_page->GetProfilePath()));
                EXPECT_EQ(keyMemory, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
                EXPECT_EQ(settings, DeviceBlock(0));
            }
        }
    }
}

// A change of the whole profile confirmed while the mouse's connect read has not brought its keys and settings
// (the mouse plugged again, its connect timer started) is refused whole: the list, every profile file, the page's
// profile and the mouse stay as they were; the read, once taken, starts from them.
TEST_F(ProfilePanelCommandTest, WholeProfileCommandsConfirmedInsideTheConnectReadChangeNothing)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> command;
    };
    auto secondProfile = [&] {
        m_panel->AddProfile();
        ASSERT_EQ(2, ListedCount());
        static_cast<CComboUI*>(m_panel->FindSubControl(_T("device_profile_combo")))->SelectItem(0, false, false);
        m_window.ApplySelectedProfile();
    };
    const Row rows[] = {
        {"delete", secondProfile, [&] { Click(_T("device_sub_btn")); }},
        {"reset", [] {}, [&] { Click(_T("device_reset_btn")); }},
        {"default", [] {}, [&] { Click(_T("default_btn")); }},
        {"another profile chosen", secondProfile,
         [&] {
             static_cast<CComboUI*>(m_panel->FindSubControl(_T("device_profile_combo")))->SelectItem(1, false, false);
             m_window.ApplySelectedProfile();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(StartOver());
        ASSERT_NO_FATAL_FAILURE(row.prepare());
        CDeviceOptionUI tab;
        tab.SetTimerHooks([](UINT, UINT) {}, [](UINT) {});
        tab.BindDevice(m_page.get());
        DeviceCommandChannel& channel = m_page->CommandChannel();
        channel.SetConnected(false);
        channel.SetConnected(true);
        tab.StartConnectTimer();
        ASSERT_TRUE(tab.AwaitsConnectRead());
        const std::string list = ReadWholeFile(FolderFile(L"ProfileList.ini"));
        std::vector<std::string> files;
        for (int i = 0; i < ListedCount(); ++i) files.push_back(ReadWholeFile(ListedFile(i)));
        const std::wstring pageProfile = m_page->GetProfilePath();
        const sim::Bytes keyMemory = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
        const sim::Bytes settings = DeviceBlock(0);
        m_window.answers = {MSGWND_RESULT_CONFIRM};

        row.command();

        EXPECT_EQ(list, ReadWholeFile(FolderFile(L"ProfileList.ini")));
        for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], ReadWholeFile(ListedFile(static_cast<int>(i))));
        EXPECT_EQ(pageProfile, m_page->GetProfilePath());
        EXPECT_EQ(keyMemory, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
        EXPECT_EQ(settings, DeviceBlock(0));
        m_page->SetDeviceOption(nullptr);
    }
}

// The key page's save button, clicked through the main window's click handler, writes the page's key table to
// the mouse and into the profile file; saving the old table again gives the mouse its old key memory back.
TEST_F(ProfileFileCommandTest, SaveKeysClickWritesTheTableToTheMouseAndTheProfile)
{
    m_page->OnConnected();
    WriteList(0);
    const std::vector<KeyAssignmentEntry> original = KeyTableOf(m_page.get());
    ASSERT_GE(original.size(), 2u);
    ASSERT_FALSE(KeyFunctionEquals(original[0].current, original[1].current));
    const sim::Bytes memoryBefore = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
    const Json::Value keysBefore = ListedProfileEntry()["KeyList"];

    // The two keys' slots: the device triples (type, code, parameter) that hold their functions now.
    auto slotOf = [&memoryBefore](const KeyFunction& function) {
        int found = -1;
        for (int slot = 0; slot < 11; ++slot) {
            const uint8_t* triple = &memoryBefore[static_cast<size_t>(slot) * 3];
            if (triple[0] == function.type && triple[1] == function.code && triple[2] == (function.parameter & 0xFF))
                found = found < 0 ? slot : -2;
        }
        return found;
    };
    const int first = slotOf(original[0].current);
    const int second = slotOf(original[1].current);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    std::vector<KeyAssignmentEntry> swapped = original;
    std::swap(swapped[0].current, swapped[1].current);
    SetKeyTableOf(m_page.get(), swapped);
    ClickByName(m_window, _T("key_butt_prosave"));

    // Exactly the two triples changed places on the mouse.
    sim::Bytes expected = memoryBefore;
    std::swap_ranges(expected.begin() + first * 3, expected.begin() + first * 3 + 3, expected.begin() + second * 3);
    EXPECT_EQ(expected, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
    // The profile's list: the same two keys' assignments changed places, every other entry as it was.
    Json::Value expectedKeys = keysBefore;
    std::swap(expectedKeys[0]["Assignment"], expectedKeys[1]["Assignment"]);
    ASSERT_NE(keysBefore, expectedKeys);
    EXPECT_EQ(expectedKeys, ListedProfileEntry()["KeyList"]);
    EXPECT_TRUE(m_window.messages.empty());

    SetKeyTableOf(m_page.get(), original);
    ClickByName(m_window, _T("key_butt_prosave"));

    EXPECT_EQ(memoryBefore, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
    EXPECT_EQ(keysBefore, ListedProfileEntry()["KeyList"]);
}

TEST_F(ProfileFileCommandTest, ResetAllButtonsLeavesAProfileItCannotReadAlone)
{
    WriteList(0);
    const std::string broken = "{ \"Device\": [ { \"KeyList\": ";
    ASSERT_TRUE(WriteWholeFile(ListedProfilePath(), broken));

    m_window.OnResetAllButtons();

    EXPECT_EQ(broken, ReadWholeFile(ListedProfilePath()));
    EXPECT_TRUE(m_window.keySaveCalls.empty());
}

// Documents that parse but are no profile, as the default or as the selected profile: the reset throws
// nothing, changes neither file nor the mouse, and tells the user.
TEST_F(ProfileFileCommandTest, ResetAllButtonsTellsOfADocumentThatIsNoProfile)
{
    m_page->OnConnected();
    WriteList(0);
    const sim::Bytes keys = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
    for (const bool inDefaults : {true, false}) {
        const std::wstring path = inDefaults ? m_page->GetDefaultProfilePath() : ListedProfilePath();
        const std::string whole = ReadWholeFile(path);
        for (const char* document : {"[1, 2]", "7", "{\"Device\": 5}", "{\"Device\": [5]}", "{\"Device\": []}"}) {
            SCOPED_TRACE(std::string(inDefaults ? "default " : "profile ") + document);
            ASSERT_TRUE(WriteWholeFile(path, document));
            m_window.messages.clear();

            EXPECT_NO_THROW(m_window.OnResetAllButtons());

            EXPECT_EQ(1u, m_window.messages.size());
            EXPECT_EQ(document, ReadWholeFile(path));
            EXPECT_EQ(keys, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
        }
        ASSERT_TRUE(WriteWholeFile(path, whole));
    }
    EXPECT_TRUE(m_window.keySaveCalls.empty());
}

TEST_F(ProfileFileCommandTest, ResetAllButtonsIgnoresASelectionOutsideTheList)
{
    WriteList(5);
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    profile["Device"][0]["KeyList"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(WriteJsonFile(ListedProfilePath().c_str(), profile));
    const std::string before = ReadWholeFile(ListedProfilePath());

    m_window.OnResetAllButtons();

    EXPECT_EQ(before, ReadWholeFile(ListedProfilePath()));
}

TEST_F(ProfileFileCommandTest, DefaultsThatCannotBeReadLeaveTheProfileAndTheMouseAlone)
{
    m_page->OnConnected();
    const std::string profile = ReadWholeFile(ListedProfilePath());
    const sim::Bytes keys = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512);
    const sim::Bytes settings = DeviceBlock(0);
    for (const char* broken : {"", "{ \"Device\": [ nul", "{ \"Device\": [] }"}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), broken));
        m_window.messages.clear();

        m_window.OnDefaultButton();

        // The question, then the notice that there is nothing to restore.
        EXPECT_EQ(2u, m_window.messages.size());
        EXPECT_EQ(profile, ReadWholeFile(ListedProfilePath()));
        EXPECT_EQ(keys, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 512));
        EXPECT_EQ(settings, DeviceBlock(0));
    }
}

TEST(DeviceWriteFailure, FailuresThatArriveTogetherShowOneBox)
{
    CommandHostWnd window;
    RecordingPage page;
    for (int i = 0; i < 3; ++i) PostThreadMessageW(GetCurrentThreadId(), UIMSG_DEVICE_WRITE_FAILED, 7, 0);

    window.OnDeviceWriteFailed(7, kWriteNotTaken);

    EXPECT_EQ(window.messages, std::vector<std::wstring>{L"message_text_7"});
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE));

    // A write the device took tells nothing; one it did not take reaches the page's main window, whose handler
    // shows the box.
    HWND mainWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    page.SetMainWindow(mainWindow);
    EXPECT_TRUE(page.TellIfNotWritten(1));
    EXPECT_FALSE(PeekMessageW(&left, mainWindow, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE));
    EXPECT_FALSE(page.TellIfNotWritten(0));
    ASSERT_TRUE(PeekMessageW(&left, mainWindow, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(page.GetModelIndex()), left.wParam);
    window.messages.clear();
    window.OnDeviceWriteFailed(left.wParam, left.lParam);
    EXPECT_EQ(window.messages, std::vector<std::wstring>{L"message_text_7"});

    // Why nothing reached the device travels with the notice: a change refused while the device is still being
    // read, and a key change saved meanwhile that never reached it, are told apart from a failed write, each
    // once per action; a refusal for a file that could not be used was told with the file's name already.
    window.messages.clear();
    for (const int result : {kRefusedWhileRead, 0, kRefusedWhileRead, kRefusedUnusableFile})
        EXPECT_FALSE(page.TellIfNotWritten(result));
    PostMessageW(mainWindow, UIMSG_DEVICE_WRITE_FAILED, static_cast<WPARAM>(page.GetModelIndex()), kKeyChangeNotWritten);
    ASSERT_TRUE(PeekMessageW(&left, mainWindow, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE));
    window.OnDeviceWriteFailed(left.wParam, left.lParam);
    ASSERT_EQ(3u, window.messages.size());
    EXPECT_EQ(L"message_text_7", window.messages[1]);
    EXPECT_NE(window.messages[0], window.messages[2]);
    EXPECT_NE(L"message_text_7", window.messages[0]);
    EXPECT_NE(L"message_text_7", window.messages[2]);
    EXPECT_FALSE(PeekMessageW(&left, nullptr, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE));
    DestroyWindow(mainWindow);
}

// ---- confirmations ----

class ResetProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_colourFile = std::wstring(m_window.GetAppDataFolder().GetData()) + L"color_option_info.config";
        CreateDirectoryW(m_window.GetAppDataFolder().GetData(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_colourFile, "{}"));
        m_panel = new CDeviceProfileUI;
        m_panel->SetNoticeSink([](const std::wstring&) {});
        m_page.Add(m_panel);
        m_window.page = &m_page;
    }
    void TearDown() override { DeleteFileW(m_colourFile.c_str()); }

    std::wstring m_colourFile;
    RecordingPage m_page;
    CDeviceProfileUI* m_panel = nullptr;  // owned by the page
    CommandHostWnd m_window;
};

TEST_F(ResetProfileTest, CancelLeavesTheColourFileAndTheDeviceAlone)
{
    m_window.answers = {MSGWND_RESULT_CANCEL};

    m_window.OnResetProfile();

    EXPECT_EQ(m_window.messages, std::vector<std::wstring>{L"message_text_22"});
    EXPECT_TRUE(FileExists(m_colourFile));
    EXPECT_TRUE(m_page.calls.empty());
}

TEST_F(ResetProfileTest, ClosingTheBoxCancelsToo)
{
    m_window.answers = {MSGWND_RESULT_CLOSE};

    m_window.OnResetProfile();

    EXPECT_EQ(m_window.messages, std::vector<std::wstring>{L"message_text_22"});
    EXPECT_TRUE(FileExists(m_colourFile));
    EXPECT_TRUE(m_page.calls.empty());
    EXPECT_TRUE(m_window.keySaveCalls.empty());
}

}  // namespace
