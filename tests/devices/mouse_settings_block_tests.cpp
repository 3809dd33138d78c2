// The settings-block write: what reaches the device's memory in each layout, and a receiver that has lost
// its mouse.
#include "MousePageFixture.h"

#include <vector>

namespace {

uint16_t WordAt(const sim::Bytes& block, size_t at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

// Sleep 10, LOD 2, stabilisation choice 4, report rate 1, first stage 1234, light speed 1.
void ChangeEverything(CTolvarenMouseDevice& page)
{
    MouseSystemSettings settings = page.GetSystemSettings();
    settings.sleep = 10;
    settings.lod = 2;
    settings.stabilization = 4;
    settings.reportRate = 1;
    settings.linearCalibration = 1;
    settings.quicklySwitchDpi = 1;
    page.SetSystemSettings(settings);
    std::vector<DpiStage> stages = page.GetDpiStages();
    stages[0].x = 1234;
    stages[0].y = 1234;
    page.SetDpiStages(stages);
}

TEST_F(MousePageTest, ExtendedLayoutWriteReachesTheDevice)
{
    AttachMouse(7, false);  // T4416: extended layout
    m_page->OnConnected();
    const sim::Bytes before = DeviceBlock(0);
    ChangeEverything(*m_page);

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    EXPECT_EQ(600, WordAt(block, 88));  // sleep in seconds
    EXPECT_EQ(2, block[13]);
    EXPECT_EQ(2, block[91]);
    EXPECT_EQ(8, block[97]);  // choice 4
    EXPECT_EQ(1, block[92]);
    EXPECT_EQ(1, block[102]);
    for (size_t at : {10u, 11u, 96u}) EXPECT_EQ(1, block[at]) << at;
    EXPECT_EQ(1234, WordAt(block, 14 + 2));
    EXPECT_EQ(1234, WordAt(block, 14 + 4));
    EXPECT_EQ(before[2], block[2]);  // light as read
    EXPECT_EQ(before[3], block[3]);
    EXPECT_EQ(before[14 + 9 + 2], block[14 + 9 + 2]);  // second stage unchanged
    for (size_t at = 106; at < 128; ++at) EXPECT_EQ(0, block[at]) << at;
    // The whole block went between one BEGIN and one END of configuration.
    EXPECT_EQ(0, m_mouse->counters().configDepth);
}

TEST_F(MousePageTest, BasicLayoutWriteKeepsSleepAndStabilisationBytes)
{
    AttachMouse(4, false);  // Vanta 07: basic layout
    m_page->OnConnected();
    ChangeEverything(*m_page);

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    EXPECT_EQ(10, block[77]);
    EXPECT_EQ(10, block[79]);
    EXPECT_EQ(4, block[81]);  // the choice itself
    EXPECT_EQ(1, block[87]);
    EXPECT_EQ(0, block[13]);  // LOD stays as last read
    EXPECT_EQ(1234, WordAt(block, 14 + 2));
    for (size_t at = 97; at < 128; ++at) EXPECT_EQ(0, block[at]) << at;
}

TEST_F(MousePageTest, ReceiverThatLostItsMouseWritesNothing)
{
    AttachMouse(7, true);
    m_page->OnConnected();
    ChangeEverything(*m_page);
    m_mouse->setLinked(false);
    const sim::Bytes before = DeviceBlock(0);

    EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(before, DeviceBlock(0));

    m_mouse->setLinked(true);
    EXPECT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(600, WordAt(DeviceBlock(0), 88));
}

}  // namespace
