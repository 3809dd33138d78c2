// What every device page (keyboard, mouse, mouse pad, headset) shares on top of the base page's link: its
// profile store's files, the light setting and the light list it hands to that store, the profile's
// per-key light states and custom sequence, its name lists, the connect sequence and the notification
// channel with its sync threads. A page kind names its profile store and its notification setup, and
// keeps only what differs.
#pragma once

#include "devices/DeviceBlockReads.h"
#include "devices/DeviceHeldKeys.h"
#include "devices/DeviceNameLists.h"
#include "devices/NotifySyncThreads.h"
#include "link/device/NotifyChannelOwner.h"
#include "link/device/TolvarenUSBDevice.h"
#include "link/profile/CBasicProfiledata.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKeySetControlUI;

class CDevicePage : public CTolvarenUSBDevice, public INotifyChannelOwner, protected INotifyCodeSink {
public:
    // How a page kind's notification channel works.
    struct NotifySetup {
        // The channel types of the device's own interface and of its receiver (-1: the page has none).
        int wiredKind;
        int receiverKind;
        // A report whose first item decodes to 0 gives its bytes 1 and 2 as the code.
        bool zeroCodeFromBytes;
        // How long after a resync code the resync runs.
        UINT resyncDelayMs;
    };
    explicit CDevicePage(const NotifySetup& setup);

    // Codes of the notification interfaces: read the device again; reset the selected profile first (keyboard
    // and mouse); and, in the high byte, the device switched its on-board profile (0x11: with the notify bits).
    static constexpr uint16_t kResyncCode = 0x401;
    static constexpr uint16_t kResetProfileCode = 0x402;
    static constexpr uint16_t kProfileSwitched = 0x10;
    static constexpr uint16_t kProfileSwitchedWithBits = 0x11;

    // Reads and takes the connect at once (ReadForConnect). A page whose device has no key table or on-board
    // profiles connects in its own way.
    void OnConnected() override;
    // A keyboard's or a mouse's connect: key layout, then the settings block (KeyDeviceConnectRead).
    DeviceRead ReadForConnect() override { return KeyDeviceConnectRead(); }
    // The connect's reads, each read and taken at once, for a caller that waits for the device; the device's
    // key table into the profile.
    virtual void ReadDeviceInfo(int bank);
    virtual int ReadProfileBlock(int* profile);
    virtual int SyncKeyTableFromDevice() { return 0; }

    void UpdateProfilePaths() override;
    // The default profile's settings replace the current profile's, in the page and in its file. Without a
    // default entry a restore would leave the user's profile empty: nothing changes then (0).
    int RestoreDefaultProfile() override;
    std::wstring GetProfilePath() override;
    // A profile that could not be written is logged; the page's state stays as it is.
    void SaveProfile() override;
    // A new light list starts from the store's first profile.
    void SetLightListIndex(int index) override;
    // The light setting goes to the page and to its profile store.
    void SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) override;
    // A copy of the page's light setting, for a caller that changes one field and hands it back.
    virtual LightInfo GetLightInfo() { return m_lightInfo; }

    // The notification channel: the side the channel type names; any other type changes nothing.
    void OpenNotifyChannel(const ChannelPath& channel) override;
    void ReopenNotifyChannel(const ChannelPath& channel) override;
    void CloseNotifyChannel(int type) override;
    void StartSyncThread(int type);
    void StopSyncThread(int type);
    bool IsSyncThreadRunning(int type) const;
    // The keys that play the device's own macros (see DeviceHeldKeys.h): a change the device refused is put
    // back with the key table and these.
    const DeviceHeldKeys& HeldKeys() const { return m_heldKeys; }
    void RestoreHeldKeys(const DeviceHeldKeys& held) { m_heldKeys = held; }
    // The device switched its on-board profile (code 0x10nn or 0x11nn); a page without profiles ignores it.
    virtual void OnProfileNotify(uint16_t code) {}
    // What a change of the whole profile (default, reset, a profile chosen, imported or deleted) answers before it changes
    // anything: kRefusedWhileRead while the tab's connect read of a page that reads its key layout and settings
    // block in it has not brought them, 0 when it may go on.
    virtual int RefusalOfWholeChange() const;
    // The program ends: a key table owed to the present connect is written before the channel closes (the
    // connect read it waits for is taken first), as far as the device answers within its time-outs. False when
    // one was owed and did not reach the device (the caller tells the user; the main window's boxes are over).
    bool SendOwedKeyTableBeforeExit();

