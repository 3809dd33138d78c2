// Main windows for driving the profile commands and lighting forwarders without showing a window: one
// records which command a notification reaches, the other runs the real commands on a page the test
// hands it and answers their questions from a script.
#pragma once

#include "app/MainWnd.h"
#include "link/device/TolvarenUSBDevice.h"

#include <deque>
#include <string>
#include <vector>

// Records each command instead of running it.
class CommandRecordingWnd : public CMainWnd {
public:
    // Entries stand in the order the commands were reached, so a test can check both the route and
    // the sequence.
    std::vector<std::string> calls;
    using CMainWnd::OnProfileOrLightNotify;

protected:
    void Record(const std::string& call) { calls.push_back(call); }
    // Adds the argument to the name: With("OnLightPresetColor", 3) gives "OnLightPresetColor(3)".
    static std::string With(const char* name, int n) { return std::string(name) + "(" + std::to_string(n) + ")"; }

    // None of these overrides calls its base version, so a notification passed to
    // OnProfileOrLightNotify ends at the record and needs no device page.
    void OnDefaultButton() override { Record("OnDefaultButton"); }
    void OnAddProfile() override { Record("OnAddProfile"); }
    void OnDeleteProfile() override { Record("OnDeleteProfile"); }
    void OnCopyProfile() override { Record("OnCopyProfile"); }
    void OnImportProfile() override { Record("OnImportProfile"); }
    void OnExportProfile() override { Record("OnExportProfile"); }
    void OnRenameProfile() override { Record("OnRenameProfile"); }
    void OnResetProfile() override { Record("OnResetProfile"); }
    // Commands that take a number record it too, so a test can tell which of several similar
    // controls was meant.
    void SelectOptionTab(int page) override { Record(With("SelectOptionTab", page)); }
    void OnKeyClick(int key) override { Record(With("OnKeyClick", key)); }
    void OnSaveKeyProfile() override { Record("OnSaveKeyProfile"); }
    void OnResetAllButtons() override { Record("OnResetAllButtons"); }
    void OnLightModeSelect() override { Record("OnLightModeSelect"); }
    void OnLightBrightnessChanged() override { Record("OnLightBrightnessChanged"); }
    void OnLightSpeedChanged() override { Record("OnLightSpeedChanged"); }
    void OnLightDirection(int d) override { Record(With("OnLightDirection", d)); }
    void OnSevenColorCheck() override { Record("OnSevenColorCheck"); }
    void OnKWPBModeSelect() override { Record("OnKWPBModeSelect"); }
    void OnCustomLightModeSelect() override { Record("OnCustomLightModeSelect"); }
    void OnLightPaletteColor() override { Record("OnLightPaletteColor"); }
    void OnLightPresetColor(int n) override { Record(With("OnLightPresetColor", n)); }
    void OnLightRedEdited() override { Record("OnLightRedEdited"); }
    void OnLightGreenEdited() override { Record("OnLightGreenEdited"); }
    void OnLightBlueEdited() override { Record("OnLightBlueEdited"); }
    void OnMouseSettingsOption(int n) override { Record(With("OnMouseSettingsOption", n)); }
    void OnAudioLightSettingsChanged() override { Record("OnAudioLightSettingsChanged"); }
    void OnAudioColorTargetCheck() override { Record("OnAudioColorTargetCheck"); }
    void OnAudioPaletteColor() override { Record("OnAudioPaletteColor"); }
    void OnAudioPresetColor(int n) override { Record(With("OnAudioPresetColor", n)); }
    void OnAudioColorEdited(int c) override { Record(With("OnAudioColorEdited", c)); }
    void OnClearAudioBackground() override { Record("OnClearAudioBackground"); }
};

// Runs the real commands on page; every message box is recorded and answered from answers (confirm when
// the script is used up), every file dialog returns dialogPath (cancelled when empty).
class CommandHostWnd : public CMainWnd {
public:
    // Set by the test and not deleted here, so the page has to outlive its use by the commands.
    // While it is null, the commands are told that there is no current device.
    CTolvarenUSBDevice* page = nullptr;
    // Used from the front, one for each message box, so the order must match the order in which a
    // command asks its questions.
    std::deque<int> answers;
    // The texts of the boxes in the order shown; a null text is kept as an empty string so that
    // the count still matches the boxes.
    std::vector<std::wstring> messages;
    // Shared by the open and save dialogs and not used up, so it holds for each later dialog until
    // the test changes it.
    std::wstring dialogPath;
    std::wstring offeredName;  // the file name the last save dialog offered
    // One "lock,idle" entry for each call, for example "1,0" for EnableKeySaveButtons(1, 0).
    std::vector<std::string> keySaveCalls;

