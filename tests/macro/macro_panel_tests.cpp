// The macro editor in a real window: the macro list and its file, the macro files, and recording from hook
// records handed to the recorders as the main window hands them on.
#include "MacroPanelWindow.h"

#include "macro/MacroFiles.h"

#include "link/JsonFile.h"
#include "link/profile/ProfileSaveNotice.h"
#include "tests/link/RecordedFileNotices.h"
#include "tests/link/TempFolder.h"
#include "tests/macro/MacroEventJson.h"

#include <string>
#include <vector>

namespace {

using namespace macrotest;

// Reads the names back from the list file on disk rather than from the rows, in file order, so a
// comparison with it checks what was really saved. A list without a MacroInfo member gives an
// empty vector.
std::vector<std::string> ListedNames(const Host& host)
{
    std::vector<std::string> names;
    const Json::Value config = ReadJsonFile(host.MacroList().c_str());
    for (const Json::Value& entry : config["MacroInfo"]) names.push_back(entry["MacroName"].asString());
    return names;
}

// The Guid travels as the row's user data. An index without a row gives an empty string.
std::wstring GuidOf(const Host& host, int index)
{
    CMacroNameControlUI* row = host.panel->GetMacroRow(index);
    return row != nullptr ? std::wstring(row->GetUserData().GetData()) : std::wstring();
}

// The file name is built from the Guid of whichever row stands at the index now. A test that
// deletes the row has to take the path first, because afterwards the same index means another
// macro or none.
std::wstring MacroFileOf(const Host& host, int index) { return host.folder.Path() + GuidOf(host, index) + L".mac"; }

// The delay is a JSON value, so a test can pass it as text ("10") or as a number (Json::Value(0));
// macro files are loaded with either.
Json::Value Event(const char* action, int type, int button, const Json::Value& delay)
{
    return MacroEventJson(action, type, button, delay);
}

// Only the scan code and the extended flag are filled in. The virtual key stays 0, so what a
// recorder makes of the record here cannot come from it.
KBDLLHOOKSTRUCT Key(DWORD scanCode, bool extended = false)
{
    KBDLLHOOKSTRUCT key = {};
    key.scanCode = scanCode;
    key.flags = extended ? LLKHF_EXTENDED : 0;
    return key;
}

// Wraps a record's address the way a low-level hook's LPARAM carries it. The record must outlive
// the call that receives it; the recorders are called directly here, so a local variable lasts
// long enough.
LPARAM Record(const void* record) { return reinterpret_cast<LPARAM>(record); }

// Records which user files were kept aside, and as what, in place of the program's message box.
struct KeptAsideNotices : IProfileSaveNotifier {
    // Each pair holds the damaged file's path first and the name it was kept under second, in the
    // order they were reported.
    std::vector<std::pair<std::wstring, std::wstring>> kept;
    // Registers this object's own address, and the destructor clears it again. That is why copying
    // is deleted and why only one such object should live at a time: destroying a second one would
    // leave the first unregistered.
    KeptAsideNotices() { SetProfileSaveNotifier(this); }
    ~KeptAsideNotices() override { SetProfileSaveNotifier(nullptr); }
    KeptAsideNotices(const KeptAsideNotices&) = delete;
    KeptAsideNotices& operator=(const KeptAsideNotices&) = delete;
    // Reports of files that cannot be saved leave no trace here, so the size of `kept` counts
    // damaged files alone.
    void ProfileCannotBeSaved(const std::wstring&) override {}
    void DamagedFileKeptAside(const std::wstring& path, const std::wstring& keptAs) override
    {
        kept.emplace_back(path, keptAs);
    }
};

// Texts that are no macro list or macro file: no JSON, more than such a file may hold, another shape.
std::vector<std::string> DamagedTexts(const char* arrayMember, const std::string& tooLarge)
{
    // In order: JSON cut off in the middle, the caller's oversized text, an array as the root, a
    // number where the array belongs, and an array whose entries are no objects. The last two
    // parse as valid JSON and have the right member name, so only a check of the shape can turn
    // them down.
    return {"{ \"MacroInfo\": [", tooLarge, "[1, 2]", std::string("{\"") + arrayMember + "\": 7}",
            std::string("{\"") + arrayMember + "\": [5, \"x\", null]}"};
}

// A list of entries, JSON text that is quick to write.
std::string ListOf(const char* arrayMember, size_t count, const std::string& entry)
{
    // Builds the text directly instead of a Json::Value tree. ListOf("Events", 2, "1") gives
    // {"Events": [1,1]}: a comma goes before each entry but the first, and a count of 0 leaves an
    // empty array.
    std::string text = std::string("{\"") + arrayMember + "\": [";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + entry;
    return text + "]}";
}

// GoogleTest builds a new fixture for each test, so each one starts with its own Host, made before
// SetUp runs. The helpers fill a macro through its file or through the recorders and read the
// resulting rows back as text.
class MacroPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Takes no panel, so what it resets is not tied to this test's Host. It has to run before
        // a recorder is used, or an earlier test could influence which events count as repeats.
        ResetMacroRecorderMemories();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // host.panel without checking it again.
        ASSERT_NE(nullptr, host.panel);
    }

    // A new macro, selected, with these events in its file.
    void MacroWith(const std::vector<Json::Value>& events)
    {
        // New macros go to the end of the list, so the count before AddMacro is the index of the
        // new row.
        const int index = host.panel->GetMacroCount();
        ASSERT_FALSE(host.panel->AddMacro().IsEmpty());
        Json::Value file;
        // With no events the loop never touches `file`, which then stays a null value without an
        // Events member. The recording tests start from such a macro by passing {}.
        for (const Json::Value& event : events) file["Events"].append(event);
        // The file has to be there before ShowSelectedMacro, which fills the action list from it;
        // written afterwards, the events would not show.
        ASSERT_TRUE(WriteJsonFile(MacroFileOf(host, index).c_str(), file));
        host.panel->SelectMacro(index);
        host.panel->ShowSelectedMacro();
    }

    // Takes the recorder as a member pointer so that one helper can serve the different key
    // recorders. Both calls share one record: the message alone tells the press from the release.
    void PressAndRelease(void (CMacroControlUI::*recorder)(WPARAM, LPARAM), DWORD scanCode)
    {
        KBDLLHOOKSTRUCT key = Key(scanCode);
        (host.panel->*recorder)(WM_KEYDOWN, Record(&key));
        (host.panel->*recorder)(WM_KEYUP, Record(&key));
    }

    // One text per action, the action word and the button code: a press of scan code 0x1E reads
    // "down 4".
    std::vector<std::string> RowTexts() { return ActionRows(*host.panel); }
    std::wstring ShownDelay(int row) { return ShownActionDelay(*host.panel, row); }

    Host host;
};

