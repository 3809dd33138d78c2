// Every mouse model's page in a real window, on its cable and through its receiver: each DPI stage edit,
// stage enable, colour, polling rate and option, changed with mouse clicks and typing on the drawn controls,
// ends in the simulated mouse's settings block and in the profile file.
#include "MousePageWindowTest.h"

#include "devices/MouseSteppedSlider.h"

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace mousewindow;

class MousePageControlsTest : public MousePageWindowTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override { Open(GetParam()); }
};

// The DPI a stage shows, read back, is the value the mouse holds; a simulated mouse holds what a real one
// of its model does (400, 800, 1600 and 3200 DPI first), within the sensor's range. Choosing another stage
// then changes which one is active, no stage's value.
void ExpectStagesRoundTrip(const ModelCase& model, CTolvarenMouseDevice& page,
                           const std::function<DuiLib::CControlUI*(const std::wstring&)>& control)
{
    const DpiSensorRange& range = page.DpiRange();
    const std::vector<DpiStage> stages = page.GetDpiStages();
    ASSERT_GE(stages.size(), 4u);  // as many as the model's default profile has
    const int lowest = model.stageRows ? StageRowDpi(range, 0) : ValueRuleDpi(range, 0);
    const int highest = model.stageRows ? StageRowDpi(range, range.sliderMaximum)
                                        : ValueRuleDpi(range, DpiValueSliderMaximum(range));
    const int firstDpis[] = {400, 800, 1600, 3200};
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        EXPECT_EQ(stages[i].x, stages[i].y);
        const std::wstring shown =
            control((model.stageRows ? L"DPI_edit_" : L"dpi_option_item_") + std::to_wstring(i))->GetText().GetData();
        const int back = model.stageRows ? StageRowValue(range, shown) : ValueRuleValue(range, shown, false);
        EXPECT_EQ(stages[i].x, back) << "shown " << std::string(shown.begin(), shown.end());
        const int dpi = std::stoi(shown);
        EXPECT_GE(dpi, lowest);
        EXPECT_LE(dpi, highest);
        if (i < 4) {
            EXPECT_EQ(firstDpis[i], dpi);
        }
    }
}

