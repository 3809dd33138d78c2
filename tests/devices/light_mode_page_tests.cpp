// Every named model's page, built as the main window builds it from the model tables and the shipped skin,
// against the light modes of the program folder's "default_light.json": the lighting panel's mode list
// shows the modes of the model's light list in English, hidden modes hidden, and choosing a mode by its
// position, or walking the visible ones with the arrow keys, puts that mode's code into the simulated
// device's settings block; a wheel notch over the closed list changes nothing.
#include "PageHostWindow.h"

#include "devices/DeviceNameLists.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "link/ModelTables.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/DeviceOptionUI.h"
#include "panels/LightControlUI.h"
#include "panels/MpDevicePowerUI.h"
#include "panels/SelectPanelUI.h"
#include "../ui/UiTestSupport.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace DuiLib;
using pagehost::HostWindow;

// The keyboard takes this code as "keep the current lighting" and gets it for the two modes whose frames
// the program streams.
constexpr uint8_t kKeepLightModeCode = 0xFE;
constexpr int kStreamedModeCodes[] = {29, 30};
constexpr size_t kLightModeByte = 1;

struct LightModeCase {
    int model;
    sim::ProductKind kind;
};

std::vector<LightModeCase> NamedModels()
{
    std::vector<LightModeCase> cases;
    for (int model = kFirstNamedModel; model < kModelCount; ++model) {
        const int kind = DeviceOptionTable[model].deviceKind;
        cases.push_back({model, kind == kKindKeyboard ? sim::ProductKind::Keyboard : sim::ProductKind::Mouse});
    }
    return cases;
}

class LightModePageTest : public ::testing::TestWithParam<LightModeCase> {
protected:
    void SetUp() override
    {
        pagehost::UseShippedSkin();
        m_modesPath = pagehost::PlaceShippedLightModes();
        ASSERT_FALSE(m_modesPath.empty()) << "default_light.json is missing from the program folder";
        const int lightList = DeviceOptionTable[GetParam().model].lightListIndex;
        m_expected = ReadJsonFile(m_modesPath.c_str())["DefaultLightName"][lightList];

        m_window = std::make_unique<HostWindow>();
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"light modes", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 768));
        m_page = m_window->BuildPage(GetParam().model);
        ASSERT_NE(nullptr, m_page);
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_page != nullptr && m_connected ? m_page->GetUserDataFolder() : std::wstring();
        if (m_connected) DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        uitest::Pump(20);
        m_window.reset();
        m_bus.reset();
        if (!userFolder.empty()) RemoveFolderWithFiles(userFolder);
        DeleteFileW(m_modesPath.c_str());
    }

    // The page on a simulated device of its model, with a data folder of its own seeded from the model's
    // shipped default profile.
    void Connect()
    {
        const LightModeCase& c = GetParam();
        static int counter = 0;
        const std::wstring folder = L"KestroLightModes_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                    std::to_wstring(++counter);
        const std::wstring defaultProfile = std::wstring(DeviceOptionTable[c.model].modelName) + L".Json";
        const std::string defaults = ReadWholeFile(ShippedDefaultData(defaultProfile.c_str()));
        ASSERT_FALSE(defaults.empty());
        m_page->SetDataFolderName(folder.c_str());
        m_page->SetProfileName(L"profile");
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));
        m_connected = true;

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = c.kind;
        config.model = c.model;
        m_device = (*m_bus)->addProduct("device", config);
        DeviceCommandChannel& channel = m_page->CommandChannel();
        const std::wstring path = CommandInterfacePath(m_device->cable());
        ASSERT_TRUE(channel.WiredDevice().Open(path.c_str(), true, true, true, false));
        channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
        m_page->OnConnected();
    }

    // The mode code in the settings block of on-board profile 0, the one every write goes to.
    uint8_t DeviceModeCode() { return m_device->read(sim::MemoryArea::Settings, kLightModeByte, 1)[0]; }

    // The code the device's settings block carries for a mode of the file.
    uint8_t ExpectedCode(int position)
    {
        const int code = m_expected[position]["value"].asInt();
        if (GetParam().kind == sim::ProductKind::Keyboard)
            for (int streamed : kStreamedModeCodes)
                if (code == streamed) return kKeepLightModeCode;
        return static_cast<uint8_t>(code);
    }

    void WheelDownOver(CControlUI* control)
    {
        POINT at = uitest::Centre(control);
        ClientToScreen(m_window->GetHWND(), &at);
        SendMessageW(m_window->GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                     MAKELPARAM(at.x, at.y));
    }

    CLightControlUI* LightPanel() { return dynamic_cast<CLightControlUI*>(m_page->GetLightPanel()); }
    CComboUI* ModeCombo()
    {
        CControlUI* combo = m_window->PaintManager().FindSubControlByName(LightPanel(), _T("light_combo_modeSelect"));
        return dynamic_cast<CComboUI*>(combo);
    }

    std::wstring m_modesPath;
    Json::Value m_expected;
    std::unique_ptr<HostWindow> m_window;
    CTolvarenUSBDevice* m_page = nullptr;
    bool m_connected = false;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_device;
};

