#include "link/profile/CMouseProfiledata.h"

#include "link/profile/ProfileJson.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kDpiStages[] = "DPIStages";
const char kStageDpis[] = "StageDPIs";
const char kStageActive[] = "StageActive";
const char kSystemStages[] = "SystemStages";
const char kReportStages[] = "ReportStages";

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
    if (!section.isObject())
        return m_dpiStages;
    const Json::Value& stages = Member(section, kStageDpis);
    const int count = stages.isArray() ? std::min(static_cast<int>(stages.size()), kMaxDpiStages) : 0;
    for (int i = 0; i < count; ++i) {
        const DpiStage stage = ParseDpiStage(Element(stages, i));
        if (i < static_cast<int>(m_dpiStages.size()))
            m_dpiStages[i] = stage;
        else
            m_dpiStages.push_back(stage);
    }
    // The selected stage indexes the stage list.
    const int lastStage = std::max(static_cast<int>(m_dpiStages.size()) - 1, 0);
    m_activeDpiStage = Clamp(ReadInt(section, kStageActive), 0, lastStage);
    return m_dpiStages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages)
{
    const int count = std::min(static_cast<int>(stages.size()), kMaxDpiStages);
    m_dpiStages.assign(stages.begin(), stages.begin() + count);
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

int CMouseProfiledata::GetActiveDpiStage() const
{
    return m_activeDpiStage;
}

void CMouseProfiledata::SetActiveDpiStage(int stage)
{
    m_activeDpiStage = Clamp(stage, 0, kMaxDpiStages - 1);
    ObjectMember(CurrentEntry(), kDpiStages)[kStageActive] = m_activeDpiStage;
}

MouseSystemSettings CMouseProfiledata::GetSystemStages()
{
    MouseSystemSettings settings{};
    const Json::Value& section = Member(CurrentEntry(), kSystemStages);
    if (section.isObject()) {
        settings.doubleClickTime = ReadLow16(section, "DoubleClickTime");
        settings.mouseSpeed = ReadLow16(section, "MouseSpeed");
        settings.sleep = ReadClamped(section, "Sleep", kMaxMouseSleepMinutes);
        // Choices and flags as the page's controls offer them, whatever a file says.
        settings.lod = ReadClamped(section, "Lod", kMaxMouseLod);
        settings.stabilization = ReadClamped(section, "Stabilization", kMaxMouseChoice);
        settings.linearCalibration = ReadClamped(section, "LinearCalibration", 1);
        settings.rippleControl = ReadClamped(section, "RippleControl", 1);
        settings.mobileSynchronization = ReadClamped(section, "MobileSynchronization", 1);
        settings.quicklySwitchDpi = ReadClamped(section, "QuicklySwitchDpi", 1);
        settings.fpsSwitch = ReadClamped(section, "FpsSwitch", 1);
        settings.reportRate = ReadClamped(Member(CurrentEntry(), kReportStages), kStageActive, kMaxMouseChoice);
    }
    m_systemSettings = settings;
    return settings;
}

void CMouseProfiledata::SetSystemStages(const MouseSystemSettings& settings)
{
    m_systemSettings = settings;
    Json::Value& section = ObjectMember(CurrentEntry(), kSystemStages);
    section["DoubleClickTime"] = settings.doubleClickTime;
    section["MouseSpeed"] = settings.mouseSpeed;
    section["Sleep"] = settings.sleep;
    section["Lod"] = settings.lod;
    section["Stabilization"] = settings.stabilization;
    section["LinearCalibration"] = settings.linearCalibration;
    section["RippleControl"] = settings.rippleControl;
    section["MobileSynchronization"] = settings.mobileSynchronization;
    section["QuicklySwitchDpi"] = settings.quicklySwitchDpi;
    section["FpsSwitch"] = settings.fpsSwitch;
    ObjectMember(CurrentEntry(), kReportStages)[kStageActive] = settings.reportRate;
}
