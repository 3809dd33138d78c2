// The profile panel in a window: the profile list file and the profile files behind every operation, driven
// through the panel's combo, name edit, menu buttons and option tabs; and what it does with files it cannot
// use.
#include "PanelWindow.h"

#include "tests/link/TempFolder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace DuiLib;
using paneltest::PanelWindow;

namespace {

// The outer tag makes the panel object and the inner one builds DeviceProfile.xml into it; the
// combo, the edit, the buttons and the tabs come from that layout.
const wchar_t kPanelBody[] = L"<DeviceProfile name=\"DeviceProfileItem\"><DeviceProfileUI/></DeviceProfile>";

// The reader's verdict is not passed on, so text that is not JSON shows up as failed comparisons
// in the caller. Tests about damaged files compare the raw text instead.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Members of an object are written in sorted order, so equal values give equal text and two
// sections can be compared as strings.
std::string Dump(const Json::Value& value)
{
    return Json::FastWriter().write(value);
}

// A default profile of a mouse: the sections a mouse page keeps.
Json::Value MouseDefaults()
{
    // SelectItem 2 marks the defaults. GivenProfiles writes 10 and upwards, so a test can tell
    // from this number whether a profile came from the defaults or from an existing file.
    return Parse(R"({"profilename":"Profile1","profileUUID":"","Device":[{"LightInfo":{"SelectItem":2},
        "AudioLightInfo":{},"KeyList":[],"LightList":[],"DPIStages":{},"ReportStages":{},"SystemStages":{}}]})");
}

Json::Value HeadsetDefaults()
{
    // Starts with SelectItem 0 and has the equaliser sections where the mouse has its DPI and
    // report stages.
    return Parse(R"({"profilename":"Profile1","profileUUID":"","Device":[{"LightInfo":{"SelectItem":0},
        "AudioLightInfo":{},"KeyList":[],"LightList":[],"EQHzValueInfo":[0],"CustomEQNameInfo":[],
        "CustomEQHzValueInfo":[],"SystemSetStages":{}}]})");
}

// GivenProfiles lays out the files, Open builds the panel and loads them, and List, Profile and
// ListNames read the files again on each call. Checks therefore compare what is on disk with what
// the combo and the edit show. A test may open several panels on the same folder in turn.
class ProfilePanelTest : public ::testing::Test {
protected:
    // Profiles that exist before the panel loads: name and UUID; the first one is selected.
    void GivenProfiles(const std::vector<std::wstring>& names, int selected = 0)
    {
        Json::Value list(Json::objectValue);
        for (size_t i = 0; i < names.size(); ++i) {
            // The tail counts from 100, so the first profile is always ..._100 and the second
            // ..._101; tests name the files by these ids.
            const std::string uuid = "2026_01_01_00_00_00_" + std::to_string(100 + i);
            Json::Value entry;
            entry["profilename"] = Utf8(names[i]);
            entry["profileUUID"] = uuid;
            entry["profileislink"] = 0;
            entry["profilelinkmame"] = "";
            list["profilelist"].append(entry);
            Json::Value profile = MouseDefaults();
            profile["profilename"] = Utf8(names[i]);
            profile["profileUUID"] = uuid;
            // Gives each profile its own mark: the second one carries 11, so a copy or an export
            // shows which file it was made from.
            profile["Device"][0u]["LightInfo"]["SelectItem"] = static_cast<int>(10 + i);
            WriteRawFile(ProfileFile(uuid), Dump(profile));
        }
        // Written as given, without a range check, so a test can also store a selection past the
        // end of the list.
        list["profileselect"] = selected;
        WriteRawFile(ListPath(), Dump(list));
    }

    // A panel on profileFolder whose notices are collected; its list is not loaded yet.
    void CreatePanel(const std::wstring& profileFolder, int kind = 2, const Json::Value& defaults = MouseDefaults())
    {
        // The defaults are written anew for every panel, so a test that breaks or deletes them has
        // to do so after Open.
        WriteRawFile(DefaultPath(), Dump(defaults));
        window = std::make_unique<PanelWindow>(kPanelBody, 800, 200);
        ASSERT_TRUE(window->Open());
        panel = static_cast<CDeviceProfileUI*>(window->Find(L"DeviceProfileItem"));
        ASSERT_NE(nullptr, panel);
        // Collects the texts so that a test can count them and look for the file names in them.
        panel->SetNoticeSink([this](const std::wstring& text) { notices.push_back(text); });
        // Kind and folders are set before the list is loaded, since loading may have to make a
        // first profile from the defaults.
        panel->SetDeviceKind(kind);
        panel->SetFolders(profileFolder, DefaultPath());
    }

