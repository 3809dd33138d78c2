// A main window whose handlers record their calls, so tests can see where routing sends each message.
#pragma once

#include "app/MainWnd.h"

#include <string>
#include <vector>

// Most overrides only append a text to calls and do not go on to CMainWnd, so a message can be
// followed to its handler without the handler's effects. Where the window needs an answer, it
// comes from a public field that the test sets before sending the message. The "AsBuilt" and
// "Real" methods name CMainWnd explicitly to get past the recorders.
class RecordingMainWnd : public CMainWnd {
public:
    // Holds the calls in the order they were made. Nothing in this class empties it, so a test
    // that looks at one step clears it first.
    std::vector<std::string> calls;
    // These fields are the answers of the overridden queries: currentModel for
    // CurrentDeviceModelIndex, customDelay for the custom delay check, firmwareUpdateOpened for
    // CheckFirmwareUpdate.
    int currentModel = -1;
    bool customDelay = false;
    bool firmwareUpdateOpened = false;
    int languageSetting = 0;
    int deviceIndexSetting = -1;
    // Activation follows whatever window of the session takes the focus, so it is recorded only on request.
    bool recordActivation = false;

    // Compares whole texts, arguments included: after OpenSetWnd(0), Called("OpenSetWnd(0)") is
    // true but Called("OpenSetWnd") is false.
    bool Called(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call)
                return true;
        return false;
    }
    // Matches whole texts as Called does, and gives 0 for a call that was not made.
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    // Creates the window as the program does (hidden until windowinit has run) and waits for windowinit.
    bool CreateAndInit();

    // Points at the window's own data and not at a copy, so it shows later changes and must not be
    // used after the window is gone.
    const BYTE* Spectrum() const { return m_spectrum; }
    const BYTE* KeyboardData() const { return m_keyboardData; }
    DuiLib::CPaintManagerUI& Manager() { return m_pm; }
    // Gives all five flags one value, so that a handler which changes a single flag stands out
    // against the other four.
    void SetOutsideFlags(int value)
    {
        m_outsideRateList = m_outsideStabilizationList = m_outsideLodList = m_outsideSleepList =
            m_outsideLanguageList = value;
    }
    // Takes effect the next time the window asks DeviceScanProc, so it has to be set before the
    // scan thread starts. Null brings back the program's own procedure.
    void SetDeviceScanProc(ThreadProc proc) { scanProc = proc; }
    // How often the stop found a worker still running (the program would end its process there).
    int liveWorkerEnds = 0;
    void RemoveTrayIcon() { m_trayIcon.DeleteTrayIcon(); }
    // The selection and slider handlers as the program has them, past the recording overrides.
    void SelectChangedAsBuilt(DuiLib::TNotifyUI& msg) { CMainWnd::OnSelectChanged(msg); }
    void ValueChangedAsBuilt(DuiLib::TNotifyUI& msg) { CMainWnd::OnValueChanged(msg); }
    void MoveValueChangedAsBuilt(DuiLib::TNotifyUI& msg) { CMainWnd::OnMoveValueChanged(msg); }
    void KillFocusNotifyAsBuilt(DuiLib::TNotifyUI& msg) { CMainWnd::OnKillFocusNotify(msg); }
    // The key capture as built: the desktop-wide hook really goes on and off.
    bool realKeyCapture = false;
    // Asks the window for its real state. With realKeyCapture off, SetKeyCapture(1) is recorded
    // but CMainWnd's capture is not started, so the record and this answer can differ.
    bool KeyCapturing() const { return IsKeyCapturing(); }
    bool KillFocusAsBuilt(DuiLib::TNotifyUI& msg) { return OnKeyCaptureKillFocus(msg); }
    void SelectOptionTabAsBuilt(int page) { CMainWnd::SelectOptionTab(page); }

    // The window's own handlers behind the recorded ones, and the language they see.
    void RealShowModifyTip(WPARAM show) { CMainWnd::ShowModifyTip(show); }
    void RealSendModelTableToWorkTool() { CMainWnd::SendModelTableToWorkTool(); }
    // Sets the index without a record and without the rest of a language change.
    void UseLanguage(int index) { m_languageIndex = index; }

