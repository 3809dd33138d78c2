// A main window, never shown, whose handlers of other parts of the shell record their calls, over a device
// page the test hands it; its message boxes are recorded and confirmed.
#pragma once

#include "app/MainWnd.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"

#include <string>
#include <vector>

// Appends a call to a shared record.
struct CallLog {
    // Kept in call order; tests clear it between steps so that the next comparison sees only the
    // newest calls.
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
    // Gives one line to compare with: the calls "A" and "B(1)" become "A B(1)", and an empty
    // record gives an empty string.
    std::string Joined() const
    {
        std::string all;
        for (const std::string& call : calls) all += (all.empty() ? "" : " ") + call;
        return all;
    }
};

// A page whose device writes are recorded instead of sent.
template <typename Page, int kKind>
class RecordingPageOf : public Page {
public:
    // Page is a template parameter, so the inherited SetDeviceKind is found only through this->.
    // The log is held by reference and must outlive the page.
    explicit RecordingPageOf(CallLog& log) : m_log(log) { this->SetDeviceKind(kKind, 0); }
    void SaveProfile() override { m_log.Add("SaveProfile"); }
    // Only the profile number is recorded; the other four arguments are dropped, so a test cannot
    // tell two writes to the same profile apart.
    int WriteSettingsBlock(int profile, int, int, int, int) override
    {
        m_log.Add("WriteSettingsBlock(" + std::to_string(profile) + ")");
        return 1;
    }

private:
    CallLog& m_log;
};
using RecordingMousePage = RecordingPageOf<CTolvarenMouseDevice, 2>;
using RecordingKeyboardPage = RecordingPageOf<CTolvarenKeyboardDevice, 1>;

// The overrides behave in three ways. Three follow recordForwarders: OnSaveKeyAssignment,
// OnSaveKeyProfile and ExchangeLeftRightButtons. EnableKeySaveButtons records and also runs the
// real code. The other handlers only record, whatever the flag says, so a test that clears the
// flag still does not reach their real code.
class SelectionHostWnd : public CMainWnd {
public:
    explicit SelectionHostWnd(CallLog& log) : m_log(log) {}
    // Not owned: the test keeps the page alive while the window uses it. Null stands for no
    // current page.
    CTolvarenUSBDevice* page = nullptr;
    // Kept apart from the call log, so a message box never shows up in Joined().
    std::vector<std::wstring> messages;
    // When set, the handlers of other parts are recorded instead of run.
    bool recordForwarders = true;

    using CMainWnd::OnCancelKeyAssignment;
    using CMainWnd::OnClickNotify;
    using CMainWnd::OnDefaultKeyAssignment;
    using CMainWnd::OnKeyClick;
    using CMainWnd::OpenColorSelectWnd;
    using CMainWnd::IsKeySaveIdle;
    // With the flag cleared the real save runs and adds no entry of its own; the log then shows
    // only what the save calls in turn, such as EnableKeySaveButtons(0,1) and
    // EnableKeySaveButtons(0,0).
    void OnSaveKeyAssignment() override
    {
        if (recordForwarders) Add("OnSaveKeyAssignment");
        else CMainWnd::OnSaveKeyAssignment();
    }

protected:
    void Add(const std::string& call) { m_log.Add(call); }
    // A bool argument converts to int, so With("ShowLanguageList", true) gives
    // "ShowLanguageList(1)".
    static std::string With(const char* name, int n) { return std::string(name) + "(" + std::to_string(n) + ")"; }
    static std::string With(const char* name, int a, int b)
    {
        return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
    }