    // Does all that CreatePanel does on the test's own folder, then plays the main window and
    // loads the list. Tests that need another folder, or no forwarder, call CreatePanel and
    // LoadProfileList themselves.
    void Open(int kind = 2, const Json::Value& defaults = MouseDefaults())
    {
        // An ASSERT inside CreatePanel returns from CreatePanel alone; this wrapper makes Open
        // stop as well instead of using a null panel.
        ASSERT_NO_FATAL_FAILURE(CreatePanel(folder.Path(), kind, defaults));
        // What the main window does on the panel's buttons, combo and tabs (after the user confirmed).
        window->onNotify = [this](TNotifyUI& msg) {
            const CDuiString name = msg.pSender->GetName();
            if (msg.sType == DUI_MSGTYPE_CLICK) {
                if (name == L"profile_fun_spread_btn") panel->ShowProfileMenu(!panel->IsProfileMenuVisible());
                if (name == L"device_add_btn") panel->AddProfile();
                if (name == L"device_sub_btn") panel->DeleteProfile();
                if (name == L"device_copy_btn") panel->CopyProfile();
                // importPath and exportPath stand in for the user's answer in a file dialog. They
                // are read at the click, so a test may set them after Open.
                if (name == L"device_import_btn") panel->ImportProfile(importPath);
                if (name == L"device_export_btn") panel->ExportProfile(exportPath);
                if (name == L"device_reset_btn") panel->ResetProfile();
                if (name == L"device_profile_edit_save_btn")
                    renameResult = panel->RenameProfile(panel->GetNameEditText().GetData());
            }
            // The combo already holds the new index here, so the panel is asked for it and not the
            // message.
            if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == L"device_profile_combo")
                panel->SelectProfile(panel->GetSelectedIndex(), false);
            if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && name == L"key_Op_tab") panel->SelectOptionTab(2);
        };
        // The forwarder is in place before the load, so whatever the load raises meets the same
        // reactions as a user's action.
        panel->LoadProfileList();
        uitest::Pump(20);
    }

    // The spread button toggles the menu, so it is clicked only when the menu is closed; a second
    // click would hide the buttons the test is about to use.
    void OpenMenu()
    {
        if (!panel->IsProfileMenuVisible()) window->ClickOn(L"profile_fun_spread_btn");
        ASSERT_TRUE(panel->IsProfileMenuVisible());
    }

    static std::string Utf8(const std::wstring& text)
    {
        // With the length -1 the count includes the closing null, so "one" gives 4 bytes. The null
        // is taken off again below, which leaves 3.
        std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
        out.pop_back();
        return out;
    }
    std::wstring ListPath() const { return folder.File(L"ProfileList.ini"); }
    std::wstring DefaultPath() const { return folder.File(L"defaults.Json"); }
    std::wstring ProfileFile(const std::string& uuid) const
    {
        // Widening byte by byte is right because the ids here consist of ASCII characters.
        return folder.File(std::wstring(uuid.begin(), uuid.end()) + L".Json");
    }
    Json::Value List() const { return Parse(ReadRawFile(ListPath())); }
    Json::Value Profile(int index) const
    {
        // Goes from the index through the list file to the id and then to the profile's file, so
        // it fails if the list and the files disagree.
        return Parse(ReadRawFile(ProfileFile(List()["profilelist"][index]["profileUUID"].asString())));
    }
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        const Json::Value list = List();
        for (const Json::Value& entry : list["profilelist"]) names.push_back(entry["profilename"].asString());
        return names;
    }
    std::vector<std::wstring> ComboNames()
    {
        auto* combo = static_cast<CComboUI*>(window->Find(L"device_profile_combo"));
        std::vector<std::wstring> names;
        for (int i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetItemAt(i)->GetText().GetData());
        return names;
    }

    // Declared first and so destroyed last: the window and its panel are gone before the folder
    // is.
    TempFolder folder;
    std::unique_ptr<PanelWindow> window;
    // Belongs to the window's control tree and is replaced by CreatePanel; it must not be used
    // after window.reset() until a new panel is open.
    CDeviceProfileUI* panel = nullptr;
    std::vector<std::wstring> notices;
    std::wstring importPath;
    std::wstring exportPath;
    // Stays -1 until the save button has been clicked.
    int renameResult = -1;
};

TEST_F(ProfilePanelTest, AFirstStartMakesProfile1FromTheDefaults)
{
    // No list at all, and a list without entries, both start the device afresh.
    for (const char* before : {"", R"({"profilelist":[],"profileselect":3})"}) {
        // The empty string stands for the missing list, so no file is written for it. The other
        // case also stores the selection 3, which must end as 0.
        if (*before) WriteRawFile(ListPath(), before);
        Open();
        const Json::Value list = List();
        ASSERT_EQ(1u, list["profilelist"].size()) << before;
        EXPECT_EQ("Profile1", list["profilelist"][0]["profilename"].asString());
        EXPECT_EQ(0, list["profileselect"].asInt());
        EXPECT_EQ(0, list["profilelist"][0]["profileislink"].asInt());
        const std::string uuid = list["profilelist"][0]["profileUUID"].asString();
        // The panel gives the current profile as its bare id, without folder or extension, unlike
        // GetProfilePath, which gives the whole path.
        EXPECT_EQ(std::wstring(uuid.begin(), uuid.end()), panel->GetCurrentProfilePath());
        const Json::Value profile = Profile(0);
        EXPECT_EQ("Profile1", profile["profilename"].asString());
        EXPECT_EQ(uuid, profile["profileUUID"].asString());
        // 2 is the mark of the mouse defaults.
        EXPECT_EQ(2, profile["Device"][0]["LightInfo"]["SelectItem"].asInt());
        EXPECT_EQ(std::vector<std::wstring>{L"Profile1"}, ComboNames());
        EXPECT_STREQ(L"Profile1", panel->GetNameEditText());
        EXPECT_TRUE(notices.empty());
        // Both passes share one folder, so the list and the profile made by the first are removed
        // before the second begins.
        DeleteFileW(ListPath().c_str());
        DeleteFileW(ProfileFile(uuid).c_str());
    }
}

