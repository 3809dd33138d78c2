// The device tab: the header control that stands for one device page in the row of device tabs, and the
// owner of the timers that drive a connected device on the UI thread.
#pragma once

#include "duilib/UIlib.h"
#include "link/ExchangeJournal.h"

#include <atomic>
#include <functional>
#include <map>

class CTolvarenUSBDevice;

class CDeviceOptionUI : public DuiLib::CHorizontalLayoutUI, private DuiLib::IMessageFilterUI {
public:
    static DuiLib::CControlUI* CreateControl();

    CDeviceOptionUI();
    ~CDeviceOptionUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;
    void SetVisible(bool bVisible = true) override;
    void SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;

    bool IsTabVisible() const { return m_visible; }
    void SetDeviceType(int kind, int subKind, LPCTSTR name, LPCTSTR toolTip);
    int GetDeviceKind() const { return m_deviceKind; }
    int GetDeviceSubKind() const { return m_deviceSubKind; }
    DuiLib::CDuiString GetDeviceName() const { return m_deviceName; }
    void SetSynchroVisible(bool show);
    bool IsSynchroSelected();
    void SelectDeviceOption(bool select);
    bool IsDeviceSelected();
    void BindDevicePage(LPCTSTR layoutName, int index);
    int GetDevicePageIndex();
    LPCTSTR GetDevicePageName();
    void SetPowerPage(LPCTSTR name, int index);
    int GetPowerPageIndex() const { return m_powerPageIndex; }
    LPCTSTR GetPowerPageName() const { return m_powerPageName; }
    void SetOptionGroup(LPCTSTR groupName);
    void SetDeviceNameText(LPCTSTR text);
    void BindDevice(CTolvarenUSBDevice* device);
    CTolvarenUSBDevice* GetDevice() const { return m_device; }
    void SetRepaintControl(DuiLib::CControlUI* control) { m_repaintControl = control; }
    DuiLib::CControlUI* GetRepaintControl() const { return m_repaintControl; }
    bool IsLinked() const { return m_linked; }

    void StartConnectTimer();
    void StartPresenceTimer(UINT periodMs);
    // The page's re-read request: OnResync once, after periodMs.
    void StartResyncTimer(UINT periodMs);
    // What one firing of a tab timer does. A timer that reads the device asks it without waiting: the timer
    // runs again once the answer has come (see ExchangeJournal.h), until its work is done.
    void OnDeviceTimer(UINT timerId);
    // Whether the timer's work waits for an answer of the device (it then runs again soon by itself).
    bool AwaitsDeviceAnswer(UINT timerId) const;
    // Starts the light frames again at once if they stopped while the window was hidden or minimised, or
    // slowed while nothing used the LED values. Any thread: the timers belong to the window's thread, so a
    // call from another thread is posted there.
    void ResumeLightFrames();

    // Test seam: where the tab arms and kills its timers (by default the paint manager's control timers).
    using ArmTimerHook = std::function<void(UINT timerId, UINT periodMs)>;
    using KillTimerHook = std::function<void(UINT timerId)>;
    void SetTimerHooks(ArmTimerHook arm, KillTimerHook kill);

private:
    DuiLib::COptionUI* SelectOption();
    DuiLib::COptionUI* SynchroOption();
    DuiLib::CLabelUI* NameLabel();
    void ArmTimer(UINT timerId, UINT periodMs);
    void KillOwnTimer(UINT timerId);
    void ReportPresence(bool linked);
    // One run of a timer's work with the timer's journal; it stops where an answer has not come yet.
    void RunJournaledTimer(UINT timerId);
    void RunTimerWork(UINT timerId);
    // Whether the work running now stopped for an answer that has not come: it runs again then, and until
    // then nothing of it is taken as the device's (neither a value nor its silence).
    bool StoppedForAnswer() const;
    // Forgets what a timer's work read so far: the device changed since, and the work reads it anew.
    void RestartTimerWork(UINT timerId);
    void OnConnectTimer();
    // Reads the device behind a link that answers, and shows its tab and starts its timers once the whole read
    // came; otherwise the tab goes from the screen and the connect is tried again.
    void ConnectLinkedDevice();
    // The page's connect read; false unless the device answered every exchange of it.
    bool ReadConnectedDevice();
    // The device cannot be used now: its tab goes (the main window switches away from a shown page).
    void ShowDeviceAway();
    // Whether the device behind the receiver is linked.
    bool AskLink();
    void OnLightFrameTimer();
    void PauseLightFrames();
    // While the frames are stopped the tab watches its window's messages for a resume another thread posts.
    void ListenForResume(bool listen);
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    HWND PaintWindow();  // null before the tab is in a window
    bool IsWindowHidden();
    void OnBatteryTimer();
    void OnPresenceTimer();

    DuiLib::CControlUI* m_repaintControl = nullptr;
    CTolvarenUSBDevice* m_device = nullptr;
    DuiLib::COptionUI* m_synchroOption = nullptr;
    DuiLib::COptionUI* m_selectOption = nullptr;
    DuiLib::CLabelUI* m_nameLabel = nullptr;
    int m_deviceKind = 0;
    int m_deviceSubKind = 0;
    DuiLib::CDuiString m_deviceName;
    DuiLib::CDuiString m_synchroSelectedImage;
    DuiLib::CDuiString m_synchroNormalImage;
    DuiLib::CDuiString m_selectedImage;
    DuiLib::CDuiString m_normalImage;
    DuiLib::CDuiString m_powerPageName;
    int m_powerPageIndex = -1;
    bool m_visible = true;
    bool m_linked = false;
    bool m_lightFramesPaused = false;  // the frame timer stopped: hidden window, LED values unused
    std::atomic<bool> m_resumeAsked{false};                // another thread asked for the frames again
    DuiLib::CPaintManagerUI* m_resumeListener = nullptr;  // the manager whose messages the tab watches
    ArmTimerHook m_armHook;
    KillTimerHook m_killHook;
    std::map<UINT, UINT> m_armedPeriods;  // timer id -> the period it runs with
    UINT m_firingTimer = 0;               // the timer whose work runs now, 0 for none
    // What each timer's work has asked of the device and been answered, kept while the work waits for an
    // answer; running while the work is under way (a dialog's loop inside it may fire the same timer).
    struct TimerJournal {
        ExchangeJournal journal;
        bool running = false;
    };
    std::map<UINT, TimerJournal> m_journals;
    ExchangeJournal* m_runningJournal = nullptr;  // the journal of the work running now
    bool m_firingTimerRearmed = false;    // that work asked for the timer again with the same period
};
