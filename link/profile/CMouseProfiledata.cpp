/*
 * Converts the DPI stages, mouse options and report rate between the current entry's JSON and the
 * page's records. The stage list and selected stage are cached: GetDpiStages lays the entry's
 * stages over the cache and then bounds the selection by the resulting list, so it has to run
 * before GetActiveDpiStage can tell what the entry selects. Setters update cache and entry
 * together, and SaveProfile takes the entry to disk.
 */
#include "link/profile/CMouseProfiledata.h"

#include "link/profile/ProfileJson.h"
#include "link/profile/SectionFields.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kDpiStages[] = "DPIStages";
const char kStageDpis[] = "StageDPIs";
// The same member name serves three places: the selected stage in "DPIStages", the report rate in
// "ReportStages" and the enabled flag inside each stage element.
const char kStageActive[] = "StageActive";
const char kSystemStages[] = "SystemStages";
const char kReportStages[] = "ReportStages";

// Choices and flags as the page's controls offer them, whatever a file says. The report rate is kept in a
// section of its own.
const SectionField<MouseSystemSettings> kSystemFields[] = {
    {"DoubleClickTime", &MouseSystemSettings::doubleClickTime, FieldBound::Low16},
    {"MouseSpeed", &MouseSystemSettings::mouseSpeed, FieldBound::Low16},
    {"Sleep", &MouseSystemSettings::sleep, FieldBound::Clamped, kMaxMouseSleepMinutes},
    {"Lod", &MouseSystemSettings::lod, FieldBound::Clamped, kMaxMouseLod},
    {"Stabilization", &MouseSystemSettings::stabilization, FieldBound::Clamped, kMaxMouseChoice},
    {"LinearCalibration", &MouseSystemSettings::linearCalibration, FieldBound::Clamped, 1},
    {"RippleControl", &MouseSystemSettings::rippleControl, FieldBound::Clamped, 1},
    {"MobileSynchronization", &MouseSystemSettings::mobileSynchronization, FieldBound::Clamped, 1},
    {"QuicklySwitchDpi", &MouseSystemSettings::quicklySwitchDpi, FieldBound::Clamped, 1},
    {"FpsSwitch", &MouseSystemSettings::fpsSwitch, FieldBound::Clamped, 1},
};

DpiStage ParseDpiStage(const Json::Value& element)
{
    DpiStage stage{};
    stage.enabled = ReadByte(element, "StageActive");
    stage.separateXY = ReadByte(element, "StageXY");
    stage.x = ReadLow16(element, "StageDPIX");
    stage.y = ReadLow16(element, "StageDPIY");
    stage.red = ReadByte(element, "StageColorR");
    stage.green = ReadByte(element, "StageColorG");
    stage.blue = ReadByte(element, "StageColorB");
    return stage;
}

}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages()
{
    const Json::Value& section = Member(CurrentEntry(), kDpiStages);
    // The selected stage stays as cached too.
    if (!section.isObject())
        return m_dpiStages;
    const Json::Value& stages = Member(section, kStageDpis);
    const int count = stages.isArray() ? std::min(static_cast<int>(stages.size()), kMaxDpiStages) : 0;
    // With six stages cached and four in the entry, the first four are replaced and the last two
    // stay.
    for (int i = 0; i < count; ++i) {
        const DpiStage stage = ParseDpiStage(Element(stages, i));
        if (i < static_cast<int>(m_dpiStages.size()))
            m_dpiStages[i] = stage;
        else
            m_dpiStages.push_back(stage);
    }
    // The selected stage indexes the stage list.
    const int lastStage = std::max(static_cast<int>(m_dpiStages.size()) - 1, 0);
    // With five stages a stored 7 becomes 4. For an empty list lastStage is 0, not -1, so the
    // upper bound never falls below the lower one.
    m_activeDpiStage = Clamp(ReadInt(section, kStageActive), 0, lastStage);
    return m_dpiStages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages)
{
    const int count = std::min(static_cast<int>(stages.size()), kMaxDpiStages);
    m_dpiStages.assign(stages.begin(), stages.begin() + count);
    // An empty list clears the cache but leaves the entry's stages as they are.
    if (count == 0)
        return;
    Json::Value& list = ArrayMember(ObjectMember(CurrentEntry(), kDpiStages), kStageDpis);
    for (int i = 0; i < count; ++i) {
        const DpiStage& stage = m_dpiStages[i];
        Json::Value& element = ObjectElement(list, i);
        element["StageActive"] = stage.enabled;
        element["StageXY"] = stage.separateXY;
        element["StageDPIX"] = stage.x;
        element["StageDPIY"] = stage.y;
        element["StageColorR"] = stage.red;
        element["StageColorG"] = stage.green;
        element["StageColorB"] = stage.blue;
    }
}

// Gives 0 until GetDpiStages has read a selection or SetActiveDpiStage has set one.
int CMouseProfiledata::GetActiveDpiStage() const
{
    return m_activeDpiStage;
}

void CMouseProfiledata::SetActiveDpiStage(int stage)
{
    // Bounded by the table size, 0 to 7, and not by the cached list; a later GetDpiStages narrows
    // it to the stages present.
    m_activeDpiStage = Clamp(stage, 0, kMaxDpiStages - 1);
    ObjectMember(CurrentEntry(), kDpiStages)[kStageActive] = m_activeDpiStage;
}

MouseSystemSettings CMouseProfiledata::GetSystemStages()
{
    MouseSystemSettings settings{};
    const Json::Value& section = Member(CurrentEntry(), kSystemStages);
    if (section.isObject()) {
        ReadSectionFields(section, kSystemFields, settings);
        // The report rate shares the record but not the section, so it is read outside the field
        // table, just as SetSystemStages writes it.
        settings.reportRate = ReadClamped(Member(CurrentEntry(), kReportStages), kStageActive, kMaxMouseChoice);
    }
    m_systemSettings = settings;
    return settings;
}

void CMouseProfiledata::SetSystemStages(const MouseSystemSettings& settings)
{
    m_systemSettings = settings;
    WriteSectionFields(ObjectMember(CurrentEntry(), kSystemStages), kSystemFields, settings);
    ObjectMember(CurrentEntry(), kReportStages)[kStageActive] = settings.reportRate;
}