// Deleting index 1 frees the number 2, which the next macro takes, but its row goes to the end of
// the list and not into the old gap.
TEST_F(MacroPanelTest, NewMacrosTakeTheLowestFreeNumberAndTheListStopsAtFifty)
{
    EXPECT_EQ(CDuiString(L"macro_1"), host.panel->AddMacro());
    EXPECT_EQ(CDuiString(L"macro_2"), host.panel->AddMacro());
    EXPECT_EQ(CDuiString(L"macro_3"), host.panel->AddMacro());
    EXPECT_EQ(1, host.panel->DeleteMacro(1));
    EXPECT_EQ(CDuiString(L"macro_2"), host.panel->AddMacro());
    EXPECT_EQ((std::vector<std::string>{"macro_1", "macro_3", "macro_2"}), ListedNames(host));

    // Names are compared without case.
    host.panel->GetMacroRow(0)->SetMacroName(L"MACRO_4");
    // CommitMacroRename takes the index by reference and may change it, so it needs a variable and
    // not a literal.
    int index = 0;
    EXPECT_EQ(CDuiString(L"MACRO_4"), host.panel->CommitMacroRename(index));
    // The rename gave up macro_1, leaving MACRO_4, macro_3 and macro_2, so the lowest free number
    // is 1 again.
    EXPECT_EQ(CDuiString(L"macro_1"), host.panel->AddMacro());

    while (host.panel->GetMacroCount() < macro_files::kMacroListLimit) ASSERT_FALSE(host.panel->AddMacro().IsEmpty());
    const std::vector<std::string> full = ListedNames(host);
    // The loop runs to the constant while this line names the number, so a changed limit shows up
    // here instead of passing unnoticed.
    EXPECT_EQ(50u, full.size());
    EXPECT_TRUE(host.panel->AddMacro().IsEmpty());
    // A refused macro must not reach the file either: the saved names are compared with those from
    // before the attempt.
    EXPECT_EQ(full, ListedNames(host));
    // Every macro has a Guid of its own, however fast they were made.
    for (int i = 0; i < 50; ++i)
        for (int j = i + 1; j < 50; ++j) ASSERT_NE(GuidOf(host, i), GuidOf(host, j));
}