    // Read afresh on each call, so a test can change or clear page between two commands.
    CTolvarenUSBDevice* GetCurrentDevice() override { return page; }
    // A null text is stored as an empty string, because a std::wstring cannot be built from a null
    // pointer.
    int ShowMessage(LPCTSTR text, int, bool, bool) override
    {
        messages.emplace_back(text != nullptr ? text : L"");
        return 1;
    }
    void OnSaveKeyProfile() override
    {
        if (recordForwarders) Add("OnSaveKeyProfile");
        else CMainWnd::OnSaveKeyProfile();
    }
    // The entry is added before the base runs, so it precedes whatever the base may log. The base
    // runs even while forwarders are recorded, since tests read the resulting state through
    // IsKeySaveIdle.
    void EnableKeySaveButtons(int a, int b) override
    {
        Add(With("EnableKeySaveButtons", a, b));
        CMainWnd::EnableKeySaveButtons(a, b);
    }
    // While recording, it reports success without touching the page; otherwise the real result is
    // returned and nothing is logged here.
    bool ExchangeLeftRightButtons() override
    {
        if (!recordForwarders) return CMainWnd::ExchangeLeftRightButtons();
        Add("ExchangeLeftRightButtons");
        return true;
    }
    void OnFunctionCheckChanged(int n, bool on) override { Add(With("OnFunctionCheckChanged", n, on)); }
    void ShowPanelMacroList(bool on) override { Add(With("ShowPanelMacroList", on)); }
    // Each wide character is narrowed on its own, which keeps ASCII text readable in the log.
    void OnMacroOptionChosen(const DuiLib::CDuiString& text) override
    {
        Add("OnMacroOptionChosen(" + std::string(text.GetData(), text.GetData() + text.GetLength()) + ")");
    }
    void OnCombinationKeyChanged(int n, bool on) override { Add(With("OnCombinationKeyChanged", n, on)); }
    // The rectangle is left out of the record, so expected strings do not depend on the layout.
    void CloseDropDown1(bool on, RECT) override { Add(With("CloseDropDown1", on)); }
    void CloseDropDown2(bool on, RECT) override { Add(With("CloseDropDown2", on)); }
    void CloseDropDown3(bool on, RECT) override { Add(With("CloseDropDown3", on)); }
    void CloseDropDown4(bool on, RECT) override { Add(With("CloseDropDown4", on)); }
    void ShowLanguageList(bool on, RECT) override { Add(With("ShowLanguageList", on)); }
    void OnMacroSelected() override { Add("OnMacroSelected"); }
    void SetPageAutoStart(bool on) override { Add(With("SetPageAutoStart", on)); }
    void EnablePageFixedDelayEdit(bool on) override { Add(With("EnablePageFixedDelayEdit", on)); }
    void OnStartRecordClick() override { Add("OnStartRecordClick"); }
    void OnStopRecordClick() override { Add("OnStopRecordClick"); }
    void SelectDeviceById() override { Add("SelectDeviceById"); }
    // The answer is false whatever page is set.
    bool CheckFirmwareUpdate() override
    {
        Add("CheckFirmwareUpdate");
        return false;
    }
    void CheckAnnouncedFirmware() override { Add("CheckAnnouncedFirmware"); }
    void SelectOptionTab(int n) override { Add(With("SelectOptionTab", n)); }
    void OnLightDirection(int n) override { Add(With("OnLightDirection", n)); }
    void OnSevenColorCheck() override { Add("OnSevenColorCheck"); }
    void OnShootGunSelected(int n) override { Add(With("OnShootGunSelected", n)); }
    void OnShootBulletSelected(int n) override { Add(With("OnShootBulletSelected", n)); }
    void OnShootHorizontalDirection() override { Add("OnShootHorizontalDirection"); }
    void OnShootVerticalDirection() override { Add("OnShootVerticalDirection"); }
    void OnMagicVoiceSelected(int n) override { Add(With("OnMagicVoiceSelected", n)); }
    void OnMagicEnableChanged() override { Add("OnMagicEnableChanged"); }
    void OnEqPresetSelected(int n) override { Add(With("OnEqPresetSelected", n)); }
    void OnEqBandChanged(int n) override { Add(With("OnEqBandChanged", n)); }
    void OnMicInToggled() override { Add("OnMicInToggled"); }
    void OnMicMonitorToggled() override { Add("OnMicMonitorToggled"); }
    void OnMicInLevelChanged() override { Add("OnMicInLevelChanged"); }
    void OnMicMonitorLevelChanged() override { Add("OnMicMonitorLevelChanged"); }
    void OnMouseSettingsOption(int n) override { Add(With("OnMouseSettingsOption", n)); }
    void OnLightBrightnessChanged() override { Add("OnLightBrightnessChanged"); }
    void OnLightSpeedChanged() override { Add("OnLightSpeedChanged"); }
    void OnAudioLightSettingsChanged() override { Add("OnAudioLightSettingsChanged"); }
    void OnAudioColorTargetCheck() override { Add("OnAudioColorTargetCheck"); }

private:
    // Usually the same log the recording page writes to, so window and page calls appear in one
    // sequence. It must outlive the window; the fixtures declare it first for that reason.
    CallLog& m_log;
};
