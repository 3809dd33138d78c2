// The user-file sweep of the macro and recoil editors and of the profiles their keys use: each of their files
// ("macro.config", a ".mac" file, a ".Shoot" gun file, the outside file an import reads, the current and another
// listed profile, the latter also chosen or deleted towards while "ProfileList.ini" is locked) is put in each state - missing, locked (cannot be
// read), not JSON, of another shape, read-only (held open by another program, so it reads but cannot be
// replaced) - and each action that reads or writes it runs as the main window runs it on a mouse page with a
// simulated mouse. Every row: no exception leaves the action, the file's bytes are still in the file or in a
// kept-aside copy, a device memory area an upload would fill from the file keeps what it held, and the user is
// told exactly as often as the row says (once when something was not saved or sent); a key of any profile that
// played a macro the action did not delete still plays it, but in another profile whose file was missing or
// damaged, which starts afresh with the default key; the next start (the page connects again) writes nothing
// to the mouse.
#include "tests/app/profiles/CommandHostWnd.h"

#include "tests/devices/MousePageFixture.h"
#include "tests/macro/MacroPanelWindow.h"

#include "PagePanelBuilder.h"

#include "app/PagePanels.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/KeyFunction.h"
#include "link/profile/ProfileJson.h"
#include "tests/link/RecordedFileNotices.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "macro/recoil/ShootControlUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;
constexpr int32_t kPlaysMacro0 = 0x700000;
constexpr int32_t kPlaysMacro1 = 0x700100;

enum class State { Missing, Locked, NotJson, WrongShape, ReadOnly };
const State kStates[] = {State::Missing, State::Locked, State::NotJson, State::WrongShape, State::ReadOnly};
const char* const kStateNames[] = {"missing", "locked", "not JSON", "wrong shape", "read-only"};

enum class Target { MacroList, MacroFile, ImportedMacro, GunFile, ImportedGun, CurrentProfile, OtherProfile };

// The listed profiles: the page's own, selected, and another whose key 2 plays the second macro.
const wchar_t kCurrentProfileId[] = L"2026_01_01_00_00_00_100";
const wchar_t kOtherProfileId[] = L"2026_01_01_00_00_00_200";
constexpr int kOtherMacroKey = 2;

class SweepHostWnd : public CommandHostWnd {
public:
    using CMainWnd::ApplySelectedProfile;
    using CMainWnd::OnAddMacroClick;
    using CMainWnd::OnDeleteMacroClick;
    using CMainWnd::OnDeleteProfile;
    using CMainWnd::OnExportMacroClick;
    using CMainWnd::OnImportMacroClick;
    using CMainWnd::OnMacroNameEdited;
    using CMainWnd::OnSendShootData;
    using CMainWnd::OnShootBulletEdited;
    using CMainWnd::OnShootExport;
    using CMainWnd::OnShootHorizontalDirection;
    using CMainWnd::OnShootImport;
    using CMainWnd::OnShootReset;
    using CMainWnd::SaveCurrentMacro;
};

// The rows reach into the fixture: its members are open to them.
class UserFileSweep : public MousePageTest {
public:
    using MousePageTest::m_page;

    UserFileSweep() { m_profileName = kCurrentProfileId; }

