// The "about" page of the keyboard and mouse device pages: the device's name, firmware and receiver firmware
// versions, the application's version, a picture of the device, and the "start_on_boot" check box that makes
// the program start with Windows.
#pragma once

#include "duilib/UIlib.h"

class CAboutControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl() { return new CAboutControlUI; }
    LPCTSTR GetClass() const override { return _T("AboutControlUI"); }

    // Each line is its translated template with the value in place of "%s"; the name may be a text key.
    void SetDeviceNameText(LPCTSTR name);
    void SetFirmwareVersionText(LPCTSTR version);
    void SetDongleVersionText(LPCTSTR version);
    void SetCurrentVersionText(LPCTSTR version);
    void ShowFirmwareVersion(bool show);
    void ShowDongleVersion(bool show);
    void SetDeviceImage(int modelIndex);
    // Sets the check box without a notification.
    void SelectStartOnBoot(bool on);
    // The check box and "Setting.json" follow the registry.
    void InitAutoStartCheck();
    // The user changed the check box: the registry follows, or the check box goes back when it refused.
    // Returns the state the registry now holds.
    bool SetAutoStart(bool enable);

private:
    DuiLib::CControlUI* Child(DuiLib::CControlUI*& cache, LPCTSTR name);
    void SetLine(DuiLib::CControlUI*& cache, LPCTSTR name, LPCTSTR templateKey, const DuiLib::CDuiString& value);
    DuiLib::CDuiString Translate(LPCTSTR textKey);

    DuiLib::CControlUI* m_deviceName = nullptr;
    DuiLib::CControlUI* m_firmwareVersion = nullptr;
    DuiLib::CControlUI* m_dongleVersion = nullptr;
    DuiLib::CControlUI* m_currentVersion = nullptr;
    DuiLib::CControlUI* m_deviceImage = nullptr;
    DuiLib::CControlUI* m_startOnBoot = nullptr;
};
