// A profile made or edited by hand, chosen as the main window chooses one (loaded, shown, its settings block
// written), on every named keyboard and mouse page built from its layout and on the mouse pad and headset pages:
// each field that goes to the device, set below, above or between what the page's controls offer for the model,
// reaches the simulated device only as a value the page offers, and afterwards the page, the device's settings
// block and the profile file hold that one value.
#include "PageHostWindow.h"

#include "devices/TolvarenHS7719Device.h"
#include "devices/TolvarenMouseDevice.h"
#include "devices/TolvarenMousePadDevice.h"
#include "../ui/UiTestSupport.h"

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DuiLib;
using pagehost::HostWindow;

enum class Family { Mouse, Keyboard, Pad, Headset };

struct PageCase {
    const char* name;
    Family family;
    int model;  // the model row of a named keyboard or mouse
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

std::vector<PageCase> Pages()
{
    static std::vector<std::string> names;
    std::vector<PageCase> cases;
    names.reserve(kModelCount);
    for (int model = kFirstNamedModel; model < kModelCount; ++model) {
        const bool keyboard = DeviceOptionTable[model].deviceKind == kKindKeyboard;
        names.push_back((keyboard ? "Keyboard" : "Mouse") + std::to_string(model));
        cases.push_back({names.back().c_str(), keyboard ? Family::Keyboard : Family::Mouse, model});
    }
    cases.push_back({"MousePad", Family::Pad, -1});
    cases.push_back({"Headset", Family::Headset, -1});
    return cases;
}

// The keyboard gets this code for the two modes whose frames the program streams.
constexpr uint8_t kKeepLightModeCode = 0xFE;
constexpr int kStreamedModeCodes[] = {29, 30};

// Mouse settings block offsets.
constexpr size_t kStage = 14;  // 9 bytes a stage: enabled, separate X/Y, X, Y, colour
constexpr size_t kStageBytes = 9;
constexpr size_t kExtendedStabilization = 97;
constexpr uint8_t kStabilizationValues[] = {0, 1, 2, 4, 8, 16, 24};

class ProfileBoundsTest : public ::testing::TestWithParam<PageCase> {
public:
    void SetUp() override
    {
        pagehost::UseShippedSkin();
        m_modesPath = pagehost::PlaceShippedLightModes();
        ASSERT_FALSE(m_modesPath.empty()) << "default_light.json is missing from the program folder";

        const PageCase& c = GetParam();
        std::wstring defaultProfile;
        if (c.family == Family::Pad || c.family == Family::Headset) {
            if (c.family == Family::Pad) m_ownedPage = std::make_unique<CTolvarenMousePadDevice>();
            else m_ownedPage = std::make_unique<CTolvarenHS7719Device>();
            m_page = m_ownedPage.get();
            defaultProfile = c.family == Family::Pad ? L"MousePad.Json" : L"HD.Json";
            m_page->SetLightListIndex(DeviceOptionTable[c.family == Family::Pad ? 2 : 3].lightListIndex);
        } else {
            m_window = std::make_unique<HostWindow>();
            ASSERT_NE(nullptr, m_window->Create(nullptr, L"profile bounds", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 1200, 768));
            m_page = m_window->BuildPage(c.model);
            ASSERT_NE(nullptr, m_page);
            defaultProfile = std::wstring(DeviceOptionTable[c.model].modelName) + L".Json";
        }
        static int counter = 0;
        m_page->SetDataFolderName(
            (L"KestroProfileBounds_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter)).c_str());
        m_page->SetProfileName(L"profile");
        m_page->SetLightConfigName(L"obrec_light");
        const std::string defaults = ReadWholeFile(ShippedDefaultData(defaultProfile.c_str()));
        ASSERT_FALSE(defaults.empty());
        ASSERT_TRUE(WriteWholeFile(m_page->GetDefaultProfilePath(), defaults));
        m_connected = true;

        m_bus = std::make_unique<sim::ScopedBus>();
        sim::ProductConfig config;
        config.kind = c.family == Family::Mouse      ? sim::ProductKind::Mouse
                      : c.family == Family::Keyboard ? sim::ProductKind::Keyboard
                      : c.family == Family::Pad      ? sim::ProductKind::MousePad
                                                     : sim::ProductKind::Headset;
        if (c.model >= 0) config.model = c.model;
        m_device = (*m_bus)->addProduct("device", config);
        std::wstring path = CommandInterfacePath(m_device->cable());
        if (c.family == Family::Headset) path = m_device->cable()->interfaces().front().path;
        if (c.family == Family::Pad || c.family == Family::Headset) {
            DeviceInterfaceInfo wired{};
            wired.vendorId = 0x320F;
            wired.productId = c.family == Family::Headset ? 0x7719 : 0x5010;
            wired.deviceKind = c.family == Family::Headset ? kKindHeadset : kKindMousePad;
            m_page->SetWiredInterface(wired);
        }
        DeviceCommandChannel& channel = m_page->CommandChannel();
        ASSERT_TRUE(channel.WiredDevice().Open(path.c_str(), true, true, true, false));
        channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
        channel.SetConnected(true);
        m_page->OnConnected();
        m_page->RefreshSettingsUI();
        m_chosen = ReadJsonFile(m_page->GetProfilePath().c_str());
        ASSERT_TRUE(m_chosen["Device"][0u].isObject());
    }

    void TearDown() override
    {
        const std::wstring userFolder = m_connected ? m_page->GetUserDataFolder() : std::wstring();
        if (m_connected) DeleteFileW(m_page->GetDefaultProfilePath().c_str());
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        uitest::Pump(20);
        m_window.reset();
        m_ownedPage.reset();
        m_bus.reset();
        if (!userFolder.empty()) RemoveFolderWithFiles(userFolder);
        DeleteFileW(m_modesPath.c_str());
    }

    // The profile as it was when the page connected, with one member changed, chosen as the main window chooses
    // a profile: loaded, shown and its settings block written.
    void Choose(const std::function<void(Json::Value& entry)>& edit)
    {
        Json::Value document = m_chosen;
        edit(document["Device"][0u]);
        ASSERT_TRUE(WriteJsonFile(m_page->GetProfilePath().c_str(), document));
        m_page->LoadProfile();
        m_page->RefreshSettingsUI();
        ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    }

    Family Kind() const { return GetParam().family; }
    CTolvarenMouseDevice* Mouse() { return dynamic_cast<CTolvarenMouseDevice*>(m_page); }
    CTolvarenKeyboardDevice* Keyboard() { return dynamic_cast<CTolvarenKeyboardDevice*>(m_page); }
    bool Extended() { return Mouse() != nullptr && Mouse()->UsesExtendedLayout(); }

    // The settings block of on-board profile 0, where every write of the choice goes.
    sim::Bytes Block()
    {
        const size_t size = Kind() == Family::Mouse ? 128 : Kind() == Family::Keyboard ? 34 : 21;
        return m_device->read(sim::MemoryArea::Settings, 0, size);
    }
    static int Word(const sim::Bytes& block, size_t at) { return block[at] | (block[at + 1] << 8); }
    Json::Value Entry() const { return ReadJsonFile(m_page->GetProfilePath().c_str())["Device"][0u]; }

    CControlUI* Control(const std::wstring& name) { return m_page->FindSubControl(name.c_str()); }
    // The number of the selected option of a numbered family, -1 when none is; a family the layout lacks gives -2.
    int Selected(const wchar_t* prefix)
    {
        int selected = -2;
        for (int i = 0; auto* option = dynamic_cast<COptionUI*>(Control(prefix + std::to_wstring(i))); ++i) {
            if (selected == -2) selected = -1;
            if (option->IsSelected()) selected = i;
        }
        return selected;
    }

    std::vector<int> ModeValues()
    {
        if (Mouse() != nullptr) return Mouse()->ModeValues();
        if (Keyboard() != nullptr) return Keyboard()->NameLists().modeValues;
        return dynamic_cast<CPadHeadsetPage*>(m_page)->ModeValues();
    }

    std::wstring m_modesPath;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<CTolvarenUSBDevice> m_ownedPage;
    CTolvarenUSBDevice* m_page = nullptr;
    bool m_connected = false;
    std::unique_ptr<sim::ScopedBus> m_bus;
    std::shared_ptr<sim::CommandProduct> m_device;
    Json::Value m_chosen;
};

// One field of a profile that reaches the device: where the file keeps it, the values a hand-made file gives it,
// and after the choice the value the page holds, the one the device holds, and whether the page offers it.
struct Field {
    const char* name;
    std::vector<Family> families;
    std::function<Json::Value&(Json::Value& entry)> member;
    std::vector<int> values;
    std::function<int(ProfileBoundsTest&)> page;
    std::function<int(ProfileBoundsTest&, const sim::Bytes& block)> device;
    std::function<bool(ProfileBoundsTest&, int value)> offered;
    // Null, or whether the page's layout has the field at all (the basic mouse layout has no lift-off or
    // performance options, and its block does not carry them).
    std::function<bool(ProfileBoundsTest&)> applies = nullptr;
};

constexpr Family kMouse = Family::Mouse;
constexpr Family kKeyboard = Family::Keyboard;
constexpr Family kPad = Family::Pad;
constexpr Family kHeadset = Family::Headset;
using T = ProfileBoundsTest;

bool ExtendedOnly(T& t) { return t.Extended(); }

bool IsFlag(T&, int value) { return value == 0 || value == 1; }
bool IsStep(T&, int value) { return value >= 0 && value <= 4; }

// The stage value 1 as the layout's DPI controls show and take it: within the slider, and the DPI shown for it
// gives it back.
bool StageValueOffered(T& t, int value)
{
    CTolvarenMouseDevice* mouse = t.Mouse();
    auto* rowSlider = dynamic_cast<CSliderUI*>(t.Control(L"DPI_slider_1"));
    auto* valueSlider = dynamic_cast<CSliderUI*>(t.Control(L"DPI_value_slider"));
    CSliderUI* slider = rowSlider != nullptr ? rowSlider : valueSlider;
    if (slider == nullptr) return false;
    if (value < slider->GetMinValue() || value > slider->GetMaxValue()) return false;
    const int taken = rowSlider != nullptr ? mouse->GetDpiStageEditValue(1) : mouse->GetDpiOptionItemValue(1);
    return taken == value;
}

// The option numbered value of the family is the one the page shows selected.
std::function<bool(T&, int)> ShownAsOption(const wchar_t* prefix)
{
    return [prefix](T& t, int value) { return t.Selected(prefix) == value; };
}

int MouseSetting(T& t, uint16_t MouseSystemSettings::*field) { return t.Mouse()->GetSystemSettings().*field; }

Field MouseFlag(const char* key, uint16_t MouseSystemSettings::*field, size_t extendedByte)
{
    return {key,
            {kMouse},
            [key](Json::Value& e) -> Json::Value& { return e["SystemStages"][key]; },
            {255, -1, 2},
            [field](T& t) { return MouseSetting(t, field); },
            [extendedByte](T&, const sim::Bytes& b) { return b[extendedByte]; },
            IsFlag,
            ExtendedOnly};
}

Field KeyboardFlag(const char* key, uint16_t KeyboardSystemSettings::*field, size_t byte)
{
    return {key,
            {kKeyboard},
            [key](Json::Value& e) -> Json::Value& { return e["SystemStages"][key]; },
            {255, -1, 2},
            [field](T& t) { return t.Keyboard()->GetSystemSettings().*field; },
            [byte](T&, const sim::Bytes& b) { return b[byte]; },
            IsFlag};
}

Field LightField(const char* key, uint8_t LightInfo::*field, std::vector<int> values,
                 std::function<int(const sim::Bytes&)> device, std::function<bool(T&, int)> offered)
{
    return {key,
            {kMouse, kKeyboard, kPad, kHeadset},
            [key](Json::Value& e) -> Json::Value& { return e["LightInfo"][key]; },
            std::move(values),
            [field](T& t) { return t.m_page->CurrentLightInfo().*field; },
            [device](T&, const sim::Bytes& b) { return device(b); },
            std::move(offered)};
}

std::vector<Field> AllFields()
{
    auto stage = [](Json::Value& e) -> Json::Value& { return e["DPIStages"]["StageDPIs"][1]; };
    return {
        {"StageDPIX",
         {kMouse},
         [stage](Json::Value& e) -> Json::Value& { return stage(e)["StageDPIX"]; },
         {0, 1, 41000, 65535},
         [](T& t) { return t.Mouse()->GetDpiStages()[1].x; },
         [](T&, const sim::Bytes& b) { return T::Word(b, kStage + kStageBytes + 2); },
         StageValueOffered},
        // Y goes with X while the stage does not keep them apart.
        {"StageDPIY",
         {kMouse},
         [stage](Json::Value& e) -> Json::Value& {
             stage(e)["StageXY"] = 0;
             return stage(e)["StageDPIY"];
         },
         {0, 12345, 65535},
         [](T& t) { return t.Mouse()->GetDpiStages()[1].y; },
         [](T&, const sim::Bytes& b) { return T::Word(b, kStage + kStageBytes + 4); },
         [](T& t, int value) { return value == t.Mouse()->GetDpiStages()[1].x && StageValueOffered(t, value); }},
        {"StageEnabled",
         {kMouse},
         [stage](Json::Value& e) -> Json::Value& { return stage(e)["StageActive"]; },
         {7, -1},
         [](T& t) { return t.Mouse()->GetDpiStages()[1].enabled; },
         [](T&, const sim::Bytes& b) { return b[kStage + kStageBytes]; },
         IsFlag},
        // The selected stage is one of the profile's, shown selected and switched on.
        {"SelectedStage",
         {kMouse},
         [](Json::Value& e) -> Json::Value& {
             for (Json::Value& each : e["DPIStages"]["StageDPIs"]) each["StageActive"] = 0;
             return e["DPIStages"]["StageActive"];
         },
         {-1, 8, 50},
         [](T& t) { return t.Mouse()->Profile().GetActiveDpiStage(); },
         [](T&, const sim::Bytes& b) { return b[12]; },
         [](T& t, int value) {
                      const bool shown = t.Selected(L"DPI_select_check_") == value || t.Selected(L"dpi_option_item_") == value;
             return shown && t.Block()[kStage + kStageBytes * value] == 1;
         }},
        {"ReportRate",
         {kMouse},
         [](Json::Value& e) -> Json::Value& { return e["ReportStages"]["StageActive"]; },
         {-1, 5, 17, 9000},
         [](T& t) { return MouseSetting(t, &MouseSystemSettings::reportRate); },
         [](T&, const sim::Bytes& b) { return b[11]; },
         ShownAsOption(L"rate_option_item_")},
        {"Stabilization",
         {kMouse},
         [](Json::Value& e) -> Json::Value& { return e["SystemStages"]["Stabilization"]; },
         {-1, 5, 40},
         [](T& t) { return MouseSetting(t, &MouseSystemSettings::stabilization); },
         [](T& t, const sim::Bytes& b) {
             if (!t.Extended()) return static_cast<int>(b[81]);
             for (int i = 0; i < 7; ++i)
                 if (kStabilizationValues[i] == b[kExtendedStabilization]) return i;
             return -1;
         },
         ShownAsOption(L"stabilization_option_item_")},
        {"Lod",
         {kMouse},
         [](Json::Value& e) -> Json::Value& { return e["SystemStages"]["Lod"]; },
         {-1, 11, 255},
         [](T& t) { return MouseSetting(t, &MouseSystemSettings::lod); },
         [](T&, const sim::Bytes& b) { return b[91]; },
         [](T& t, int value) {
             return t.Selected(L"performance_LOD_") == value || t.Selected(L"LOD_option_item_") == value;
         },
         ExtendedOnly},
        // The sleep list names its times in its items' text keys.
        {"Sleep",
         {kMouse},
         [](Json::Value& e) -> Json::Value& { return e["SystemStages"]["Sleep"]; },
         {0, 7, 99},
         [](T& t) { return MouseSetting(t, &MouseSystemSettings::sleep); },
         [](T& t, const sim::Bytes& b) { return t.Extended() ? T::Word(b, 88) / 60 : b[77]; },
         [](T& t, int value) {
                      const int selected = t.Selected(L"sleep_option_item_");
             if (selected < 0) return false;
             const std::wstring key = t.Control(L"sleep_option_item_" + std::to_wstring(selected))->GetRawText().GetData();
             return key == L"mouse_sleep_" + std::to_wstring(value) + L"_min_text";
         }},
        MouseFlag("LinearCalibration", &MouseSystemSettings::linearCalibration, 92),
        MouseFlag("RippleControl", &MouseSystemSettings::rippleControl, 93),
        MouseFlag("FpsSwitch", &MouseSystemSettings::fpsSwitch, 94),
        MouseFlag("MobileSynchronization", &MouseSystemSettings::mobileSynchronization, 98),
        MouseFlag("QuicklySwitchDpi", &MouseSystemSettings::quicklySwitchDpi, 102),
        {"PollingRate",
         {kKeyboard},
         [](Json::Value& e) -> Json::Value& { return e["SystemStages"]["PollingRate"]; },
         {-1, 4, 17},
         [](T& t) { return t.Keyboard()->GetSystemSettings().pollingRate; },
         [](T&, const sim::Bytes& b) { return b[22]; },
         ShownAsOption(L"polling_rate_option_")},
        KeyboardFlag("WFlag", &KeyboardSystemSettings::wFlag, 19),
        KeyboardFlag("Key6Flag", &KeyboardSystemSettings::key6Flag, 20),
        KeyboardFlag("WinFlag", &KeyboardSystemSettings::winFlag, 21),
        LightField("Light", &LightInfo::brightness, {200, -1, 5}, [](const sim::Bytes& b) { return b[2]; }, IsStep),
        LightField("Speed", &LightInfo::speed, {77, -1, 5}, [](const sim::Bytes& b) { return 4 - b[3]; }, IsStep),
        LightField("Fx", &LightInfo::direction, {9, -1}, [](const sim::Bytes& b) { return b[4]; }, IsFlag),
        LightField("MultiColor", &LightInfo::multiColor, {7, -1}, [](const sim::Bytes& b) { return b[5]; }, IsFlag),
        // The device holds the listed code of the mode the page runs.
        {"SelectItem",
         {kMouse, kKeyboard, kPad, kHeadset},
         [](Json::Value& e) -> Json::Value& { return e["LightInfo"]["SelectItem"]; },
         {250, -1},
         [](T& t) { return t.m_page->CurrentLightInfo().mode; },
         [](T& t, const sim::Bytes& b) {
             const std::vector<int> codes = t.ModeValues();
             const int mode = t.m_page->CurrentLightInfo().mode;
             int expected = codes[mode < static_cast<int>(codes.size()) ? mode : 0];
             // A mouse mode the program's frames run has no code of its own: the device shows the first mode.
             if (t.Mouse() != nullptr && mode >= 12) expected = codes[0];
             // The keyboard keeps its lighting for the two modes whose frames the program streams.
             for (int streamed : kStreamedModeCodes)
                 if (t.Keyboard() != nullptr && expected == streamed) expected = kKeepLightModeCode;
             return b[1] == expected ? mode : -1;
         },
         [](T& t, int value) { return value < static_cast<int>(t.ModeValues().size()); }},
        {"KWPBLedMode",
         {kKeyboard},
         [](Json::Value& e) -> Json::Value& { return e["LightInfo"]["KWPBLedMode"]; },
         {99, -1},
         [](T& t) { return t.m_page->CurrentLightInfo().kwpbMode; },
         [](T&, const sim::Bytes& b) { return b[18]; },
         [](T&, int value) { return value >= 0 && value <= 3; }},
        {"CustomGroup",
         {kKeyboard},
         [](Json::Value& e) -> Json::Value& { return e["LightInfo"]["CustomGroup"]; },
         {99, -1},
         [](T& t) { return t.m_page->CurrentLightInfo().customGroup; },
         [](T&, const sim::Bytes& b) { return b[25]; },
         [](T&, int value) { return value >= 0 && value < 16; }},
    };
}

TEST_P(ProfileBoundsTest, EveryFieldOfAChosenProfileReachesTheDeviceAsTheControlsOfferItAndPageDeviceAndFileAgree)
{
    ASSERT_FALSE(ModeValues().empty()) << "the page has no light modes to offer";
    for (const Field& field : AllFields()) {
        bool ours = false;
        for (Family family : field.families) ours = ours || family == Kind();
        if (!ours || (field.applies && !field.applies(*this))) continue;
        for (int value : field.values) {
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value) + " in the file");
            ASSERT_NO_FATAL_FAILURE(Choose([&](Json::Value& entry) { field.member(entry) = value; }));

            const int page = field.page(*this);
            EXPECT_TRUE(field.offered(*this, page)) << "the page holds " << page;
            Json::Value saved = Entry();
            EXPECT_EQ(page, field.member(saved).asInt()) << "the profile file";
            EXPECT_EQ(page, field.device(*this, Block())) << "the device";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModelFamily, ProfileBoundsTest, ::testing::ValuesIn(Pages()),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