TEST_F(ProfilePanelTest, OpeningWritesTheListOnlyWhenItsSelectionHadToChange)
{
    // Every device page opens its list at start: a list that already selects a profile stays byte for byte.
    GivenProfiles({L"one", L"two"}, 1);
    // The added blank lines mean nothing to a JSON reader, but any rewriting would drop them. The
    // comparison thus catches even a write that stores the same values.
    const std::string written = ReadRawFile(ListPath()) + "\n\n";
    WriteRawFile(ListPath(), written);
    Open();
    EXPECT_EQ(written, ReadRawFile(ListPath()));
    EXPECT_STREQ(L"two", panel->GetNameEditText());

    // A selection past the list is put right, and that is written.
    GivenProfiles({L"one", L"two"}, 5);
    Open();
    // Index 5 does not exist in a list of two, and the selection falls back to the first profile.
    EXPECT_EQ(0, List()["profileselect"].asInt());
    EXPECT_STREQ(L"one", panel->GetNameEditText());
}

// A new profile takes the first free "profile" number, is added at the end and leaves the
// selection alone. Additions end without effect once the list holds fifty.
TEST_F(ProfilePanelTest, TheMenusNewButtonNamesTheProfileAndStopsAtFifty)
{
    GivenProfiles({L"profile1", L"PROFILE2"}, 1);
    Open();
    EXPECT_EQ(1, panel->GetSelectedIndex());
    OpenMenu();
    window->ClickOn(L"device_add_btn");
    // "PROFILE2" blocks the number 2 although its case differs, so the next free name is
    // "profile3".
    EXPECT_EQ((std::vector<std::string>{"profile1", "PROFILE2", "profile3"}), ListNames());
    // The screen and the device stay on the selected profile, and the stored selection says so.
    EXPECT_EQ(1, List()["profileselect"].asInt());
    EXPECT_EQ(1, panel->GetSelectedIndex());
    EXPECT_EQ("profile3", Profile(2)["profilename"].asString());
    // 2 shows that it was made from the defaults and not copied from the selected profile, which
    // carries 11.
    EXPECT_EQ(2, Profile(2)["Device"][0]["LightInfo"]["SelectItem"].asInt());

    // Quick additions still get a file each.
    for (int i = 0; i < 60; ++i) window->ClickOn(L"device_add_btn");
    const Json::Value list = List();
    ASSERT_EQ(50u, list["profilelist"].size());
    EXPECT_EQ(50u, ComboNames().size());
    std::set<std::string> uuids;
    for (const Json::Value& entry : list["profilelist"]) {
        uuids.insert(entry["profileUUID"].asString());
        EXPECT_TRUE(FileExists(ProfileFile(entry["profileUUID"].asString())));
    }
    // Many profiles are made within a moment of each other. A set keeps equal ids once, so 50 in
    // the set means that no two share a file.
    EXPECT_EQ(50u, uuids.size());
    EXPECT_EQ(50, panel->GetProfileCount());
    EXPECT_EQ(ProfileFile(list["profilelist"][49]["profileUUID"].asString()), panel->GetProfilePath(49));
    // Index 50 is one past the end and gives an empty path.
    EXPECT_EQ(L"", panel->GetProfilePath(50));
}

TEST_F(ProfilePanelTest, CopyAndImportFindFreeNames)
{
    GivenProfiles({L"A", L"A copy"});
    Open();
    OpenMenu();
    window->ClickOn(L"device_copy_btn");
    // "A copy" is taken already, so the suffix is added once more and gives "A copy copy".
    EXPECT_EQ((std::vector<std::string>{"A", "A copy", "A copy copy"}), ListNames());
    const Json::Value copy = Profile(2);
    EXPECT_EQ("A copy copy", copy["profilename"].asString());
    // The copy's file carries its own new id, the one the list names, and not the id of the
    // profile it was made from.
    EXPECT_EQ(List()["profilelist"][2]["profileUUID"], copy["profileUUID"]);
    EXPECT_EQ(10, copy["Device"][0]["LightInfo"]["SelectItem"].asInt());  // A's own settings
    EXPECT_EQ(0, List()["profileselect"].asInt());

    Json::Value outside = MouseDefaults();
    outside["profilename"] = "something else";
    outside["profileUUID"] = "x";
    outside["Device"][0u]["LightInfo"]["SelectItem"] = 7;
    // The profile is named after this file. The "something else" and the "x" written inside it
    // must not survive the import.
    importPath = folder.File(L"Gaming.json");
    const std::string original = Dump(outside);
    WriteRawFile(importPath, original);
    for (int i = 0; i < 3; ++i) window->ClickOn(L"device_import_btn");
    // The number is added to the name tried last and not to the plain one. The third import finds
    // "Gaming" taken, then "Gaming(1)" taken, and so arrives at "Gaming(1)(2)".
    EXPECT_EQ((std::vector<std::string>{"A", "A copy", "A copy copy", "Gaming", "Gaming(1)", "Gaming(1)(2)"}),
              ListNames());
    EXPECT_EQ(7, Profile(5)["Device"][0]["LightInfo"]["SelectItem"].asInt());
    EXPECT_EQ("Gaming(1)(2)", Profile(5)["profilename"].asString());
    // The import works on a copy; the user's file keeps its bytes.
    EXPECT_EQ(original, ReadRawFile(importPath));
    EXPECT_TRUE(notices.empty());
}

