/*
 * Converts the keyboard options and per-key colours between the current entry's JSON and the
 * values the page uses, keeping a copy of what was last read or set. Colours lie three levels
 * down: the light section, its array of groups, then one object per LED. Getting colours also
 * fills gaps in the entry with zeros, so a read can leave changes to save.
 */
#include "link/profile/CKeyboardProfiledata.h"

#include "link/profile/KeyLightState.h"
#include "link/profile/LightInfo.h"
#include "link/profile/ProfileJson.h"
#include "link/profile/SectionFields.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kSystemStages[] = "SystemStages";

// Flags and the polling rate as the page's options offer them, whatever a file says.
const SectionField<KeyboardSystemSettings> kSystemFields[] = {
    {"Repeat", &KeyboardSystemSettings::repeat, FieldBound::Low16},
    {"RepeatDelay", &KeyboardSystemSettings::repeatDelay, FieldBound::Low16},
    {"Key6Flag", &KeyboardSystemSettings::key6Flag, FieldBound::Clamped, 1},
    {"PollingRate", &KeyboardSystemSettings::pollingRate, FieldBound::Clamped, kMaxKeyboardPollingRate},
    {"WFlag", &KeyboardSystemSettings::wFlag, FieldBound::Clamped, 1},
    {"WinFlag", &KeyboardSystemSettings::winFlag, FieldBound::Clamped, 1},
};
const char kCustomLightMode[] = "CustomLightMode";
const char kLightColorInfo[] = "LightColorInfo";
const char kGroupIndex[] = "CustomLightModeGroupIndex";

bool IsGroup(int group)
{
    return group >= 0 && group < kCustomLightGroupCount;
}

uint32_t PackColor(const Json::Value& element)
{
    // Red 0x11, Green 0x22, Blue 0x33 and Alpha 0xFF give 0xFF332211. Alpha is made unsigned
    // first, since 0x80 and above shifted by 24 would reach the sign bit of an int.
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
    m_systemSettings = ReadSection(CurrentEntry(), kSystemStages, kSystemFields);
    return m_systemSettings;
}

void CKeyboardProfiledata::SetSystemStages(const KeyboardSystemSettings& settings)
{
    m_systemSettings = settings;
    WriteSectionFields(ObjectMember(CurrentEntry(), kSystemStages), kSystemFields, settings);
}

std::vector<uint32_t> CKeyboardProfiledata::GetCustomLightColors(int group, int count)
{
    std::vector<uint32_t> colors(Clamp(count, 0, kMaxLedCount), 0);
    if (IsGroup(group)) {
        // A lambda, not a saved reference: writing a missing colour can put new containers into
        // the entry, and each lookup must start from what the entry holds by then.
        const auto stored = [this, group]() -> const Json::Value& {
            const Json::Value& entry = CurrentEntry();
            return Element(Member(Member(entry, kCustomLightMode), kLightColorInfo), group);
        };
        // Tested once, before the loop: the first zero written makes the group an array, yet its
        // other colours are still missing and need their zeros too.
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
    // A list shorter than the stored group changes only its first elements; the rest keep their
    // colours.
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
    // Only the returned and cached index is corrected; the entry keeps the stored number until a
    // group is set.
    m_groupIndex = IsGroup(stored) ? stored : 0;
    return m_groupIndex;
}

void CKeyboardProfiledata::SetCustomLightGroupIndex(int group)
{
    // The nearest group is taken here: -1 gives the first, an index past the end the last, where
    // the getter would fall back to the first.
    m_groupIndex = Clamp(group, 0, kCustomLightGroupCount - 1);
    ObjectMember(CurrentEntry(), kCustomLightMode)[kGroupIndex] = m_groupIndex;
}
