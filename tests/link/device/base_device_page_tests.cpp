// The base device page: LED buffer bounds, flags that only battery devices keep, binding of the picture's
// buttons, the function-page tabs, the soft-light start on keyboards and the per-user folder.
#include "link/device/TolvarenUSBDevice.h"

#include "link/JsonFile.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

namespace {

// Controls the page binds by class name.
class SelectPanel : public DuiLib::CVerticalLayoutUI {
public:
    LPCTSTR GetClass() const override { return _T("SelectPanel"); }
};
class KeyButton : public DuiLib::CButtonUI {
public:
    LPCTSTR GetClass() const override { return _T("DeviceKeyButton"); }
};

// Counts the calls as well as keeping the last value, because shown alone cannot tell a call with
// false from no call at all.
class RecordingPowerPanel : public IDevicePowerPanel {
public:
    int shows = 0;
    bool shown = false;
    void ShowPowerLayout(bool show) override
    {
        ++shows;
        shown = show;
    }
    void SetPowerReport(const uint8_t*, unsigned) override {}
};

// Adds a button the page can bind: name carries the key number, as in KEY_3, and userData the LED
// number, as in light_2. The parent container owns the button, so the returned pointer is valid
// only as long as the parent keeps it.
DuiLib::CControlUI* AddButton(DuiLib::CContainerUI& parent, const wchar_t* name, const wchar_t* userData)
{
    auto* button = new KeyButton;
    button->SetName(name);
    button->SetUserData(userData);
    parent.Add(button);
    return button;
}

// With 15 LEDs the valid indexes are 0 to 14, so -1 and 15 lie just outside either end. A write
// outside is dropped and a read there gives 0, without any error to the caller.
TEST(BaseDevicePageTest, LedValuesOutsideTheBufferAreIgnored)
{
    CTolvarenUSBDevice page;
    page.SetLedCount(15);
    for (int index : {-1, 15, 1000}) {
        page.SetLedValue(index, 0x11223344);
        EXPECT_EQ(0u, page.GetLedValue(index)) << index;
    }
    page.SetLedValue(14, 0xFF0000FF);
    EXPECT_EQ(0xFF0000FFu, page.GetLedValue(14));
    page.SetLedCount(15);  // setting the count again clears the values
    EXPECT_EQ(0u, page.GetLedValue(14));
    page.EffectOff();
    EXPECT_EQ(0u, page.GetLedValue(0));
}

// A cable-only product of that kind and model on the bus.
std::shared_ptr<sim::CommandProduct> AddCableProduct(sim::SimBus& bus, sim::ProductKind kind, int model)
{
    sim::ProductConfig config;
    config.kind = kind;
    config.model = model;
    config.hasReceiver = false;
    return bus.addProduct(kind == sim::ProductKind::Mouse ? "mouse" : "keyboard", config);
}

// Opens the page's command channel on the product's cable, connected.
bool ConnectToCable(CTolvarenUSBDevice& page, const sim::CommandProduct& product)
{
    DeviceCommandChannel& channel = page.CommandChannel();
    if (!channel.WiredDevice().Open(product.cable()->interfaces()[0].path.c_str(), true, true, true, false))
        return false;
    // Mode and connected flag are set by hand, and only once the cable is open. A failed open
    // returns earlier and leaves both untouched, which is why callers assert the result.
    channel.SetConnectionMode(DeviceCommandChannel::kWiredMode);
    channel.SetConnected(true);
    return true;
}

// The base page's device slots send nothing, even over an open channel to a device; the pages of each kind
// do the device work.
TEST(BaseDevicePageTest, BaseSlotsAreQuiet)
{
    // Declared before the page, so the page and its open channel are destroyed while the bus still
    // exists.
    sim::ScopedBus bus;
    auto mouse = AddCableProduct(*bus, sim::ProductKind::Mouse, 7);
    CTolvarenUSBDevice page;
    ASSERT_TRUE(ConnectToCable(page, *mouse));
    // This copy of the settings memory is the reference for both comparisons below: an empty log
    // shows that no command arrived, and equal memory that nothing was changed.
    const sim::Bytes settings = mouse->read(sim::MemoryArea::Settings, 0, 256);

    page.OnConnected();
    EXPECT_EQ(0, page.WriteMacros({}));
    EXPECT_EQ(-1, page.WriteMacros({0, 1}));  // nothing uploaded: only an empty list counts as done
    EXPECT_EQ(0, page.WriteKeyTable(0, std::vector<KeyAssignmentEntry>(3)));
    EXPECT_EQ(0, page.WriteCurrentKeyTable(0));
    EXPECT_TRUE(mouse->log().empty());
    EXPECT_EQ(settings, mouse->read(sim::MemoryArea::Settings, 0, 256));

    page.IsLinkOnline();
    page.LoadProfile();
    page.WriteSettingsBlock(0, 0, 0, 0, 0);
    EXPECT_TRUE(mouse->log().empty());
    EXPECT_EQ(settings, mouse->read(sim::MemoryArea::Settings, 0, 256));
}

// The first call comes before the page is marked as battery capable and leaves the flag false, so
// the caller has to set it again afterwards.
TEST(BaseDevicePageTest, BackgroundFlagIsKeptOnlyByBatteryDevices)
{
    CTolvarenUSBDevice page;
    page.SetInBackground(true);
    EXPECT_FALSE(page.IsInBackground());
    page.SetBatteryCapable(true);
    page.SetInBackground(true);
    EXPECT_TRUE(page.IsInBackground());
}

// The panel is told the state twice: with false as soon as it is attached, and with true when the
// battery flag changes. The count of 2 proves the first call, since shown starts out false anyway.
TEST(BaseDevicePageTest, PowerPanelFollowsTheBatteryFlag)
{
    CTolvarenUSBDevice page;
    RecordingPowerPanel panel;
    page.SetPowerPanel(&panel);
    EXPECT_FALSE(panel.shown);
    page.SetBatteryCapable(true);
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(2, panel.shows);
}

// The page takes its device kind from the interface record, with no separate SetDeviceKind call,
// and keeps the record for later matching.
TEST(BaseDevicePageTest, WiredInterfaceSetsKindAndSubKind)
{
    CTolvarenUSBDevice page;
    DeviceInterfaceInfo info{};
    info.deviceKind = kKindMouse;
    info.subKind = kSubKindVendor;
    info.modelIndex = 7;
    page.SetWiredInterface(info);
    EXPECT_EQ(kKindMouse, page.GetDeviceKind());
    EXPECT_TRUE(page.GetWiredInterface().Matches(info));
}

// InitDevicePage does the binding, so the picture, the counts and the panel with its buttons must
// be in place before it runs. One button can serve as both key 3 and LED 2. With 11 keys and 15
// LEDs, key 12 and LED 15 are out of range, the last LED being 14. A number without a button, such
// as key 4, gives a null pointer.
TEST(BaseDevicePageTest, PictureButtonsAreBoundByNameAndUserData)
{
    CTolvarenUSBDevice page;
    page.SetDeviceXml(L"XML\\DeviceXml\\T4416.xml");
    page.SetKeyCount(11);
    page.SetLedCount(15);
    auto* panel = new SelectPanel;
    page.Add(panel);
    DuiLib::CControlUI* key3 = AddButton(*panel, L"KEY_3", L"light_2");
    AddButton(*panel, L"key_12", L"light_15");  // both beyond the page's counts
    page.InitDevicePage();
    EXPECT_EQ(panel, page.GetSelectPanel());
    EXPECT_EQ(key3, page.GetKeyButton(3));
    EXPECT_EQ(key3, page.GetLightButton(2));
    EXPECT_EQ(nullptr, page.GetKeyButton(12));
    EXPECT_EQ(nullptr, page.GetKeyButton(4));
}

// This page has neither a picture file nor a select panel. InitDevicePage then sets both counts to
// 0, and looking up a button gives a null pointer rather than failing.
TEST(BaseDevicePageTest, PageWithoutPictureDropsItsKeysAndLeds)
{
    CTolvarenUSBDevice page;
    page.SetKeyCount(11);
    page.SetLedCount(15);
    page.InitDevicePage();
    EXPECT_EQ(0, page.GetKeyCount());
    EXPECT_EQ(0, page.GetLedCount());
    EXPECT_EQ(nullptr, page.GetLightButton(0));
}

// Builds the controls that SelectFunctionPage works on: five main tabs, three key tabs, a menu and
// a reset button. The test hands the page no pointers to them beyond Add, so the names must stay
// spelled as they are. The page owns the controls, and the members here only observe them.
class FunctionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        functions = AddTabs(L"device_function_switch", 5);
        keyFunctions = AddTabs(L"device_key_function_switch", 3);
        menu = AddControl(L"keyset_cofig_menu");
        reset = AddControl(L"reset_allbutton_btn");
    }
    DuiLib::CTabLayoutUI* AddTabs(const wchar_t* name, int pages)
    {
        auto* tabs = new DuiLib::CTabLayoutUI;
        tabs->SetName(name);
        for (int i = 0; i < pages; ++i) tabs->Add(new DuiLib::CControlUI);
        page.Add(tabs);
        return tabs;
    }
    DuiLib::CControlUI* AddControl(const wchar_t* name)
    {
        auto* control = new DuiLib::CControlUI;
        control->SetName(name);
        page.Add(control);
        return control;
    }

    CTolvarenUSBDevice page;
    DuiLib::CTabLayoutUI* functions = nullptr;
    DuiLib::CTabLayoutUI* keyFunctions = nullptr;
    DuiLib::CControlUI* menu = nullptr;
    DuiLib::CControlUI* reset = nullptr;
};

