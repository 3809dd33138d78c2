// The configuration page of a mouse pad with lighting: its LEDs as preview buttons, the profile and light
// panels, the software lighting and the pad's light settings block. The pad has no keys, macros or audio.
#pragma once

#include "devices/PadHeadsetPage.h"
#include "link/profile/CBasicProfiledata.h"

class CTolvarenMousePadDevice : public CPadHeadsetPage {
public:
    static DuiLib::CControlUI* CreateControl() { return new CTolvarenMousePadDevice; }

    CTolvarenMousePadDevice();

    LPCTSTR GetClass() const override { return _T("TolvarenMousePadDevice"); }
    void InitDevicePage() override { BuildDevicePage(); }
    void OnConnected() override;
    DeviceRead ReadForConnect() override;
    int LoadProfile() override;
    void RefreshSettingsUI() override;

    virtual void BuildDevicePage();
    // Begin configuration, device information, end configuration; the block is kept only when it was read.
    void ReadDeviceInfo(int bank) override;

    CBasicProfiledata& Profile() { return m_profile; }
    const uint8_t* DeviceInfoBlock() const { return m_deviceInfo; }

protected:
    CBasicProfiledata& Store() override { return m_profile; }

private:
    struct InfoAnswers {
        bool read = false;
        uint8_t info[kDeviceInfoBlockSize] = {};
    };
    static void ReadInfo(DeviceCommandChannel& channel, InfoAnswers& answers);
    void TakeInfo(const InfoAnswers& answers);

    CBasicProfiledata m_profile;
};