// Follows the selection through a choice in the combo and three deletions: the last entry, the
// first entry, and an only entry, which is refused.
TEST_F(ProfilePanelTest, PickingInTheComboAndDeletingMoveTheSelection)
{
    GivenProfiles({L"one", L"two", L"three"});
    Open();
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 2));
    // Choosing a profile is stored in the list at once, without any further action.
    EXPECT_EQ(2, List()["profileselect"].asInt());
    EXPECT_EQ(L"2026_01_01_00_00_00_102", panel->GetCurrentProfilePath());
    EXPECT_STREQ(L"three", panel->GetNameEditText());

    // Deleting the last of three selects the one before it.
    const std::wstring thirdFile = ProfileFile("2026_01_01_00_00_00_102");
    OpenMenu();
    window->ClickOn(L"device_sub_btn");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), ListNames());
    // Index 2 is gone, so the selection moves to 1, the new end of the list.
    EXPECT_EQ(1, List()["profileselect"].asInt());
    EXPECT_FALSE(FileExists(thirdFile));
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), ComboNames());

    // Deleting the first keeps the selection at the start.
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 0));
    // The menu is still open from the first deletion, so the button can be clicked again directly.
    window->ClickOn(L"device_sub_btn");
    EXPECT_EQ(std::vector<std::string>{"two"}, ListNames());
    // Index 0 stays selected but now means "two".
    EXPECT_EQ(0, List()["profileselect"].asInt());

    // The last profile stays.
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 0));
    window->ClickOn(L"device_sub_btn");
    EXPECT_EQ(std::vector<std::string>{"two"}, ListNames());
    EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_101")));
}

TEST_F(ProfilePanelTest, RenamingByTypingIntoTheNameEdit)
{
    GivenProfiles({L"one", L"two"});
    Open();
    // The typed characters go to the edit's native window one by one, so the text reaches the
    // panel the way a user's typing does.
    window->TypeInto(L"device_profile_name_edit", L"Héllo");
    window->ClickOn(L"device_profile_edit_save_btn");
    EXPECT_EQ(CDeviceProfileUI::kRenameDone, renameResult);
    // The letter é, U+00E9, is stored as the two UTF-8 bytes C3 and A9.
    EXPECT_EQ("H\xC3\xA9llo", ListNames()[0]);
    EXPECT_EQ("H\xC3\xA9llo", Profile(0)["profilename"].asString());
    EXPECT_EQ(L"Héllo", ComboNames()[0]);

    // The cases run in order on one panel, so each starts from the name the one before left. A
    // refused name must leave the stored one as it was, which is why all three expect the same
    // text.
    const struct {
        const wchar_t* typed;
        int result;
        const char* stored;
    } cases[] = {
        {L"HÉLLO", CDeviceProfileUI::kRenameDone, "H\xC3\x89LLO"},  // its own name in other letter case
        {L"   ", CDeviceProfileUI::kRenameBlank, "H\xC3\x89LLO"},
        {L"TWO", CDeviceProfileUI::kRenameNameTaken, "H\xC3\x89LLO"},
    };
    for (const auto& c : cases) {
        window->TypeInto(L"device_profile_name_edit", c.typed);
        window->ClickOn(L"device_profile_edit_save_btn");
        // The names "one" and "two" came from GivenProfiles, and "TWO" counts as taken because
        // case is ignored against other profiles, though not held against the profile's own name.
        EXPECT_EQ(c.result, renameResult);
        EXPECT_EQ(c.stored, ListNames()[0]);
    }
}

TEST_F(ProfilePanelTest, ResetKeepsOnlyNameAndUuidAndTheHeadsetsOwnEqualiser)
{
    GivenProfiles({L"mine"});
    Open();
    OpenMenu();
    window->ClickOn(L"device_reset_btn");
    Json::Value reset = Profile(0);
    EXPECT_EQ("mine", reset["profilename"].asString());
    EXPECT_EQ("2026_01_01_00_00_00_100", reset["profileUUID"].asString());
    // The profile held 10 before the reset; 2 comes from the defaults.
    EXPECT_EQ(2, reset["Device"][0]["LightInfo"]["SelectItem"].asInt());

    // A headset profile keeps its custom equaliser presets.
    Json::Value headset = HeadsetDefaults();
    headset["profilename"] = "mine";
    headset["profileUUID"] = "2026_01_01_00_00_00_100";
    headset["Device"][0u]["LightInfo"]["SelectItem"] = 4;
    headset["Device"][0u]["CustomEQNameInfo"].append("bass");
    headset["Device"][0u]["CustomEQHzValueInfo"].append(Parse("[1,2,3]"));
    // Turns the same list entry into a headset's profile with one preset of its own, so only the
    // device kind and the file's sections differ from the first half.
    WriteRawFile(ProfileFile("2026_01_01_00_00_00_100"), Dump(headset));
    // The mouse panel is closed before a panel of kind 7 opens on the same folder.
    window.reset();
    Open(7, HeadsetDefaults());
    OpenMenu();
    window->ClickOn(L"device_reset_btn");
    reset = Profile(0);
    // The light setting goes from 4 to the default 0, while the preset's name and values stay: the
    // reset replaces the file's sections except these two.
    EXPECT_EQ(0, reset["Device"][0]["LightInfo"]["SelectItem"].asInt());
    EXPECT_EQ("bass", reset["Device"][0]["CustomEQNameInfo"][0].asString());
    EXPECT_EQ(3, reset["Device"][0]["CustomEQHzValueInfo"][0][2].asInt());
}

TEST_F(ProfilePanelTest, ExportWritesTheSelectedProfile)
{
    GivenProfiles({L"one", L"two"}, 1);
    Open();
    exportPath = folder.File(L"out.json");
    OpenMenu();
    window->ClickOn(L"device_export_btn");
    const Json::Value exported = Parse(ReadRawFile(exportPath));
    EXPECT_EQ("two", exported["profilename"].asString());
    // 11 is the mark of the second profile, so the selected one was exported and not the first.
    EXPECT_EQ(11, exported["Device"][0]["LightInfo"]["SelectItem"].asInt());
}

