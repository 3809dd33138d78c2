#include "link/profile/EntryMerge.h"

namespace {

const Json::Value& MemberOrNull(const Json::Value& object, const std::string& name)
{
    if (!object.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* member = object.find(name.data(), name.data() + name.size());
    return member != nullptr ? *member : Json::Value::nullSingleton();
}

const Json::Value& ElementOrNull(const Json::Value& array, Json::ArrayIndex index)
{
    return array.isArray() && index < array.size() ? array[index] : Json::Value::nullSingleton();
}

// Readers take a missing member as 0, and setters write back whole records: a member the base lacked that the
// edit wrote as 0 (or false) changed nothing the program reads.
bool SameMeaning(const Json::Value& base, const Json::Value& edited)
{
    if (edited == base)
        return true;
    if (!base.isNull())
        return false;
    return (edited.isNumeric() && edited.asDouble() == 0) || (edited.isBool() && !edited.asBool());
}

}  // namespace

Json::Value MergeEdits(const Json::Value& base, const Json::Value& edited, const Json::Value& stored)
{
    if (edited == base)
        return stored;
    if (edited.isObject() && stored.isObject()) {
        Json::Value result = stored;
        for (const std::string& name : edited.getMemberNames()) {
            const Json::Value& editedMember = edited[name];
            const Json::Value& baseMember = MemberOrNull(base, name);
            if (!SameMeaning(baseMember, editedMember))
                result[name] = MergeEdits(baseMember, editedMember, MemberOrNull(stored, name));
        }
        return result;
    }
    // An array the edit made shorter was replaced as a whole (a list of names, say): it is taken as edited.
    const bool shortened = base.isArray() && edited.isArray() && edited.size() < base.size();
    if (edited.isArray() && stored.isArray() && !shortened) {
        Json::Value result = stored;
        for (Json::ArrayIndex i = 0; i < edited.size(); ++i) {
            const Json::Value& baseElement = ElementOrNull(base, i);
            if (!SameMeaning(baseElement, edited[i]))
                result[i] = MergeEdits(baseElement, edited[i], ElementOrNull(stored, i));
        }
        return result;
    }
    return edited;
}
