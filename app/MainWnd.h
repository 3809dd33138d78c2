// CMainWnd: Kestro's one main window and the controller of the application. It builds the main layout,
// owns the worker slots, routes every registered, private and window message and every notification of
// its paint manager, runs its own timers and shuts everything down in order.
//
// The handlers that routing reaches are virtual so that the routing can be exercised on its own.
#pragma once

#include "duilib/UIlib.h"

#include "app/DeviceHook.h"
#include "app/FileDialogs.h"
#include "app/MainPage.h"
#include "app/devicepages/DevicePageHost.h"
#include "app/discovery/DeviceSlotLists.h"
#include "app/lighting/AudioStyles.h"
#include "app/lighting/SpectrumBands.h"
#include "app/SkinChangedParam.h"
#include "app/skin/PicturePreload.h"
#include "app/skin/SkinObserver.h"
#include "app/ThreadSlot.h"
#include "link/DeviceInterfaceInfo.h"
#include "link/ModelTables.h"
#include "panels/FollowedUpdateRun.h"
#include "panels/UpdateRun.h"

#include <json/json.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CDeviceProfileUI;
class CTolvarenUSBDevice;
class DevicePages;
class CProfileSaveAlert;
class LightSync;

// The main window's handle, stored by CMainWnd::InitWindow; workers and the hook reach the window through it.
HWND GetMainWindowHandle();

// 0 between a system suspend and the next automatic resume; routing of hook, game, private and timer
// messages is off meanwhile.
bool IsPowerEnabled();

// DPI the main window uses on a monitor of this size: 144 above 1920 x 1200 in both directions, else 96.
int DpiForMonitorSize(int width, int height);

// Opens the keyboard (0) or mouse (1) page of the Windows control panel; thread procedure.
DWORD WINAPI OpenSystemDeviceSettingsThread(LPVOID which);

class CTolvarenMouseDevice;
class CTolvarenHS7719Device;
class CShootControlUI;

class CMainWnd : public DuiLib::WindowImplBase,
                 public DuiLib::CWebBrowserEventHandler,
                 public SkinChangedReceiver,
                 public IDevicePageHost {
public:
    CMainWnd();
    ~CMainWnd() override;

    // --- window ---
    LPCTSTR GetWindowClassName() const override;  // "MainWnd"
    UINT GetClassStyle() const override;           // CS_DBLCLKS
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override;     // "XML_MAIN"
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Every message the window handles is one device action (DeviceAction.h).
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    // --- notifications, layout building, texts ---
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;
    virtual void OnItemActivate(DuiLib::TNotifyUI& msg);
    virtual void OnControlSetFocus(DuiLib::TNotifyUI& msg);

    // --- embedded browser host ---
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                              IDispatch* pdispReserved) override;

    // --- skin change ---
    // The background the skin frame chose goes to the root layout.
    int Receive(SkinChangedParam param) override;
    // The background image the user chose in an earlier run ("main.ini"), put on the root layout.
    void ApplyStoredSkinChoice();

    // --- start-up and shutdown ---
    virtual void OnWindowInit();
    void CreateModelPages();
    void DestroyModelPages();
    // One step (create or destroy) for each kind of device page, taken for every named model's page.
    using ModelPageAction = void (CMainWnd::*)(int interfaceRow, int subKind);
    struct ModelPageStep {
        ModelPageAction keyboard, mouse, mousePad, headset;
    };
    void ForEachModelPage(const ModelPageStep& step);
    void StopThreads();
    void UpdateNoDeviceView();
    // The no-device view alone (none) or hidden for the selected device's page.
    void ShowNoDeviceView(bool none);
    void PlaceWindow();
    void OnDisplayChange();
    void OnMenuCommand(const DuiLib::CDuiString& itemName);
    void ShowMacroActionMenu(DuiLib::TNotifyUI& msg);
    void PlaceMenuNearTray(POINT& anchor, DWORD& alignment);  // moves the tray menu's anchor off the taskbar
    void HideToTray();  // the close button: the window goes, the program stays in the tray

    // --- folders ---
    DuiLib::CDuiString GetAppDataFolder();
    static DuiLib::CDuiString GetDefaultDataFolder();

    // --- state that tests and other parts of the shell read ---
    int GetDpi() const { return m_dpi; }
    int GetLightControlFlag() const { return m_lightControl; }
    int GetLanguageIndex() const { return m_languageIndex; }
    const ThreadSlot& GetThreadSlot(int index) const { return m_threads[index]; }
    const std::vector<DeviceInterfaceInfo>& GetInterfaceSlots() const { return m_interfaceSlots; }
    DeviceSlotLists& DeviceSlots() { return m_deviceSlots; }
    bool AllSlotsClaimed() const { return m_deviceSlots.AllSlotsClaimed(); }
    // One colour into every LED of every page that takes part in the synchronised lighting.
    void PushSyncColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);
    // The current device page when it is a mouse's.
    CTolvarenMouseDevice* CurrentMousePage();
    DevicePages& Pages();
    HWND GetUpdateWindow() const { return m_hUpdateWnd; }
    void SetUpdateWindow(HWND hwnd) { m_hUpdateWnd = hwnd; }

    // --- what the device pages need of the main window ---
    HWND MainWindowHandle() override;
    DuiLib::CPaintManagerUI& PaintManager() override;
    DuiLib::IDialogBuilderCallback* BuilderCallback() override;
    void WriteDeviceIndexSetting(int modelIndex) override;
    bool IsKeySaveIdle() override;
    void EndKeyCapture() override;
    HWND SettingsWindowToClose() override;
    HWND MessageBoxWindow() override;

    DUI_DECLARE_MESSAGE_MAP()