TEST_P(MousePageControlsTest, DpiStagesChangedOnThePageReachDeviceAndFile)
{
    const ModelCase& model = GetParam().model;
    ASSERT_TRUE(m_page->DpiRange().Known());
    ShowSettingsPage(1);
    ExpectStagesRoundTrip(model, *m_page, [this](const std::wstring& name) { return Control(name); });

    // Choosing another stage changes which one is active, no stage's value or colour.
    const size_t stageCount = m_page->GetDpiStages().size();
    const auto stageBytes = [&] {
        const sim::Bytes block = Block();
        return sim::Bytes(block.begin() + StageByte(0, 0), block.begin() + StageByte(static_cast<int>(stageCount), 0));
    };
    const sim::Bytes stagesBefore = stageBytes();
    Click(model.stageRows ? L"DPI_select_check_3" : L"dpi_option_item_3");
    EXPECT_EQ(3, Block()[12]);
    EXPECT_EQ(stagesBefore, stageBytes());

    if (model.stageRows) {
        // Stage 2's slider.
        const int value = ClickSlider(L"DPI_slider_2", 0.3);
        ASSERT_GT(value, 0);
        EXPECT_EQ(value, WordAt(Block(), StageByte(2, 2)));
        EXPECT_EQ(value, Entry()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt());
        EXPECT_EQ(std::to_wstring(StageRowDpi(m_page->DpiRange(), value)),
                  Control(L"DPI_edit_2")->GetText().GetData());

        // Stage 1's DPI typed in its edit.
        Type(L"DPI_edit_1", L"3000");
        const int typed = StageRowValue(m_page->DpiRange(), L"3000");
        EXPECT_EQ(typed, WordAt(Block(), StageByte(1, 2)));
        EXPECT_EQ(typed, Entry()["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt());

        // Stage 4 switched off, then stage 3 made the active one.
        Click(L"DPI_enable_check_4");
        EXPECT_EQ(0, Block()[StageByte(4, 0)]);
        EXPECT_EQ(0, Entry()["DPIStages"]["StageDPIs"][4]["StageActive"].asInt());
        Click(L"DPI_select_check_3");
        EXPECT_EQ(3, Block()[12]);
        EXPECT_EQ(3, Entry()["DPIStages"]["StageActive"].asInt());
        EXPECT_FALSE(Control(L"DPI_enable_check_3")->IsEnabled());
    } else {
        // Stage 2 chosen, then its value slider moved and its DPI typed.
        Click(L"dpi_option_item_2");
        EXPECT_EQ(2, Block()[12]);
        EXPECT_EQ(2, Entry()["DPIStages"]["StageActive"].asInt());
        const int value = ClickSlider(L"DPI_value_slider", 0.25);
        ASSERT_GT(value, 0);
        EXPECT_EQ(value, WordAt(Block(), StageByte(2, 2)));
        EXPECT_EQ(value, Entry()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt());
        EXPECT_EQ(std::to_wstring(ValueRuleDpi(m_page->DpiRange(), value)),
                  Control(L"dpi_option_item_2")->GetText().GetData());

        Type(L"DPI_value_edit", L"1600");
        const int typed = ValueRuleValue(m_page->DpiRange(), L"1600", true);
        EXPECT_EQ(typed, WordAt(Block(), StageByte(2, 2)));
        EXPECT_EQ(typed, Entry()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt());
    }

    // A DPI typed and confirmed with Enter is stored for both axes.
    const std::wstring edit = model.stageRows ? L"DPI_edit_1" : L"DPI_value_edit";
    if (!model.stageRows) Click(L"dpi_option_item_1");
    TypeAndPressEnter(edit, L"1200");
    const int typed1200 = model.stageRows ? StageRowValue(m_page->DpiRange(), L"1200")
                                          : ValueRuleValue(m_page->DpiRange(), L"1200", true);
    EXPECT_EQ(typed1200, WordAt(Block(), StageByte(1, 2)));
    EXPECT_EQ(typed1200, WordAt(Block(), StageByte(1, 4)));
    EXPECT_EQ(typed1200, Entry()["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt());
    EXPECT_EQ(typed1200, Entry()["DPIStages"]["StageDPIs"][1]["StageDPIY"].asInt());
    EXPECT_EQ(std::wstring(L"1200"), Control(edit)->GetText().GetData());

    // Stage 1's colour from the colour window.
    Click(L"DPI_color_option_1");
    const sim::Bytes block = Block();
    EXPECT_EQ((sim::Bytes{0x12, 0xA0, 0xC8}), sim::Bytes(block.begin() + StageByte(1, 6), block.begin() + StageByte(1, 9)));
    EXPECT_EQ(0xA0, Entry()["DPIStages"]["StageDPIs"][1]["StageColorG"].asInt());
}

TEST_P(MousePageControlsTest, OptionsChangedOnThePageReachDeviceAndFile)
{
    const ModelCase& model = GetParam().model;
    ShowSettingsPage(2);

    Click(L"polling_rate_option_2");
    EXPECT_EQ(2, Block()[11]);
    EXPECT_EQ(2, Block()[10]);
    EXPECT_EQ(2, Entry()["ReportStages"]["StageActive"].asInt());

    // The report rate from its drop-down list.
    Click(L"rate_option");
    ASSERT_TRUE(Control(L"rate_option_list_layout")->IsVisible());
    Click(L"rate_option_item_1");
    EXPECT_FALSE(Control(L"rate_option_list_layout")->IsVisible());
    // Every report-rate control shows the rate the mouse now has, whichever of them changed it.
    const auto expectRateShown = [&](int index) {
        const bool fourRates = model.model == 4 || model.model == 6 || model.model == 12 || model.model == 18;
        EXPECT_EQ(SteppedSliderPosition(index, fourRates ? 4 : 7),
                  As<DuiLib::CSliderUI>(L"rate_value_slider")->GetValue());
        EXPECT_EQ(Control(L"rate_option_item_" + std::to_wstring(index))->GetText(), Control(L"rate_option")->GetText());
        for (int option = 0; option < 5; ++option)
            EXPECT_EQ(option == index, As<DuiLib::COptionUI>(L"polling_rate_option_" + std::to_wstring(option))->IsSelected())
                << option;
    };
    expectRateShown(1);
    Click(L"polling_rate_option_3");
    expectRateShown(3);
    ClickSlider(L"rate_value_slider", 0.01);
    expectRateShown(0);
    EXPECT_EQ(0, Entry()["ReportStages"]["StageActive"].asInt());
    Click(L"rate_option");
    Click(L"rate_option_item_1");
    EXPECT_EQ(1, Block()[11]);
    EXPECT_EQ(model.extended ? 1 : 1, Block()[model.extended ? 96 : 87]);
    EXPECT_EQ(1, Entry()["ReportStages"]["StageActive"].asInt());

    // Sleep 15 minutes from its list; stabilisation from the far end of its slider.
    Click(L"sleep_option");
    Click(L"sleep_option_item_3");
    EXPECT_EQ(15, Entry()["SystemStages"]["Sleep"].asInt());
    if (model.extended)
        EXPECT_EQ(900, WordAt(Block(), 88));
    else
        EXPECT_EQ(15, Block()[77]);
    ClickSlider(L"stabilization_value_slider", 0.99);
    const int lastLevel = model.extended ? 6 : 2;
    EXPECT_EQ(lastLevel, Entry()["SystemStages"]["Stabilization"].asInt());
    EXPECT_EQ(model.extended ? 24 : 2, Block()[model.extended ? 97 : 81]);

    if (model.extended) {
        Click(L"performance_LOD_2");
        EXPECT_EQ(2, Block()[13]);
        EXPECT_EQ(2, Block()[91]);
        EXPECT_EQ(2, Entry()["SystemStages"]["Lod"].asInt());
        const struct {
            const wchar_t* option;
            size_t byte;
            const char* key;
        } switches[] = {
            {L"performance_linear_calibration_1", 92, "LinearCalibration"},
            {L"performance_ripple_control_1", 93, "RippleControl"},
            {L"fps_switch_dpi_1", 94, "FpsSwitch"},
            {L"performance_mobile_synchronization_1", 98, "MobileSynchronization"},
            {L"quickly_switch_dpi_1", 102, "QuicklySwitchDpi"},
        };
        for (const auto& s : switches) {
            Click(s.option);
            EXPECT_EQ(1, Block()[s.byte]) << s.key;
            EXPECT_EQ(1, Entry()["SystemStages"][s.key].asInt()) << s.key;
        }
    }

    // Settings that live only in the profile: the system page first shows what the profile holds.
    ShowSystemPage();
    EXPECT_EQ(Entry()["SystemStages"]["MouseSpeed"].asInt(), As<DuiLib::CSliderUI>(L"pointer_speed_slider")->GetValue());
    EXPECT_EQ(Entry()["SystemStages"]["DoubleClickTime"].asInt(),
              As<DuiLib::CSliderUI>(L"double_click_slider")->GetValue());
    const int speed = ClickSlider(L"pointer_speed_slider", 0.5);
    EXPECT_EQ(speed, Entry()["SystemStages"]["MouseSpeed"].asInt());
    const int doubleClick = ClickSlider(L"double_click_slider", 0.5);
    EXPECT_EQ(doubleClick, Entry()["SystemStages"]["DoubleClickTime"].asInt());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, MousePageControlsTest, ::testing::ValuesIn(AllPages()),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return "Model" + std::to_string(info.param.model.model) +
                                    (info.param.receiver ? "Receiver" : "Cable");
                         });

constexpr PageCase kStageRows = {{9, L"T44161.xml", L"T44161", true, true}, false};
constexpr PageCase kSelector = {{7, L"T4416.xml", L"T4416", false, true}, false};
constexpr PageCase kSmallSelector = {{4, L"mousedevice.xml", L"Vanta 07", false, false}, false};

TEST_F(MousePageWindowTest, LastEnabledStageCannotBeSwitchedOff)
{
    Open(kStageRows);
    ShowSettingsPage(1);
    const int stages = static_cast<int>(m_page->GetDpiStages().size());
    // Every stage but the active one (0) switched off, one after another.
    for (int stage = stages - 1; stage >= 1; --stage) Click(L"DPI_enable_check_" + std::to_wstring(stage));
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"DPI_enable_check_0")->IsSelected());
    EXPECT_FALSE(Control(L"DPI_enable_check_0")->IsEnabled());
    EXPECT_FALSE(Control(L"DPI_layout_1")->IsEnabled());
    for (int stage = 1; stage < stages; ++stage) EXPECT_EQ(0, Block()[StageByte(stage, 0)]) << stage;
    // Switching one on frees every box again.
    Click(L"DPI_enable_check_2");
    EXPECT_TRUE(Control(L"DPI_enable_check_1")->IsEnabled());
    EXPECT_EQ(1, Block()[StageByte(2, 0)]);
    // Stage rows beyond the profile's stages are not shown.
    EXPECT_FALSE(Control(L"DPI_layout_7")->IsVisible());
}

TEST_F(MousePageWindowTest, WithoutAStepTheDpiControlsStayOffAndNothingIsDivided)
{
    Open(kStageRows, false);
    EXPECT_FALSE(m_page->DpiRange().Known());
    EXPECT_FALSE(Control(L"DPI_setting_layout")->IsEnabled());
    const sim::Bytes before = Block();
    // Edits and slider reads give the stored values back, whatever the text says.
    m_page->SetDpiStageSlider(1, 16);
    Control(L"DPI_edit_1")->SetText(L"3000");
    EXPECT_EQ(16, m_page->GetDpiStageEditValue(1));
    EXPECT_EQ(before, Block());
}

TEST_F(MousePageWindowTest, SelectorShowsTheSensorsRangeAndStages)
{
    Open(kSelector);
    auto* slider = As<DuiLib::CSliderUI>(L"DPI_value_slider");
    EXPECT_EQ(40000, slider->GetMaxValue());  // sensor 0x3395
    EXPECT_EQ(std::wstring(L"50 DPI"), Control(L"DPI_min_text")->GetText().GetData());
    EXPECT_EQ(std::wstring(L"40000 DPI"), Control(L"DPI_max_text")->GetText().GetData());
    // The simulated mouse's stages, the value being the DPI for this sensor.
    EXPECT_EQ(std::wstring(L"12800"), Control(L"dpi_option_item_5")->GetText().GetData());
    EXPECT_EQ(0, m_page->GetSelectedDpiOptionItem());
    EXPECT_FALSE(Control(L"dpi_option_item_7")->IsVisible()) << "the profile's six stages are shown, no more";

    // A value below what the sensor can show is shown as its minimum and kept as it is unless the user
    // changes that stage.
    m_mouse->write(sim::MemoryArea::Settings, StageByte(5, 2), {8, 0, 8, 0});
    m_page->OnResync();
    EXPECT_EQ(std::wstring(L"50"), Control(L"dpi_option_item_5")->GetText().GetData());
    ShowSettingsPage(1);
    Click(L"dpi_option_item_2");
    EXPECT_EQ(2, Block()[12]);
    EXPECT_EQ(8, WordAt(Block(), StageByte(5, 2)));
    EXPECT_EQ(8, Entry()["DPIStages"]["StageDPIs"][5]["StageDPIX"].asInt());
    Click(L"dpi_option_item_5");
    EXPECT_EQ(8, WordAt(Block(), StageByte(5, 2)));
}

TEST_F(MousePageWindowTest, SteppedSlidersAndOptionFamiliesFollowTheModel)
{
    Open(kSmallSelector);  // four report rates, three stabilisation levels
    m_page->SetRateValueSlider(3);
    EXPECT_EQ(85, As<DuiLib::CSliderUI>(L"rate_value_slider")->GetValue());
    As<DuiLib::CSliderUI>(L"rate_value_slider")->SetValue(60);
    EXPECT_EQ(2, m_page->GetRateValueSlider());
    m_page->SetStabilizationValueSlider(2);
    EXPECT_EQ(85, As<DuiLib::CSliderUI>(L"stabilization_value_slider")->GetValue());
    As<DuiLib::CSliderUI>(L"stabilization_value_slider")->SetValue(30);
    EXPECT_EQ(1, m_page->GetStabilizationValueSlider());
    m_page->SetSleepValueSlider(6);
    EXPECT_EQ(85, As<DuiLib::CSliderUI>(L"sleep_value_slider")->GetValue());
    // Indexes from a profile or a device are bounded before they become positions.
    m_page->SetRateValueSlider(9000);
    EXPECT_EQ(85, As<DuiLib::CSliderUI>(L"rate_value_slider")->GetValue());
    m_page->SetRateValueSlider(-4);
    EXPECT_EQ(0, As<DuiLib::CSliderUI>(L"rate_value_slider")->GetValue());

    m_page->SetPollingRateOption(5);
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"polling_rate_option_0")->IsSelected());
    m_page->SelectSettingsPage(9);
    EXPECT_EQ(0, As<DuiLib::CTabLayoutUI>(L"mouse_device_seting_layout")->GetCurSel());
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"mouse_device_seting_option_0")->IsSelected());
}

