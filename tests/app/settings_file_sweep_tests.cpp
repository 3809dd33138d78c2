// The small settings files under every fault a user's disk can show them: each kind ("Setting.json",
// "AudioFile.json", the colour palette, "updatetime.config", "main.ini") in each state (missing, locked, not
// JSON or not INI text, wrong shape, read-only, a folder in its place) under each action the program takes on
// it. Every row: no exception, the file's original bytes still in it or in its kept-aside copy, a damaged file
// kept aside and told once, and the user told exactly once when something the user did was not stored or a
// file whose content the action uses could not be read.
#include "UiTestEnvironment.h"

#include "app/about/AutoStart.h"
#include "app/lighting/AudioStyleFile.h"
#include "app/skin/IniText.h"
#include "app/skin/SkinChoiceFile.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/ProfileJson.h"
#include "panels/ColorSelectWnd.h"
#include "panels/SetWnd.h"
#include "tests/link/UserFileFaults.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring DefaultData(const wchar_t* name) { return SkinFolder() + L"..\\DefaultData\\" + name; }

// An action on the file at path; true when what the user asked for was stored (or nothing was asked).
using Run = std::function<bool(const std::wstring& path)>;

struct Action {
    const char* name;
    bool saves;              // the user asked for something to be stored
    bool keepsDamagedAside;  // a damaged file is kept aside (and the user told) on this road
    Run run;
    bool showsContent = true;  // uses what the file holds: one that cannot be read is told
};

struct Kind {
    const wchar_t* fileName;
    std::string good;        // a valid file of the kind
    std::string wrongShape;  // what this kind must not take: JSON of another shape, or a file far too large
    std::vector<FileFault> faults;
    std::vector<Action> actions;
};

// The first paint lays a window out and sends "windowinit", where these windows read their files.
void LayOut(HWND window)
{
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
}

// The settings window as it opens: the update date is read, and written when missing.
bool OpenSettingsWindow(const std::wstring& path)
{
    CSetWnd window;
    window.SetDataFiles(DefaultData(L"Language.config"), path);
    if (window.Create(nullptr, L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 630, 500) == nullptr)
        return false;
    LayOut(window.GetHWND());
    const bool dated = !window.GetLastUpdateDate().empty();
    ::DestroyWindow(window.GetHWND());
    return dated;
}

// The colour window opened (palette read, seeded when missing) and, when a preset is given, that preset
// picked (palette written).
bool OpenColourWindow(const std::wstring& path, int preset)
{
    CColorSelectWnd window;
    window.SetPaletteFiles(path, DefaultData(L"color_option_info.config"));
    if (window.Create(nullptr, L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 800, 572) == nullptr)
        return false;
    LayOut(window.GetHWND());
    bool stored = true;
    if (preset >= 0) {
        DuiLib::CControlUI* option =
            window.GetManager()->FindControl((L"color_option_" + std::to_wstring(preset)).c_str());
        if (option == nullptr) return false;
        uitest::Click(window.GetHWND(), uitest::Centre(option));
        const Json::Value file = ReadJsonFile(path.c_str());
        stored = profile_json::Member(profile_json::Member(file, "coloroptioninfo"),
                                      "palletDialogcoloroption_selectitem") == preset;
    }
    ::DestroyWindow(window.GetHWND());
    return stored;
}

