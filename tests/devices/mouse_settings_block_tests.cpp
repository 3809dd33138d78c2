// The settings-block write: what reaches the device's memory in each layout, and a receiver that has lost
// its mouse.
#include "DeviceInfoNotices.h"
#include "MousePageFixture.h"

#include "devices/MouseDpiRules.h"

#include <algorithm>
#include <vector>

namespace {

uint16_t WordAt(const sim::Bytes& block, size_t at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

// Sleep 10, LOD 2, stabilisation choice 4, report rate 1, first stage 200, light speed 1.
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
    stages[0].x = 200;  // within the sliders of every simulated sensor
    stages[0].y = 200;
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
    EXPECT_EQ(200, WordAt(block, 14 + 2));
    EXPECT_EQ(200, WordAt(block, 14 + 4));
    EXPECT_EQ(before[2], block[2]);  // light as read
    EXPECT_EQ(before[3], block[3]);
    EXPECT_EQ(before[14 + 9 + 2], block[14 + 9 + 2]);  // second stage unchanged
    for (size_t at = 106; at < 128; ++at) EXPECT_EQ(0, block[at]) << at;
    // The whole block went between one BEGIN and one END of configuration.
    EXPECT_EQ(0, m_mouse->counters().configDepth);
}

TEST_F(MousePageTest, BasicLayoutWriteKeepsSleepAndStabilisationBytes)
{
    AttachMouse(4, false);  // Vanta 07: basic layout, three stabilisation levels
    m_page->OnConnected();
    ChangeEverything(*m_page);
    MouseSystemSettings settings = m_page->GetSystemSettings();
    settings.stabilization = 2;
    m_page->SetSystemSettings(settings);

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    EXPECT_EQ(10, block[77]);
    EXPECT_EQ(10, block[79]);
    EXPECT_EQ(2, block[81]);  // the choice itself
    EXPECT_EQ(1, block[87]);
    EXPECT_EQ(0, block[13]);  // LOD stays as last read
    EXPECT_EQ(200, WordAt(block, 14 + 2));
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

namespace {

// A profile of the fixture's default with `count` DPI stages, stage i at 100 + i.
void WriteProfileWithStages(const std::wstring& path, const std::wstring& defaults, int count)
{
    Json::Value profile = ReadJsonFile(defaults.c_str());
    Json::Value& stages = profile["Device"][0]["DPIStages"]["StageDPIs"];
    stages = Json::Value(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        Json::Value stage;
        stage["StageActive"] = 1;
        stage["StageXY"] = 0;
        stage["StageDPIX"] = 100 + i;
        stage["StageDPIY"] = 100 + i;
        stage["StageColorR"] = i;
        stage["StageColorG"] = 0;
        stage["StageColorB"] = 0;
        stages.append(stage);
    }
    ASSERT_TRUE(WriteJsonFile(path.c_str(), profile));
}

struct StageLimitCase {
    const char* name;
    int model;
    int written;     // stages the layout holds
};

class StageLimitTest : public MousePageTest, public ::testing::WithParamInterface<StageLimitCase> {};

TEST_P(StageLimitTest, ExtraStagesStayInTheProfileAndAreNotWritten)
{
    const StageLimitCase& c = GetParam();
    WriteProfileWithStages(ProfilePath(), m_page->GetDefaultProfilePath(), 10);
    AttachMouse(c.model, false);
    // The block is written back only as this connect read it; the profile's stages come afterwards.
    ASSERT_EQ(1, m_page->ReadProfileBlock(nullptr));
    m_page->LoadProfile();
    // Eight stages at most reach the page; each goes to its place in the block when the layout has room.
    std::vector<DpiStage> stages = m_page->GetDpiStages();
    ASSERT_EQ(8u, stages.size());
    for (DpiStage& stage : stages) stage.x = static_cast<uint16_t>(stage.x + 1000);
    m_page->SetDpiStages(stages);
    m_page->SaveProfile();
    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    for (int i = 0; i < c.written; ++i) EXPECT_EQ(1100 + i, WordAt(block, 14 + 9 * i + 2)) << i;
    const MouseSystemSettings settings = m_page->GetSystemSettings();
    if (c.written == 7) {
        EXPECT_EQ(settings.sleep, block[77]);
        EXPECT_EQ(settings.stabilization, block[81]);
    } else {
        EXPECT_EQ(settings.sleep * 60, WordAt(block, 88));
    }
    // The file keeps all ten stages: the last two as they were.
    const Json::Value stored = ProfileEntry()["DPIStages"]["StageDPIs"];
    ASSERT_EQ(10u, stored.size());
    EXPECT_EQ(1107, stored[7]["StageDPIX"].asInt());
    EXPECT_EQ(108, stored[8]["StageDPIX"].asInt());
    EXPECT_EQ(109, stored[9]["StageDPIX"].asInt());
}

INSTANTIATE_TEST_SUITE_P(Layouts, StageLimitTest,
                         ::testing::Values(StageLimitCase{"Basic", 4, 7}, StageLimitCase{"Extended", 7, 8}),
                         [](const ::testing::TestParamInfo<StageLimitCase>& info) { return info.param.name; });

TEST_F(MousePageTest, IndexesFromTheProfileAreBoundedBeforeTheyReachTheDevice)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    Json::Value& entry = profile["Device"][0];
    entry["LightInfo"]["Light"] = 200;
    entry["LightInfo"]["Speed"] = 77;
    entry["LightInfo"]["SelectItem"] = 250;
    entry["ReportStages"]["StageActive"] = 9000;
    entry["SystemStages"]["Stabilization"] = 40;
    ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
    AttachMouse(7, false);
    ASSERT_EQ(1, m_page->ReadProfileBlock(nullptr));
    m_page->LoadProfile();

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    EXPECT_LE(block[2], 4);  // brightness step
    EXPECT_LE(block[3], 4);  // 4 - speed step
    EXPECT_LE(block[11], 6);
    EXPECT_EQ(block[10], block[11]);
    EXPECT_NE(0xFE, block[1]);
}

// What an imported or edited profile says beyond the controls never reaches the device: each field is bounded
// to what its control offers for the model and the sensor, and so is what the device itself reports.
TEST_F(MousePageTest, ValuesBeyondTheControlsAreBoundedFromProfileAndDevice)
{
    AttachMouse(7, false);  // extended layout
    m_page->OnConnected();
    Json::Value profile = ReadJsonFile(ProfilePath().c_str());
    Json::Value& entry = profile["Device"][0];
    entry["DPIStages"]["StageDPIs"][0]["StageDPIX"] = 65535;
    entry["DPIStages"]["StageDPIs"][0]["StageDPIY"] = 40000;
    entry["DPIStages"]["StageDPIs"][0]["StageActive"] = 255;
    entry["SystemStages"]["Lod"] = 255;
    entry["SystemStages"]["Sleep"] = 70000;
    for (const char* flag : {"LinearCalibration", "RippleControl", "MobileSynchronization", "QuicklySwitchDpi", "FpsSwitch"})
        entry["SystemStages"][flag] = 255;
    entry["LightInfo"]["Fx"] = 255;
    entry["LightInfo"]["MultiColor"] = 255;
    ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
    m_page->LoadProfile();

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    // The highest value the page's DPI sliders offer for this sensor.
    const DpiSensorRange range = m_page->DpiRange();
    const int highest = std::max(range.sliderMaximum, DpiValueSliderMaximum(range));
    ASSERT_LT(highest, 65535);
    const sim::Bytes block = DeviceBlock(0);
    EXPECT_EQ(highest, WordAt(block, 14 + 2));
    EXPECT_EQ(highest, WordAt(block, 14 + 4));
    EXPECT_EQ(1, block[14]);
    EXPECT_LE(block[13], 10);
    EXPECT_LE(block[91], 10);
    EXPECT_EQ(30 * 60, WordAt(block, 88)) << "sleep: the longest time the list offers";
    for (size_t at : {4u, 5u, 92u, 93u, 94u, 98u, 102u}) EXPECT_LE(block[at], 1) << at;

    // The same bytes reported by the device are bounded before they reach the page and the profile.
    m_mouse->write(sim::MemoryArea::Settings, 13, {0xFF});
    m_mouse->write(sim::MemoryArea::Settings, 16, {0xFF, 0xFF});
    m_mouse->write(sim::MemoryArea::Settings, 88, {0xFF, 0xFF});
    m_mouse->write(sim::MemoryArea::Settings, 92, {0xFF, 0xFF, 0xFF});
    m_page->OnConnected();
    const MouseSystemSettings settings = m_page->GetSystemSettings();
    EXPECT_LE(settings.lod, 10);
    EXPECT_LE(settings.sleep, 30);
    EXPECT_LE(settings.linearCalibration, 1);
    EXPECT_LE(settings.rippleControl, 1);
    EXPECT_LE(settings.fpsSwitch, 1);
    EXPECT_LE(m_page->GetDpiStages()[0].x, highest);
    EXPECT_LE(ProfileEntry()["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt(), highest);
}

TEST_F(MousePageTest, StepZeroLeavesTheDpiRangeUnknown)
{
    AttachMouse(7, false);
    m_mouse->write(sim::MemoryArea::Info, 11, {0});
    DeviceInfoNotices notices;
    m_page->OnConnected();

    EXPECT_FALSE(m_page->DpiRange().Known());
    EXPECT_EQ(1u, notices.devices.size()) << "the user is told the information could not be read";
    // Nothing divides by the step; conversions give the stored stage values back.
    EXPECT_EQ(0, m_page->GetDpiStageEditValue(0));
    EXPECT_EQ(m_page->DpiRange().minimumDpi, m_page->GetDpiValueEdit());

    m_mouse->write(sim::MemoryArea::Info, 11, {50});
    m_page->OnConnected();
    EXPECT_TRUE(m_page->DpiRange().Known());
    EXPECT_EQ(50, m_page->DpiRange().step);
}

// Key slot counts no mouse has: the whole information block is unusable, the DPI range included, and the user
// is told, instead of a DPI page that shows 0 for every stage and ignores clicks.
TEST_F(MousePageTest, UnsoundSlotCountLeavesTheDpiRangeUnknownAndTellsTheUser)
{
    for (int slots : {0, 171, 255}) {
        SCOPED_TRACE(slots);
        m_bus.reset();
        AttachMouse(7, false);
        m_page->OnConnected();   // a sound connect first: its range must not outlive the next one
        ASSERT_TRUE(m_page->DpiRange().Known());
        m_mouse->write(sim::MemoryArea::Info, 5, {static_cast<uint8_t>(slots)});
        DeviceInfoNotices notices;
        m_page->OnConnected();
        EXPECT_FALSE(m_page->DpiRange().Known());
        EXPECT_EQ(1u, notices.devices.size());
    }
}

class RecordingPowerPanel : public IDevicePowerPanel {
public:
    sim::Bytes report;
    void ShowPowerLayout(bool) override {}
    void SetPowerReport(const uint8_t* bytes, unsigned length) override { report.assign(bytes, bytes + length); }
};

TEST_F(MousePageTest, StatusReachesThePowerPanelWithTheLinkInByteThree)
{
    RecordingPowerPanel panel;
    m_page->SetPowerPanel(&panel);
    AttachMouse(7, true);
    m_mouse->setBattery(55, true);

    m_page->QueryPowerStatus();
    ASSERT_EQ(6u, panel.report.size());
    EXPECT_EQ(55, panel.report[0]);
    EXPECT_EQ(1, panel.report[1]);
    EXPECT_EQ(1, panel.report[3]);
    EXPECT_EQ(1, m_page->IsLinkOnline());

    // Without its mouse the receiver has nothing to report.
    m_mouse->setLinked(false);
    panel.report.clear();
    m_page->QueryPowerStatus();
    EXPECT_TRUE(panel.report.empty());
    EXPECT_EQ(0, m_page->IsLinkOnline());
    m_page->SetPowerPanel(nullptr);
}

TEST_F(MousePageTest, CableStatusSaysCableAndTheLinkIsNeverOnline)
{
    RecordingPowerPanel panel;
    m_page->SetPowerPanel(&panel);
    AttachMouse(7, false);
    m_page->QueryPowerStatus();
    ASSERT_EQ(6u, panel.report.size());
    EXPECT_EQ(0, panel.report[3]);
    EXPECT_EQ(0, m_page->IsLinkOnline());
    m_page->SetPowerPanel(nullptr);
}

}  // namespace
