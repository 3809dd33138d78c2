// A main window that runs its real click and other notify handlers but records every command they reach,
// so tests can see which control leads to which call through a real notification.
#pragma once

#include "RecordingMainWnd.h"

#include <string>

// The base class replaces the notify handlers with recorders; this class sends click, enter,
// leave, text, size and colour notifications back to CMainWnd and records one level lower, at the
// calls those handlers make. The selection, value, item and focus-loss notifications are not
// overridden here, so they still stop at the base class's recorders. A new command that a click
// can reach needs an override here too, or the real one runs during the test.
class NotifyRecordingWnd : public RecordingMainWnd {
public:
    // Given to the window as its current device by GetCurrentDevice, null included. The window
    // never deletes it, so the test must keep it alive while notifications are being handled.
    CTolvarenUSBDevice* page = nullptr;
    DuiLib::CControlUI* macroNameEdit = nullptr;  // what the macro editor gives as a row's name edit
    // The answer IsMacroNameRowSelected gives for every row, whichever one is asked about.
    bool macroNameRowSelected = false;
    // Both stay empty until OpenSystemProgram is reached and are overwritten by each further call,
    // so the number of calls has to be read from the record.
    std::wstring programPath;  // the last program opened from the system folder, and its folder
    std::wstring programDirectory;
    // The caption commands, the skin frame, the music-light window, the device arrows and the return flag
    // act, not only recorded.
    bool realWindowCommands = false;
    DevicePages& DeviceTabs() { return Pages(); }

    // The argument picks a flag by its place in the array below and must be 0 to 4, as nothing
    // checks it: 0 is the rate list and 3 is the sleep list.
    int OutsideFlag(int list) const
    {
        // This order is what the tests' list numbers mean, so a new flag belongs at the end.
        const int flags[] = {m_outsideRateList, m_outsideStabilizationList, m_outsideLodList, m_outsideSleepList,
                             m_outsideLanguageList};
        return flags[list];
    }
    int DisplayChanged() const { return m_displayChanged; }
    void SetDisplayChanged(int value) { m_displayChanged = value; }
    // A settings window set here is a new one: it holds no update result yet.
    void SetHelperWindows(HWND settings, HWND about, HWND colour, HWND music)
    {
        m_settingsHoldUpdateResult = false;
        m_hSetWnd = settings;
        m_hAboutWnd = about;
        m_hColorWnd = colour;
        m_hMusicWnd = music;
    }
    // The class name in the call matters: a plain CloseHelperWindows() would reach the recording
    // override and close nothing.
    void RunCloseHelperWindows() { CMainWnd::CloseHelperWindows(); }
    void RunFollowUpdater(HANDLE updater, const UpdateRunFollow& opener) { FollowUpdater(updater, opener); }
    // What a device's firmware check does for an outdated cable: asks for the update window.
    UpdateRunState RunUpdateWindowFor(int model) { return RunUpdateWindow(m_hWnd, FirmwareUpdateTarget{model, 1}, {}); }
    // The real colour window for a DPI stage of the current mouse page, past the recording override.
    void RunOpenColorSelectWnd(int stage) { CMainWnd::OpenColorSelectWnd(stage); }
    HWND ColourWindow() const { return m_hColorWnd; }
    int RunShowMessage(LPCTSTR textKey, int buttons) { return ShowMessage(textKey, buttons); }
    // The main window's own drop-down forwarders (list 1 to 4), past the recording ones.
    void RunCloseDropDown(int list, bool show, RECT anchor)
    {
        // Any other list number does nothing and records nothing.
        switch (list) {
        case 1: CMainWnd::CloseDropDown1(show, anchor); break;
        case 2: CMainWnd::CloseDropDown2(show, anchor); break;
        case 3: CMainWnd::CloseDropDown3(show, anchor); break;
        case 4: CMainWnd::CloseDropDown4(show, anchor); break;
        }
    }

protected:
    // Builds the text that tests compare with, so With("OnKeyClick", 3) gives "OnKeyClick(3)". A
    // bool argument turns into 1 or 0.
    static std::string With(const char* name, long long n) { return std::string(name) + "(" + std::to_string(n) + ")"; }

    // The handlers under test.
    void OnClickNotify(DuiLib::TNotifyUI& msg) override { CMainWnd::OnClickNotify(msg); }
    void OnMouseLeaveItem(DuiLib::TNotifyUI& msg) override { CMainWnd::OnMouseLeaveItem(msg); }
    void OnMouseEnterItem(DuiLib::TNotifyUI& msg) override { CMainWnd::OnMouseEnterItem(msg); }
    void OnTextChanged(DuiLib::TNotifyUI& msg) override { CMainWnd::OnTextChanged(msg); }
    void OnWindowSize(DuiLib::TNotifyUI& msg) override { CMainWnd::OnWindowSize(msg); }
    void OnColorChanged(DuiLib::TNotifyUI& msg) override { CMainWnd::OnColorChanged(msg); }

