// "Default" on the key-assignment panel of the program's main window, clicked on the drawn window with a
// simulated keyboard and mouse plugged in: a key given another function and saved, then its default chosen
// (the Default button or the "Default" row) and taken (Save or Apply), holds its own function again in the
// device's key memory, in the profile file and on the screen; and no save button is left to click that would
// close the panel over a function it did not take.
#include "KeptDeviceFolders.h"
#include "PluggedDevicePages.h"
#include "RenderedMainWindow.h"
#include "WindowClicks.h"
#include "panels/keyset/KeySetControlUI.h"

#include "link/JsonFile.h"
#include "link/ModelTables.h"
#include "panels/keytables/KeyFunctionFields.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>

using namespace DuiLib;

namespace {

constexpr int k5820QX = 5;
constexpr int kT4416 = 7;

enum class Reset { DefaultButton, DefaultRow };
enum class Take { Save, Apply };

struct Case {
    const char* name;
    int model;
    int32_t ownFunction;     // the key's default, which finds the key in the page's table
    int otherPage;           // the function row the user picks first ...
    const wchar_t* option;   // ... and the option on its page
    int32_t otherFunction;   // what that builds
};

const Case kCases[] = {
    {"mouse forward button set to DPI cycle", kT4416, 0x101000, 4, L"mouse_dpi_key_2", 0x130300},
    {"keyboard S set to the middle button", k5820QX, 0x200016, 1, L"mouse_key_1", 0x100400},
    {"keyboard S set to the forward button", k5820QX, 0x200016, 1, L"mouse_key_3", 0x101000},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string Hex(int32_t packed)
{
    char text[16];
    snprintf(text, sizeof text, "%06x", static_cast<unsigned>(packed));
    return text;
}

class KeyDefaultClicks : public ::testing::TestWithParam<std::tuple<Case, Reset, Take>> {
protected:
    void SetUp() override
    {
        m_keyboard = m_bus->addProduct("keyboard", sim::ProductConfig::Of(sim::ProductKind::Keyboard, k5820QX));
        m_mouse = m_bus->addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, kT4416));
        rendered_window::OpenWithPagesFilled(m_window);
        plugged_pages::PlaceShippedDefaultProfiles(m_window, {k5820QX, kT4416});
        plugged_pages::ConnectPluggedPages(m_window, {k5820QX, kT4416});
        PumpFor(1500);  // the firmware check the devices announced on connecting
        m_clicker = std::make_unique<window_clicks::Clicker>(m_window.GetHWND());
    }
    void TearDown() override { rendered_window::Close(m_window); }

    // The page's key page shown, as the user shows it with its tab.
    CTolvarenUSBDevice* ShowKeyPage(int model)
    {
        CTolvarenUSBDevice* page = plugged_pages::ConnectedPageOfModel(m_window, model);
        if (page == nullptr) return nullptr;
        m_window.Pages().ShowDevicePage(m_window.Pages().TabIndexOf(page), true, true);
        PumpFor(100);
        if (CControlUI* tab = page->FindSubControl(_T("key_Op_tab"))) m_clicker->Click(tab);
        return page;
    }
    static int KeyWithOwnFunction(CTolvarenUSBDevice& page, int32_t own)
    {
        const std::vector<KeyAssignmentEntry> keys = KeyTableOfPage(page);
        for (size_t key = 0; key < keys.size(); ++key)
            if (PackKeyFunction(keys[key].defaultFunction) == own) return static_cast<int>(key);
        return -1;
    }
    static std::vector<KeyAssignmentEntry> KeyTableOfPage(CTolvarenUSBDevice& page)
    {
        if (auto* mouse = dynamic_cast<CTolvarenMouseDevice*>(&page)) return mouse->GetKeyAssignments();
        if (auto* keyboard = dynamic_cast<CTolvarenKeyboardDevice*>(&page)) return keyboard->GetKeyAssignments();
        return {};
    }
    // The key's 3 bytes in the device's key memory, as hex.
    std::string SlotOf(CTolvarenUSBDevice& page, int key)
    {
        int slot = -1;
        std::shared_ptr<sim::CommandProduct> product = m_mouse;
        if (auto* mouse = dynamic_cast<CTolvarenMouseDevice*>(&page)) {
            slot = mouse->GetKeySlot(key);
        } else if (auto* keyboard = dynamic_cast<CTolvarenKeyboardDevice*>(&page)) {
            slot = keyboard->GetKeySlot(key);
            product = m_keyboard;
        }
        if (slot < 0) return "no slot";
        const sim::Bytes bytes = product->read(sim::MemoryArea::KeyFunctions, 3 * slot, 3);
        return bytes.size() == 3 ? Hex(bytes[0] << 16 | bytes[1] << 8 | bytes[2]) : "unread";
    }
    static std::string InTheFile(CTolvarenUSBDevice& page, int key)
    {
        const Json::Value entry = ReadJsonFile(page.GetProfilePath().c_str())["Device"][0]["KeyList"][key];
        return entry.isObject() && entry["Assignment"].isInt() ? Hex(entry["Assignment"].asInt()) : "no entry";
    }
    // What the screen tells of the key: its button's tip.
    static std::wstring ShownFor(CTolvarenUSBDevice& page, int key)
    {
        auto* button = dynamic_cast<CButtonUI*>(page.FindSubControl((L"key_" + std::to_wstring(key)).c_str()));
        return button != nullptr ? std::wstring(button->GetUserToolText().GetData()) : L"no button";
    }
    CControlUI* Shown(CTolvarenUSBDevice& page, const wchar_t* name)
    {
        CControlUI* control = page.FindSubControl(name);
        return control != nullptr && window_clicks::IsShown(control, m_window.GetHWND()) ? control : nullptr;
    }
    // A click on the named control of the page, which must be shown.
    bool Click(CTolvarenUSBDevice& page, const wchar_t* name)
    {
        CControlUI* control = Shown(page, name);
        if (control == nullptr) return false;
        m_clicker->Click(control);
        return true;
    }

