#include "link/profile/CKeyboardProfiledata.h"

#include "link/profile/KeyLightState.h"
#include "link/profile/LightInfo.h"
#include "link/profile/ProfileJson.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kSystemStages[] = "SystemStages";
const char kCustomLightMode[] = "CustomLightMode";
const char kLightColorInfo[] = "LightColorInfo";
const char kGroupIndex[] = "CustomLightModeGroupIndex";

bool IsGroup(int group)
{
    return group >= 0 && group < kCustomLightGroupCount;
}

uint32_t PackColor(const Json::Value& element)
{
    return ReadByte(element, "Red") | ReadByte(element, "Green") << 8 | ReadByte(element, "Blue") << 16 |
           static_cast<uint32_t>(ReadByte(element, "Alpha")) << 24;
}

void WriteColor(Json::Value& element, uint32_t color)
{
    element["Red"] = color & 0xFF;
    element["Green"] = (color >> 8) & 0xFF;
    element["Blue"] = (color >> 16) & 0xFF;
    element["Alpha"] = color >> 24;
}

Json::Value& GroupColors(Json::Value& entry, int group)
{
    return ArrayElement(ArrayMember(ObjectMember(entry, kCustomLightMode), kLightColorInfo), group);
}

}  // namespace

KeyboardSystemSettings CKeyboardProfiledata::GetSystemStages()
{
    KeyboardSystemSettings settings{};
    const Json::Value& section = Member(CurrentEntry(), kSystemStages);
    if (section.isObject()) {
        settings.repeat = ReadLow16(section, "Repeat");
        settings.repeatDelay = ReadLow16(section, "RepeatDelay");
        // Flags and the polling rate as the page's options offer them, whatever a file says.
        settings.key6Flag = ReadClamped(section, "Key6Flag", 1);
        settings.pollingRate = ReadClamped(section, "PollingRate", kMaxKeyboardPollingRate);
        settings.wFlag = ReadClamped(section, "WFlag", 1);
        settings.winFlag = ReadClamped(section, "WinFlag", 1);
    }
    m_systemSettings = settings;
    return settings;
}

void CKeyboardProfiledata::SetSystemStages(const KeyboardSystemSettings& settings)
{
    m_systemSettings = settings;
    Json::Value& section = ObjectMember(CurrentEntry(), kSystemStages);
    section["Repeat"] = settings.repeat;
    section["RepeatDelay"] = settings.repeatDelay;
    section["Key6Flag"] = settings.key6Flag;
    section["PollingRate"] = settings.pollingRate;
    section["WFlag"] = settings.wFlag;
    section["WinFlag"] = settings.winFlag;
}

std::vector<uint32_t> CKeyboardProfiledata::GetCustomLightColors(int group, int count)
{
    std::vector<uint32_t> colors(Clamp(count, 0, kMaxLedCount), 0);
    if (IsGroup(group)) {
        const auto stored = [this, group]() -> const Json::Value& {
            const Json::Value& entry = CurrentEntry();
            return Element(Member(Member(entry, kCustomLightMode), kLightColorInfo), group);
        };
        const bool groupMissing = !stored().isArray();
        for (size_t i = 0; i < colors.size(); ++i) {
            const Json::Value& element = groupMissing ? Json::Value::nullSingleton() : Element(stored(), static_cast<int>(i));
            if (element.isObject())
                colors[i] = PackColor(element);
            else
                WriteColor(ObjectElement(GroupColors(CurrentEntry(), group), static_cast<int>(i)), 0);
        }
    }
    m_groupColors = colors;
    return colors;
}

void CKeyboardProfiledata::SetCustomLightColors(const std::vector<uint32_t>& colors, int group)
{
    m_groupColors = colors;
    const int count = std::min(static_cast<int>(colors.size()), kMaxLedCount);
    if (!IsGroup(group) || count == 0)
        return;
    Json::Value& list = GroupColors(CurrentEntry(), group);
    for (int i = 0; i < count; ++i)
        WriteColor(ObjectElement(list, i), colors[i]);
}

int CKeyboardProfiledata::GetCustomLightGroupIndex()
{
    // A group the keyboard does not have is not taken: the first group stands in for it.
    const int stored = ReadInt(Member(CurrentEntry(), kCustomLightMode), kGroupIndex);
    m_groupIndex = IsGroup(stored) ? stored : 0;
    return m_groupIndex;
}

void CKeyboardProfiledata::SetCustomLightGroupIndex(int group)
{
    m_groupIndex = Clamp(group, 0, kCustomLightGroupCount - 1);
    ObjectMember(CurrentEntry(), kCustomLightMode)[kGroupIndex] = m_groupIndex;
}