// The page type is translated to a tab by device kind: type 5 selects main tab 0 with key tab 2 on
// a keyboard, but main tab 3 on a mouse.
TEST_F(FunctionPageTest, KeyboardAndMouseShowDifferentPagesForTheSameType)
{
    page.SetDeviceKind(kKindKeyboard, 0);
    page.SelectFunctionPage(5);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(reset->IsVisible());
    EXPECT_EQ(0, functions->GetCurSel());
    EXPECT_EQ(2, keyFunctions->GetCurSel());

    page.SetDeviceKind(kKindMouse, 0);
    page.SelectFunctionPage(5);
    EXPECT_EQ(3, functions->GetCurSel());
    // Type 10 moves to tab 1 first, so the 0 expected for type 9 is a real switch and not the
    // starting state.
    page.SelectFunctionPage(10);
    EXPECT_EQ(1, functions->GetCurSel());
    page.SelectFunctionPage(9);
    EXPECT_EQ(0, functions->GetCurSel());
    EXPECT_EQ(2, keyFunctions->GetCurSel());
    EXPECT_EQ(9, page.GetFunctionPage());
}

TEST_F(FunctionPageTest, MissingControlOnlyStoresTheType)
{
    // By default DuiLib deletes a control when it is removed, so reset must not be used after this
    // line.
    page.Remove(reset);
    page.SetDeviceKind(kKindMouse, 0);
    page.SelectFunctionPage(4);
    EXPECT_EQ(4, page.GetFunctionPage());
    // The main tab stays where it was: one absent control is enough to stop the switch, though the
    // type is already stored.
    EXPECT_EQ(0, functions->GetCurSel());
}

