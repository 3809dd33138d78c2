// What every device page (keyboard, mouse, mouse pad, headset) shares on top of the base page's link: its
// profile store's files, the light setting and the light list it hands to that store, the profile's
// per-key light states and custom sequence, its name lists, and the notification channel's plumbing.
// A page kind names its profile store and keeps only what differs.
#pragma once

#include "devices/DeviceNameLists.h"
#include "devices/NotifySyncThreads.h"
#include "link/device/NotifyChannelOwner.h"
#include "link/device/TolvarenUSBDevice.h"
#include "link/profile/CBasicProfiledata.h"

#include <string>

class CDevicePage : public CTolvarenUSBDevice, public INotifyChannelOwner, protected INotifyCodeSink {
public:
    void UpdateProfilePaths() override;
    std::wstring GetProfilePath() override;
    // A profile that could not be written is logged; the page's state stays as it is.
    void SaveProfile() override;
    // A new light list starts from the store's first profile.
    void SetLightListIndex(int index) override;
    // The light setting goes to the page and to its profile store.
    void SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) override;
    // A copy of the page's light setting, for a caller that changes one field and hands it back.
    virtual LightInfo GetLightInfo() { return m_lightInfo; }

    void ReopenNotifyChannel(const ChannelPath& channel) override;

protected:
    // The page's profile: the file its settings are kept in.
    virtual CBasicProfiledata& Store() = 0;

    // After the profile's light setting was taken: the per-key light states from the profile, the light
    // configuration file read again and the custom sequence restarted from its first step.
    void ReloadProfileLightEffects();
    // The name lists from the user's and the default data folders; macroListFile names the page's macro list.
    void LoadPageNameLists(DeviceNameLists& lists, const wchar_t* macroListFile);
    // A key-table write that depends on a macro list that cannot be used: the user is told which file, and
    // the answer is kRefusedUnusableFile.
    int RefuseForUnusableMacroList() const;

    int NotifyModelIndex() const override { return m_modelIndex; }
};