TEST_F(MousePageWindowTest, DropDownListOpensUnderItsAnchorAndCloses)
{
    Open(kSelector);
    // Opened by its opener: the opener is selected already when the list is placed.
    As<DuiLib::COptionUI>(L"rate_option")->Selected(true, false);
    m_page->ShowRateOptionList(true, RECT{100, 300, 250, 330});
    DuiLib::CControlUI* list = Control(L"rate_option_list_layout");
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(300, list->GetFixedWidth());
    EXPECT_EQ(132, list->GetFixedHeight());
    EXPECT_EQ(100, list->GetFixedXY().cx);
    EXPECT_EQ(210, list->GetFixedXY().cy);
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"rate_option")->IsSelected());
    m_page->SetRateOptionText(L"500Hz");
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(0, list->GetFixedWidth());
    EXPECT_EQ(25, list->GetFixedXY().cx);
    EXPECT_EQ(245, list->GetFixedXY().cy);
    EXPECT_EQ(std::wstring(L"500Hz"), Control(L"rate_option")->GetText().GetData());
    EXPECT_FALSE(As<DuiLib::COptionUI>(L"rate_option")->IsSelected());
    As<DuiLib::COptionUI>(L"stabilization_option")->Selected(true, false);
    m_page->ShowStabilizationOptionList(true, RECT{0, 200, 10, 220});
    EXPECT_EQ(102, Control(L"stabilization_option_list_layout")->GetFixedHeight());
}

