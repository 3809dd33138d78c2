// Every mouse model's page in a real window, on its cable and through its receiver: each DPI stage edit,
// stage enable, colour, polling rate and option, changed with mouse clicks and typing on the drawn controls,
// ends in the simulated mouse's settings block and in the profile file.
#include "MousePageWindow.h"

#include "devices/MouseSteppedSlider.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

using namespace mousewindow;

struct ModelCase {
    int model;
    const wchar_t* layout;
    const wchar_t* dataFolder;  // also the name of the shipped default profile
    bool stageRows;             // one row per stage; else the stage selector
    bool extended;              // extended settings layout
};

const ModelCase kModels[] = {
    {4, L"mousedevice.xml", L"Vanta 07", false, false},   {6, L"ZETRI.xml", L"ZE TRI", true, false},
    {7, L"T4416.xml", L"T4416", false, true},             {8, L"T4406.xml", L"T4406", false, true},
    {9, L"T44161.xml", L"T44161", true, true},            {10, L"T44061.xml", L"T4461", true, true},
    {12, L"T4406_3311.xml", L"T4406_3311", false, false}, {13, L"T4416_3950.xml", L"T4416_3950", false, true},
    {14, L"T4406_3950.xml", L"T4406_3950", false, true},  {15, L"T4416_3955.xml", L"T4416_3955", false, true},
    {16, L"T4406_3955.xml", L"T4406_3955", false, true},  {17, L"T4402.xml", L"T4402", true, true},
    {18, L"T4416_3311.xml", L"T4416_3311", false, false},
};

struct PageCase {
    ModelCase model;
    bool receiver;
};

std::vector<PageCase> AllPages()
{
    std::vector<PageCase> cases;
    for (const ModelCase& model : kModels)
        for (bool receiver : {false, true}) cases.push_back({model, receiver});
    return cases;
}

