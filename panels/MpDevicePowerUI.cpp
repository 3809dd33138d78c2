/*
 * Shows a device's battery level and charging state as a picture, in a layout that can also be
 * activated like a button. SetPowerReport takes the raw bytes and hands the first two to
 * ShowPower, which picks a picture from a table of level bands. The layout and status controls are
 * found by name on first use and then kept; while one is missing, the calls that need it change
 * nothing on screen.
 */
#include "panels/MpDevicePowerUI.h"

#include <algorithm>
#include <cstring>

namespace {

// Upper bound of each level band and its two pictures; levels above the last band show a full battery.
struct PowerBand {
    int upTo;
    const wchar_t* image;
    const wchar_t* chargingImage;
};

// Must stay in ascending order, because ShowPower takes the first band whose upper bound is not
// below the level.
const PowerBand kPowerBands[] = {
    {5, L"power/device_1_5_power.png", L"power/device_1_5_powering.png"},
    {10, L"power/device_6_10_power.png", L"power/device_6_10_powering.png"},
    {20, L"power/device_11_20_power.png", L"power/device_11_20_powering.png"},
    {30, L"power/device_21_30_power.png", L"power/device_21_30_powering.png"},
    {40, L"power/device_31_40_power.png", L"power/device_31_40_powering.png"},
    {50, L"power/device_41_50_power.png", L"power/device_41_50_powering.png"},
    {60, L"power/device_51_60_power.png", L"power/device_51_60_powering.png"},
    {70, L"power/device_61_70_power.png", L"power/device_61_70_powering.png"},
    {80, L"power/device_71_80_power.png", L"power/device_71_80_powering.png"},
    {90, L"power/device_81_90_power.png", L"power/device_81_90_powering.png"},
};
// Used when no band matches, so its upTo is never compared.
const PowerBand kFullBand = {0, L"power/device_100_power.png", L"power/device_100_powering.png"};

}  // namespace

DuiLib::CControlUI* CMpDevicePowerUI::CreateControl()
{
    return new CMpDevicePowerUI;
}

LPCTSTR CMpDevicePowerUI::GetClass() const
{
    return _T("MpDevicePower");
}

LPVOID CMpDevicePowerUI::GetInterface(LPCTSTR pstrName)
{
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CMpDevicePowerUI::Activate()
{
    // A refused activation, as for a hidden or disabled control, sends no notification.
    if (!CControlUI::Activate()) return false;
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, 0, 0, false);
    return true;
}

void CMpDevicePowerUI::DoEvent(DuiLib::TEventUI& event)
{
    CHorizontalLayoutUI::DoEvent(event);
}

DuiLib::CControlUI* CMpDevicePowerUI::PowerLayout()
{
    if (m_powerLayout == nullptr) m_powerLayout = FindSubControl(_T("device_power_Layout"));
    return m_powerLayout;
}

DuiLib::CControlUI* CMpDevicePowerUI::PowerStatus()
{
    if (m_powerStatus == nullptr) m_powerStatus = FindSubControl(_T("device_power_status"));
    return m_powerStatus;
}

void CMpDevicePowerUI::ShowPowerLayout(bool show)
{
    if (DuiLib::CControlUI* layout = PowerLayout()) layout->SetVisible(show);
}

void CMpDevicePowerUI::SetPowerReport(const uint8_t* bytes, unsigned length)
{
    // Zero-filled so that a short or null report still gives defined values: the single byte 80
    // means level 80, not charging. Longer input is cut to the buffer size.
    uint8_t report[kReportCapacity] = {};
    if (bytes != nullptr) std::memcpy(report, bytes, std::min(length, kReportCapacity));
    ShowPower(report[0], report[1]);
}

void CMpDevicePowerUI::ShowPower(int level, int charging)
{
    DuiLib::CControlUI* status = PowerStatus();
    if (status == nullptr) return;
    // Bounds are inclusive: 10 gets the second picture pair, 11 the third, and 95 passes every
    // band and keeps the full one.
    const PowerBand* band = &kFullBand;
    for (const PowerBand& candidate : kPowerBands) {
        if (level <= candidate.upTo) {
            band = &candidate;
            break;
        }
    }
    status->SetBkImage(charging != 0 ? band->chargingImage : band->image);
}