// Three cases: a name that differs from the row's own only in case is taken, one that matches
// another row without case is refused, and one of blanks is refused. After a refusal the row shows
// its former name again.
TEST_F(MacroPanelTest, RenamesKeepNamesDistinctAndRefuseBlanks)
{
    host.panel->AddMacro();
    host.panel->AddMacro();
    // The lambda's index is a copy, so whatever CommitMacroRename writes into it is lost. The
    // cases that check the index afterwards make the call themselves.
    auto rename = [&](int index, const wchar_t* name) {
        host.panel->GetMacroRow(index)->SetMacroName(name);
        return host.panel->CommitMacroRename(index);
    };
    int index = 0;
    // The row must not clash with itself: "Macro_1" equals its own old name without case and is
    // still accepted, with the index left at 0.
    host.panel->GetMacroRow(0)->SetMacroName(L"Macro_1");
    EXPECT_EQ(CDuiString(L"Macro_1"), host.panel->CommitMacroRename(index));
    EXPECT_EQ(0, index);

    index = 1;
    // Row 0 is now "Macro_1", which equals "MACRO_1" without case. The refused name is returned,
    // the index is set to -1 to mark the refusal, and the row goes back to macro_2.
    host.panel->GetMacroRow(1)->SetMacroName(L"MACRO_1");
    EXPECT_EQ(CDuiString(L"MACRO_1"), host.panel->CommitMacroRename(index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(CDuiString(L"macro_2"), host.panel->GetMacroRow(1)->GetMacroName());

    // For a blank name the returned string is empty, unlike a clash, which returns the name that
    // was refused.
    EXPECT_TRUE(rename(1, L"   ").IsEmpty());
    EXPECT_EQ(CDuiString(L"macro_2"), host.panel->GetMacroRow(1)->GetMacroName());
    EXPECT_EQ((std::vector<std::string>{"Macro_1", "macro_2"}), ListedNames(host));
}

TEST_F(MacroPanelTest, DeletingAMacroRemovesItsRowEntryAndFileAndTagsStayDistinct)
{
    MacroWith({Event("down", 10, 4, "10")});
    MacroWith({Event("down", 10, 5, "10")});
    host.panel->AddMacro();
    // Path and tag are read before the deletion, because all later rows move up by one and the old
    // indexes no longer fit.
    const std::wstring firstFile = MacroFileOf(host, 0);
    const UINT_PTR secondTag = host.panel->GetMacroRow(1)->GetTag();
    // MacroWith selected the second macro last, and AddMacro leaves that selection alone, so the
    // one action shown belongs to row 1.
    ASSERT_EQ(1, host.panel->GetSelectedMacroIndex());
    ASSERT_EQ(1, host.panel->GetActionCount());

    EXPECT_EQ(0, host.panel->DeleteMacro(0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(firstFile.c_str()));
    EXPECT_EQ((std::vector<std::string>{"macro_2", "macro_3"}), ListedNames(host));
    // A tag stays with its macro while the index shifts: the second macro's tag is now found at
    // row 0.
    EXPECT_EQ(0, host.panel->FindMacroIndexByTag(secondTag));
    // Adding after a deletion is where tags could collide. If tags were row counts, rows 0, 1, 2
    // without the first would leave 1 and 2, and the next macro would get 2 a second time.
    host.panel->AddMacro();
    std::vector<UINT_PTR> tags;
    for (int i = 0; i < host.panel->GetMacroCount(); ++i) {
        for (UINT_PTR tag : tags) EXPECT_NE(tag, host.panel->GetMacroRow(i)->GetTag());
        tags.push_back(host.panel->GetMacroRow(i)->GetTag());
    }

    // The selected macro's actions go with it.
    EXPECT_EQ(0, host.panel->DeleteMacro(0));
    // macro_2 moved from row 1 to row 0 with the first deletion and stayed selected, so deleting
    // row 0 removes the macro whose action was on show.
    EXPECT_EQ(0, host.panel->GetActionCount());
    // An index below zero or past the last row deletes nothing and returns -1.
    EXPECT_EQ(-1, host.panel->DeleteMacro(-1));
    EXPECT_EQ(-1, host.panel->DeleteMacro(7));
}

TEST_F(MacroPanelTest, MacroFilesLoadAndSaveWithDelaysInTheirRange)
{
    // Delays are brought into 1 to 65535 on loading: "0" becomes 1 and "70000" becomes 65535. The
    // third event has its delay as a number, which must load like text, and an action word in
    // other case.
    MacroWith({Event("down", 10, 4, "0"), Event("up", 10, 4, "70000"), Event("Down", 1, 1, Json::Value(0)),
               Event("down", 10, 0xEE, "25")});
    ASSERT_EQ(4, host.panel->GetActionCount());
    EXPECT_EQ(L"1ms", ShownDelay(0));
    EXPECT_EQ(L"65535ms", ShownDelay(1));
    EXPECT_EQ(L"1ms", ShownDelay(2));
    EXPECT_FALSE(host.panel->GetActionRow(2)->IsActionDown());  // only "down" is a press

    host.panel->SaveMacro();
    const Json::Value file = ReadJsonFile(MacroFileOf(host, 0).c_str());
    EXPECT_EQ("macro_1", file["MacroName"].asString());
    const std::string guid = file["Guid"].asString();
    // Widening the Guid character by character is enough for ASCII text, which is what this
    // comparison relies on.
    EXPECT_EQ(GuidOf(host, 0), std::wstring(guid.begin(), guid.end()));
    EXPECT_EQ(64, file["Version"].asInt());
    // The saved delays are the corrected ones, and all four are text, including the third, which
    // was loaded as a number.
    const char* delays[] = {"1", "65535", "1", "25"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(file["Events"][i]["Delay"].isString());
        EXPECT_EQ(delays[i], file["Events"][i]["Delay"].asString());
    }
    // An action without a name keeps its values.
    EXPECT_EQ(0xEE, file["Events"][3]["Button"].asInt());
    // The odd spelling counts as a release on screen, yet it is written back unchanged instead of
    // being turned into "up".
    EXPECT_EQ("Down", file["Events"][2]["Action"].asString());

    // A macro without actions saves its name, Guid and version only.
    host.panel->ClearActions();
    host.panel->SaveMacro();
    const Json::Value empty = ReadJsonFile(MacroFileOf(host, 0).c_str());
    // The earlier save left four events in this file, so the missing member also proves that the
    // old content is replaced and not merged.
    EXPECT_FALSE(empty.isMember("Events"));
    EXPECT_EQ(64, empty["Version"].asInt());
}

TEST_F(MacroPanelTest, ImportsAreNamedAfterTheFileAndOversizedFilesAreRefused)
{
    const std::wstring source = host.folder.Path() + L"abc.mac";
    Json::Value file;
    file["Events"].append(Event("down", 10, 4, "10"));
    ASSERT_TRUE(WriteJsonFile(source.c_str(), file));
    // When a name is taken, the next number is added to the last name tried, not to the file's
    // name. The third import finds abc taken, then abc_1, and so ends as abc_1_2.
    EXPECT_EQ(CDuiString(L"abc"), host.panel->ImportMacro(source));
    EXPECT_EQ(CDuiString(L"abc_1"), host.panel->ImportMacro(source));
    EXPECT_EQ(CDuiString(L"abc_1_2"), host.panel->ImportMacro(source));
    // Unlike AddMacro, an import selects the new macro and shows its actions.
    EXPECT_EQ(2, host.panel->GetSelectedMacroIndex());
    EXPECT_EQ(1, host.panel->GetActionCount());

    Json::Value big;
    // The loop runs up to and including the limit, which makes the file exactly one event too
    // long.
    for (size_t i = 0; i <= macro_files::kMaxMacroEvents; ++i) big["Events"].append(Event("down", 10, 4, "1"));
    const std::wstring bigSource = host.folder.Path() + L"big.mac";
    ASSERT_TRUE(WriteJsonFile(bigSource.c_str(), big));
    // Starts as None, so TooLong below can only have been set by the import.
    MacroListRefusal refused = MacroListRefusal::None;
    EXPECT_TRUE(host.panel->ImportMacro(bigSource, &refused).IsEmpty());
    EXPECT_EQ(MacroListRefusal::TooLong, refused);
    // The refusal comes before anything is added: rows and saved list both still hold the three
    // earlier imports.
    EXPECT_EQ(3, host.panel->GetMacroCount());
    EXPECT_EQ(3u, ListedNames(host).size());

    // Exporting copies the macro as saved.
    const std::wstring exported = host.folder.Path() + L"out.mac";
    EXPECT_TRUE(host.panel->ExportMacro(exported));
    EXPECT_EQ(1u, ReadJsonFile(exported.c_str())["Events"].size());
}

TEST_F(MacroPanelTest, ADamagedMacroListIsKeptAsideAndTheUserToldBeforeAFreshOneIsWritten)
{
    // Has to exist before the list is loaded, since the report is made during the load.
    KeptAsideNotices notices;
    int copy = 0;
    // More values than a list file may hold.
    const std::string tooLarge = ListOf("MacroInfo", 30000, "{\"MacroName\": \"m\", \"Guid\": \"g\"}");
    for (const std::string& damaged : DamagedTexts("MacroInfo", tooLarge)) {
        SCOPED_TRACE(damaged.substr(0, 40));
        // Starts each round without the macro that the round before added, so the empty list
        // further down is not confused with left-over rows.
        host.panel->LoadMacroList();
        while (host.panel->GetMacroCount() > 0) host.panel->DeleteMacro(0);
        ASSERT_TRUE(WriteRawFile(host.MacroList(), damaged));
        // Drops the reports of earlier steps, so the single report expected below belongs to the
        // next load.
        notices.kept.clear();

        host.panel->LoadMacroList();

        EXPECT_EQ(0, host.panel->GetMacroCount());
        // The first copy ends in ".damaged" and later ones in "-2", "-3" and so on. `copy++` is
        // evaluated before the branch is chosen: at 0 it picks the empty suffix and leaves 1; in
        // the next round it picks the other branch, which already reads 2.
        const std::wstring keptAs = host.MacroList() + L".damaged" + (copy++ ? L"-" + std::to_wstring(copy) : L"");
        ASSERT_EQ(1u, notices.kept.size());
        EXPECT_EQ(host.MacroList(), notices.kept[0].first);
        EXPECT_EQ(keptAs, notices.kept[0].second);
        EXPECT_EQ(damaged, ReadRawFile(keptAs));
        // The next macro starts a fresh list; the kept copy stays as it was.
        EXPECT_EQ(CDuiString(L"macro_1"), host.panel->AddMacro());
        EXPECT_EQ(std::vector<std::string>{"macro_1"}, ListedNames(host));
        EXPECT_EQ(damaged, ReadRawFile(keptAs));
    }
}

TEST_F(MacroPanelTest, ADamagedMacroFileIsKeptAsideAndTheUserToldBeforeItIsSavedAgain)
{
    KeptAsideNotices notices;
    MacroWith({Event("down", 10, 4, "5")});
    // The path holds for all rounds, since the macro and its Guid stay the same while its file is
    // overwritten.
    const std::wstring file = MacroFileOf(host, 0);
    int copy = 0;
    // More actions than any device's macro area holds.
    const std::string tooLarge = ListOf("Events", macro_files::kMaxMacroEvents + 1,
                                        "{\"Action\": \"down\", \"Button\": 4, \"Type\": 10, \"Delay\": \"1\"}");
    for (const std::string& damaged : DamagedTexts("Events", tooLarge)) {
        SCOPED_TRACE(damaged.substr(0, 40));
        ASSERT_TRUE(WriteRawFile(file, damaged));
        notices.kept.clear();

        // Showing the macro reads its file again, and this is the moment the damage is noticed and
        // the copy is made.
        host.panel->ShowSelectedMacro();

        EXPECT_EQ(0, host.panel->GetActionCount());
        const std::wstring keptAs = file + L".damaged" + (copy++ ? L"-" + std::to_wstring(copy) : L"");
        ASSERT_EQ(1u, notices.kept.size());
        EXPECT_EQ(file, notices.kept[0].first);
        EXPECT_EQ(keptAs, notices.kept[0].second);
        EXPECT_EQ(damaged, ReadRawFile(keptAs));
        // Gives the emptied macro one action, so the save writes a valid file in place of the
        // damaged one, and the kept copy can be checked against it.
        host.panel->InsertLeftButtonDown();
        host.panel->SaveMacro();
        EXPECT_EQ(1u, ReadJsonFile(file.c_str())["Events"].size());
        EXPECT_EQ(damaged, ReadRawFile(keptAs));
    }
    // A macro that has no file yet is no damage.
    notices.kept.clear();
    ASSERT_FALSE(host.panel->AddMacro().IsEmpty());
    // The new macro at index 1 has a list entry but no file, so showing it must not report
    // anything.
    host.panel->SelectMacro(1);
    host.panel->ShowSelectedMacro();
    EXPECT_TRUE(notices.kept.empty());
}

TEST_F(MacroPanelTest, AppendRecordingWithoutDelaysDropsKeyRepeats)
{
    MacroWith({});
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    KBDLLHOOKSTRUCT a = Key(0x1E);
    host.panel->OnRecordKeyAppend(WM_KEYDOWN, Record(&a));
    // The first action of an empty list stores its delay as a number until the next action gives it one.
    EXPECT_TRUE(host.panel->GetActionEvent(0)["Delay"].isInt());
    host.panel->OnRecordKeyAppend(WM_KEYDOWN, Record(&a));  // auto-repeat
    host.panel->OnRecordKeyAppend(WM_KEYUP, Record(&a));
    // Scan code 0x1D means the right Ctrl key only together with the extended flag; without it, it
    // is the left one.
    KBDLLHOOKSTRUCT rightCtrl = Key(0x1D, true);
    host.panel->OnRecordKeyAppend(WM_KEYDOWN, Record(&rightCtrl));
    // A scan code the recorder has no key for; it must add no row.
    KBDLLHOOKSTRUCT unknown = Key(0x7F);
    host.panel->OnRecordKeyAppend(WM_KEYDOWN, Record(&unknown));
    host.panel->StopRecording();

    // Five events went in and three rows come out: the repeated press and the unknown key are
    // missing.
    EXPECT_EQ((std::vector<std::string>{"down 4", "up 4", "down 16"}), RowTexts());
    EXPECT_EQ("0", host.panel->GetActionEvent(0)["Delay"].asString());
    EXPECT_EQ("0", host.panel->GetActionEvent(1)["Delay"].asString());
    // The modifier key is stored with type 9, while the letter keys in these tests have type 10.
    EXPECT_EQ(9, host.panel->GetActionEvent(2)["Type"].asInt());
    EXPECT_EQ(L"0ms", ShownDelay(0));
}

// An action's delay is the wait after it, so it is set when the next action arrives. The last
// action has no successor, and still shows 50 ms in this mode.
TEST_F(MacroPanelTest, FixedDelaysGoToTheActionBeforeEachNewOne)
{
    MacroWith({});
    host.panel->StartRecording(CMacroControlUI::kDelayFixed);
    // Ties the 50 ms expected below to the panel's initial setting, so a changed default fails
    // here first.
    EXPECT_EQ(50, host.panel->GetFixedDelay());
    PressAndRelease(&CMacroControlUI::OnRecordKeyAppend, 0x30);
    PressAndRelease(&CMacroControlUI::OnRecordKeyAppend, 0x2E);
    host.panel->StopRecording();
    ASSERT_EQ(4, host.panel->GetActionCount());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(L"50ms", ShownDelay(i)) << i;
    host.panel->SaveMacro();
    const Json::Value file = ReadJsonFile(MacroFileOf(host, 0).c_str());
    EXPECT_EQ("50", file["Events"][0]["Delay"].asString());
    EXPECT_EQ("50", file["Events"][3]["Delay"].asString());
}

TEST_F(MacroPanelTest, MeasuredDelaysAreThePausesBetweenActions)
{
    MacroWith({});
    host.panel->StartRecording(CMacroControlUI::kDelayMeasured);
    KBDLLHOOKSTRUCT a = Key(0x1E);
    host.panel->OnRecordKeyAppend(WM_KEYDOWN, Record(&a));
    // The pause lies between press and release, so it belongs to the press in row 0. The bounds
    // below are wide on purpose: Sleep and the clock are not exact, and a busy machine may wake
    // the test late.
    Sleep(120);
    host.panel->OnRecordKeyAppend(WM_KEYUP, Record(&a));
    host.panel->StopRecording();
    const long pause = macro_files::LeadingNumber(ShownDelay(0));
    EXPECT_GE(pause, 100);
    EXPECT_LT(pause, 5000);
    // Nothing was recorded after the release, so there is no pause to measure for it.
    EXPECT_EQ(L"0ms", ShownDelay(1));
}

TEST_F(MacroPanelTest, InsertsGoAroundTheSelectedActionAndReplaceKeepsItsPressAndDelay)
{
    MacroWith({Event("down", 10, 0x04, "30"), Event("up", 10, 0x04, "40")});
    // The selection is the anchor for the recorders used below. Inserting after it does not move
    // it, which is why the second key ends up in front of the first.
    host.panel->SelectAction(0);
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    KBDLLHOOKSTRUCT b = Key(0x30);
    KBDLLHOOKSTRUCT c = Key(0x2E);
    host.panel->OnRecordKeyInsertAfter(WM_KEYDOWN, Record(&b));
    host.panel->OnRecordKeyInsertAfter(WM_KEYDOWN, Record(&c));
    host.panel->StopRecording();
    // Each one lands right after the selected action: the later one first.
    EXPECT_EQ((std::vector<std::string>{"down 4", "down 6", "down 5", "up 4"}), RowTexts());
    EXPECT_EQ(0, host.panel->GetSelectedActionIndex());

    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    KBDLLHOOKSTRUCT d = Key(0x20);
    host.panel->OnRecordKeyInsertBefore(WM_KEYDOWN, Record(&d));
    host.panel->StopRecording();
    EXPECT_EQ((std::vector<std::string>{"down 7", "down 4", "down 6", "down 5", "up 4"}), RowTexts());
    // The action now at the top has none before it and keeps its delay as a number, like the first
    // action of an empty list.
    EXPECT_TRUE(host.panel->GetActionEvent(0)["Delay"].isInt());
    // The selection stays with its action, which the insertion pushed from row 0 to row 1.
    EXPECT_EQ(1, host.panel->GetSelectedActionIndex());

    host.panel->SelectAction(4);
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    KBDLLHOOKSTRUCT e = Key(0x12);
    host.panel->OnRecordKeyReplace(WM_KEYDOWN, Record(&e));
    host.panel->StopRecording();
    const Json::Value replaced = host.panel->GetActionEvent(4);
    // Only the key is taken from the recorded event. Row 4 was "up 4" with a delay of 40; a press
    // of scan code 0x12 changes the button to 8, but the action stays "up" and the delay stays 40.
    EXPECT_EQ("up", replaced["Action"].asString());
    EXPECT_EQ(0x08, replaced["Button"].asInt());
    EXPECT_EQ("40", replaced["Delay"].asString());
}

TEST_F(MacroPanelTest, MouseRecordingSkipsRepeatsAndClicksOnTheRecordSwitch)
{
    MacroWith({});
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    // Mouse hook records carry screen coordinates, so points inside the window are built from its
    // screen rectangle.
    RECT window = {};
    GetWindowRect(host.hwnd, &window);
    MOUSEHOOKSTRUCTEX click = {};
    click.pt = {window.left + 5, window.bottom - 5};
    host.panel->OnRecordMouseAppend(WM_RBUTTONDOWN, Record(&click));
    host.panel->OnRecordMouseAppend(WM_RBUTTONUP, Record(&click));
    // The high word of mouseData tells which X button it was: 2 is the second one, recorded as
    // "down 16".
    click.mouseData = MAKELONG(0, 2);
    host.panel->OnRecordMouseAppend(WM_XBUTTONDOWN, Record(&click));
    click.mouseData = MAKELONG(0, 1);
    host.panel->OnRecordMouseAppend(WM_XBUTTONDOWN, Record(&click));  // same message as the one before
    // Turning the wheel adds no row either.
    host.panel->OnRecordMouseAppend(WM_MOUSEWHEEL, Record(&click));
    // A left click on the record switch stops the recording; it is not part of the macro.
    const POINT centre = uitest::Centre(host.wnd.Find(L"macro_redio_checkbox"));
    // The centre of the switch is relative to the window; adding the window's corner turns it into
    // the screen point a hook would report.
    click.pt = {window.left + centre.x, window.top + centre.y};
    host.panel->OnRecordMouseAppend(WM_LBUTTONDOWN, Record(&click));
    host.panel->OnRecordMouseAppend(WM_LBUTTONUP, Record(&click));
    host.panel->StopRecording();
    EXPECT_EQ((std::vector<std::string>{"down 2", "up 2", "down 16"}), RowTexts());

    // The record switch stops every kind of recording, so no recorder takes a left click on it.
    host.panel->SelectAction(1);
    // These three recorders work around a selected action, so one is selected first; otherwise
    // unchanged rows could simply mean there was nothing to work on. `click` still points at the
    // switch.
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    for (auto recorder : {&CMacroControlUI::OnRecordMouseInsertBefore, &CMacroControlUI::OnRecordMouseInsertAfter,
                          &CMacroControlUI::OnRecordMouseReplace}) {
        (host.panel->*recorder)(WM_LBUTTONDOWN, Record(&click));
        (host.panel->*recorder)(WM_LBUTTONUP, Record(&click));
    }
    host.panel->StopRecording();
    EXPECT_EQ((std::vector<std::string>{"down 2", "up 2", "down 16"}), RowTexts());
}

TEST_F(MacroPanelTest, HandMadeActionsAndMovesEditTheSavedList)
{
    MacroWith({Event("down", 10, 0x04, "30"), Event("up", 10, 0x04, "40")});
    host.panel->SelectAction(0);
    // A hand-made action goes after the selected one and becomes selected itself, so the two calls
    // land in the order they are made and the selection ends on row 2. Recorded inserts differ:
    // they leave the selection where it was.
    host.panel->InsertLeftButtonDown();
    host.panel->InsertLeftButtonUp();
    EXPECT_EQ((std::vector<std::string>{"down 4", "down 1", "up 1", "up 4"}), RowTexts());
    EXPECT_EQ(2, host.panel->GetSelectedActionIndex());
    host.panel->MoveActionToTop();
    EXPECT_EQ((std::vector<std::string>{"up 1", "down 4", "down 1", "up 4"}), RowTexts());
    // The selection follows the moved action: down puts "up 1" in row 1, and to the bottom puts it
    // in row 3.
    host.panel->MoveActionDown();
    host.panel->MoveActionToBottom();
    EXPECT_EQ((std::vector<std::string>{"down 4", "down 1", "up 4", "up 1"}), RowTexts());
    // Removes row 2, "up 4", the row just above the selected "up 1".
    host.panel->RemoveActionBeforeSelection();
    EXPECT_EQ((std::vector<std::string>{"down 4", "down 1", "up 1"}), RowTexts());
    host.wnd.Find(L"mouse_x_left_edit")->SetText(L"300");
    host.panel->InsertHorizontalMove(true);
    const Json::Value move = host.panel->GetActionEvent(3);
    EXPECT_EQ(255, move["Button"].asInt());  // a movement's distance is one byte: the largest, not a wrap
    // The edit box is corrected along with the action, so the user sees the distance that was
    // really stored.
    EXPECT_EQ(std::wstring(L"255"), host.wnd.Find(L"mouse_x_left_edit")->GetText().GetData());
    EXPECT_EQ(4, move["Type"].asInt());
    EXPECT_EQ("50", move["Delay"].asString());

    host.panel->SaveMacro();
    EXPECT_EQ(4u, ReadJsonFile(MacroFileOf(host, 0).c_str())["Events"].size());
}

// A hand-made action needs a chosen macro to go to: after "+" (the new macro is not chosen) the movement and
// button inserts are disabled and take nothing, from the buttons or the row menu; once the new macro is chosen
// they go into it and are saved with it.
TEST_F(MacroPanelTest, HandMadeActionsWithNoMacroChosenAreNotTaken)
{
    // Member pointers let the same inserts run before and after a macro is chosen; one press and
    // one release stand for the button inserts.
    const std::vector<std::pair<const char*, void (CMacroControlUI::*)()>> inserts = {
        {"left button down", &CMacroControlUI::InsertLeftButtonDown},
        {"back button up", &CMacroControlUI::InsertBackButtonUp},
    };
    const auto moveLeft = [](CMacroControlUI& panel) { panel.InsertHorizontalMove(true); };
    const auto moveDown = [](CMacroControlUI& panel) { panel.InsertVerticalMove(false); };
    // Having no chosen macro can come about in two ways: none was ever selected, or the selected
    // one was deleted. The second round checks that nothing of the deleted macro is still taken as
    // a target.
    for (const bool earlierMacro : {false, true}) {
        SCOPED_TRACE(earlierMacro ? "a macro shown, then deleted" : "no macro yet");
        // Each round needs a window without history, so it builds its own Host and leaves the
        // fixture's alone.
        Host fresh;
        CMacroControlUI& panel = *fresh.panel;
        if (earlierMacro) {
            ASSERT_FALSE(panel.AddMacro().IsEmpty());
            panel.SelectMacro(0);
            panel.ShowSelectedMacro();
            ASSERT_EQ(0, panel.DeleteMacro(0));
        }
        ASSERT_FALSE(panel.AddMacro().IsEmpty());
        ASSERT_EQ(-1, panel.GetSelectedMacroIndex()) << "the new macro is not chosen";
        for (const wchar_t* control : {L"mouse_move_layout", L"macro_action_layout"})
            EXPECT_FALSE(fresh.wnd.Find(control)->IsEnabled()) << control;
        // Calls the methods directly, past the disabled controls, because the row menu can reach
        // them too. The refusal must therefore be in the methods and not only in the layout.
        moveLeft(panel);
        moveDown(panel);
        for (const auto& insert : inserts) (panel.*insert.second)();
        EXPECT_EQ(0, panel.GetActionCount()) << "nothing shown that would not be saved";

        panel.SelectMacro(0);
        panel.ShowSelectedMacro();
        EXPECT_TRUE(fresh.wnd.Find(L"mouse_move_layout")->IsEnabled());
        moveLeft(panel);
        for (const auto& insert : inserts) (panel.*insert.second)();
        // One movement and two button inserts.
        EXPECT_EQ(3, panel.GetActionCount());
        ASSERT_TRUE(panel.SaveMacro());
        EXPECT_EQ(3u, ReadJsonFile(MacroFileOf(fresh, 0).c_str())["Events"].size());
    }
}

// Two list entries may name the same ".mac" file (a list edited by hand, or copied): deleting one keeps the file
// the other still plays.
TEST_F(MacroPanelTest, DeletingOneOfTwoEntriesThatNameTheSameFileKeepsTheFile)
{
    MacroWith({Event("down", 10, 4, "10")});
    const std::wstring file = MacroFileOf(host, 0);
    Json::Value config = ReadJsonFile(host.MacroList().c_str());
    // The copied entry brings the same Guid along, so both rows lead to one file. The new name
    // shows which of the two is left later.
    config["MacroInfo"].append(config["MacroInfo"][0]);
    config["MacroInfo"][1]["MacroName"] = "twin";
    ASSERT_TRUE(WriteJsonFile(host.MacroList().c_str(), config));
    // The list was changed on disk behind the panel's back, so it has to be loaded again before
    // the rows match it.
    host.panel->LoadMacroList();
    ASSERT_EQ(2, host.panel->GetMacroCount());

    EXPECT_EQ(0, host.panel->DeleteMacro(0));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    EXPECT_EQ(std::vector<std::string>{"twin"}, ListedNames(host));
    // The twin moved up to row 0. No other entry names the file any more, so this time the file
    // goes too.
    EXPECT_EQ(0, host.panel->DeleteMacro(0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
}

// A list that cannot be read or written changes nothing: not the rows, not the file, and the user is told once.
TEST_F(MacroPanelTest, AListThatCannotBeReadOrWrittenKeepsEveryRowAndFile)
{
    MacroWith({Event("down", 10, 4, "10")});
    host.panel->AddMacro();
    // The exact text from before, so that any rewrite of the list that changes it shows, not just
    // a lost name.
    const std::string list = ReadRawFile(host.MacroList());
    const std::wstring file = MacroFileOf(host, 0);
    // A share mode of 0 makes other opens of the list fail, even for reading. FILE_SHARE_READ lets
    // the panel read the list but not write it, so the failure comes later, at the save.
    for (const DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ)}) {
        SCOPED_TRACE(share == 0 ? "locked" : "read-only");
        HANDLE held = CreateFileW(host.MacroList().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        // Made anew in each round, so the count of notices starts at zero.
        RecordedFileNotices told;

        host.panel->GetMacroRow(0)->SetMacroName(L"renamed");
        int index = 0;
        host.panel->CommitMacroRename(index);
        // The index reports the failure to the caller, and the row shows its saved name again
        // instead of the one typed.
        EXPECT_EQ(CMacroControlUI::kRenameNotSaved, index);
        EXPECT_EQ(CDuiString(L"macro_1"), host.panel->GetMacroRow(0)->GetMacroName());
        EXPECT_EQ(-1, host.panel->DeleteMacro(0));
        MacroListRefusal refusal = MacroListRefusal::None;
        EXPECT_TRUE(host.panel->AddMacro(&refusal).IsEmpty());
        EXPECT_EQ(MacroListRefusal::NotSaved, refusal);
        // Must be released before the list is read back below, since the handle without sharing
        // would block that as well.
        CloseHandle(held);

        // Three actions failed: the rename, the deletion and the new macro. An action that told
        // the user both on reading and on writing would push the count above three.
        EXPECT_EQ(3u, told.All().size());  // once per action
        EXPECT_EQ(2, host.panel->GetMacroCount());
        EXPECT_EQ(list, ReadRawFile(host.MacroList()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()));
    }
}

// Actions out of the macro format are refused on import, naming the first of them, before anything changes.
TEST_F(MacroPanelTest, AnImportWithAnActionOutOfTheFormatIsRefusedNamingIt)
{
    const std::wstring source = host.folder.Path() + L"odd.mac";
    ASSERT_TRUE(WriteRawFile(source, "{\"Events\": [{\"Action\": \"down\", \"Type\": 10, \"Button\": 4, \"Delay\": \"5\"},"
                                     " {\"Action\": \"down\", \"Type\": 1, \"Button\": 1000, \"Delay\": \"5\"}]}"));
    MacroListRefusal refusal = MacroListRefusal::None;
    EXPECT_TRUE(host.panel->ImportMacro(source, &refusal).IsEmpty());
    EXPECT_EQ(MacroListRefusal::EventOutOfFormat, refusal);
    // Events are counted from 1, so the second is #2. JsonCpp writes an object's members sorted by
    // name, which puts Delay before Type although the source has them the other way round.
    EXPECT_EQ(L"#2 {\"Action\":\"down\",\"Button\":1000,\"Delay\":\"5\",\"Type\":1}", host.panel->RefusedImportEvent());
    EXPECT_EQ(0, host.panel->GetMacroCount());
    // No macro was ever added in this test, so a list file could only come from the refused
    // import.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(host.MacroList().c_str()));
}

// A long macro's rows build their parts only as they come into view: a row far down the list, scrolled to,
// shows its own action where it is drawn and clicked, keeps a selection made before it was seen, and an edit
// of its delay is saved to its own event.
TEST_F(MacroPanelTest, ARowFarDownALongMacroShowsAndSavesItsOwnAction)
{
    constexpr int kRows = 300;
    constexpr int kFar = 250;
    std::vector<Json::Value> events;
    // The values tell the rows apart. The delay is the row number plus one and so is unique, while
    // the button repeats every 26 rows: row 250 is a press of button 20 (4 + 250 % 26) with a
    // delay of 251.
    for (int i = 0; i < kRows; ++i)
        events.push_back(Event(i % 2 == 0 ? "down" : "up", 10, 4 + i % 26, std::to_string(i + 1)));
    MacroWith(events);
    ASSERT_EQ(kRows, host.panel->GetActionCount());
    host.panel->SelectAction(kFar + 2);  // before the row was ever seen
    // Lets the window lay out and paint first; otherwise the missing parts below would prove only
    // that nothing had been drawn yet.
    uitest::Pump(100);
    CMacroActionControlUI* deep = host.panel->GetActionRow(kFar);
    EXPECT_FALSE(deep->HasParts());
    EXPECT_FALSE(host.panel->GetActionRow(kRows - 1)->HasParts());

    auto* list = static_cast<CContainerUI*>(host.wnd.Find(L"macro_action_list_layout")->GetInterface(L"Container"));
    ASSERT_NE(nullptr, list);
    SIZE scrolled = list->GetScrollPos();
    // Positions already include the current scrolling, so the distance from the list's top to the
    // row's top is added to the scroll position. That brings the row to the top edge of the list.
    scrolled.cy += deep->GetPos().top - list->GetPos().top;
    list->SetScrollPos(scrolled);
    uitest::Pump(100);

    CPaintManagerUI& pm = host.wnd.pm();
    // The second of these rows is the one selected before it had parts; the first is not selected,
    // for comparison.
    for (int row : {kFar, kFar + 2}) {
        SCOPED_TRACE(row);
        CMacroActionControlUI* shown = host.panel->GetActionRow(row);
        ASSERT_TRUE(shown->HasParts());
        const RECT rowRect = shown->GetPos();
        EXPECT_TRUE(::PtInRect(&list->GetPos(), uitest::Centre(shown)));
        CControlUI* delay = pm.FindSubControlByName(shown, L"macro_action_delay_text");
        CControlUI* name = pm.FindSubControlByName(shown, L"macro_action_key_text");
        ASSERT_NE(nullptr, delay);
        ASSERT_NE(nullptr, name);
        EXPECT_EQ(std::to_wstring(row + 1) + L"ms", std::wstring(delay->GetText().GetData()));
        // The same key as a row built with the list, which shows its name.
        CControlUI* sameKey = pm.FindSubControlByName(host.panel->GetActionRow(row % 26), L"macro_action_key_text");
        // Without this check two empty names would count as equal. Row 250 is compared with row
        // 16, since both hold button 20.
        EXPECT_FALSE(name->GetText().IsEmpty());
        EXPECT_EQ(sameKey->GetText(), name->GetText());
        // Drawn, and hit, inside the row.
        RECT inside;
        // The intersection equals the name's own rectangle only when the name lies completely
        // inside the row.
        EXPECT_TRUE(::IntersectRect(&inside, &rowRect, &name->GetPos()) && ::EqualRect(&inside, &name->GetPos()));
        POINT at = uitest::Centre(delay);
        // Finds the control under the delay text as a click would, then climbs its parents; ending
        // at null would mean the click belongs to another row.
        CControlUI* hit = pm.FindControl(at);
        while (hit != nullptr && hit != shown) hit = hit->GetParent();
        EXPECT_EQ(shown, hit);
        // The delay text has its own colour in the selected row, so this shows that the earlier
        // selection was applied when the parts were built.
        EXPECT_EQ(row == kFar + 2 ? 0xFF9C89DAu : 0xFFFFFFFFu, static_cast<CLabelUI*>(delay)->GetTextColor());
    }
    // Rows that have their parts move with them.
    list->LineUp();
    RECT inside;
    CControlUI* name = pm.FindSubControlByName(deep, L"macro_action_key_text");
    // Positions are read again after the scroll: a name left at its old place would no longer lie
    // inside the moved row.
    EXPECT_TRUE(::IntersectRect(&inside, &deep->GetPos(), &name->GetPos()) && ::EqualRect(&inside, &name->GetPos()));

    host.panel->SelectAction(kFar);
    host.panel->SetSelectedActionDelay(777);
    EXPECT_EQ(L"777ms", ShownDelay(kFar));
    ASSERT_TRUE(host.panel->SaveMacro());
    // Read back from the file, to check that the edit reached event 250 and not the event of a row
    // that happened to be on screen.
    const Json::Value saved = ReadJsonFile(MacroFileOf(host, 0).c_str())["Events"];
    ASSERT_EQ(static_cast<Json::ArrayIndex>(kRows), saved.size());
    EXPECT_EQ("777", saved[kFar]["Delay"].asString());
    EXPECT_EQ(4 + kFar % 26, saved[kFar]["Button"].asInt());
    // The neighbours and the last event keep their delays of 250, 252 and 300, so the edit touched
    // none of them.
    for (int row : {kFar - 1, kFar + 1, kRows - 1}) EXPECT_EQ(std::to_string(row + 1), saved[row]["Delay"].asString());
}

}  // namespace
