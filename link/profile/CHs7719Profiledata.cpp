#include "link/profile/CHs7719Profiledata.h"

#include "link/JsonValueAccess.h"
#include "link/TextConvert.h"
#include "link/profile/ProfileJson.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kSystemSetStages[] = "SystemSetStages";
const char kEqValues[] = "EQHzValueInfo";
const char kCustomEqNames[] = "CustomEQNameInfo";
const char kCustomEqValues[] = "CustomEQHzValueInfo";
const char kValue[] = "value";

// Element of "EQHzValueInfo" that holds a type's bands; element 0 is unused.
int EqElement(int eqType)
{
    return eqType >= kFirstBuiltInEq && eqType <= kLastBuiltInEq ? eqType : kFirstBuiltInEq;
}

bool IsCustomPreset(int preset)
{
    return preset >= 0 && preset < kMaxCustomEqPresets;
}

std::vector<int> ReadBands(Json::Value& entry, const char* section, int element)
{
    std::vector<int> bands(kEqBandCount, 0);
    for (int band = 0; band < kEqBandCount; ++band) {
        const Json::Value& value = Member(Element(Element(Member(entry, section), element), band), kValue);
        if (value.isNull())
            ObjectElement(ArrayElement(ArrayMember(entry, section), element), band)[kValue] = 0;
        else
            bands[band] = JsonToInt(value);
    }
    return bands;
}

void WriteBands(Json::Value& entry, const char* section, int element, const std::vector<int>& bands)
{
    const int count = std::min(static_cast<int>(bands.size()), kEqBandCount);
    if (count == 0)
        return;
    Json::Value& list = ArrayElement(ArrayMember(entry, section), element);
    for (int band = 0; band < count; ++band)
        ObjectElement(list, band)[kValue] = bands[band];
}

}  // namespace

HeadsetSystemSettings CHs7719Profiledata::GetSystemSetStages()
{
    HeadsetSystemSettings settings{};
    const Json::Value& section = Member(CurrentEntry(), kSystemSetStages);
    if (section.isObject()) {
        settings.magicEnable = ReadInt(section, "MagicEnable");
        settings.magicType = ReadInt(section, "MagicType");
        // Preset indexes: out-of-range types fall back to preset 1 as the
        // band lookup does; -1 is "no custom preset".
        const int eqType = ReadInt(section, "EqType");
        settings.eqType = eqType >= kFirstBuiltInEq && eqType <= kCustomEqType ? eqType : kFirstBuiltInEq;
        settings.customEqSelectIndex = Clamp(ReadInt(section, "CustomEqSeletIndex"), -1, kMaxCustomEqPresets - 1);
        settings.micInSelect = ReadInt(section, "MicInSelect");
        settings.micInValue = ReadInt(section, "MicInValue");
        settings.micMonitorSelect = ReadInt(section, "MicMoniterSelect");
        settings.micMonitorValue = ReadInt(section, "MicMoniterValue");
    }
    m_systemSettings = settings;
    return settings;
}

void CHs7719Profiledata::SetSystemSetStages(const HeadsetSystemSettings& settings)
{
    Json::Value& section = ObjectMember(CurrentEntry(), kSystemSetStages);
    section["MagicEnable"] = settings.magicEnable;
    section["MagicType"] = settings.magicType;
    section["EqType"] = settings.eqType;
    section["CustomEqSeletIndex"] = settings.customEqSelectIndex;
    section["MicInSelect"] = settings.micInSelect;
    section["MicInValue"] = settings.micInValue;
    section["MicMoniterSelect"] = settings.micMonitorSelect;
    section["MicMoniterValue"] = settings.micMonitorValue;
    m_systemSettings = settings;
}

std::vector<int> CHs7719Profiledata::GetEqBandValues(int eqType)
{
    if (eqType == kCustomEqType)
        return {};
    return ReadBands(CurrentEntry(), kEqValues, EqElement(eqType));
}

void CHs7719Profiledata::SetEqBandValues(int eqType, const std::vector<int>& bands)
{
    if (eqType != kCustomEqType)
        WriteBands(CurrentEntry(), kEqValues, EqElement(eqType), bands);
}

std::vector<std::wstring> CHs7719Profiledata::GetCustomEqNames()
{
    std::vector<std::wstring> names;
    const Json::Value& list = Member(CurrentEntry(), kCustomEqNames);
    const int count = list.isArray() ? std::min(static_cast<int>(list.size()), kMaxCustomEqPresets) : 0;
    for (int i = 0; i < count; ++i)
        names.push_back(Utf8ToDuiString(JsonToText(Member(Element(list, i), "Name"))));
    return names;
}

void CHs7719Profiledata::SetCustomEqNames(const std::vector<std::wstring>& names)
{
    Json::Value list(Json::arrayValue);
    const int count = std::min(static_cast<int>(names.size()), kMaxCustomEqPresets);
    for (int i = 0; i < count; ++i) {
        Json::Value item(Json::objectValue);
        item["Name"] = WideToUtf8(names[i]);
        list.append(item);
    }
    ArrayMember(CurrentEntry(), kCustomEqNames) = list;
}

std::vector<int> CHs7719Profiledata::GetCustomEqBandValues(int preset)
{
    if (!IsCustomPreset(preset))
        return std::vector<int>(kEqBandCount, 0);
    return ReadBands(CurrentEntry(), kCustomEqValues, preset);
}

void CHs7719Profiledata::SetCustomEqBandValues(int preset, const std::vector<int>& bands)
{
    if (IsCustomPreset(preset))
        WriteBands(CurrentEntry(), kCustomEqValues, preset, bands);
}
