// The battery indicator of one device page: a picture of the level, with a charging variant.
#pragma once

#include "duilib/UIlib.h"
#include "link/device/DevicePowerPanel.h"

#include <cstdint>

// A horizontal layout control that is also an IDevicePowerPanel, so one object can sit in the
// DuiLib control tree and be driven through the panel interface.
class CMpDevicePowerUI : public DuiLib::CHorizontalLayoutUI, public IDevicePowerPanel {
public:
    static constexpr unsigned kReportCapacity = 64;

    static DuiLib::CControlUI* CreateControl();

    CMpDevicePowerUI() = default;
    ~CMpDevicePowerUI() override = default;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    // Only stores the two numbers: nothing is redrawn here, so a picture already on screen does
    // not change through this call.
    void SetDeviceInfo(int kind, int subKind)
    {
        m_deviceKind = kind;
        m_deviceSubKind = subKind;
    }
    int GetDeviceKind() const { return m_deviceKind; }
    int GetDeviceSubKind() const { return m_deviceSubKind; }
    void ShowPowerLayout(bool show) override;
    void SetPowerReport(const uint8_t* bytes, unsigned length) override;
    void ShowPower(int level, int charging);

private:
    DuiLib::CControlUI* PowerLayout();
    DuiLib::CControlUI* PowerStatus();

    // Plain pointers that start out null; the defaulted destructor does not delete what they point
    // to.
    DuiLib::CControlUI* m_powerLayout = nullptr;
    DuiLib::CControlUI* m_powerStatus = nullptr;
    int m_deviceKind = 0;
    int m_deviceSubKind = 0;
};