// Checks two separate things: which tab a page selects, and which tabs each kind of device shows.
// Both are written as strings of nine digits in the order of the tabs array.
TEST_F(ProfilePanelTest, OptionTabsFollowThePageAndTheDeviceKind)
{
    GivenProfiles({L"one"});
    Open();
    const wchar_t* tabs[9] = {L"deng_Op_tab", L"key_Op_tab",        L"system_Op_tab",
                              L"macro_Op_tab", L"Other_Op_tab",     L"about_Op_tab",
                              L"7719_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
    auto tab = [&](int i) { return static_cast<COptionUI*>(window->Find(tabs[i])); };
    auto state = [&] {
        std::string s;
        for (int i = 0; i < 9; ++i) s += tab(i)->IsSelected() ? '1' : '0';
        return s;
    };
    auto setAll = [&](bool on) {
        // The false suppresses the notification, so preparing the tabs does not set off the
        // forwarder.
        for (int i = 0; i < 9; ++i) tab(i)->Selected(on, false);
    };
    const struct {
        int page;
        // Starting from all on and all off tells a tab that is set from one that is left alone.
        // Page 8 gives "000000100" from all off and "000011100" from all on: tab 6 is switched on,
        // tabs 4 and 5 are not touched, and the others are switched off.
        bool from;  // state of every tab before
        const char* after;
    } cases[] = {
        {1, true, "100000000"}, {4, true, "000100000"}, {6, false, "000001000"}, {7, true, "000011000"},
        {8, false, "000000100"}, {8, true, "000011100"}, {10, true, "000011001"}, {0, true, "000000001"},
        {11, false, "000000000"},
    };
    for (const auto& c : cases) {
        setAll(c.from);
        panel->SelectOptionTab(c.page);
        EXPECT_EQ(c.after, state()) << c.page;
    }

    // The user clicks the key tab; the main window selects its page.
    setAll(false);
    // Another tab is selected first, so the result also shows that the page change switches that
    // one off.
    tab(0)->Selected(true, false);
    window->ClickOn(L"key_Op_tab");
    EXPECT_EQ("010000000", state());

    panel->ShowOptionTabs(2);
    std::string shown;
    for (int i = 0; i < 9; ++i) shown += tab(i)->IsVisible() ? '1' : '0';
    // Kind 2, the mouse, shows the key, system, macro and about tabs.
    EXPECT_EQ("011101000", shown);
    panel->ShowOptionTabs(1);
    shown.clear();
    for (int i = 0; i < 9; ++i) shown += tab(i)->IsVisible() ? '1' : '0';
    // Kind 1, the keyboard, shows the key, macro and Other tabs.
    EXPECT_EQ("010110000", shown);

    // A headset hides the keyboard and mouse areas and shows its sound areas.
    window.reset();
    Open(7, HeadsetDefaults());
    shown.clear();
    for (int i = 0; i < 9; ++i) shown += tab(i)->IsVisible() ? '1' : '0';
    // ShowOptionTabs is not called by the test here: setting the kind and loading the list are
    // enough to get a headset's tabs.
    EXPECT_EQ("100011111", shown);
}

// ---- files the panel cannot use ----

TEST_F(ProfilePanelTest, ADamagedListIsKeptAsideAndTheUserIsTold)
{
    GivenProfiles({L"one", L"two"});
    // Ends in the middle of a string, so no reader can accept it as JSON.
    const std::string broken = R"({"profilelist":[{"profilename":"one","profileUUID":"2026_01)";
    WriteRawFile(ListPath(), broken);
    Open();
    // The damaged text is kept byte for byte beside the list, so the names in it can still be
    // recovered by hand.
    EXPECT_EQ(broken, ReadRawFile(ListPath() + L".damaged"));
    // An ASSERT, because the checks below index the first notice.
    ASSERT_EQ(1u, notices.size());
    EXPECT_NE(std::wstring::npos, notices[0].find(ListPath()));
    EXPECT_NE(std::wstring::npos, notices[0].find(L".damaged"));
    // After setting the old list aside the panel starts afresh, as it does without a list.
    EXPECT_EQ(std::vector<std::string>{"Profile1"}, ListNames());
    // The profiles the broken list named are still there.
    EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_100")));
    EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_101")));

    // A list of the wrong shape is just as damaged.
    window.reset();
    notices.clear();
    // Valid JSON, but profilelist is an object where an array belongs. Being readable is not
    // enough for a list to be used.
    const std::string wrongShape = R"({"profilelist":{"profilename":"one"},"profileselect":0})";
    WriteRawFile(ListPath(), wrongShape);
    Open();
    // The name ".damaged" is taken by the first half's file, so the second gets "-2" and neither
    // overwrites the other.
    EXPECT_EQ(wrongShape, ReadRawFile(ListPath() + L".damaged-2"));
    EXPECT_EQ(1u, notices.size());
}

