// The device tab: the header control that stands for one device page in the row of device tabs, and the
// owner of the timers that drive a connected device. The timers run on the window's thread and wait for no
// device: a timer that reads the device hands the read to the command channel's worker, looks again every few
// milliseconds, and takes the read once it is done: once, and only when it is whole and still current.
#pragma once

#include "duilib/UIlib.h"
#include "link/WorkerRead.h"
#include "link/device/DeviceRead.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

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
    // The page's re-read request: its resync read once, after periodMs.
    void StartResyncTimer(UINT periodMs);
    // The device answers again after it did not: a page that stayed on the screen reads it again.
    void DeviceAnswersAgain();
    // What one firing of a tab timer does. A timer that reads the device hands the read to the worker and
    // returns; it fires again soon, and takes the read once it is done.
    void OnDeviceTimer(UINT timerId);
    // Whether the timer awaits the device's answer: a read handed to the worker that it has not taken yet.
    bool AwaitsDeviceAnswer(UINT timerId) const;
    // Whether the device's connect read is still to be taken: from the moment the connect timer is started
    // (before its read is handed over) until that read is taken.
    bool AwaitsConnectRead() const;
    // The program ends: the connect read under way (handed over now if it was not yet) is waited for and, once
    // whole and current, taken, so that what waits for it (a key table saved meanwhile) still reaches the
    // device. Only at the program's end: the window then waits for the device as for its threads' stop.
    void TakeConnectReadBeforeExit();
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

    // A timer's read: what went to the worker, the page's part of it, and the receiver's link test.
    struct TimerRead {
        std::shared_ptr<WorkerRead> handed;
        DeviceRead page;
        std::shared_ptr<bool> linked = std::make_shared<bool>(true);
        bool readsConnect = false;  // a presence check that reads a device come back, as at its connect
    };
    // The connect, resync, battery and presence timers: hand the read over, or take it once it is done.
    void RunReadingTimer(UINT timerId);
    void HandOverTimerRead(UINT timerId);
    // Forgets a read under way: the device changed since, and is read anew.
    void ForgetTimerRead(UINT timerId);
    // What each timer does with its read; complete: the device answered all of it.
    void TakeTimerRead(UINT timerId, const TimerRead& done, bool complete);
    // A device whose whole read came gets its page filled, its tab shown and its timers started; otherwise the
    // tab goes from the screen and the connect is tried again.
    void TakeConnectRead(const TimerRead& done, bool complete);
    void TakePresenceRead(const TimerRead& done, bool complete);
    // The device cannot be used now: its tab goes (the main window switches away from a shown page).
    void ShowDeviceAway();
    void OnLightFrameTimer();
    void PauseLightFrames();
    // While the frames are stopped the tab watches its window's messages for a resume another thread posts.
    void ListenForResume(bool listen);
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    HWND PaintWindow();  // null before the tab is in a window
    bool IsWindowHidden();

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
    bool m_firingTimerRearmed = false;    // that work asked for the timer again with the same period
    std::map<UINT, TimerRead> m_reads;    // per timer: the read handed to the worker, not yet taken
    std::set<UINT> m_takingReads;         // timers whose read is being taken (a dialog's loop may fire them)
};
