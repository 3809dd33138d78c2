// The device tab's and the power panel's controls, built from the program's own skin files.
#include "SkinBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the device tab and the power panel from their skin files and checks the pictures, texts
// and page bindings that their setters leave behind. The fixture makes a new tab for each of its
// tests through SkinBuilder, which looks for the skin folder next to the one KESTRO_TEST_DATA
// names, or next to the working directory when that is unset. Tests call a setter on the tab and
// read the result from its sub-controls. The last two tests do without the fixture: one constructs
// a tab with no skin, the other builds the power panel.
class DeviceTabControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Build gives null when the file's root is not a CDeviceOptionUI, and the assertion then
        // ends the test before the tab is used.
        tab.reset(skin.Build<CDeviceOptionUI>(L"XML\\CustomControlXML\\DeviceOption.xml"));
        ASSERT_NE(nullptr, tab);
        option = static_cast<DuiLib::COptionUI*>(tab->FindSubControl(L"device_select"));
        ASSERT_NE(nullptr, option);
    }

    SkinBuilder skin;
    std::unique_ptr<CDeviceOptionUI> tab;
    // Borrowed from the tab's control tree, so it is valid only as long as tab is.
    DuiLib::COptionUI* option = nullptr;
};

TEST_F(DeviceTabControlTest, KindChoosesTheIconsAndTheTooltip)
{
    // The third argument is the device name and the fourth the tooltip. The hot picture is the
    // same as the selected one.
    tab->SetDeviceType(2, 0, L"T4416_text", L"T4416_1_text");
    EXPECT_STREQ(L"common/device_ico/ms_device_normal.png", option->GetNormalImage());
    EXPECT_STREQ(L"common/device_ico/ms_device_selected.png", option->GetSelectedImage());
    EXPECT_STREQ(L"common/device_ico/ms_device_selected.png", option->GetHotImage());
    EXPECT_STREQ(L"T4416_1_text", option->GetToolTip().GetData());
    EXPECT_EQ(2, tab->GetDeviceKind());
    EXPECT_STREQ(L"T4416_text", tab->GetDeviceName().GetData());

    // A mouse pad of an unknown sub-kind keeps the icons it has; the tooltip still changes.
    tab->SetDeviceType(3, 2, L"pad", L"pad_tip");
    EXPECT_STREQ(L"common/device_ico/ms_device_normal.png", option->GetNormalImage());
    EXPECT_STREQ(L"pad_tip", option->GetToolTip().GetData());

    // Kind 6 switches to the unknown-device picture, whereas the unknown sub-kind above left the
    // old one in place.
    tab->SetDeviceType(6, 0, L"x", L"y");
    EXPECT_STREQ(L"common/device_ico/unknow_device_normal.png", option->GetNormalImage());
}

TEST_F(DeviceTabControlTest, SynchronisedTabShowsTheSynchroIcons)
{
    tab->SetDeviceType(1, 0, L"kb", L"kb");
    auto* synchro = static_cast<DuiLib::COptionUI*>(tab->FindSubControl(L"synchro_device_select"));
    ASSERT_NE(nullptr, synchro);
    // The option's selection is set before SetSynchroVisible in both directions, and the icon is
    // read only after the two calls.
    synchro->Selected(true, false);
    tab->SetSynchroVisible(true);
    EXPECT_TRUE(synchro->IsVisible());
    EXPECT_STREQ(L"common/device_ico/kb_device_synchro_normal.png", option->GetNormalImage());
    synchro->Selected(false, false);
    tab->SetSynchroVisible(false);
    EXPECT_STREQ(L"common/device_ico/kb_device_normal.png", option->GetNormalImage());
}

TEST_F(DeviceTabControlTest, BindingsAndNamesAreKept)
{
    tab->BindDevicePage(L"device_switch", 3);
    EXPECT_EQ(3, tab->GetDevicePageIndex());
    EXPECT_STREQ(L"device_switch", tab->GetDevicePageName());
    tab->SetPowerPage(L"device_power_switch", 2);
    // A null name or a negative index is ignored, so the index stays at 2 from the first call.
    tab->SetPowerPage(nullptr, 5);
    tab->SetPowerPage(L"device_power_switch", -1);
    EXPECT_EQ(2, tab->GetPowerPageIndex());
    tab->SetDeviceNameText(L"T4416");
    EXPECT_STREQ(L"T4416", tab->FindSubControl(L"device_select_name")->GetText().GetData());
    tab->SetVisible(false);
    EXPECT_FALSE(tab->IsTabVisible());
    EXPECT_STREQ(L"DeviceOption", tab->GetClass());
}

TEST(DeviceTabWithoutControls, GettersGiveTheirEmptyAnswers)
{
    // Constructed directly, without a skin, so the setters and getters find no sub-controls to
    // work on.
    CDeviceOptionUI bare;
    EXPECT_EQ(-1, bare.GetDevicePageIndex());
    EXPECT_EQ(nullptr, bare.GetDevicePageName());
    EXPECT_FALSE(bare.IsDeviceSelected());
    EXPECT_FALSE(bare.IsSynchroSelected());
    bare.SetDeviceType(2, 0, L"n", L"t");  // stores, changes nothing else
    EXPECT_EQ(2, bare.GetDeviceKind());
}

TEST(PowerPanelTest, LevelBandsAndChargingChooseThePicture)
{
    SkinBuilder skin;
    std::unique_ptr<CMpDevicePowerUI> panel(skin.Build<CMpDevicePowerUI>(L"XML\\CustomControlXML\\MpDevicePower.xml"));
    ASSERT_NE(nullptr, panel);
    DuiLib::CControlUI* status = panel->FindSubControl(L"device_power_status");
    ASSERT_NE(nullptr, status);
    struct Case {
        int level;
        int charging;
        const wchar_t* image;
    };
    // A band includes its upper end: 5 is in 1_5 and 6 in 6_10, while 91 already shows the full
    // picture. Levels outside 0 to 100 take the nearest end, -4 the lowest and 255 the full one.
    // Charging values 1 and 2 both choose the powering picture.
    const Case cases[] = {
        {-4, 0, L"power/device_1_5_power.png"},   {5, 0, L"power/device_1_5_power.png"},
        {6, 0, L"power/device_6_10_power.png"},   {50, 2, L"power/device_41_50_powering.png"},
        {90, 0, L"power/device_81_90_power.png"}, {91, 0, L"power/device_100_power.png"},
        {100, 1, L"power/device_100_powering.png"}, {255, 0, L"power/device_100_power.png"},
    };
    for (const Case& c : cases) {
        panel->ShowPower(c.level, c.charging);
        EXPECT_STREQ(c.image, status->GetBkImage()) << c.level;
    }
    // Byte 0 is the level and byte 1 the charging state, so 15 and 1 give 11_20_powering. The 99
    // at byte 70 must have no effect.
    uint8_t longReport[80] = {};
    longReport[0] = 15;
    longReport[1] = 1;
    longReport[70] = 99;
    panel->SetPowerReport(longReport, sizeof(longReport));
    EXPECT_STREQ(L"power/device_11_20_powering.png", status->GetBkImage());
    // With no second byte the panel shows not charging, even though the report before it said
    // charging.
    const uint8_t oneByte[1] = {75};
    panel->SetPowerReport(oneByte, 1);
    EXPECT_STREQ(L"power/device_71_80_power.png", status->GetBkImage());

    panel->ShowPowerLayout(true);
    EXPECT_TRUE(panel->FindSubControl(L"device_power_Layout")->IsVisible());
}

}  // namespace