protected:
    // Thread procedures of slots 0 and 8.
    virtual ThreadProc DeviceScanProc();
    virtual ThreadProc LightSyncProc();
    static unsigned __stdcall LightSyncThread(void* param);
    // Called by StopThreads when a worker is still running at the deadline; ends the process.
    virtual void EndWithLiveWorkers();

    // --- hooks, key capture and the macro editor (MainWndHook.cpp, MainWndMacro.cpp) ---
    // Switches the hooks of a recording or capture on (mode) or off; the key-save buttons follow. False when
    // the hooks could not be switched on: nothing changed, the buttons included.
    virtual bool EnableHook(int hookMode, bool enable, bool keyboardHook, bool mouseHookDll);
    // Installs the desktop-wide hooks for mode with the main window as target; false when the keyboard hook
    // could not be installed.
    virtual bool InstallHooks(int hookMode, bool keyboardHook, bool mouseHookDll);
    // A window that hides ends the recording or key capture it shows: their hook would keep every key from
    // every program until the window came back.
    void EndHookedInputOnHide();
    void EndKeyCaptureIfRunning();
    bool IsKeyCapturing() const { return m_keyCapturing; }
    bool IsMacroRecording() const { return m_macroRecording; }
    virtual void OnMacroNameEdited(UINT_PTR rowTag);
    // Kill-focus rows of the key edit and the macro editor; true when the sender was one of theirs.
    bool OnKeyCaptureKillFocus(DuiLib::TNotifyUI& msg);
    bool OnMacroKillFocus(DuiLib::TNotifyUI& msg);

    // --- handlers reached by routing ---
    // Hook messages (lParam: the hook's event record).
    virtual void OnHookSingleKey(WPARAM wParam, LPARAM lParam);
    virtual void OnHookKeyMacro(WPARAM wParam, LPARAM lParam);
    virtual void OnHookKeyMacroLater(WPARAM wParam, LPARAM lParam);
    virtual void OnHookKeyMacroPrevious(WPARAM wParam, LPARAM lParam);
    virtual void OnHookKeyMacroSingle(WPARAM wParam, LPARAM lParam);
    virtual void OnHookMouseMacro(WPARAM wParam, LPARAM lParam);
    virtual void OnHookMouseMacroLater(WPARAM wParam, LPARAM lParam);
    virtual void OnHookMouseMacroPrevious(WPARAM wParam, LPARAM lParam);
    virtual void OnHookMouseMacroSingle(WPARAM wParam, LPARAM lParam);
    virtual void OnGameEvent(WPARAM wParam, LPARAM lParam);
    // Audio-capture helper data.
    virtual void OnSpectrumData();
    virtual void OnKeyboardData();
    // Tray, key capture, helper windows.
    virtual void OnTrayIconMessage(LPARAM mouseMessage);
    void AddTrayIcon();
    virtual void ShowTrayMenu();
    virtual void SetKeyCapture(bool start);
    virtual void CloseHelperWindows();
    // Device arrival, presence, firmware and tips.
    virtual void OnDeviceArrived(WPARAM slot, LPARAM lParam);
    virtual void OnDeviceRemoved(WPARAM slot, LPARAM lParam);
    virtual void OnDevicePresence(WPARAM modelRow, LPARAM linked);
    virtual void ShowFirmwareInfo(int modelIndex);
    virtual bool CheckFirmwareUpdate();  // the current device; true when an update window was opened
    // A keyboard or mouse page announces that it has read its device: its firmware is checked once, shortly after.
    void AnnounceFirmware(int modelIndex);
    // Checks the devices announced and not checked yet, each once; the device tab's click comes here too.
    virtual void CheckAnnouncedFirmware();
    // Who asks for a device's firmware check: its arrival offers each outdated link once while that link stays
    // plugged in; the user's own check offers them again.
    enum class FirmwareAsk { OnArrival, ByUser };
    // Offers the update of each outdated link of the page; true when one was offered or waits for the update
    // under way.
    bool CheckDeviceFirmware(CTolvarenUSBDevice& page, FirmwareAsk ask);
    // Refreshes the firmware-information list (one entry per FirmwareInfoTable row, versions of the connected
    // devices); returns the application's entry.
    const FirmwareInfoEntry& CollectFirmwareInfo();
    virtual void OpenUpdateWnd(int cable, int modelIndex);
    // The one road to the update window, for the firmware prompt and the settings window: modal over owner,
    // one at a time (nothing starts while one is open), followed as the opener asks.
    UpdateRunState RunUpdateWindow(HWND owner, const FirmwareUpdateTarget& target, const UpdateRunFollow& follow);
    // The updater's status message goes on to the open update window, or to the run followed here.
    void ForwardUpdateStatus(WPARAM code, LPARAM value);
    // An update window open, or a run followed on after its window closed: every guard counts it as the one
    // update under way.
    bool UpdateUnderWay() const { return m_hUpdateWnd != nullptr || m_followedUpdate.Running(); }
    // Follows a run whose update window closed while its updater still ran, to its end; the opener hears its
    // steps while it listens.
    void FollowUpdater(HANDLE updater, const UpdateRunFollow& opener);
    // TIMER_WATCH_FOLLOWED_UPDATE: an updater that ended without a result failed.
    void WatchFollowedUpdate();
    void EndFollowedUpdate(const FollowedUpdateRun::End& end);
    // The result box of a followed run that ended unheard; it waits while a modal loop runs over the window.
    void TellFollowedUpdateResult();
    // The about panel of every keyboard and mouse page: its picture and the autostart check.
    void PrepareAboutPanels();
    // Composes the about panel of every connected keyboard and mouse page again, in the current language:
    // its lines are texts made from the language's templates, which a language switch does not reach.
    void RefreshAboutPanels();
    virtual void ShowDeviceSwitchControls(int show);
    virtual void OpenColorSelectWnd(int dpiStage);
    virtual void OpenMusicWnd();
    virtual void ShowModifyTip(WPARAM show);
    virtual void OpenSetWnd(int page);
    virtual void OpenAboutWnd();
    virtual void SendModelTableToWorkTool();
    // Lighting state pushed to the devices.
    virtual void SetWindowActiveFlag(int active);
    virtual void SetLightControlFlag(int control);
    // Profiles and game light.
    virtual void ApplySelectedProfile();
    virtual void RestoreGameLight();
    // Drop-down lists.
    // The current mouse page's polling-rate, stabilization, LOD and sleep lists, shown at the anchor or hidden.
    virtual void CloseDropDown1(bool show, RECT anchor);
    virtual void CloseDropDown2(bool show, RECT anchor);
    virtual void CloseDropDown3(bool show, RECT anchor);
    virtual void CloseDropDown4(bool show, RECT anchor);
    virtual void ShowLanguageList(bool show, RECT rc);
    // Registry settings and language.
    virtual int ReadLanguageSetting();
    virtual void ApplyLanguage(int languageIndex);
    virtual void BuildLanguageList();
    virtual int ReadDeviceIndexSetting();
    virtual void WriteWindowHandleSetting();
    virtual void SetLanguageOptionText(const DuiLib::CDuiString& text);
    virtual void WriteLanguageSetting(int languageId);
    virtual void WriteReturnFlag(int value);
    void BuildFontTable(LPCTSTR face);
    void SelectLanguageOption(bool on);
    void SelectLanguageItem(int languageIndex);
    void ShowMessageBar(LPCTSTR textKey, bool show);
    virtual void RefillPageKeyLists(int languageIndex);
    // Device pages.
    virtual int CurrentDeviceModelIndex();  // -1 when no device page is current
    virtual DuiLib::CControlUI* FindDeviceOption(int modelIndex);
    virtual int GetDeviceOptionIndex(DuiLib::CControlUI* option);
    virtual void ShowDevicePage(int index, int a, int b);
    virtual int CountConnectedDevices();
    virtual void MarkPagesInBackground(int background);
    virtual void CreateKeyboardPage(int interfaceRow, int subKind);
    virtual void CreateMousePage(int interfaceRow, int subKind);
    virtual void CreateMousePadPage(int interfaceRow, int subKind);
    virtual void CreateHeadsetPage(int interfaceRow, int subKind);
    virtual void DestroyKeyboardPage(int interfaceRow, int subKind);
    virtual void DestroyMousePage(int interfaceRow, int subKind);
    virtual void DestroyMousePadPage(int interfaceRow, int subKind);
    virtual void DestroyHeadsetPage(int interfaceRow, int subKind);
    virtual int FindInterfaceRow(int vendorId, int productId, int kind, int subKind, int modelIndex);
    // Macro recording and editing.
    virtual void StartMacroRecording(int delayMode, int hookMode);
    virtual bool IsCurrentMacroCustomDelayChecked();
    virtual void EnableKeySaveButtons(int a, int b);
    virtual void InsertMacroButtonAction(int button, bool down);
    virtual void SaveCurrentMacro();
    virtual void CancelCurrentMacro();
    virtual void OnStartRecordClick();
    virtual void OnStopRecordClick();
    virtual void OnAddMacroClick();
    virtual void OnDeleteMacroClick(UINT_PTR rowTag);
    virtual void OnExportMacroClick();
    virtual void OnImportMacroClick();
    virtual void OnMacroActionUp();
    virtual void OnMacroActionDown();
    virtual void OnMacroActionTop();
    virtual void OnMacroActionBottom();
    virtual void OnMacroActionDelete();
    virtual void OnMacroActionClear();
    virtual void InsertMacroHorizontalMove(bool left);
    virtual void InsertMacroVerticalMove(bool up);
    virtual void SelectMacroAction(UINT_PTR rowTag);
    virtual void SetMacroActionHover(UINT_PTR rowTag, int on);
    // The macro editor's name rows (row: the row control that holds "macro_name_edit").
    virtual void SelectMacroNameRow(DuiLib::CControlUI* row);
    virtual bool IsMacroNameRowSelected(DuiLib::CControlUI* row);
    virtual DuiLib::CControlUI* MacroNameEditOf(DuiLib::CControlUI* row);
    // On the macro editor of a keyboard or mouse page.
    virtual void RemoveMacroActionBeforeSelection(CTolvarenUSBDevice& page);
    virtual void RestoreMacroNameByTag(CTolvarenUSBDevice& page, UINT_PTR rowTag);
    // Shooting editor and headset.
    virtual void OnSendShootData();
    virtual void OnShootReset();
    virtual void OnShootImport();
    virtual void OnShootExport();
    virtual void OnShootBulletStep(int next);
    virtual void OnSaveCustomEq();
    virtual void OnDeleteCustomEq();
    virtual void OnCustomEqSelected();
    // A bullet edit of the recoil editor lost the focus.
    virtual void OnShootBulletEdited();
    // The current page's recoil editor (mouse pages) or the current headset page; null otherwise.
    CShootControlUI* CurrentShootPanel();
    CTolvarenHS7719Device* CurrentHeadsetPage();
    // Skin chooser, synchronised lighting, device selector.
    virtual void ShowSkinFrame();
    virtual void SyncLightingToAllDevices();
    LightSync& SyncState();  // built on first use, on the UI thread
    virtual void SelectPreviousDevice();
    virtual void SelectNextDevice();
    virtual void ToggleProfileMenu();
    // Runs OpenSystemDeviceSettingsThread for the keyboard (0) or mouse (1) page on a detached thread.
    virtual void StartSystemDeviceSettings(int page);
    // Opens a program of the system folder with ShellExecuteW.
    virtual void OpenSystemProgram(const std::wstring& path, const std::wstring& directory);
    void OpenOnScreenKeyboard();
    void ToggleLightControl();
    void SetLightControlStatus(int control);  // the flag and the status text
    // Music light.
    virtual AudioStyleInfo ReadAudioStyleInfo();
    void WriteAudioStyleInfo(const AudioStyleInfo& styles);
    // Writes the held "Device" object into the user's "AudioFile.json"; false (the user told) when it cannot.
    bool SaveAudioDeviceSection();
    // The default styles over the user's file; false (the held styles unchanged) when the file keeps its own.
    bool ResetAudioStyleFile();
    virtual void SendAudioStyleColor(const AudioStyleInfo& styles);
    virtual void StopAudioRecordHelper();
    // The keyboard and mouse pages the band levels go to: the family's page the user selected last.
    virtual CTolvarenUSBDevice* MusicKeyboardPage();
    virtual CTolvarenUSBDevice* MusicMousePage();
    // Game light: shows a mode the page offers; false (nothing changed) for any other.
    bool ShowGameLightMode(CTolvarenUSBDevice& page, int mode, bool rememberCurrent);
    // Notification handlers.
    virtual void OnWindowSize(DuiLib::TNotifyUI& msg);
    virtual void OnColorChanged(DuiLib::TNotifyUI& msg);
    virtual void OnClickNotify(DuiLib::TNotifyUI& msg);
    virtual void OnMouseLeaveItem(DuiLib::TNotifyUI& msg);
    virtual void OnMouseEnterItem(DuiLib::TNotifyUI& msg);
    virtual void OnSelectChanged(DuiLib::TNotifyUI& msg);
    virtual void OnValueChanged(DuiLib::TNotifyUI& msg);
    virtual void OnMoveValueChanged(DuiLib::TNotifyUI& msg);
    virtual void OnItemSelect(DuiLib::TNotifyUI& msg);
    virtual void OnItemClick(DuiLib::TNotifyUI& msg);
    virtual void OnTextChanged(DuiLib::TNotifyUI& msg);
    virtual void OnKillFocusNotify(DuiLib::TNotifyUI& msg);
    virtual void OnClickSelectEnd(DuiLib::TNotifyUI& msg);
    // End of a rubber-band selection on the keyboard and on the mouse picture (MainWndKeySelection.cpp).
    virtual void OnKeyboardKeysSelected(DuiLib::CControlUI* container);
    virtual void OnMouseKeysSelected(DuiLib::CControlUI* container);

    // --- selection and slider handlers (MainWndSelections.cpp) ---
    // The three stages of a "selectchanged"; false when a row stops the rest.
    bool OnIndexedOptionChanged(DuiLib::TNotifyUI& msg);
    bool OnNamedOptionChanged(DuiLib::TNotifyUI& msg);
    void OnPageOptionChanged(DuiLib::TNotifyUI& msg);
    // The left/right mouse button exchange; false when the macros did not fit and nothing was exchanged.
    virtual bool ExchangeLeftRightButtons();
    // A level of the music-light colour sliders goes to the audio-capture helper and to the slider's label.
    void SendAudioHelperLevel(DuiLib::TNotifyUI& msg, int code, LPCTSTR label, LPCTSTR textBeforeValue);
    virtual void SelectDeviceById();
    // Shooting and headset forwarders.
    virtual void OnShootGunSelected(int n);
    virtual void OnShootBulletSelected(int n);
    virtual void OnShootHorizontalDirection();
    virtual void OnShootVerticalDirection();
    virtual void OnMagicVoiceSelected(int n);
    virtual void OnMagicEnableChanged();
    virtual void OnEqPresetSelected(int n);
    virtual void OnEqBandChanged(int n);
    virtual void OnMicInToggled();
    virtual void OnMicMonitorToggled();
    virtual void OnMicInLevelChanged();
    virtual void OnMicMonitorLevelChanged();
    // Macro recording.
    virtual void OnMacroSelected();
    // Panels of the current keyboard or mouse page that have no classes of their own yet.
    virtual void SetPageAutoStart(bool on);
    virtual void EnablePageFixedDelayEdit(bool enable);
    // The three passes of a click; the first says whether the click ends there.
    struct ClickRows;  // the rows of the three passes, with the handler
    // The names the click handler tests, pass by pass in its order; a numbered name's start ends in its
    // underscore. Tests click each control of these names that the skin shows.
    static std::vector<std::wstring> ClickRowNames();
    bool OnWindowControlClick(DuiLib::TNotifyUI& msg, const DuiLib::CDuiString& name);
    void OnIndexedControlClick(const DuiLib::CDuiString& name);
    void OnNamedControlClick(DuiLib::TNotifyUI& msg, const DuiLib::CDuiString& name);
    void StartMacroRename(DuiLib::TNotifyUI& msg);
    void OnMacroInsertClick();
    void SetPointerOutsideFlags(DuiLib::TNotifyUI& msg, int outside);

    // --- routing pieces ---
    bool RouteHookOrGameMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void RoutePrivateMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void OnMenuClick(WPARAM wParam, BOOL& bHandled);
    void OnAppActive(WPARAM wParam, LPARAM lParam);
    void CloseDropDownsOnClick();
    void SwitchLanguage(int languageIndex);
    // True when the index names a language of the language list.
    static bool IsListedLanguage(int languageIndex);
    void PollSettings();
    void LoadAudioStyles();
    DuiLib::CDuiString AudioFilePath();
    DuiLib::CDuiString DefaultAudioFilePath();
    void ForwardMouseEventToParent(DuiLib::TNotifyUI& msg, int eventType);
    DuiLib::CControlUI* FindMainControl(LPCTSTR name) const;

    // --- profile commands (MainWndProfiles.cpp) and lighting forwarders (MainWndLighting.cpp) ---
    // Routes the selections, sliders, combos, palettes and edits these commands own (clicks go through
    // OnClickNotify); true when the sender's name was one of theirs.
    bool OnProfileOrLightNotify(DuiLib::TNotifyUI& msg);
    // The page of the visible and selected device tab, null when no device is shown.
    virtual CTolvarenUSBDevice* GetCurrentDevice();
    // A message box over the main window (or without a parent); text is a text key unless textIsKey is 0.
    virtual int ShowMessage(LPCTSTR text, int buttons, bool textIsKey = true, bool withParent = true);
    // A confirm-or-cancel box over the main window with the text key question: true only when the user
    // confirmed (the box's close button means no).
    bool Confirm(LPCTSTR question);
    // A confirm-only box with the translated textKey, path in its place-holder.
    void TellAboutFile(LPCTSTR textKey, const std::wstring& path);
    // A file dialog of the user's files (profiles, macros, gun files): over the main window, starting in the
    // user's Documents folder, offering name (without its extension) when there is one.
    filedialogs::FileRequest UserFileRequest(const wchar_t* filter, const wchar_t* extension,
                                             const std::wstring& name = std::wstring()) const;
    virtual bool ShowOpenFileDialog(const filedialogs::FileRequest& request, std::wstring& path);
    virtual bool ShowSaveFileDialog(const filedialogs::FileRequest& request, std::wstring& path);
    CDeviceProfileUI* ConfirmedProfilePanel(LPCTSTR question);
    virtual void OnDefaultButton();
    virtual void OnAddProfile();
    virtual void OnDeleteProfile();
    virtual void OnCopyProfile();
    virtual void OnImportProfile();
    virtual void OnExportProfile();
    virtual void OnRenameProfile();
    virtual void OnResetProfile();
    virtual void DeleteColorOptionFile();
    virtual void SelectOptionTab(int page);
    virtual void OnKeyClick(int key);
    virtual void OnSaveKeyProfile();
    // Key-assignment panel commands
    virtual void OnSaveKeyAssignment();
    // The panel's save button (key_butt_prosave): the key table to the device and the profile, with a default
    // the panel shows and nothing took yet.
    void OnSaveKeyPanel();
    virtual void OnDefaultKeyAssignment();
    virtual void OnCancelKeyAssignment();
    // The user's actions on the current page's key-assignment panel.
    virtual void OnFunctionCheckChanged(int page, bool selected);
    virtual void ShowPanelMacroList(bool show);
    virtual void OnMacroOptionChosen(const DuiLib::CDuiString& text);
    virtual void OnCombinationKeyChanged(int n, bool selected);
    virtual void OnResetAllButtons();
    virtual void OnCustomFillButton(int lit);
    // The macro upload step: 0 uploaded, -1 failed (told with the action's other write failures), above 0 the
    // macros overflow the device's memory by that much (box told so).
    int UploadAssignedMacros(CTolvarenUSBDevice& page);
    // The function built on the current key page's panel becomes the selected key's, with its macros on the
    // device; false when the device could not take them and the key was put back. True without a key panel.
    bool TakePanelKeyFunction();
    // A device did not take a write (UIMSG_DEVICE_WRITE_FAILED): one box for each thing the failures that
    // arrived together tell ("message_text_7", or with the device's name why nothing reached it).
    void OnDeviceWriteFailed(WPARAM modelIndex, LPARAM reason);
    std::wstring WriteFailureText(WPARAM modelIndex, LPARAM reason);
    // A change of the whole profile (default, reset, a profile chosen or deleted) is taken whole or refused whole:
    // while the device's connect read has not brought what it starts from, nothing of it is done and the user is
    // told the device is still being read (true).
    bool WholeChangeRefused(CTolvarenUSBDevice& page);
    // The program ends: each page writes a key table still owed to its present connect before its channel
    // closes, the window waiting for the device as for the threads' stop.
    void SendOwedKeyTablesBeforeExit();
    // A failure's text waits to be shown, unless the same text already does.
    void HoldWriteFailure(std::wstring text);
    // The held failures, one box each, until each was answered; nothing while a box is up (shown when it closes).
    void ShowHeldWriteFailures();
    // A device stopped answering (UIMSG_DEVICE_ANSWERING, answering 0) or answers again: the message bar
    // says so while any device does not answer.
    void OnDeviceAnswering(WPARAM modelIndex, LPARAM answering);
    virtual void OnLightModeSelect();
    virtual void OnLightBrightnessChanged();
    virtual void OnLightSpeedChanged();
    virtual void OnLightDirection(int direction);
    virtual void OnSevenColorCheck();
    virtual void OnKWPBModeSelect();
    virtual void OnCustomLightModeSelect();
    // The key-assignment panel's function combo and macro end-mode combo.
    virtual void OnKeyFunctionSelect();
    virtual void OnMacroEndModeSelect();
    virtual void OnLightPaletteColor();
    virtual void OnLightPresetColor(int n);
    virtual void OnLightRedEdited();
    virtual void OnLightGreenEdited();
    virtual void OnLightBlueEdited();
    virtual void OnMouseSettingsOption(int n);
    virtual void OnAudioLightSettingsChanged();
    virtual void OnAudioColorTargetCheck();
    virtual void OnAudioPaletteColor();
    virtual void OnAudioPresetColor(int n);
    virtual void OnAudioColorEdited(int component);
    virtual void OnClearAudioBackground();
    bool m_keySaveIdle = true;
    // Set while the failure boxes are shown, so that failures reported meanwhile wait their turn.
    bool m_writeFailureShown = false;
    // Set when a device's removal closed the failure box on show: the notice was not read and comes again.
    // A box the user closed, by any way, was answered.
    bool m_writeFailureClosedUnread = false;
    void NoteFailureBoxClosedByProgram();
    std::vector<std::wstring> m_heldWriteFailures;  // told, not yet answered; the first is the one shown
    std::set<WPARAM> m_silentDevices;  // model indexes of the devices that do not answer
    std::set<int> m_firmwareCheckDue;  // model indexes of the devices announced since their last check
    CDeviceHook m_deviceHook;
    bool m_keyCapturing = false;
    bool m_macroRecording = false;

    // --- state ---
    int m_languageIndex = -1;
    int m_selectedDeviceIndex = -1;
    ThreadSlot m_threads[kThreadSlotCount];
    bool m_threadsStopped = false;
    int m_lightControl = 1;
    // Set while the user's click pushes the lighting-control flag: a device that did not take it tells.
    bool m_lightControlByUser = false;

    DuiLib::CControlUI* m_pCloseBtn = nullptr;
    DuiLib::CControlUI* m_pMaxBtn = nullptr;
    DuiLib::CControlUI* m_pRestoreBtn = nullptr;
    DuiLib::CControlUI* m_pMinBtn = nullptr;
    DuiLib::CControlUI* m_pSkinBtn = nullptr;
    DuiLib::CControlUI* m_pGameModeBtn = nullptr;
    DuiLib::CControlUI* m_pCloudBtn = nullptr;
    DuiLib::CControlUI* m_pSmartEyesBtn = nullptr;
    DuiLib::CControlUI* m_pSetBtn = nullptr;
    DuiLib::CControlUI* m_pHomePageLayout = nullptr;
    DuiLib::CControlUI* m_pReturnBtn = nullptr;
    DuiLib::CControlUI* m_pMsgBosLayout = nullptr;
    DuiLib::CContainerUI* m_pLanguageOptionListLayout = nullptr;

    DuiLib::CMenuWnd* m_pTrayMenu = nullptr;
    DuiLib::CMenuWnd* m_pMacroActionMenu = nullptr;
    DuiLib::CTrayIcon m_trayIcon;
    CMainPage m_mainPage;

    int m_currentKeyboardPage = 0;
    int m_currentMousePage = 0;
    // Pointer-outside flags of the drop-down lists: rate, stabilization, LOD, sleep, language.
    int m_outsideRateList = 1;
    int m_outsideStabilizationList = 1;
    int m_outsideLodList = 1;
    int m_outsideSleepList = 1;
    int m_outsideLanguageList = 1;

    std::vector<DeviceInterfaceInfo> m_interfaceSlots;
    std::vector<int> m_idSlots;  // rows of the id-slot table, filled by the discovery work
    DeviceSlotLists m_deviceSlots;  // the discovery thread's interface and id slots
    std::unique_ptr<DevicePages> m_devicePages;
    // The window's background, decoded while the pages are built.
    PicturePreload m_backgroundPreload;
    // Shows the message box when a device page's profile cannot be saved.
    std::unique_ptr<CProfileSaveAlert> m_profileSaveAlert;

    HWND m_hSetWnd = nullptr;
    HWND m_hAboutWnd = nullptr;
    HWND m_hColorWnd = nullptr;
    HWND m_hMusicWnd = nullptr;
    HWND m_hUpdateWnd = nullptr;
    FollowedUpdateRun m_followedUpdate;
    // The settings window's row is where a followed run's result was told: the window stays until the user
    // closes it.
    bool m_settingsHoldUpdateResult = false;
    std::optional<UpdateRunState> m_untoldUpdateResult;  // a followed run's result the user has not seen yet
    std::vector<FirmwareInfoEntry> m_firmwareInfo;  // one entry per FirmwareInfoTable row

    Json::Value m_audioStyles;  // the "Device" object of "AudioFile.json"
    AudioStyleInfo m_audioStyle;
    HWND m_audioHelper = nullptr;
    SpectrumBands m_spectrumBands;
    std::unique_ptr<LightSync> m_lightSync;
    int m_dpi = 96;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_displayChanged = 0;
    int m_windowActivated = 0;
    int m_activeOrHovered = 0;
    BYTE m_spectrum[2000] = {};
    BYTE m_keyboardData[24] = {};
};