TEST_F(MousePageWindowTest, KeyListNamesEveryButtonAndItsFunction)
{
    Open(kSelector);
    auto* list = As<DuiLib::CListUI>(L"device_setkeyinfo_list");
    ASSERT_EQ(11, list->GetCount());
    auto* row = dynamic_cast<DuiLib::CContainerUI*>(list->GetItemAt(5));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(Translated(L"mouse_key_DPI_add"), row->GetItemAt(1)->GetText().GetData());
    EXPECT_EQ(Translated(L"mouse_key_DPI_add"), row->GetItemAt(0)->GetText().GetData());
    auto* left = As<DuiLib::CButtonUI>(L"key_0");
    EXPECT_EQ(Translated(L"mouse_key_left"), left->GetUserToolText().GetData());
    // The list is filled while the page is behind another device's page; its rows show once it is in front.
    m_page->SetVisible(false);
    m_page->FillKeySetList();
    m_page->SetVisible(true);
    EXPECT_TRUE(list->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(list->GetItemAt(5)->IsVisible());

    // Left and right exchanged: the box follows the key table.
    m_page->SwapLeftRightKeys();
    m_page->RefreshLeftRightExchangeCheck();
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"left_right_key_exchange_checkbox")->IsSelected());
    m_page->FillKeySetList();
    EXPECT_EQ(Translated(L"mouse_key_right"), left->GetUserToolText().GetData());
    EXPECT_EQ(Translated(L"mouse_key_left"), left->GetUserToolTitle().GetData());
}

}  // namespace