    KeptDeviceFolders m_keptFolders{{DeviceOptionTable[k5820QX].modelName, DeviceOptionTable[kT4416].modelName}};
    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_keyboard;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    rendered_window::RenderedMainWnd m_window;
    std::unique_ptr<window_clicks::Clicker> m_clicker;
};

TEST_P(KeyDefaultClicks, DefaultThenSaveOrApplyPutsTheKeysOwnFunctionBackInDeviceFileAndScreen)
{
    const auto& [c, reset, take] = GetParam();
    CTolvarenUSBDevice* page = ShowKeyPage(c.model);
    ASSERT_NE(nullptr, page);
    const int key = KeyWithOwnFunction(*page, c.ownFunction);
    ASSERT_GE(key, 0);
    const std::string own = Hex(c.ownFunction);
    ASSERT_EQ(own, SlotOf(*page, key));
    const std::wstring shownOwn = ShownFor(*page, key);
    const std::wstring keyButton = L"key_" + std::to_wstring(key);

    // The key is given another function, which is saved.
    ASSERT_TRUE(Click(*page, keyButton.c_str()));
    ASSERT_TRUE(Click(*page, (L"keyset_function_CheckBox_" + std::to_wstring(c.otherPage)).c_str()));
    ASSERT_TRUE(Click(*page, c.option));
    Click(*page, L"key_butt_prosave");  // when the choice left the panel open
    ASSERT_EQ(Hex(c.otherFunction), SlotOf(*page, key));
    ASSERT_EQ(Hex(c.otherFunction), InTheFile(*page, key));
    ASSERT_NE(shownOwn, ShownFor(*page, key));

    // Its default, chosen and taken.
    ASSERT_TRUE(Click(*page, keyButton.c_str()));
    ASSERT_TRUE(Click(*page, reset == Reset::DefaultButton ? L"key_butt_keydefalut" : L"keyset_function_CheckBox_0"));
    const wchar_t* takeButton = take == Take::Save ? L"key_butt_prosave" : L"key_butt_keysave";
    if (CControlUI* button = Shown(*page, takeButton)) {
        // Still open: the default waits for the user, who can take it.
        EXPECT_TRUE(button->IsEnabled()) << "the default cannot be taken";
        m_clicker->Click(button);
    }

    EXPECT_EQ(own, SlotOf(*page, key)) << "in the device";
    EXPECT_EQ(own, InTheFile(*page, key)) << "in the profile file";
    EXPECT_EQ(own, Hex(PackKeyFunction(KeyTableOfPage(*page)[static_cast<size_t>(key)].current))) << "on the page";
    EXPECT_EQ(shownOwn, ShownFor(*page, key)) << "on the screen";
    // Nothing is left to save: Save is closed away or greyed.
    if (CControlUI* save = Shown(*page, L"key_butt_prosave")) {
        EXPECT_FALSE(save->IsEnabled()) << "Save offered with nothing to save";
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Reset, Take>>& info)
{
    const auto& [c, reset, take] = info.param;
    std::string name = c.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + (reset == Reset::DefaultButton ? "_DefaultButton" : "_DefaultRow") + (take == Take::Save ? "_Save" : "_Apply");
}

INSTANTIATE_TEST_SUITE_P(EveryKeyAndWay, KeyDefaultClicks,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Reset::DefaultButton, Reset::DefaultRow),
                                            ::testing::Values(Take::Save, Take::Apply)),
                         CaseName);

}  // namespace