std::vector<Kind> Kinds()
{
    std::vector<FileFault> faults(std::begin(kAllFileFaults), std::end(kAllFileFaults));
    faults.push_back(FileFault::Folder);
    std::string oversizedIni = "[SKINIMAGE]\r\nFLAGS=1\r\n";
    while (oversizedIni.size() < 1536 * 1024) oversizedIni += "IMAGE=common/background_blue.png\r\n";
    return {
        {L"Setting.json",
         "{\"run_on_windows_startup\": false, \"other\": 7}",
         "\"text\"",
         faults,
         {{"save", true, true, [](const std::wstring& path) {
               return autostart::SaveSettingBool(path, "run_on_windows_startup", true) &&
                      ReadJsonFile(path.c_str())["run_on_windows_startup"].asBool();
           }}}},
        {L"AudioFile.json",
         "{\"Device\": {\"AudioLightInfo\": {\"nAudioStyle\": 2}}, \"other\": 7}",
         "{\"Device\": 5}",
         faults,
         {{"load", false, true,
           [](const std::wstring& path) {
               return audiostylefile::Load(path, DefaultData(L"AudioFile.json")).isObject();
           }},
          {"save", true, true,
           [](const std::wstring& path) {
               Json::Value device(Json::objectValue);
               device["AudioLightInfo"]["nAudioStyle"] = 3;
               return audiostylefile::Save(path, device) &&
                      ReadJsonFile(path.c_str())["Device"]["AudioLightInfo"]["nAudioStyle"].asInt() == 3;
           }},
          {"reset", true, true, [](const std::wstring& path) {
               Json::Value device;
               return audiostylefile::Reset(path, DefaultData(L"AudioFile.json"), &device) && device.isObject();
           }}}},
        {L"color_option_info.config",
         "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 3}}",
         "[1, 2]",
         faults,
         {{"open", false, true, [](const std::wstring& path) { return OpenColourWindow(path, -1); }},
          {"pick a preset", true, true, [](const std::wstring& path) { return OpenColourWindow(path, 5); }}}},
        {L"updatetime.config",
         "{\"updatelasttime\": {\"value\": \"2026-1-5\"}}",
         "{\"updatelasttime\": 5}",
         faults,
         {{"open the settings window", false, true, OpenSettingsWindow}}},
        {L"main.ini",
         "[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=common/background.png\r\n",
         oversizedIni,
         faults,
         {{"choose an image", true, true,
           [](const std::wstring& path) {
               return skinchoice::Record(path, true, L"common/background_blue.png") &&
                      skinchoice::StoredImage(path, SkinFolder()) == L"common/background_blue.png";
           }},
          // At start an oversized file is passed over, not read; the next choice keeps it aside.
          {"start", false, false,
           [](const std::wstring& path) {
               skinchoice::StoredImage(path, SkinFolder());
               return true;
           },
           false}}},
    };
}

bool Damaged(FileFault fault) { return fault == FileFault::NotJson || fault == FileFault::WrongShape; }
bool CannotBeRead(FileFault fault) { return fault == FileFault::Locked || fault == FileFault::Folder; }
bool CannotBeWritten(FileFault fault) { return CannotBeRead(fault) || fault == FileFault::ReadOnly; }

TEST(SettingsFileSweep, NoRowLosesBytesThrowsOrStaysSilent)
{
    PrepareUi();
    for (const Kind& kind : Kinds()) {
        for (const Action& action : kind.actions) {
            for (FileFault fault : kind.faults) {
                SCOPED_TRACE(WideToUtf8(kind.fileName) + ", " + FaultName(fault) + ", " + action.name);
                TempFolder folder;
                RecordingFileNotices notices;
                FaultyFile file(folder.File(kind.fileName), fault, kind.good, kind.wrongShape);
                ASSERT_TRUE(file.Ready());
                bool stored = false;
                EXPECT_NO_THROW(stored = action.run(file.Path()));
                file.Release();

                const bool refused = action.saves && CannotBeWritten(fault);
                const bool unread = action.showsContent && CannotBeRead(fault);
                EXPECT_EQ(!refused, stored);
                EXPECT_TRUE(file.OriginalBytesKept());
                EXPECT_EQ(action.keepsDamagedAside && Damaged(fault) ? 1u : 0u, notices.keptAside.size());
                // Told exactly once when something was not stored, or the file could not be used.
                EXPECT_EQ(refused || unread ? 1u : 0u, notices.notSaved.size() + notices.notUsable.size());
            }
        }
    }
}

// What counts as INI text, so that only anything else in "main.ini" is kept aside before a choice is written.
TEST(SettingsFileSweep, OnlyIniTextPassesAsIni)
{
    const struct {
        std::string bytes;
        bool ini;
    } rows[] = {
        {"", true},
        {"[SKINIMAGE]\r\nFLAGS=1\r\nIMAGE=common/background_blue.png\r\n", true},
        {"; a note\n# another\n\n  [SKINIMAGE]  \nFLAGS = 0", true},
        {"\xEF\xBB\xBF[SKINIMAGE]\r\nFLAGS=1\r\n", true},
        {std::string("\xFF\xFE[\0S\0]\0\r\0\n\0F\0=\0" "1\0", 18), true},
        {"{\"half\": [1, 2", false},
        {std::string("FLAGS=1\r\n\0\x01\x02", 12), false},
        {"just words\r\n", false},
        {"=value", false},
        {"[SKINIMAGE", false},
        {std::string("\xFF\xFE[\0", 5), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(row.ini, IsIniText(row.bytes));
    }
}

}  // namespace