protected:
    // Requests the sync threads hand to the UI thread.
    enum NotifyRequest { kResyncRequest = 1, kProfileRequest = 2 };

    // The connect of a device with a key table and on-board profiles: its layout and settings block read on
    // the worker, then taken at once: device information, profile, on-board profile block, key table, settings
    // on screen, light thread, and the main window told. Each step does what it can; none stops the ones after.
    DeviceRead KeyDeviceConnectRead();
    // The tab's reads the pages share: the settings block (re-read), taken by take; the 6-byte status report
    // (battery), after the receiver's link test where linkTestFirst, to the power panel and the main window.
    DeviceRead SettingsBlockRead(std::function<void(const SettingsBlockAnswers&)> take);
    DeviceRead StatusReportRead(bool linkTestFirst);
    // How the page kind reads its layout and its settings block (connect and re-read).
    virtual KeyLayoutReadPlan KeyLayoutPlan() const { return {}; }
    virtual SettingsBlockReadPlan SettingsBlockPlan() const { return {}; }
    // The page takes what a read brought; a step the page's device has nothing for does nothing.
    virtual void TakeKeyLayout(const KeyLayoutAnswers& answers) {}
    // 1 when the block was read (profile gets the device's current on-board profile index), else 0.
    virtual int TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile) { return 0; }
    virtual void StartLightThread() = 0;

    // Which of the two sides a notification type names; false for any other type.
    bool SideOfType(int type, NotifySide* side) const;
    // A page kind stops them in its destructor, before the members its code handlers use go away.
    void StopSyncThreads() { m_sync.StopAll(); }
    // On the UI thread: a resync request starts the tab's resync timer, a profile request is a profile switch.
    void OnNotifyRequest(int request, uint16_t code) override;
    void NotifyMainWindow(UINT message, WPARAM wParam);

    // The page's profile: the file its settings are kept in.
    virtual CBasicProfiledata& Store() = 0;
    // The page's members take the settings the profile store holds now (light at least).
    virtual void TakeProfileSettings() { ApplyProfileLighting(); }

    // After the profile's light setting was taken: the per-key light states from the profile, the light
    // configuration file read again and the custom sequence restarted from its first step.
    void ReloadProfileLightEffects();
    // The name lists from the user's and the default data folders; macroListFile names the page's macro list.
    void LoadPageNameLists(DeviceNameLists& lists, const wchar_t* macroListFile);
    // A key-table write that depends on a macro list that cannot be used: the user is told which file, and
    // the answer is kRefusedUnusableFile.
    int RefuseForUnusableMacroList() const;
    // A macro upload while keys play the device's own macros (see DeviceHeldKeys) would change what they play:
    // the user is told so, with the name of such a key, and the answer is kRefusedUnusableFile.
    int RefuseUploadOverHeldMacros();
    // The name the user knows key keyIndex by, in the current language; empty when the page has none for it.
    virtual std::wstring KeyNameOf(int keyIndex) { return std::wstring(); }

    int NotifyModelIndex() const override { return m_modelIndex; }

    // The panels the pages share, bound when the page is built (see DevicePagePanels.cpp): each returns its
    // panel, or null when the layout lacks it. The light panel's mode list is read into modeNames and
    // modeVisible (the page's own lists) by LoadNameLists first.
    CDeviceProfileUI* BindProfilePanel();
    void BindLightPanel(const std::vector<std::wstring>& modeNames, const std::vector<int>& modeVisible);
    CKeySetControlUI* BindKeySetPanel();

    // A key table the user saved while the tab's connect read awaited the device, before its key layout was
    // taken: it stands in the page and the profile, and the channel's worker writes it once that read is taken,
    // over what the read found on the device (the window waits for nothing). It belongs to that connect: a
    // device that goes first never gets it, since another may come in its place, and the user is told. True
    // when the table is owed now.
    bool OweKeyTableUntilConnected();
    // Owed to the present connect.
    bool KeyTableOwed() const;
    // In the connect's apply, once the key layout was taken: the owed table goes to the worker.
    void SendOwedKeyTable();
    // A table owed to a connect that is gone (or that the channel closed) is dropped, and the user told.
    void DropKeyTableOfGoneConnect();
    // A key-table write of the window's thread is about to be sent: a table still waiting for the worker is older.
    void NoteKeyTableWrite() { m_keyTableWrites->fetch_add(1); }
    // The page's key table as an upload of the present connect, built on the window's thread from the page's
    // state; send only exchanges (with the channel alone), so it may run on the channel's worker. Without send,
    // refusal is what the write answers.
    struct KeyTableUpload {
        std::function<int()> send;
        int refusal = 0;
    };
    virtual KeyTableUpload PrepareCurrentKeyTableUpload() { return {}; }
    // What a write answers that sends nothing because the block it starts from is not read in this connect:
    // kRefusedWhileRead while the tab's connect read is to be taken (AwaitsConnectRead), 0 otherwise.
    int RefusalWhileUnread() const;

    const NotifySetup m_notifySetup;
    NotifySyncThreads m_sync;
    DeviceHeldKeys m_heldKeys;
    uint32_t m_keyTableOwedConnect = 0;  // the connect a key table is owed to; 0: none
    // Key-table writes of the window's thread: an owed table waiting for the worker goes only if none came since.
    std::shared_ptr<std::atomic<uint32_t>> m_keyTableWrites = std::make_shared<std::atomic<uint32_t>>(0);
    // Set while the program's end waits for an owed table: the upload says there whether it reached the device.
    std::shared_ptr<std::atomic<bool>> m_exitUploadSent;
};