// Both rounds talk to the same keyboard product, and only the kind set on the page differs. The
// mouse round has to come first, because the product's counter lives through both rounds and must
// still be zero when it is checked there.
TEST(BaseDevicePageTest, SoftLightStartsOnKeyboardsOnly)
{
    sim::ScopedBus bus;
    auto keyboard = AddCableProduct(*bus, sim::ProductKind::Keyboard, 5);
    for (int kind : {kKindMouse, kKindKeyboard}) {
        CTolvarenUSBDevice page;
        page.SetDeviceKind(kind, 0);
        ASSERT_TRUE(ConnectToCable(page, *keyboard));
        page.SetLightControl(true);
        EXPECT_EQ(kind == kKindKeyboard, keyboard->counters().softLight) << kind;
    }
}

TEST(BaseDevicePageTest, UserDataFolderIsCreatedOnFirstUse)
{
    CTolvarenUSBDevice page;
    page.SetDataFolderName(L"KestroTestModel");
    const std::wstring folder = page.GetUserDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(L'\\', folder.back());
    EXPECT_NE(std::wstring::npos, folder.find(L"\\Ivra\\KestroTestModel\\"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
    // A second call must return the same path now that the folder exists.
    EXPECT_EQ(folder, page.GetUserDataFolder());
    RemoveDirectoryW(folder.c_str());
}

// The folder name has 15 + 220 = 235 characters, which still fits the 255 that Windows file
// systems commonly allow for one name. With the 28 characters of the profile's file name that
// makes 263, already above MAX_PATH (260) wherever the folder lies.
TEST(BaseDevicePageTest, AUserDataFolderBeyondTheShortPathLimitStillHoldsTheProfile)
{
    CTolvarenUSBDevice page;
    const std::wstring name = L"KestroLongModel" + std::wstring(220, L'x');
    page.SetDataFolderName(name.c_str());
    const std::wstring folder = page.GetUserDataFolder();
    ASSERT_FALSE(folder.empty()) << "a long folder is handed out, not an empty text";
    const std::wstring profile = folder + L"2024_03_07_09_05_01_042.Json";
    ASSERT_GT(profile.size(), static_cast<size_t>(MAX_PATH));
    // Searching backwards from position 0 can only match at the very start, so this tests for the
    // prefix that lifts the MAX_PATH limit in the wide Windows file calls.
    EXPECT_EQ(0u, folder.rfind(L"\\\\?\\", 0)) << "the long-path form";

    Json::Value root;
    root["Device"][0]["Speed"] = 3;
    ASSERT_TRUE(WriteJsonFile(profile.c_str(), root));
    EXPECT_EQ(ReadJsonFile(profile.c_str()), root);
    // The file has to go first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(profile.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