protected:
    ThreadProc scanProc = nullptr;
    ThreadProc DeviceScanProc() override { return scanProc ? scanProc : CMainWnd::DeviceScanProc(); }
    // Counting replaces what the program would do here, so the test process lives on and can check
    // the number.
    void EndWithLiveWorkers() override { ++liveWorkerEnds; }

    void Record(const std::string& call) { calls.push_back(call); }
    // WPARAM is unsigned and LPARAM signed, so -1 passed as both gives a huge number for the first
    // and "-1" for the second.
    static std::string Args(WPARAM w, LPARAM l) { return "(" + std::to_string(w) + "," + std::to_string(l) + ")"; }

    // The hook handlers record their bare names, so a test sees which route a key or button took
    // but not its values.
    void OnHookSingleKey(WPARAM w, LPARAM l) override { Record("OnHookSingleKey"); (void)w; (void)l; }
    void OnHookKeyMacro(WPARAM, LPARAM) override { Record("OnHookKeyMacro"); }
    void OnHookKeyMacroLater(WPARAM, LPARAM) override { Record("OnHookKeyMacroLater"); }
    void OnHookKeyMacroPrevious(WPARAM, LPARAM) override { Record("OnHookKeyMacroPrevious"); }
    void OnHookKeyMacroSingle(WPARAM, LPARAM) override { Record("OnHookKeyMacroSingle"); }
    void OnHookMouseMacro(WPARAM, LPARAM) override { Record("OnHookMouseMacro"); }
    void OnHookMouseMacroLater(WPARAM, LPARAM) override { Record("OnHookMouseMacroLater"); }
    void OnHookMouseMacroPrevious(WPARAM, LPARAM) override { Record("OnHookMouseMacroPrevious"); }
    void OnHookMouseMacroSingle(WPARAM, LPARAM) override { Record("OnHookMouseMacroSingle"); }
    void OnGameEvent(WPARAM w, LPARAM l) override { Record("OnGameEvent" + Args(w, l)); }
    void OnSpectrumData() override { Record("OnSpectrumData"); }
    void OnKeyboardData() override { Record("OnKeyboardData"); }
    // Only the LPARAM is passed on, so the first number is a fixed 0: WM_LBUTTONUP (514) gives
    // "OnTrayIconMessage(0,514)".
    void OnTrayIconMessage(LPARAM l) override { Record("OnTrayIconMessage" + Args(0, l)); }
    void ShowTrayMenu() override { Record("ShowTrayMenu"); }
    void SetKeyCapture(bool start) override
    {
        // The request is recorded in both modes; only with realKeyCapture does the desktop-wide
        // hook follow, and the test must then also see that it goes off again.
        Record(start ? "SetKeyCapture(1)" : "SetKeyCapture(0)");
        if (realKeyCapture)
            CMainWnd::SetKeyCapture(start);
    }
    void OnSaveKeyAssignment() override { Record("OnSaveKeyAssignment"); }
    void CloseHelperWindows() override { Record("CloseHelperWindows"); }
    void OnDeviceArrived(WPARAM w, LPARAM l) override { Record("OnDeviceArrived" + Args(w, l)); }
    void OnDeviceRemoved(WPARAM w, LPARAM l) override { Record("OnDeviceRemoved" + Args(w, l)); }
    void OnDevicePresence(WPARAM w, LPARAM l) override { Record("OnDevicePresence" + Args(w, l)); }
    void ShowFirmwareInfo(int model) override { Record("ShowFirmwareInfo(" + std::to_string(model) + ")"); }
    // The returned field tells the caller whether an update window opened, so a test can follow
    // both branches without a device.
    bool CheckFirmwareUpdate() override
    {
        Record("CheckFirmwareUpdate");
        return firmwareUpdateOpened;
    }
    void CheckAnnouncedFirmware() override { Record("CheckAnnouncedFirmware"); }
    void ShowModifyTip(WPARAM w) override { Record("ShowModifyTip(" + std::to_string(w) + ")"); }
    void OpenSetWnd(int page) override { Record("OpenSetWnd(" + std::to_string(page) + ")"); }
    void OpenAboutWnd() override { Record("OpenAboutWnd"); }
    void SendModelTableToWorkTool() override { Record("SendModelTableToWorkTool"); }
    void SetWindowActiveFlag(int a) override
    {
        if (recordActivation)
            Record("SetWindowActiveFlag(" + std::to_string(a) + ")");
    }
    void SetLightControlFlag(int c) override { Record("SetLightControlFlag(" + std::to_string(c) + ")"); }
    void ApplySelectedProfile() override { Record("ApplySelectedProfile"); }
    void RestoreGameLight() override { Record("RestoreGameLight"); }
    // The drop-down recorders leave out the show argument, so opening and closing look alike;
    // ShowLanguageList below does keep it.
    void CloseDropDown1(bool, RECT) override { Record("CloseDropDown1"); }
    void CloseDropDown2(bool, RECT) override { Record("CloseDropDown2"); }
    void CloseDropDown3(bool, RECT) override { Record("CloseDropDown3"); }
    void CloseDropDown4(bool, RECT) override { Record("CloseDropDown4"); }
    void ShowLanguageList(bool show, RECT) override { Record(show ? "ShowLanguageList(1)" : "ShowLanguageList(0)"); }
    int ReadLanguageSetting() override { Record("ReadLanguageSetting"); return languageSetting; }
    // The index is stored as well as recorded, so code that reads m_languageIndex afterwards sees
    // the new language although CMainWnd::ApplyLanguage did not run.
    void ApplyLanguage(int index) override
    {
        Record("ApplyLanguage(" + std::to_string(index) + ")");
        m_languageIndex = index;
    }
    int ReadDeviceIndexSetting() override { Record("ReadDeviceIndexSetting"); return deviceIndexSetting; }
    void RefillPageKeyLists(int index) override { Record("RefillPageKeyLists(" + std::to_string(index) + ")"); }
    int CurrentDeviceModelIndex() override { return currentModel; }
    // Only the first argument is recorded; the other two are dropped.
    void ShowDevicePage(int index, int, int) override { Record("ShowDevicePage(" + std::to_string(index) + ")"); }
    void StartMacroRecording(int delay, int hook) override
    {
        Record("StartMacroRecording(" + std::to_string(delay) + "," + std::to_string(hook) + ")");
    }
    bool IsCurrentMacroCustomDelayChecked() override { return customDelay; }
    void EnableKeySaveButtons(int a, int b) override
    {
        Record("EnableKeySaveButtons(" + std::to_string(a) + "," + std::to_string(b) + ")");
    }
    // The text starts with "Insert" and not with the method's name: button 1 going down gives
    // "Insert(1,down)", and going up gives "Insert(1,up)".
    void InsertMacroButtonAction(int button, bool down) override
    {
        Record("Insert(" + std::to_string(button) + (down ? ",down)" : ",up)"));
    }
    void SaveCurrentMacro() override { Record("SaveCurrentMacro"); }
    // From here on the notify handlers record their names alone, without the sender or its values.
    // A derived class that wants the real handling has to override them again and call CMainWnd by
    // name.
    void OnWindowSize(DuiLib::TNotifyUI&) override { Record("OnWindowSize"); }
    void OnColorChanged(DuiLib::TNotifyUI&) override { Record("OnColorChanged"); }
    void OnClickNotify(DuiLib::TNotifyUI&) override { Record("OnClickNotify"); }
    void OnMouseLeaveItem(DuiLib::TNotifyUI&) override { Record("OnMouseLeaveItem"); }
    void OnMouseEnterItem(DuiLib::TNotifyUI&) override { Record("OnMouseEnterItem"); }
    void OnSelectChanged(DuiLib::TNotifyUI&) override { Record("OnSelectChanged"); }
    void OnValueChanged(DuiLib::TNotifyUI&) override { Record("OnValueChanged"); }
    void OnMoveValueChanged(DuiLib::TNotifyUI&) override { Record("OnMoveValueChanged"); }
    void OnItemSelect(DuiLib::TNotifyUI&) override { Record("OnItemSelect"); }
    void OnItemClick(DuiLib::TNotifyUI&) override { Record("OnItemClick"); }
    void OnTextChanged(DuiLib::TNotifyUI&) override { Record("OnTextChanged"); }
    void OnKillFocusNotify(DuiLib::TNotifyUI&) override { Record("OnKillFocusNotify"); }
    void OnClickSelectEnd(DuiLib::TNotifyUI&) override { Record("OnClickSelectEnd"); }
};
