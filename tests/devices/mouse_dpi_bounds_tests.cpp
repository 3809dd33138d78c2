// A DPI typed on the mouse page, for every kind of sensor: the edit shows the DPI that the simulated mouse's
// settings block and the profile file hold, the three agree in every row; a DPI past the slider's end is the
// end's DPI, never a value the slider (and the mouse) lacks; so is a stage value past the end that a profile
// brings.
#include "MousePageWindowTest.h"

#include <algorithm>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace mousewindow;

struct Typed {
    const wchar_t* dpi;
    int value;  // the stage value the page keeps
    int shown;  // the DPI the page shows for it
};

struct SensorCase {
    const char* name;
    ModelCase model;
    std::vector<Typed> rows;
};

void PrintTo(const SensorCase& c, std::ostream* out) { *out << c.name; }

const ModelCase& Model(int index)
{
    for (const ModelCase& model : kModels)
        if (model.model == index) return model;
    return kModels[0];
}

// The simulated mice's ranges are the real sensors': 0x3325 ends at 73 (9900 DPI), 0x3311 at 219 (12000) or
// 329 (26000), 0x3395 and 0x3950 at 40000, 0x3955 at 600 (30000).
std::vector<SensorCase> SensorCases()
{
    return {
        {"Sensor3325StageRows", Model(10),
         {{L"9900", 73, 9900}, {L"10000", 73, 9900}, {L"10100", 73, 9900}, {L"99999", 73, 9900}, {L"50", 0, 100}}},
        {"Sensor3311", Model(4), {{L"12000", 219, 12000}, {L"12100", 219, 12000}, {L"99999", 219, 12000}}},
        {"Sensor3311LaterModel", Model(12), {{L"26000", 329, 26000}, {L"26200", 329, 26000}, {L"99999", 329, 26000}}},
        {"Sensor3395", Model(7), {{L"40000", 40000, 40000}, {L"40001", 40000, 40000}, {L"99999", 40000, 40000}}},
        {"Sensor3950", Model(13), {{L"40000", 40000, 40000}, {L"40001", 40000, 40000}}},
        {"Sensor3955", Model(15),
         {{L"30000", 600, 30000}, {L"30050", 600, 30000}, {L"30100", 600, 30000}, {L"99999", 600, 30000}}},
    };
}

class MouseDpiBoundsTest : public MousePageWindowTest, public ::testing::WithParamInterface<SensorCase> {
protected:
    void SetUp() override { Open({GetParam().model, false}); }
};

TEST_P(MouseDpiBoundsTest, ATypedDpiIsShownStoredAndSentAsOneValue)
{
    const ModelCase& model = GetParam().model;
    ASSERT_TRUE(m_page->DpiRange().Known());
    ShowSettingsPage(1);
    const int stage = 1;
    const std::wstring edit = model.stageRows ? L"DPI_edit_1" : L"DPI_value_edit";
    if (!model.stageRows) Click(L"dpi_option_item_1");
    for (const Typed& row : GetParam().rows) {
        SCOPED_TRACE(std::string("typed ") + std::string(row.dpi, row.dpi + std::wcslen(row.dpi)));
        Type(edit, row.dpi);

        const std::wstring shown = std::to_wstring(row.shown);
        EXPECT_EQ(shown, std::wstring(Control(edit)->GetText().GetData()));
        if (!model.stageRows) {
            EXPECT_EQ(shown, std::wstring(Control(L"dpi_option_item_1")->GetText().GetData()));
        }
        EXPECT_EQ(row.value, WordAt(Block(), StageByte(stage, 2))) << "X in the mouse";
        EXPECT_EQ(row.value, WordAt(Block(), StageByte(stage, 4))) << "Y in the mouse";
        const Json::Value saved = Entry()["DPIStages"]["StageDPIs"][stage];
        EXPECT_EQ(row.value, saved["StageDPIX"].asInt()) << "X in the profile";
        EXPECT_EQ(row.value, saved["StageDPIY"].asInt()) << "Y in the profile";
    }
}

// A stage value past the sensor's end in an imported profile is taken as the end when the profile is loaded,
// as the main window applies a chosen profile: the stage's controls, the profile file and the mouse all hold
// the end.
TEST_P(MouseDpiBoundsTest, AnImportedStageValuePastTheEndIsShownSavedAndSentAsTheEnd)
{
    const ModelCase& model = GetParam().model;
    const std::vector<Typed>& rows = GetParam().rows;
    const Typed& end = *std::max_element(rows.begin(), rows.end(),
                                         [](const Typed& a, const Typed& b) { return a.value < b.value; });
    const int stage = 1;
    const std::wstring path = m_page->GetProfilePath();
    Json::Value document = ReadJsonFile(path.c_str());
    Json::Value& imported = document["Device"][0]["DPIStages"]["StageDPIs"][stage];
    imported["StageDPIX"] = 0xFFFF;
    imported["StageDPIY"] = 0xFFFF;
    ASSERT_TRUE(WriteJsonFile(path.c_str(), document));

    m_page->LoadProfile();
    m_page->RefreshSettingsUI();
    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 1, 0, 0));

    ShowSettingsPage(1);
    const std::wstring shown = std::to_wstring(end.shown);
    if (model.stageRows) {
        EXPECT_EQ(shown, std::wstring(Control(L"DPI_edit_1")->GetText().GetData())) << "on the stage's row";
    } else {
        EXPECT_EQ(shown, std::wstring(Control(L"dpi_option_item_1")->GetText().GetData())) << "on the stage's button";
        Click(L"dpi_option_item_1");
        EXPECT_EQ(shown, std::wstring(Control(L"DPI_value_edit")->GetText().GetData())) << "in the DPI edit";
    }
    EXPECT_EQ(end.value, m_page->GetDpiStages()[stage].x);
    EXPECT_EQ(end.value, WordAt(Block(), StageByte(stage, 2))) << "X in the mouse";
    EXPECT_EQ(end.value, WordAt(Block(), StageByte(stage, 4))) << "Y in the mouse";
    const Json::Value saved = Entry()["DPIStages"]["StageDPIs"][stage];
    EXPECT_EQ(end.value, saved["StageDPIX"].asInt()) << "X in the profile file";
    EXPECT_EQ(end.value, saved["StageDPIY"].asInt()) << "Y in the profile file";
}

INSTANTIATE_TEST_SUITE_P(EverySensorKind, MouseDpiBoundsTest, ::testing::ValuesIn(SensorCases()),
                         [](const ::testing::TestParamInfo<SensorCase>& info) { return std::string(info.param.name); });

}  // namespace
