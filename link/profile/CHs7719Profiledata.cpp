/*
 * Reads and writes the headset sections of the current profile entry in memory; reaching the disk
 * is left to SaveProfile. Built-in and custom equaliser bands share ReadBands and WriteBands and
 * differ only in section and element: the type number for a built-in preset, the zero-based preset
 * number for a custom one. Reading bands can itself change the entry, because missing or
 * out-of-range values are corrected there, so a page may have something to save after a getter.
 */
#include "link/profile/CHs7719Profiledata.h"

#include "link/JsonValueAccess.h"
#include "link/TextConvert.h"
#include "link/profile/ProfileJson.h"
#include "link/profile/SectionFields.h"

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
    // An unknown type shares preset 1: 0 or 14 gives element 1.
    return eqType >= kFirstBuiltInEq && eqType <= kLastBuiltInEq ? eqType : kFirstBuiltInEq;
}

bool IsCustomPreset(int preset)
{
    return preset >= 0 && preset < kMaxCustomEqPresets;
}

// A band missing from the entry is added as 0, one past what a band holds is kept as the nearest it holds:
// the next save writes what the sliders show and the audio library was given.
std::vector<int> ReadBands(Json::Value& entry, const char* section, int element)
{
    std::vector<int> bands(kEqBandCount, 0);
    for (int band = 0; band < kEqBandCount; ++band) {
        // Looked up from the entry again for each band, since the write below can create the
        // section or element that the previous lookup did not find.
        const Json::Value& value = Member(Element(Element(Member(entry, section), element), band), kValue);
        if (!value.isNull())
            bands[band] = Clamp(JsonToInt(value), kMinEqBandValue, kMaxEqBandValue);
        // isInt comes before asInt, which throws on a value that does not fit an int. A stored 35
        // becomes 20 in bands, differs from the entry and is written back as 20; a stored 7
        // matches and is left alone.
        if (value.isNull() || !value.isInt() || value.asInt() != bands[band])
            ObjectElement(ArrayElement(ArrayMember(entry, section), element), band)[kValue] = bands[band];
    }
    return bands;
}

void WriteBands(Json::Value& entry, const char* section, int element, const std::vector<int>& bands)
{
    // A shorter list changes only its own bands: three values leave bands 3 to 9 as stored.
    const int count = std::min(static_cast<int>(bands.size()), kEqBandCount);
    // Leaves before ArrayMember, so an empty list creates no section.
    if (count == 0)
        return;
    Json::Value& list = ArrayElement(ArrayMember(entry, section), element);
    for (int band = 0; band < count; ++band)
        ObjectElement(list, band)[kValue] = bands[band];
}

const SectionField<HeadsetSystemSettings> kSystemSetFields[] = {
    {"MagicEnable", &HeadsetSystemSettings::magicEnable, FieldBound::Any},
    {"MagicType", &HeadsetSystemSettings::magicType, FieldBound::Any},
    {"EqType", &HeadsetSystemSettings::eqType, FieldBound::Any},
    {"CustomEqSeletIndex", &HeadsetSystemSettings::customEqSelectIndex, FieldBound::Any},
    {"MicInSelect", &HeadsetSystemSettings::micInSelect, FieldBound::Any},
    {"MicInValue", &HeadsetSystemSettings::micInValue, FieldBound::Any},
    {"MicMoniterSelect", &HeadsetSystemSettings::micMonitorSelect, FieldBound::Any},
    {"MicMoniterValue", &HeadsetSystemSettings::micMonitorValue, FieldBound::Any},
};

}  // namespace

HeadsetSystemSettings CHs7719Profiledata::GetSystemSetStages()
{
    HeadsetSystemSettings settings{};
    const Json::Value& section = Member(CurrentEntry(), kSystemSetStages);
    if (section.isObject()) {
        ReadSectionFields(section, kSystemSetFields, settings);
        // Preset indexes: out-of-range types fall back to preset 1 as the
        // band lookup does; -1 is "no custom preset".
        const int eqType = settings.eqType;
        // The custom type is kept although it has no built-in bands: 13 stays 13, while 0 or 14
        // becomes 1.
        settings.eqType = eqType >= kFirstBuiltInEq && eqType <= kCustomEqType ? eqType : kFirstBuiltInEq;
        // 25 becomes 19, the last preset; -7 becomes -1.
        settings.customEqSelectIndex = Clamp(settings.customEqSelectIndex, -1, kMaxCustomEqPresets - 1);
    }
    m_systemSettings = settings;
    return settings;
}

void CHs7719Profiledata::SetSystemSetStages(const HeadsetSystemSettings& settings)
{
    WriteSectionFields(ObjectMember(CurrentEntry(), kSystemSetStages), kSystemSetFields, settings);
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
    // EqElement would turn 13 into 1, so without this test the custom bands would overwrite those
    // of preset 1.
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
    // Built anew to replace the stored list, so a removed name leaves no trailing element behind;
    // MergeEdits likewise takes a shortened array whole. The custom band values are not touched
    // and keep their indexes.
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
