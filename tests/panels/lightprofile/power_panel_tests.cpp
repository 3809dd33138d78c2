// The power panel in a window: the battery picture it draws for a status report.
#include "PanelWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace DuiLib;
using paneltest::PanelWindow;

namespace {

TEST(PowerPanelWindow, TheReportDrawsTheLevelAndTheChargingBolt)
{
    PanelWindow window(L"<PowerPanel/>", 200, 100);
    ASSERT_TRUE(window.Open());
    auto* root = static_cast<CContainerUI*>(window.pm().GetRoot());
    auto* panel = dynamic_cast<CMpDevicePowerUI*>(root->GetItemAt(0));
    ASSERT_NE(nullptr, panel);
    CControlUI* status = window.Find(L"device_power_status");
    ASSERT_NE(nullptr, status);
    EXPECT_FALSE(window.Find(L"device_power_Layout")->IsVisible());
    panel->ShowPowerLayout(true);

    // Picture pixels (the images are 40 x 20, drawn at the status control's place): the fill runs from
    // x 4 to 4 + 28 * level%; the bolt crosses the middle.
    auto shot = [&](const uint8_t* report, unsigned length) {
        panel->SetPowerReport(report, length);
        window.pm().GetRoot()->NeedUpdate();
        uitest::Pump(30);
        CControlUI* root = window.pm().GetRoot();
        return std::make_unique<uitest::Snapshot>(root, root->GetPos());
    };
    auto pixel = [&](const uitest::Snapshot& s, int x, int y) {
        const RECT rc = status->GetPos();
        return s.At(rc.left + x, rc.top + y);
    };
    const DWORD green = 0x4CC35E, red = 0xE5484D, bolt = 0xFFD14A;

    const uint8_t low[] = {15, 0};
    auto lowShot = shot(low, sizeof(low));
    EXPECT_EQ(red, pixel(*lowShot, 6, 7));
    EXPECT_NE(red, pixel(*lowShot, 20, 7));
    EXPECT_STREQ(L"power/device_11_20_power.png", status->GetBkImage());

    const uint8_t fullCharging[] = {95, 1, 0xAA, 0xBB};
    auto fullShot = shot(fullCharging, sizeof(fullCharging));
    EXPECT_EQ(green, pixel(*fullShot, 6, 7));
    EXPECT_EQ(green, pixel(*fullShot, 30, 7));
    EXPECT_EQ(bolt, pixel(*fullShot, 18, 10));
    EXPECT_STREQ(L"power/device_100_powering.png", status->GetBkImage());

    const uint8_t half[] = {50, 0};
    auto halfShot = shot(half, sizeof(half));
    EXPECT_EQ(green, pixel(*halfShot, 10, 12));
    EXPECT_NE(green, pixel(*halfShot, 25, 12));
    EXPECT_NE(bolt, pixel(*halfShot, 18, 10));
}

}  // namespace
