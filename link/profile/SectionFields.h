#pragma once

#include "link/profile/ProfileJson.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

// A profile section described once: each member's name in the file, the field of the record that holds it and
// how a value read from a file is bounded. The section's reader and writer both walk the same table, so a
// member can never be read under one name and written under another.
namespace profile_json {

enum class FieldBound {
    Clamped,  // 0..max, before anyone uses it as an index
    Flag,     // non-zero reads as 1
    Low16,    // the low 16 bits of the number
    Any,      // the number as it is
};

template <typename Record>
struct SectionField {
    const char* key;
    std::variant<uint8_t Record::*, uint16_t Record::*, int32_t Record::*> field;
    FieldBound bound = FieldBound::Clamped;
    int max = 255;
};

inline int ReadBounded(const Json::Value& section, const char* key, FieldBound bound, int max)
{
    switch (bound) {
    case FieldBound::Clamped: return ReadClamped(section, key, max);
    case FieldBound::Flag: return ReadFlag(section, key);
    case FieldBound::Low16: return ReadLow16(section, key);
    case FieldBound::Any: break;
    }
    return ReadInt(section, key);
}

template <typename Record, std::size_t N>
void ReadSectionFields(const Json::Value& section, const SectionField<Record> (&fields)[N], Record& record)
{
    for (const SectionField<Record>& entry : fields) {
        const int value = ReadBounded(section, entry.key, entry.bound, entry.max);
        std::visit([&](auto member) { record.*member = static_cast<std::decay_t<decltype(record.*member)>>(value); },
                   entry.field);
    }
}

template <typename Record, std::size_t N>
void WriteSectionFields(Json::Value& section, const SectionField<Record> (&fields)[N], const Record& record)
{
    for (const SectionField<Record>& entry : fields)
        std::visit([&](auto member) { section[entry.key] = static_cast<int>(record.*member); }, entry.field);
}

// The record kept in object's member key; zeros when that member is not an object.
template <typename Record, std::size_t N>
Record ReadSection(const Json::Value& object, const char* key, const SectionField<Record> (&fields)[N])
{
    Record record{};
    const Json::Value& section = Member(object, key);
    if (section.isObject()) ReadSectionFields(section, fields, record);
    return record;
}

// object's member key becomes a section of exactly the record's fields.
template <typename Record, std::size_t N>
void ReplaceSection(Json::Value& object, const char* key, const SectionField<Record> (&fields)[N],
                    const Record& record)
{
    Json::Value section(Json::objectValue);
    WriteSectionFields(section, fields, record);
    ObjectMember(object, key) = section;
}

}  // namespace profile_json