    using CMainWnd::ApplySelectedProfile;
    using CMainWnd::DeleteColorOptionFile;
    using CMainWnd::OnClickNotify;
    using CMainWnd::OnDefaultButton;
    using CMainWnd::OnDeviceWriteFailed;
    using CMainWnd::OnAudioColorEdited;
    using CMainWnd::OnImportProfile;
    using CMainWnd::OnKWPBModeSelect;
    using CMainWnd::OnLightBrightnessChanged;
    using CMainWnd::OnLightGreenEdited;
    using CMainWnd::OnLightBlueEdited;
    using CMainWnd::OnLightPresetColor;
    using CMainWnd::OnProfileOrLightNotify;
    using CMainWnd::OnResetAllButtons;
    using CMainWnd::OnResetProfile;
    using CMainWnd::OnSaveKeyProfile;
    using CMainWnd::UploadAssignedMacros;

protected:
    // Commands that ask for the current device through this virtual get the test's page, whichever
    // device tab is selected.
    CTolvarenUSBDevice* GetCurrentDevice() override { return page; }
    // With answers holding only 0, the first box returns 0 and the next returns 1, the confirming
    // answer. The caption number and flags are ignored.
    int ShowMessage(LPCTSTR text, int, bool, bool) override
    {
        messages.emplace_back(text != nullptr ? text : L"");
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowOpenFileDialog(const filedialogs::FileRequest&, std::wstring& path) override
    {
        path = dialogPath;
        return !path.empty();
    }
    // The offered name is stored before the outcome is decided, so a test can check it even when
    // the dialog counts as cancelled.
    bool ShowSaveFileDialog(const filedialogs::FileRequest& request, std::wstring& path) override
    {
        offeredName = request.name;
        path = dialogPath;
        return !path.empty();
    }
    // Records first and then runs the real version, so the page's buttons still change and a test
    // can check either the calls or the controls.
    void EnableKeySaveButtons(int lock, int idle) override
    {
        keySaveCalls.push_back(std::to_string(lock) + "," + std::to_string(idle));
        CMainWnd::EnableKeySaveButtons(lock, idle);
    }
};

// A device page whose slots record their calls; WriteMacros answers with macroResult.
class RecordingPage : public CTolvarenUSBDevice {
public:
    // One list for all slots, so the order between different calls, such as a macro write and a
    // key table write, can be checked.
    std::vector<std::string> calls;
    // Set before the command runs, to choose which outcome of the macro write its caller has to
    // handle.
    int macroResult = 0;
    // Lets a test choose the function page that commands see without working the page's controls.
    int functionPage = 1;

    // Reports 1 without running the base version, so the caller goes on with that result while the
    // page's own lighting code stays out of the test.
    int ApplyProfileLighting() override { calls.push_back("ApplyProfileLighting"); return 1; }
    void SaveProfile() override { calls.push_back("SaveProfile"); }
    // Unlike the write slots, this one passes the four words on to the base version, so the page
    // still takes in the new light values after the call is recorded.
    void SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) override
    {
        calls.push_back("SetLightInfo");
        CTolvarenUSBDevice::SetLightInfo(w0, w1, w2, w3);
    }
    void SetAudioLightInfo(uint32_t w0, uint32_t w1, uint32_t w2) override
    {
        calls.push_back("SetAudioLightInfo");
        CTolvarenUSBDevice::SetAudioLightInfo(w0, w1, w2);
    }
    // Only the profile number goes into the record, so a call for profile 2 reads
    // "WriteSettingsBlock(2)" whatever the other four arguments are.
    int WriteSettingsBlock(int profile, int, int, int, int) override
    {
        calls.push_back("WriteSettingsBlock(" + std::to_string(profile) + ")");
        return 1;
    }
    // The list of macros is not recorded; a test sees that a write was asked for and when, but not
    // which macros it named.
    int WriteMacros(std::vector<int>) override { calls.push_back("WriteMacros"); return macroResult; }
    int WriteCurrentKeyTable(int profile) override
    {
        calls.push_back("WriteCurrentKeyTable(" + std::to_string(profile) + ")");
        return 1;
    }
    // Nothing is read in, so the page keeps the values the test gave it even when a command
    // reloads the profile.
    int LoadProfile() override { calls.push_back("LoadProfile"); return 1; }
    void RefreshSettingsUI() override { calls.push_back("RefreshSettingsUI"); }
    int GetFunctionPage() override { return functionPage; }
    // Records the key number but selects nothing, so no key panel opens as a side effect of a
    // command.
    void SelectKey(int key) override { calls.push_back("SelectKey(" + std::to_string(key) + ")"); }
};