// Ids in the list become file names: only the program's own form names a file, and only in the device's folder.
// A list naming anything else keeps those entries out (the user is told once); no file outside is touched.
TEST_F(ProfilePanelTest, ListEntriesNamingFilesOutsideTheFolderAreRefused)
{
    // Lies one level above the device's folder, exactly where the id "..\victim" with the
    // extension added would lead. Its text changes or vanishes if any operation follows such an
    // id.
    const std::wstring outside = folder.File(L"victim.Json");
    const std::string outsideText = R"({"mine":"not a profile"})";
    CreateDirectoryW(folder.File(L"device").c_str(), nullptr);
    WriteRawFile(outside, outsideText);
    // Besides paths that climb out or are absolute, the list has ids that only come close to the
    // accepted form: a last group of two digits instead of three, hyphens in the date, and a plain
    // word.
    const char* const hostileIds[] = {
        "..\\victim", "../victim", "C:\\victim", "\\\\server\\share\\victim", "2026_01_01_00_00_00_1\\..\\x",
        "2026_01_01_00_00_00_10", "2026-01-01_00_00_00_100", "victim",
    };
    for (const char* id : hostileIds) {
        // Adds the id to any failure message inside the loop.
        SCOPED_TRACE(id);
        window.reset();
        notices.clear();
        Json::Value list(Json::objectValue);
        Json::Value hostile(Json::objectValue);
        hostile["profilename"] = "hostile";
        hostile["profileUUID"] = id;
        Json::Value own(Json::objectValue);
        own["profilename"] = "own";
        own["profileUUID"] = "2026_01_01_00_00_00_100";
        // The foreign entry stands before the good one and the selection is 1. Once the entry is
        // dropped the good one is at index 0, so the selection has to move with it and not keep
        // its number.
        list["profilelist"].append(hostile);
        list["profilelist"].append(own);
        list["profileselect"] = 1;
        const std::wstring deviceFolder = folder.File(L"device\\");
        WriteRawFile(deviceFolder + L"ProfileList.ini", Dump(list));
        WriteRawFile(deviceFolder + L"2026_01_01_00_00_00_100.Json", Dump(MouseDefaults()));

        // Open would use the outer folder, so the panel is made directly on the inner one. No
        // forwarder is installed, and the operations below are called straight on the panel.
        ASSERT_NO_FATAL_FAILURE(CreatePanel(deviceFolder));
        panel->LoadProfileList();

        EXPECT_EQ(std::vector<std::wstring>{L"own"}, ComboNames());
        EXPECT_EQ(L"2026_01_01_00_00_00_100", panel->GetCurrentProfilePath()) << "the selection follows its entry";
        EXPECT_EQ(1u, notices.size());
        // Every action on what is listed stays inside the folder.
        panel->GetProfileCount();
        EXPECT_EQ(deviceFolder + L"2026_01_01_00_00_00_100.Json", panel->GetProfilePath(0));
        // Adding comes first so that two profiles exist; the only profile cannot be deleted, and
        // the deletion would otherwise test nothing. The reset then works on the one that is left.
        panel->AddProfile();
        panel->SelectProfile(0, false);
        panel->DeleteProfile();
        panel->ResetProfile();
        EXPECT_EQ(outsideText, ReadRawFile(outside));
    }
    window.reset();
    WIN32_FIND_DATAW found;
    const std::wstring deviceFolder = folder.File(L"device\\");
    HANDLE search = FindFirstFileW((deviceFolder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // The search also returns the "." and ".." entries. DeleteFileW fails on folders, so they
        // need no special case.
        do DeleteFileW((deviceFolder + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        // The search is closed before the folder is removed, since a folder with an open search
        // handle does not go away.
        FindClose(search);
    }
    RemoveDirectoryW(deviceFolder.c_str());
}

TEST_F(ProfilePanelTest, AListOfNothingButForeignEntriesIsKeptAside)
{
    // With its single entry refused the list would be empty. It is then treated like a damaged one
    // and kept aside whole, instead of being replaced without a trace.
    const std::string hostile = R"({"profilelist":[{"profilename":"x","profileUUID":"..\\..\\victim"}],"profileselect":0})";
    WriteRawFile(ListPath(), hostile);
    Open();
    EXPECT_EQ(hostile, ReadRawFile(ListPath() + L".damaged"));
    EXPECT_EQ(std::vector<std::string>{"Profile1"}, ListNames());
    EXPECT_EQ(1u, notices.size());
}

// Two entries naming one file: deleting one leaves the file the other still uses.
TEST_F(ProfilePanelTest, DeletingAnEntryKeepsAFileAnotherEntryNames)
{
    GivenProfiles({L"one", L"two"});
    Json::Value list = List();
    // The copied entry has the id of "one" and differs in name only, so two entries lead to the
    // same file.
    Json::Value twin = list["profilelist"][0u];
    twin["profilename"] = "twin";
    list["profilelist"].append(twin);
    WriteRawFile(ListPath(), Dump(list));
    Open();
    const std::wstring shared = ProfileFile("2026_01_01_00_00_00_100");
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 2));
    OpenMenu();
    window->ClickOn(L"device_sub_btn");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), ListNames());
    EXPECT_TRUE(FileExists(shared)) << "\"one\" still uses the file";
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 0));
    window->ClickOn(L"device_sub_btn");
    // The entry "one" was the last to name the file, so this time the file goes with it.
    EXPECT_FALSE(FileExists(shared));
}

// Without the device's folder (the per-user folder could not be made) the panel tells the user once and
// touches no file: no list is read or written relative to the working folder, and no box comes again.
TEST_F(ProfilePanelTest, WithoutItsFolderThePanelTellsOnceAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(CreatePanel(L""));
    wchar_t workingFolder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, workingFolder);
    // Moving the working folder here means a path built from the empty folder would land in the
    // test's own folder, where the check at the end would find the list.
    SetCurrentDirectoryW(folder.Path().c_str());
    // Three rounds show that repeated operations do not repeat the notice.
    for (int i = 0; i < 3; ++i) {
        panel->LoadProfileList();
        panel->AddProfile();
        panel->SelectProfile(0, false);
        panel->DeleteProfile();
    }
    // The working folder belongs to the whole process and has to be put back for the tests that
    // follow. No ASSERT stands in between that could skip this.
    SetCurrentDirectoryW(workingFolder);
    EXPECT_LE(notices.size(), 1u);
    EXPECT_FALSE(FileExists(folder.File(L"ProfileList.ini")));
}