uint16_t WordAt(const sim::Bytes& block, size_t at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

class MousePageWindowTest : public ::testing::Test {
protected:
    void Open(const PageCase& c, bool stepKnown = true)
    {
        PrepareSkin();
        static int counter = 0;
        m_folder = std::wstring(L"KestroMouseWindow_") + std::to_wstring(GetCurrentProcessId()) + L"_" +
                   std::to_wstring(++counter);

        m_window = new MousePageWindow(std::wstring(L"XML\\DeviceXml\\") + c.model.layout);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"mouse page", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 640));
        m_page = m_window->Page();
        ASSERT_NE(nullptr, m_page);

        // The default profile of the model seeds the page's profile file.
        wchar_t testData[MAX_PATH] = {};
        GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
        const std::string defaults =
            ReadWholeFile(std::wstring(testData) + L"\\..\\DefaultData\\" + c.model.dataFolder + L".Json");
        ASSERT_FALSE(defaults.empty());
        m_page->SetDataFolderName(m_folder.c_str());
        CreateDirectoryW(CTolvarenUSBDevice::GetDefaultDataFolder().c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Mouse;
        config.model = c.model.model;
        m_mouse = (*m_bus)->addProduct("mouse", config);
        if (!stepKnown) m_mouse->write(sim::MemoryArea::Info, 11, {0});
        const sim::ModelInfo* info = sim::findModel(c.model.model);
        DeviceInterfaceInfo wired{};
        wired.productId = info->productId;
        wired.deviceKind = 2;
        DeviceInterfaceInfo viaReceiver{};
        viaReceiver.productId = info->receiverProductId;

        // As the main window configures a page it creates.
        m_page->SetDeviceXml(c.model.layout);
        m_page->SetKeyCount(11);
        m_page->SetLedCount(15);
        m_page->SetModelIndex(c.model.model);
        m_page->SetBatteryCapable(true);
        m_page->SetProfileName(L"profile");
        m_page->SetWiredInterface(wired);
        m_page->SetReceiverInterface(viaReceiver);
        m_page->SetLightListIndex(0);
        m_page->SetLightConfigName(L"obrec_light");
        m_page->InitDevicePage();

        DeviceCommandChannel& channel = m_page->CommandChannel();
        const auto device = c.receiver ? m_mouse->receiver() : m_mouse->cable();
        HidDevice& side = c.receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        ASSERT_TRUE(side.Open(CommandInterfacePath(device).c_str(), true, true, true, false));
        channel.SetConnectionMode(c.receiver ? DeviceCommandChannel::kReceiverMode : DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
        m_page->OnConnected();

        ShowWindow(m_window->GetHWND(), SW_SHOWNOACTIVATE);
        Pump(100);
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_page != nullptr ? m_page->GetUserDataFolder() : std::wstring();
        if (m_page != nullptr) DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        if (m_window != nullptr) DestroyWindow(m_window->GetHWND());
        Pump(50);
        m_bus.reset();
        if (!userFolder.empty()) RemoveFolderWithFiles(userFolder);
    }

    HWND Window() const { return m_window->GetHWND(); }
    // A text key in the current language, as the page's hidden label gives it.
    std::wstring Translated(const wchar_t* key)
    {
        DuiLib::CLabelUI label;
        label.SetText(key);
        return label.GetText().GetData();
    }
    template <typename T>
    T* As(const std::wstring& name) { return dynamic_cast<T*>(Control(name)); }

    DuiLib::CControlUI* Control(const std::wstring& name)
    {
        DuiLib::CControlUI* control = m_window->Find(name.c_str());
        EXPECT_NE(nullptr, control) << std::string(name.begin(), name.end());
        return control;
    }

    void Click(const std::wstring& name)
    {
        Pump(20);
        if (DuiLib::CControlUI* control = Control(name)) ClickAt(Window(), Centre(control));
        Pump(30);
    }

    // A click on a slider's track at a fraction of its width; returns the value the slider took.
    int ClickSlider(const std::wstring& name, double fraction)
    {
        Pump(20);
        auto* slider = dynamic_cast<DuiLib::CSliderUI*>(Control(name));
        if (slider == nullptr) return -1;
        const RECT rc = slider->GetPos();
        ClickAt(Window(), {rc.left + static_cast<LONG>((rc.right - rc.left) * fraction), (rc.top + rc.bottom) / 2});
        Pump(30);
        return slider->GetValue();
    }

    // Types the text into an edit as a user would, then leaves it with the Tab key.
    void Type(const std::wstring& name, const std::wstring& text)
    {
        Click(name);
        auto* edit = dynamic_cast<DuiLib::CEditUI*>(Control(name));
        ASSERT_NE(nullptr, edit);
        ASSERT_TRUE(PumpUntil([&] { return edit->GetNativeWindow() != nullptr; }, 1000));
        const HWND native = edit->GetNativeWindow();
        SendMessageW(native, EM_SETSEL, 0, -1);
        for (wchar_t ch : text) SendMessageW(native, WM_CHAR, ch, 0);
        Pump(20);
        SendMessageW(native, WM_KEYDOWN, VK_TAB, 0);
        Pump(50);
        // Leaving by a click when no other control takes the Tab key: on the settings tab already shown.
        if (edit->GetNativeWindow() != nullptr) Click(L"mouse_device_seting_option_" + std::to_wstring(m_settingsPage));
    }

    void ShowSettingsPage(int page)
    {
        m_settingsPage = page;
        Click(L"mouse_device_seting_option_" + std::to_wstring(page));
    }

    sim::Bytes Block() const { return m_mouse->read(sim::MemoryArea::Settings, 0, 128); }
    Json::Value Entry() const
    {
        return ReadJsonFile((m_page->GetUserDataFolder() + L"profile.Json").c_str())["Device"][0];
    }
    static size_t StageByte(int stage, int byte) { return 14 + 9 * stage + byte; }

    std::wstring m_folder;
    int m_settingsPage = 0;
    MousePageWindow* m_window = nullptr;
    CTolvarenMouseDevice* m_page = nullptr;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
};

class MousePageControlsTest : public MousePageWindowTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override { Open(GetParam()); }
};

TEST_P(MousePageControlsTest, DpiStagesChangedOnThePageReachDeviceAndFile)
{
    const ModelCase& model = GetParam().model;
    ASSERT_TRUE(m_page->DpiRange().Known());
    ShowSettingsPage(1);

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

    // Settings that live only in the profile.
    ShowSettingsPage(3);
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
    EXPECT_EQ(std::wstring(L"100 DPI"), Control(L"DPI_min_text")->GetText().GetData());
    EXPECT_EQ(std::wstring(L"40000 DPI"), Control(L"DPI_max_text")->GetText().GetData());
    // The simulated mouse's stages, the value being the DPI for this sensor (never shown below the minimum).
    const std::vector<DpiStage> stages = m_page->GetDpiStages();
    EXPECT_EQ(std::wstring(L"200"), Control(L"dpi_option_item_5")->GetText().GetData());
    EXPECT_EQ(std::to_wstring(ValueRuleDpi(m_page->DpiRange(), stages[1].x)),
              Control(L"dpi_option_item_1")->GetText().GetData());
    EXPECT_EQ(0, m_page->GetSelectedDpiOptionItem());
    EXPECT_FALSE(Control(L"dpi_option_item_7")->IsVisible());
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

    // Left and right exchanged: the box follows the key table.
    m_page->SwapLeftRightKeys();
    m_page->RefreshLeftRightExchangeCheck();
    EXPECT_TRUE(As<DuiLib::COptionUI>(L"left_right_key_exchange_checkbox")->IsSelected());
    m_page->FillKeySetList();
    EXPECT_EQ(Translated(L"mouse_key_right"), left->GetUserToolText().GetData());
    EXPECT_EQ(Translated(L"mouse_key_left"), left->GetUserToolTitle().GetData());
}

}  // namespace
