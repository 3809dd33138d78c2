// A DPI stage's colour chosen in the colour window reaches the simulated mouse and the profile file; a
// cancelled window and a stage number beyond the settings block change nothing.
#include "SelectionHostWnd.h"

#include "../ClickByName.h"
#include "../UiTestEnvironment.h"
#include "tests/devices/MousePageFixture.h"
#include "tests/panels/ColourWindowUser.h"

#include "panels/ColorPaletteFile.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;
constexpr size_t kFirstStageByte = 14;  // stage i's 9 bytes start here; red, green, blue are its last three
constexpr size_t kStageBytes = 9;

class DpiColourTest : public MousePageTest {
protected:
    void SetUp() override
    {
        MousePageTest::SetUp();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(2, 0);
        m_page->OnConnected();
        m_window.page = m_page.get();
        m_window.recordForwarders = false;
    }
    // The user picks preset colour 1 (orange, FF7F00 in the shipped palette) and confirms, or cancels.
    void OpenAndChoose(int stage, const wchar_t* closeButton)
    {
        colourwindow::PickPresetAndClose(1, closeButton);
        m_window.OpenColorSelectWnd(stage);
    }
    sim::Bytes StageColourOnTheMouse(int stage) const
    {
        return m_mouse->read(sim::MemoryArea::Settings, kFirstStageByte + stage * kStageBytes + 6, 3);
    }
    sim::Bytes StageColourInTheFile(int stage) const
    {
        const Json::Value entry = ProfileEntry()["DPIStages"]["StageDPIs"][stage];
        return {static_cast<uint8_t>(entry["StageColorR"].asInt()), static_cast<uint8_t>(entry["StageColorG"].asInt()),
                static_cast<uint8_t>(entry["StageColorB"].asInt())};
    }

    void TearDown() override
    {
        // The window keeps its palette in the user's folder; a file the test made there goes again.
        if (!m_paletteExisted) DeleteFileW(ColorPaletteFile::UserPath().c_str());
        MousePageTest::TearDown();
    }

    CallLog m_log;
    SelectionHostWnd m_window{m_log};
    const bool m_paletteExisted = GetFileAttributesW(ColorPaletteFile::UserPath().c_str()) != INVALID_FILE_ATTRIBUTES;
};

TEST_F(DpiColourTest, ConfirmedColourReachesTheMouseAndTheProfile)
{
    PrepareUi();
    OpenAndChoose(2, L"okbtn");
    EXPECT_EQ((sim::Bytes{0xFF, 0x7F, 0x00}), StageColourOnTheMouse(2));
    EXPECT_EQ((sim::Bytes{0xFF, 0x7F, 0x00}), StageColourInTheFile(2));
}

// A stage's colour button, clicked through the main window's click handler, opens the colour window; the
// colour confirmed there reaches the mouse and the profile file.
TEST_F(DpiColourTest, ColourButtonClickOpensTheWindowWhoseChoiceReachesTheMouse)
{
    PrepareUi();
    ASSERT_NE((sim::Bytes{0xFF, 0x7F, 0x00}), StageColourOnTheMouse(3));
    colourwindow::PickPresetAndClose(1, L"okbtn");

    ClickByName(m_window, _T("DPI_color_option_3"));

    EXPECT_EQ((sim::Bytes{0xFF, 0x7F, 0x00}), StageColourOnTheMouse(3));
    EXPECT_EQ((sim::Bytes{0xFF, 0x7F, 0x00}), StageColourInTheFile(3));
}

TEST_F(DpiColourTest, CancelledWindowAndStagesBeyondTheBlockChangeNothing)
{
    PrepareUi();
    const sim::Bytes before = StageColourOnTheMouse(1);
    OpenAndChoose(1, L"laterbtn");
    EXPECT_EQ(before, StageColourOnTheMouse(1));

    // No window opens for a stage the settings block cannot hold.
    const sim::Bytes block = m_mouse->read(sim::MemoryArea::Settings, 0, 128);
    m_window.OpenColorSelectWnd(8);
    m_window.OpenColorSelectWnd(-1);
    EXPECT_EQ(nullptr, FindWindowW(L"ColorSelectWnd", nullptr));
    EXPECT_EQ(block, m_mouse->read(sim::MemoryArea::Settings, 0, 128));
}

}  // namespace