TEST_F(ProfilePanelTest, AListThatCannotBeReadIsNeitherReplacedNorWrittenOver)
{
    GivenProfiles({L"one", L"two"});
    const std::string before = ReadRawFile(ListPath());
    // Sharing mode 0 makes every other attempt to open the file fail while the handle is open. The
    // list exists but cannot be read, which must not be mistaken for a missing or a damaged one.
    HANDLE lock = CreateFileW(ListPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    Open();
    EXPECT_EQ(1u, notices.size());
    // The panel shows no profiles at all and does not make up a fresh "Profile1", because a later
    // save would replace the real list.
    EXPECT_TRUE(ComboNames().empty());
    EXPECT_EQ(L"", panel->GetCurrentProfilePath());
    EXPECT_EQ(0, panel->GetProfileCount());
    // Has to be closed before the next check, whose own reading would fail on the lock too.
    CloseHandle(lock);
    EXPECT_EQ(before, ReadRawFile(ListPath()));
    EXPECT_FALSE(FileExists(ListPath() + L".damaged"));

    // A list that breaks while the panel shows it: no operation writes over it.
    window.reset();
    notices.clear();
    Open();
    ASSERT_EQ(2u, ComboNames().size());
    const std::string broken = "{ not json";
    // Breaks the file behind the panel's back: the combo still shows two profiles, and each
    // operation finds out when it reads the list again.
    WriteRawFile(ListPath(), broken);
    importPath = folder.File(L"Import.json");
    // A valid profile for this device, so the import can only fail because of the list.
    WriteRawFile(importPath, Dump(MouseDefaults()));
    OpenMenu();
    for (const wchar_t* button : {L"device_add_btn", L"device_copy_btn", L"device_sub_btn", L"device_import_btn",
                                  L"device_reset_btn", L"device_profile_edit_save_btn"}) {
        // Cleared for each button, so that the count of 1 below holds for every operation on its
        // own.
        notices.clear();
        if (std::wstring(button) == L"device_profile_edit_save_btn")
            window->TypeInto(L"device_profile_name_edit", L"new name");
        window->ClickOn(button);
        EXPECT_EQ(broken, ReadRawFile(ListPath())) << button;
        EXPECT_EQ(1u, notices.size()) << button;
    }
    EXPECT_EQ(CDeviceProfileUI::kRenameNotSaved, renameResult);
    // The combo keeps showing what was last read well.
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), ComboNames());
    EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_100")));
}

// Held open without sharing deletion: the list reads, but no write can replace it.
class HeldOpen {
public:
    // Sharing for reading is allowed and nothing else, so the panel can read the list but neither
    // write, delete nor replace it.
    explicit HeldOpen(const std::wstring& path)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen() { Release(); }
    bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }
    // May be called more than once: the handle is marked invalid after closing, so the destructor
    // does nothing after an early release.
    void Release()
    {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

TEST_F(ProfilePanelTest, AListThatCannotBeWrittenKeepsComboAndFilesInStep)
{
    GivenProfiles({L"one", L"two", L"three"});
    Open();
    // Done before the file is held, since choosing a profile writes the selection into the list.
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 2));
    const std::string before = ReadRawFile(ListPath());
    const std::vector<std::wstring> combo = ComboNames();
    HeldOpen held(ListPath());
    ASSERT_TRUE(held.Held());
    OpenMenu();
    // Each of these changes the list and also a profile file or the combo. If the list cannot be
    // saved, the other parts have to stay as they were or be put back.
    for (const wchar_t* button : {L"device_sub_btn", L"device_profile_edit_save_btn", L"device_add_btn",
                                  L"device_copy_btn"}) {
        notices.clear();
        if (std::wstring(button) == L"device_profile_edit_save_btn")
            window->TypeInto(L"device_profile_name_edit", L"renamed");
        window->ClickOn(button);
        // Told once; the list, the combo and the files say what they said.
        EXPECT_EQ(1u, notices.size()) << button;
        EXPECT_EQ(before, ReadRawFile(ListPath())) << button;
        EXPECT_EQ(combo, ComboNames()) << button;
        // The ids end in 100, 101 and 102. The file of "three" in particular must survive the
        // refused deletion.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_10" + std::to_string(i))));
    }
    EXPECT_EQ(CDeviceProfileUI::kRenameNotSaved, renameResult);
    // No profile file is left behind that no list names.
    WIN32_FIND_DATAW found;
    int files = 0;
    HANDLE search = FindFirstFileW(folder.File(L"*.Json").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered a match, so the count is raised before the next one
        // is asked for.
        do ++files;
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Adding and copying need a new profile file besides the list entry. Five or six files here
    // would mean that a failed operation left its file behind.
    EXPECT_EQ(4, files);  // three profiles and the defaults

    // Once the list can be written, deleting "three" deletes three's file and no other.
    held.Release();
    notices.clear();
    // Selects "three" afresh, so the deletion does not rely on what the refused operations left
    // selected.
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 2));
    window->ClickOn(L"device_sub_btn");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), ListNames());
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"two"}), ComboNames());
    EXPECT_FALSE(FileExists(ProfileFile("2026_01_01_00_00_00_102")));
    EXPECT_TRUE(FileExists(ProfileFile("2026_01_01_00_00_00_101")));
    // The panel selects the profile before it, on screen and in the list.
    EXPECT_EQ(1, panel->GetSelectedIndex());
    // The screen, the stored selection, the current id and the name edit are checked one by one,
    // as each could lag behind the others.
    EXPECT_EQ(1, List()["profileselect"].asInt());
    EXPECT_EQ(L"2026_01_01_00_00_00_101", panel->GetCurrentProfilePath());
    EXPECT_STREQ(L"two", panel->GetNameEditText());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ProfilePanelTest, ANewProfileHoldsTheDefaultsOrIsNotMade)
{
    GivenProfiles({L"one"});
    Open();
    OpenMenu();
    window->ClickOn(L"device_add_btn");
    ASSERT_EQ((std::vector<std::string>{"one", "profile1"}), ListNames());
    // Only the Device section is compared; the name and the id at the top are the new profile's
    // own.
    EXPECT_EQ(Dump(MouseDefaults()["Device"]), Dump(Profile(1)["Device"]));

    // Without readable defaults a new profile would hold nothing: none is made, and the user is told.
    WriteRawFile(DefaultPath(), "{ broken");
    notices.clear();
    window->ClickOn(L"device_add_btn");
    EXPECT_EQ((std::vector<std::string>{"one", "profile1"}), ListNames());
    // The combo has to agree with the list: a refused addition must not leave an entry on screen.
    EXPECT_EQ((std::vector<std::wstring>{L"one", L"profile1"}), ComboNames());
    EXPECT_EQ(1u, notices.size());
}