TEST_P(LightModePageTest, ModeListShowsTheModelsModesAndEachPositionReachesTheDeviceAsItsCode)
{
    ASSERT_TRUE(m_expected.isArray());
    const int count = static_cast<int>(m_expected.size());
    ASSERT_GT(count, 0);
    // Every keyboard and mouse page shows its modes in its lighting panel.
    ASSERT_NE(nullptr, LightPanel());
    CComboUI* combo = ModeCombo();
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(count, combo->GetCount());
    for (int position = 0; position < count; ++position) {
        const Json::Value& mode = m_expected[position];
        CControlUI* item = combo->GetItemAt(position);
        EXPECT_EQ(LanguageText(L"lan_en.xml", mode["LightName"].asString()), item->GetText().GetData()) << position;
        EXPECT_EQ(mode["visible"].asBool(), item->IsVisible()) << position;
    }
    if (auto* mouse = dynamic_cast<CTolvarenMouseDevice*>(m_page)) {
        std::vector<int> codes;
        for (const Json::Value& mode : m_expected) codes.push_back(mode["value"].asInt());
        EXPECT_EQ(codes, mouse->ModeValues());
    }

    Connect();
    if (HasFatalFailure()) return;
    for (int position = 0; position < count; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        ASSERT_TRUE(combo->SelectItem(position, false, true));
        EXPECT_EQ(position, m_page->CurrentLightInfo().mode);
        EXPECT_EQ(ExpectedCode(position), DeviceModeCode());
    }

    // A wheel notch that passes over the closed list changes nothing, on screen or on the device; the
    // arrow keys on the focused list walk through the visible modes only, each reaching the device.
    std::vector<int> visible;
    for (int position = 0; position < count; ++position)
        if (m_expected[position]["visible"].asBool()) visible.push_back(position);
    ASSERT_FALSE(visible.empty());
    ShowWindow(m_window->GetHWND(), SW_SHOWNOACTIVATE);
    uitest::Pump(100);
    ASSERT_TRUE(combo->SelectItem(visible.front(), false, true));
    const uint8_t codeBeforeWheel = DeviceModeCode();
    WheelDownOver(combo);
    EXPECT_EQ(visible.front(), combo->GetCurSel());
    EXPECT_EQ(visible.front(), m_page->CurrentLightInfo().mode);
    EXPECT_EQ(codeBeforeWheel, DeviceModeCode());
    combo->SetFocus();
    std::vector<int> walked{combo->GetCurSel()};
    for (size_t step = 0; step < visible.size(); ++step) {
        SendMessageW(m_window->GetHWND(), WM_KEYDOWN, VK_DOWN, 0);
        const int position = combo->GetCurSel();
        if (position == walked.back()) break;
        walked.push_back(position);
        EXPECT_EQ(position, m_page->CurrentLightInfo().mode);
        EXPECT_EQ(ExpectedCode(position), DeviceModeCode()) << position;
    }
    EXPECT_EQ(visible, walked);
}

// A mode code that the model's list does not name (one of another program, or of newer firmware) stays the
// device's: the list shows no mode selected, the profile keeps no listed position, and a settings write for
// something else sends the device's code back unchanged. Codes just outside the list's lowest and highest,
// and the highest besides "keep"; choosing a mode from the list afterwards reaches the device as ever.
TEST_P(LightModePageTest, ACodeTheListDoesNotNameStaysTheDevicesAndShowsNoMode)
{
    ASSERT_TRUE(m_expected.isArray());
    Connect();
    if (HasFatalFailure()) return;
    std::set<int> listed;
    for (const Json::Value& mode : m_expected) listed.insert(mode["value"].asInt());
    std::set<int> unlisted = {*listed.begin() - 1, *listed.rbegin() + 1, kKeepLightModeCode - 1};
    for (auto code = unlisted.begin(); code != unlisted.end();)
        code = *code < 0 || listed.count(*code) != 0 ? unlisted.erase(code) : std::next(code);
    ASSERT_FALSE(unlisted.empty());
    CComboUI* combo = ModeCombo();
    ASSERT_NE(nullptr, combo);

    for (int code : unlisted) {
        SCOPED_TRACE("code " + std::to_string(code));
        m_device->write(sim::MemoryArea::Settings, kLightModeByte, {static_cast<uint8_t>(code)});
        m_page->OnConnected();

        EXPECT_EQ(-1, combo->GetCurSel());
        EXPECT_EQ(kUnlistedModePosition, m_page->CurrentLightInfo().mode);
        const Json::Value saved = ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0]["LightInfo"];
        EXPECT_EQ(kUnlistedModePosition, saved["SelectItem"].asInt());
        EXPECT_EQ(code, DeviceModeCode());
        // As a polling-rate or Windows-key change writes the block.
        EXPECT_EQ(1, m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
        EXPECT_EQ(code, DeviceModeCode());
    }

    ASSERT_TRUE(combo->SelectItem(0, false, true));
    EXPECT_EQ(0, m_page->CurrentLightInfo().mode);
    EXPECT_EQ(ExpectedCode(0), DeviceModeCode());
}

INSTANTIATE_TEST_SUITE_P(NamedModels, LightModePageTest, ::testing::ValuesIn(NamedModels()),
                         [](const ::testing::TestParamInfo<LightModeCase>& info) {
                             return "Model" + std::to_string(info.param.model);
                         });

}  // namespace