    // Overriding this puts the test's page in place of the window's own choice, so a handler can
    // run against a page that was never selected.
    CTolvarenUSBDevice* GetCurrentDevice() override { return page; }
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override
    {
        // Windows uses the low four bits of a system command for itself, so they are cut off
        // before comparing: 0xF032 becomes 0xF030, which is SC_MAXIMIZE.
        const WPARAM command = wParam & 0xFFF0;
        Record(command == SC_MINIMIZE   ? "SysCommand(minimize)"
               : command == SC_MAXIMIZE ? "SysCommand(maximize)"
               : command == SC_RESTORE  ? "SysCommand(restore)"
                                        : "SysCommand(other)");
        // The command is recorded by now, so the record reads the same whether or not the window
        // then acts on it.
        if (realWindowCommands)
            return CMainWnd::OnSysCommand(uMsg, wParam, lParam, bHandled);
        // The command is reported as handled with result 0, so the caller is told that nothing is
        // left to do although the window was not minimized, maximized or restored.
        bHandled = TRUE;
        return 0;
    }

    // Stage 1.
    void MarkPagesInBackground(int background) override { Record(With("MarkPagesInBackground", background)); }
    // Unlike its neighbours this one runs the real method on every call, whatever
    // realWindowCommands says, so the controls really change.
    void ShowDeviceSwitchControls(int show) override
    {
        Record(With("ShowDeviceSwitchControls", show));
        CMainWnd::ShowDeviceSwitchControls(show);
    }
    void WriteReturnFlag(int value) override
    {
        // With realWindowCommands off, only the value is noted and CMainWnd does not get to write
        // it.
        Record(With("WriteReturnFlag", value));
        if (realWindowCommands)
            CMainWnd::WriteReturnFlag(value);
    }
    void ShowSkinFrame() override
    {
        // Recording before the real call keeps the order readable: whatever the real method
        // reaches in turn is recorded after it.
        Record("ShowSkinFrame");
        if (realWindowCommands)
            CMainWnd::ShowSkinFrame();
    }
    // Stage 2.
    void OnKeyClick(int key) override { Record(With("OnKeyClick", key)); }
    void OnLightPresetColor(int n) override { Record(With("OnLightPresetColor", n)); }
    void OnAudioPresetColor(int n) override { Record(With("OnAudioPresetColor", n)); }
    void StartSystemDeviceSettings(int n) override { Record(With("StartSystemDeviceSettings", n)); }
    // Clicks end here without a window; RunOpenColorSelectWnd is the way to the real one.
    void OpenColorSelectWnd(int n) override { Record(With("OpenColorSelectWnd", n)); }
    // Gives the same text as the base class's override, "OpenSetWnd(" and the number, so a test
    // can expect one form with either window.
    void OpenSetWnd(int centre) override { Record(With("OpenSetWnd", centre)); }
    // Stage 3: profiles and keys.
    void OnDefaultButton() override { Record("OnDefaultButton"); }
    void OnAddProfile() override { Record("OnAddProfile"); }
    void OnDeleteProfile() override { Record("OnDeleteProfile"); }
    void OnExportProfile() override { Record("OnExportProfile"); }
    void OnImportProfile() override { Record("OnImportProfile"); }
    void OnCopyProfile() override { Record("OnCopyProfile"); }
    void OnResetProfile() override { Record("OnResetProfile"); }
    void OnRenameProfile() override { Record("OnRenameProfile"); }
    void OnSaveKeyAssignment() override { Record("OnSaveKeyAssignment"); }
    void OnDefaultKeyAssignment() override { Record("OnDefaultKeyAssignment"); }
    void OnResetAllButtons() override { Record("OnResetAllButtons"); }
    void OnCancelKeyAssignment() override { Record("OnCancelKeyAssignment"); }
    void OnSaveKeyProfile() override { Record("OnSaveKeyProfile"); }
    // Macro editor.
    void OnStartRecordClick() override { Record("OnStartRecordClick"); }
    void OnStopRecordClick() override { Record("OnStopRecordClick"); }
    void OnAddMacroClick() override { Record("OnAddMacroClick"); }
    void OnDeleteMacroClick(UINT_PTR tag) override { Record(With("OnDeleteMacroClick", tag)); }
    // The row is known in the record by its tag only, so rows a test wants to tell apart need
    // different tags. The row must not be null.
    void SelectMacroNameRow(DuiLib::CControlUI* row) override { Record(With("SelectMacroNameRow", row->GetTag())); }
    bool IsMacroNameRowSelected(DuiLib::CControlUI*) override { return macroNameRowSelected; }
    // Every row gets the same edit, the one the test put in macroNameEdit. While that is null, the
    // handler is told that the row has no edit.
    DuiLib::CControlUI* MacroNameEditOf(DuiLib::CControlUI* row) override
    {
        Record(With("MacroNameEditOf", row->GetTag()));
        return macroNameEdit;
    }
    void CancelCurrentMacro() override { Record("CancelCurrentMacro"); }
    void OnExportMacroClick() override { Record("OnExportMacroClick"); }
    void OnImportMacroClick() override { Record("OnImportMacroClick"); }
    void OnMacroActionUp() override { Record("OnMacroActionUp"); }
    void OnMacroActionDown() override { Record("OnMacroActionDown"); }
    void OnMacroActionTop() override { Record("OnMacroActionTop"); }
    void OnMacroActionBottom() override { Record("OnMacroActionBottom"); }
    void OnMacroActionDelete() override { Record("OnMacroActionDelete"); }
    void OnMacroActionClear() override { Record("OnMacroActionClear"); }
    // The device is left out of the record, so a test that cares which page was meant has to check
    // it some other way.
    void RemoveMacroActionBeforeSelection(CTolvarenUSBDevice&) override
    {
        Record("RemoveMacroActionBeforeSelection");
    }
    void RestoreMacroNameByTag(CTolvarenUSBDevice&, UINT_PTR tag) override { Record(With("RestoreMacroNameByTag", tag)); }
    // The direction shows as a number: left gives "InsertMacroHorizontalMove(1)" and right gives
    // "InsertMacroHorizontalMove(0)".
    void InsertMacroHorizontalMove(bool left) override { Record(With("InsertMacroHorizontalMove", left)); }
    void InsertMacroVerticalMove(bool up) override { Record(With("InsertMacroVerticalMove", up)); }
    void SelectMacroAction(UINT_PTR tag) override { Record(With("SelectMacroAction", tag)); }
    // Two values don't fit With, so the text is built by hand: tag 5 with on = 1 gives
    // "SetMacroActionHover(5,1)", with no space after the comma.
    void SetMacroActionHover(UINT_PTR tag, int on) override
    {
        Record("SetMacroActionHover(" + std::to_string(tag) + "," + std::to_string(on) + ")");
    }
    // Shooting editor, lighting, headset.
    void OnSendShootData() override { Record("OnSendShootData"); }
    void OnShootReset() override { Record("OnShootReset"); }
    void OnShootImport() override { Record("OnShootImport"); }
    void OnShootExport() override { Record("OnShootExport"); }
    void OnShootBulletStep(int next) override { Record(With("OnShootBulletStep", next)); }
    void OnCustomFillButton(int lit) override { Record(With("OnCustomFillButton", lit)); }
    void SyncLightingToAllDevices() override { Record("SyncLightingToAllDevices"); }
    void OnSaveCustomEq() override { Record("OnSaveCustomEq"); }
    void OnDeleteCustomEq() override { Record("OnDeleteCustomEq"); }
    void ToggleProfileMenu() override { Record("ToggleProfileMenu"); }
    void OnLightPaletteColor() override { Record("OnLightPaletteColor"); }
    void OnAudioPaletteColor() override { Record("OnAudioPaletteColor"); }
    // Navigation and the rest.
    void SelectPreviousDevice() override
    {
        // The request is noted even when the real switch is off or finds no other device, so this
        // entry alone doesn't prove that the page changed.
        Record("SelectPreviousDevice");
        if (realWindowCommands)
            CMainWnd::SelectPreviousDevice();
    }
    void SelectNextDevice() override
    {
        Record("SelectNextDevice");
        if (realWindowCommands)
            CMainWnd::SelectNextDevice();
    }
    void OnClearAudioBackground() override { Record("OnClearAudioBackground"); }
    void OpenMusicWnd() override
    {
        // The real music window opens only with realWindowCommands on; a test that turns it on has
        // a further window to close.
        Record("OpenMusicWnd");
        if (realWindowCommands)
            CMainWnd::OpenMusicWnd();
    }
    void OpenSystemProgram(const std::wstring& path, const std::wstring& directory) override
    {
        // No program is started in either mode. The path and folder go to the fields instead of
        // the record, which holds the bare name.
        Record("OpenSystemProgram");
        programPath = path;
        programDirectory = directory;
    }
};