TEST_F(ProfilePanelTest, AProfileFileThatCannotBeReadIsNotWrittenBack)
{
    GivenProfiles({L"one", L"two"});
    Open();
    const std::wstring file = ProfileFile("2026_01_01_00_00_00_100");
    // Broken off after the first name. It is written after Open, so the panel meets it only when
    // an operation reads the profile.
    const std::string damaged = "{\"profilename\":";
    WriteRawFile(file, damaged);
    window->TypeInto(L"device_profile_name_edit", L"renamed");
    window->ClickOn(L"device_profile_edit_save_btn");
    EXPECT_EQ(CDeviceProfileUI::kRenameNotSaved, renameResult);
    EXPECT_EQ(damaged, ReadRawFile(file));
    // The name stands both in the list and in the profile's file. If the file cannot take the new
    // one, the list and the combo keep the old one too, so the two do not drift apart.
    EXPECT_EQ("one", ListNames()[0]);
    EXPECT_EQ(L"one", ComboNames()[0]);
    ASSERT_EQ(1u, notices.size());
    // The notice names the very file that could not be read.
    EXPECT_NE(std::wstring::npos, notices[0].find(file));

    // Copying a broken profile adds nothing; exporting it writes nothing.
    OpenMenu();
    window->ClickOn(L"device_copy_btn");
    EXPECT_EQ(2u, ListNames().size());
    exportPath = folder.File(L"out.json");
    window->ClickOn(L"device_export_btn");
    // A refused export does not even leave an empty file at the chosen path.
    EXPECT_FALSE(FileExists(exportPath));

    // Without its default profile a reset would empty the user's profile: it leaves it alone.
    ASSERT_TRUE(window->PickComboItem(L"device_profile_combo", 1));
    const std::wstring second = ProfileFile("2026_01_01_00_00_00_101");
    // Read after the choice in the combo, so the comparison covers the reset alone. The second
    // profile is used because the first is still broken and would be refused for that reason.
    const std::string kept = ReadRawFile(second);
    DeleteFileW(DefaultPath().c_str());
    window->ClickOn(L"device_reset_btn");
    EXPECT_EQ(kept, ReadRawFile(second));
}

TEST_F(ProfilePanelTest, AnImportMustBeAProfileOfThisDevicesKind)
{
    GivenProfiles({L"one"});
    Open();
    // A sound profile of another device: it has CustomLightMode but lacks the DPIStages and
    // ReportStages that the mouse defaults hold.
    Json::Value keyboard = Parse(R"({"profilename":"k","profileUUID":"u","Device":[{"LightInfo":{},
        "AudioLightInfo":{},"KeyList":[],"LightList":[],"CustomLightMode":{},"SystemStages":{}}]})");
    Json::Value wrongType = MouseDefaults();
    // Has all the mouse's section names, but one of them is a text where the defaults have an
    // object; the names alone do not make a profile fit.
    wrongType["Device"][0u]["DPIStages"] = "fast";
    // Each candidate gets a little further than the one before: not JSON, not an object, no
    // Device, a Device without sections, another device's sections, and last a section of the
    // wrong type.
    const std::string candidates[] = {
        "not json at all",
        "[1,2,3]",
        R"({"profilename":"x","profileUUID":"y"})",
        R"({"profilename":"x","profileUUID":"y","Device":[5]})",
        Dump(keyboard),
        Dump(wrongType),
    };
    importPath = folder.File(L"Candidate.json");
    const std::string before = ReadRawFile(ListPath());
    OpenMenu();
    for (const std::string& candidate : candidates) {
        notices.clear();
        WriteRawFile(importPath, candidate);
        window->ClickOn(L"device_import_btn");
        // A refused import must not write the list, not even with the same content in another
        // form.
        EXPECT_EQ(before, ReadRawFile(ListPath())) << candidate;
        EXPECT_EQ(1u, ComboNames().size()) << candidate;
        // An ASSERT, because the next line reads the first notice.
        ASSERT_EQ(1u, notices.size()) << candidate;
        EXPECT_NE(std::wstring::npos, notices[0].find(L"Candidate.json"));
    }
}

}  // namespace