    void SetUp() override
    {
        MousePageTest::SetUp();
        m_panelNotices.clear();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(kPageKindMouse, 0);
        m_folder = m_page->GetUserDataFolder();
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_outside = m_folder + L"outside\\";
        CreateDirectoryW(m_outside.c_str(), nullptr);
        m_page->OnConnected();

        // Two macros with their files; keys 2 and 3 play them.
        WriteMacro("macro-a", {Key("down", 4), Key("up", 4)});
        WriteMacro("macro-b", {Key("down", 5)});
        Json::Value list;
        for (const char* guid : {"macro-a", "macro-b"}) {
            Json::Value entry;
            entry["MacroName"] = guid;
            entry["Guid"] = guid;
            list["MacroInfo"].append(entry);
        }
        ASSERT_TRUE(WriteJsonFile(MacroList().c_str(), list));
        WriteMacro(m_outside, "import", {Key("down", 6)});

        macrotest::PrepareSkin();
        m_macros = m_panels.Build<CMacroControlUI>(*m_page, L"MacroControl.xml");
        ASSERT_NE(nullptr, m_macros);
        m_macros->SetMacroFolder(m_folder);
        m_macros->LoadMacroList();
        m_macros->SelectMacro(0);
        m_macros->ShowSelectedMacro();
        ASSERT_EQ(2, m_macros->GetActionCount());

        CControlUI* layout = m_panels.Build<CControlUI>(*m_page, L"ShootControl.xml");
        ASSERT_NE(nullptr, layout);
        m_page->Remove(layout, true);
        m_shoot = new CShootControlUI;
        m_shoot->SetName(_T("ShootControlItem"));
        m_page->Add(m_shoot);
        m_shoot->Add(layout);
        wchar_t testData[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
        m_shoot->SetDataFolder(m_folder);
        m_shoot->SetDefaultFolder(std::wstring(testData) + L"\\..\\DefaultData\\");
        m_shoot->Initialize();
        m_shoot->SelectGun(0);
        m_shoot->SelectBullet(0);
        ASSERT_TRUE(CopyFileW(m_shoot->GunFilePath(1).c_str(), (m_outside + L"gun.shoot").c_str(), FALSE));

        std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
        keys[2].current = UnpackKeyFunction(kPlaysMacro0, keys[2].current.keyIndex);
        keys[3].current = UnpackKeyFunction(kPlaysMacro1, keys[3].current.keyIndex);
        m_page->SetKeyAssignments(keys);
        m_page->SaveProfile();
        m_host.page = m_page.get();
        ASSERT_NO_FATAL_FAILURE(ListTwoProfiles());
        // The user's light differs from the default's; the mouse holds it, both macros and the four guns, as the
        // files say.
        LightInfo light = m_page->CurrentLightInfo();
        light.red = static_cast<uint8_t>(light.red ^ 0x5A);
        light.brightness = static_cast<uint8_t>(light.brightness == 0 ? 1 : light.brightness - 1);
        uint32_t words[4] = {};
        std::memcpy(words, &light, sizeof(light));
        m_page->SetLightInfo(words[0], words[1], words[2], words[3]);
        m_page->SaveProfile();
        ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
        m_host.OnSaveKeyProfile();
        m_host.OnSendShootData();
        ASSERT_EQ(0x55AA, m_mouse->read(sim::MemoryArea::Macros, 0, 2)[0] | m_mouse->read(sim::MemoryArea::Macros, 1, 1)[0] << 8);
    }

    // The page's profile and another one, listed with the page's selected, on the page's profile panel.
    void ListTwoProfiles()
    {
        Json::Value other = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
        ASSERT_TRUE(other["Device"][0u]["KeyList"].isArray());
        other["Device"][0u]["KeyList"][kOtherMacroKey]["Assignment"] = kPlaysMacro1;
        other["Device"][0u]["DPIStages"]["StageActive"] = 2;
        ASSERT_TRUE(WriteJsonFile(OtherProfilePath().c_str(), other));
        Json::Value list;
        for (const wchar_t* id : {kCurrentProfileId, kOtherProfileId}) {
            Json::Value entry;
            entry["profilename"] = id == kCurrentProfileId ? "Current" : "Other";
            entry["profileUUID"] = WideToUtf8(id);
            list["profilelist"].append(entry);
        }
        list["profileselect"] = 0;
        ASSERT_TRUE(WriteJsonFile((m_folder + L"ProfileList.ini").c_str(), list));

        m_profiles = new CDeviceProfileUI;
        m_profileCombo = new CComboUI;
        m_profileCombo->SetName(_T("device_profile_combo"));
        m_profiles->Add(m_profileCombo);
        auto* nameEdit = new CEditUI;
        nameEdit->SetName(_T("device_profile_name_edit"));
        m_profiles->Add(nameEdit);
        m_profiles->SetNoticeSink([this](const std::wstring& text) { m_panelNotices.push_back(text); });
        m_profiles->SetDeviceKind(kPageKindMouse);
        m_profiles->SetFolders(m_folder, m_page->GetDefaultProfilePath());
        m_page->Add(m_profiles);
        m_profiles->LoadProfileList();
        ASSERT_EQ(2, m_profiles->GetProfileCount());
        ASSERT_EQ(0, m_profiles->GetSelectedIndex());
    }

    std::wstring OtherProfilePath() const { return m_folder + kOtherProfileId + L".Json"; }

    // The user picks the other profile in the combo; the main window applies it when its timer fires.
    void ChooseOtherProfile()
    {
        m_profileCombo->SelectItem(1, false, false);
        m_host.ApplySelectedProfile();
    }

    // The user deletes the profile on screen (the first): the other one is selected next. Then a settings write,
    // as after the first edit of a setting.
    void DeleteProfileOnScreen()
    {
        m_host.OnDeleteProfile();
        m_page->WriteSettingsBlock(0, 0, 1, 0, 0);
    }

    // Runs the command while another program holds "ProfileList.ini" open.
    void WithListLocked(const std::function<void()>& command)
    {
        const HANDLE lock = CreateFileW((m_folder + L"ProfileList.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, lock);
        command();
        CloseHandle(lock);
    }

    // The profile on screen is the first still, listed and selected as before.
    void ExpectTheFirstProfileStays()
    {
        EXPECT_EQ(0, m_profileCombo->GetCurSel());
        EXPECT_EQ(2, m_profiles->GetProfileCount());
        EXPECT_EQ(std::wstring(kCurrentProfileId), m_profiles->GetCurrentProfilePath());
        EXPECT_EQ(ProfilePath(), m_page->GetProfilePath());
    }

    // The profile on screen was deleted: the other one is the only one listed, selected and on the page.
    void ExpectTheOtherProfileTaken()
    {
        EXPECT_EQ(1, m_profiles->GetProfileCount());
        EXPECT_EQ(0, m_profileCombo->GetCurSel());
        EXPECT_EQ(std::wstring(kOtherProfileId), m_profiles->GetCurrentProfilePath());
        EXPECT_EQ(OtherProfilePath(), m_page->GetProfilePath());
        EXPECT_FALSE(FileExists(ProfilePath())) << "the deleted profile's file is still there";
    }

    // What a profile's key that played the second macro holds after a delete of the first: still the second
    // macro, by its Guid (renumbered with the list, or the list kept). The page's own profile holds the page's
    // keys whatever its file was; another profile whose file was missing or damaged starts afresh with the
    // default profile's key.
    enum class KeyHolds { SecondMacro, Default };

    static KeyHolds MustHold(Target file, Target damaged, State state)
    {
        const bool unusable = state == State::Missing || state == State::NotJson || state == State::WrongShape;
        return file == Target::OtherProfile && damaged == file && unusable ? KeyHolds::Default : KeyHolds::SecondMacro;
    }

    static Json::Value AssignmentOf(const std::wstring& path, int key)
    {
        using profile_json::Element;
        using profile_json::Member;
        const Json::Value file = ReadJsonFile(path.c_str());
        return Member(Element(Member(Element(Member(file, "Device"), 0), "KeyList"), key), "Assignment");
    }

    void ExpectEachMacroKeyHolds(Target damaged, State state)
    {
        using profile_json::Element;
        using profile_json::Member;
        const Json::Value macros = Member(ReadJsonFile(MacroList().c_str()), "MacroInfo");
        struct MacroKey {
            Target file;
            std::wstring path;
            int key;
        };
        const MacroKey keys[] = {{Target::CurrentProfile, ProfilePath(), 3},
                                 {Target::OtherProfile, OtherProfilePath(), kOtherMacroKey}};
        for (const MacroKey& key : keys) {
            SCOPED_TRACE(WideToUtf8(key.path) + " key " + std::to_string(key.key));
            const Json::Value assignment = AssignmentOf(key.path, key.key);
            switch (MustHold(key.file, damaged, state)) {
            case KeyHolds::Default:
                EXPECT_EQ(AssignmentOf(m_page->GetDefaultProfilePath(), key.key), assignment);
                break;
            case KeyHolds::SecondMacro: {
                ASSERT_TRUE(assignment.isInt()) << "the key holds no assignment";
                const KeyFunction function = UnpackKeyFunction(assignment.asInt(), 0);
                ASSERT_EQ(0x70, function.type) << "the key plays no macro";
                EXPECT_EQ("macro-b", Member(Element(macros, function.code), "Guid").asString());
                break;
            }
            }
        }
    }

    static Json::Value Key(const char* action, int usage)
    {
        Json::Value event;
        event["Action"] = action;
        event["Button"] = usage;
        event["Type"] = 10;
        event["Delay"] = "10";
        return event;
    }

    void WriteMacro(const std::string& guid, const std::vector<Json::Value>& events) { WriteMacro(m_folder, guid, events); }
    static void WriteMacro(const std::wstring& folder, const std::string& guid, const std::vector<Json::Value>& events)
    {
        Json::Value file;
        for (const Json::Value& event : events) file["Events"].append(event);
        ASSERT_TRUE(WriteJsonFile((folder + std::wstring(guid.begin(), guid.end()) + L".mac").c_str(), file));
    }

    std::wstring MacroList() const { return m_folder + L"macro.config"; }

    std::wstring PathOf(Target target) const
    {
        switch (target) {
        case Target::MacroList: return MacroList();
        case Target::MacroFile: return m_folder + L"macro-a.mac";
        case Target::ImportedMacro: return m_outside + L"import.mac";
        case Target::GunFile: return m_shoot->GunFilePath(0);
        case Target::ImportedGun: return m_outside + L"gun.shoot";
        case Target::CurrentProfile: return ProfilePath();
        case Target::OtherProfile: return OtherProfilePath();
        }
        return std::wstring();
    }

    static std::string WrongShape(Target target)
    {
        if (target == Target::MacroList) return "{\"MacroInfo\": [5, \"x\", null]}";
        if (target == Target::GunFile) return "{\"Events\": 7}";
        if (target == Target::CurrentProfile || target == Target::OtherProfile) return "[5, \"x\"]";
        return "{\"Events\": [5, \"x\"]}";
    }

    // Puts the file in the state; the handle held open, if any, is returned.
    HANDLE Apply(State state, Target target)
    {
        const std::wstring path = PathOf(target);
        switch (state) {
        case State::Missing: DeleteFileW(path.c_str()); return INVALID_HANDLE_VALUE;
        case State::Locked: return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        case State::NotJson: WriteWholeFile(path, "{ \"Events\": ["); return INVALID_HANDLE_VALUE;
        case State::WrongShape: WriteWholeFile(path, WrongShape(target)); return INVALID_HANDLE_VALUE;
        case State::ReadOnly:
            return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        }
        return INVALID_HANDLE_VALUE;
    }

    // The file and the copies kept aside beside it.
    static std::vector<std::string> BytesKept(const std::wstring& path)
    {
        std::vector<std::string> kept{ReadWholeFile(path)};
        for (int copy = 1; copy <= 3; ++copy) {
            const std::wstring aside = path + L".damaged" + (copy == 1 ? L"" : L"-" + std::to_wstring(copy));
            if (GetFileAttributesW(aside.c_str()) != INVALID_FILE_ATTRIBUTES) kept.push_back(ReadWholeFile(aside));
        }
        return kept;
    }

    std::vector<sim::Bytes> DeviceMemory() const
    {
        return {m_mouse->read(sim::MemoryArea::Macros, 0, 256), m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 64),
                m_mouse->read(sim::MemoryArea::Shoot, 0, 512), DeviceBlock(0)};
    }

    UINT_PTR TagOfMacro(int index) { return m_macros->GetMacroRow(index)->GetTag(); }

    std::wstring m_folder;
    std::wstring m_outside;
    PagePanelBuilder m_panels;            // outlives the page, which the base fixture's TearDown removes
    CMacroControlUI* m_macros = nullptr;  // owned by the page
    CShootControlUI* m_shoot = nullptr;
    CDeviceProfileUI* m_profiles = nullptr;  // owned by the page
    CComboUI* m_profileCombo = nullptr;
    std::vector<std::wstring> m_panelNotices;
    SweepHostWnd m_host;
};

using Action = std::function<void(UserFileSweep&)>;

// The command, with the file dialog answering the file name in the outside folder.
Action WithDialog(const wchar_t* name, void (SweepHostWnd::*command)())
{
    return [name, command](UserFileSweep& t) {
        t.m_host.dialogPath = t.m_outside + name;
        (t.m_host.*command)();
    };
}

struct Row {
    const char* action;
    Target target;
    Action run;
    int told[5];           // by State: how often the user is told
    bool uploads = false;  // sends the file's content to the mouse
    bool replaces = false; // deleting or resetting the file is what the user asked for
    bool startsAfresh = false;  // a damaged file is kept aside and the action goes on with the defaults
    std::function<void(UserFileSweep&, State)> check = nullptr;  // what else must hold afterwards
    bool missingIsUnread = false;  // a missing file is not taken either: the device keeps what it holds
};

TEST_F(UserFileSweep, EveryActionOnEveryFileStateKeepsTheBytesAndTheDeviceAndTellsTheUserOnce)
{
    using T = Target;
    const std::vector<Row> rows = {
        {"load the list", T::MacroList, [](UserFileSweep& t) { t.m_macros->LoadMacroList(); }, {0, 1, 1, 1, 0}},
        {"add a macro", T::MacroList, [](UserFileSweep& t) { t.m_host.OnAddMacroClick(); }, {0, 1, 1, 1, 1}},
        {"rename a macro", T::MacroList,
         [](UserFileSweep& t) {
             t.m_macros->GetMacroRow(0)->SetMacroName(L"renamed");
             t.m_host.OnMacroNameEdited(t.TagOfMacro(0));
         },
         {1, 1, 1, 1, 1}},
        {"delete a macro", T::MacroList, [](UserFileSweep& t) { t.m_host.OnDeleteMacroClick(t.TagOfMacro(1)); },
         {1, 1, 1, 1, 1}},
        {"import a macro", T::MacroList,
         WithDialog(L"import.mac", &SweepHostWnd::OnImportMacroClick),
         {0, 1, 1, 1, 1}},
        {"upload the macros", T::MacroList, [](UserFileSweep& t) { t.m_host.OnSaveKeyProfile(); }, {0, 1, 1, 1, 0},
         true},

        {"show the macro", T::MacroFile, [](UserFileSweep& t) { t.m_macros->ShowSelectedMacro(); }, {0, 1, 1, 1, 0}},
        {"edit and save the macro", T::MacroFile,
         [](UserFileSweep& t) {
             t.m_macros->InsertLeftButtonDown();
             t.m_host.SaveCurrentMacro();
         },
         {0, 1, 1, 1, 1}},
        {"record into the macro", T::MacroFile,
         [](UserFileSweep& t) {
             t.m_macros->StartRecording(CMacroControlUI::kDelayNone);
             KBDLLHOOKSTRUCT key = {};
             key.scanCode = 0x30;
             t.m_macros->OnRecordKeyAppend(WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
             t.m_macros->StopRecording();
             t.m_host.SaveCurrentMacro();
         },
         {0, 1, 1, 1, 1}},
        {"export the macro", T::MacroFile,
         WithDialog(L"export.mac", &SweepHostWnd::OnExportMacroClick),
         {1, 1, 1, 1, 0}},
        {"delete the macro", T::MacroFile, [](UserFileSweep& t) { t.m_host.OnDeleteMacroClick(t.TagOfMacro(0)); },
         {0, 0, 0, 0, 0}, false, true},
        {"upload the macro", T::MacroFile, [](UserFileSweep& t) { t.m_host.OnSaveKeyProfile(); }, {0, 1, 1, 1, 0},
         true},
        {"import the file", T::ImportedMacro,
         WithDialog(L"import.mac", &SweepHostWnd::OnImportMacroClick),
         {1, 1, 1, 1, 0}},

        {"start the recoil editor", T::GunFile,
         [](UserFileSweep& t) {
             t.m_shoot->Initialize();
             t.m_shoot->SelectBullet(0);
         },
         {0, 1, 1, 1, 0}},
        {"edit a bullet", T::GunFile,
         [](UserFileSweep& t) {
             t.m_page->FindSubControl(_T("bullet_x_eidt"))->SetText(L"123");
             t.m_host.OnShootBulletEdited();
         },
         {0, 1, 1, 1, 1}},
        {"turn a bullet's direction", T::GunFile,
         [](UserFileSweep& t) {
             auto* check = dynamic_cast<COptionUI*>(t.m_page->FindSubControl(_T("bullet_x_check")));
             check->Selected(!check->IsSelected(), false);
             t.m_host.OnShootHorizontalDirection();
         },
         {0, 1, 1, 1, 1}},
        {"export the gun", T::GunFile,
         WithDialog(L"export.shoot", &SweepHostWnd::OnShootExport),
         {1, 1, 1, 1, 0}},
        {"reset the gun", T::GunFile, [](UserFileSweep& t) { t.m_host.OnShootReset(); }, {0, 1, 0, 0, 1}, false, true},
        {"send the guns", T::GunFile, [](UserFileSweep& t) { t.m_host.OnSendShootData(); }, {0, 1, 1, 1, 0}, true},
        {"import a gun", T::ImportedGun,
         WithDialog(L"gun.shoot", &SweepHostWnd::OnShootImport),
         {1, 1, 1, 1, 0}},

        // A profile that cannot be read is not chosen: the default stand-in never reaches the mouse.
        {"choose the profile", T::OtherProfile, [](UserFileSweep& t) { t.ChooseOtherProfile(); }, {0, 1, 1, 1, 0},
         true, false, true},
        // Every profile is renumbered with the macro list, or the macro stays.
        {"delete a macro", T::OtherProfile, [](UserFileSweep& t) { t.m_host.OnDeleteMacroClick(t.TagOfMacro(0)); },
         {0, 1, 1, 1, 1}, true, false, true,
         [](UserFileSweep& t, State state) { t.ExpectEachMacroKeyHolds(T::OtherProfile, state); }},
        {"delete a macro", T::CurrentProfile, [](UserFileSweep& t) { t.m_host.OnDeleteMacroClick(t.TagOfMacro(0)); },
         {0, 1, 1, 1, 1}, true, false, true,
         [](UserFileSweep& t, State state) { t.ExpectEachMacroKeyHolds(T::CurrentProfile, state); }},
        {"reset all buttons", T::CurrentProfile, [](UserFileSweep& t) { t.m_host.OnResetAllButtons(); },
         {1, 1, 1, 1, 1}, true},

        // The profile selected after a delete must read as a whole profile, or the default would stand in for
        // it on the screen and the mouse: the profile on screen stays, and the mouse keeps it. A read-only one
        // reads, and is taken.
        {"delete the profile on screen", T::OtherProfile, [](UserFileSweep& t) { t.DeleteProfileOnScreen(); },
         {1, 1, 1, 1, 0}, true, false, false,
         [](UserFileSweep& t, State state) {
             if (state == State::ReadOnly)
                 t.ExpectTheOtherProfileTaken();
             else
                 t.ExpectTheFirstProfileStays();
         },
         true},
        // Without the list no profile is known to be chosen or deleted: the one on screen stays.
        {"choose with the list locked", T::OtherProfile,
         [](UserFileSweep& t) { t.WithListLocked([&t] { t.ChooseOtherProfile(); }); }, {1, 1, 1, 1, 1}, true, false,
         false, [](UserFileSweep& t, State) { t.ExpectTheFirstProfileStays(); }, true},
        {"delete with the list locked", T::OtherProfile,
         [](UserFileSweep& t) { t.WithListLocked([&t] { t.DeleteProfileOnScreen(); }); }, {1, 1, 1, 1, 1}, true,
         false, false, [](UserFileSweep& t, State) { t.ExpectTheFirstProfileStays(); }, true},
    };

    for (const Row& row : rows) {
        for (State state : kStates) {
            SCOPED_TRACE(std::string(row.action) + ", " + kStateNames[static_cast<int>(state)]);
            TearDown();
            SetUp();
            const std::wstring path = PathOf(row.target);
            // The bytes the user has in the file: what it held, or the damage written into it.
            std::string bytes = ReadWholeFile(path);
            const HANDLE held = Apply(state, row.target);
            if (state == State::NotJson || state == State::WrongShape) bytes = ReadWholeFile(path);
            if (state == State::Locked || state == State::ReadOnly) {
                ASSERT_NE(INVALID_HANDLE_VALUE, held);
            }
            const std::vector<sim::Bytes> memory = DeviceMemory();
            const std::string startProfile = ReadWholeFile(ProfilePath());
            RecordedFileNotices notices;
            m_host.messages.clear();

            bool threw = false;
            try {
                row.run(*this);
            } catch (const std::exception&) {
                threw = true;
            }
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

            EXPECT_FALSE(threw);
            if (state != State::Missing && !row.replaces) {
                const std::vector<std::string> kept = BytesKept(path);
                EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), bytes)) << "the file's bytes are lost";
            }
            const bool damaged = state == State::NotJson || state == State::WrongShape;
            const bool unread = state == State::Locked || (damaged && !row.startsAfresh) ||
                                (row.missingIsUnread && state == State::Missing);
            if (row.uploads && unread) {
                EXPECT_EQ(memory, DeviceMemory()) << "the mouse took what was not read";
            }
            std::vector<std::wstring> told = notices.All();
            for (const std::wstring& message : m_host.messages)
                if (message != L"message_text_2" && message != L"message_text_29")
                    told.push_back(message);  // the question before a delete
            told.insert(told.end(), m_panelNotices.begin(), m_panelNotices.end());
            EXPECT_EQ(static_cast<size_t>(row.told[static_cast<int>(state)]), told.size())
                << (told.empty() ? std::string() : std::string(told[0].begin(), told[0].end()));
            // A refused delete leaves every key of the profile as it was.
            if (std::string(row.action) == "delete a macro" && row.target == Target::MacroList) {
                EXPECT_EQ(startProfile, ReadWholeFile(ProfilePath()));
            }
            if (row.check) row.check(*this, state);

            // The next start: the connect writes nothing, and the files keep what they held.
            const std::vector<sim::Bytes> afterAction = DeviceMemory();
            const std::string otherProfile = ReadWholeFile(OtherProfilePath());
            m_page->OnConnected();
            EXPECT_EQ(afterAction, DeviceMemory()) << "the restart wrote to the mouse";
            if (row.missingIsUnread && unread) {
                EXPECT_EQ(otherProfile, ReadWholeFile(OtherProfilePath())) << "the restart changed the other profile";
            }
        }
    }
}

}  // namespace
