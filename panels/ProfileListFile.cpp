#include "panels/ProfileListFile.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <windows.h>

#include <algorithm>

namespace profile_list {

namespace {

const char kProfileList[] = "profilelist";
const char kName[] = "profilename";
const char kUuid[] = "profileUUID";
const char kIsLink[] = "profileislink";
const char kLinkName[] = "profilelinkmame";
const char kDevice[] = "Device";

// Every entry must be an object naming its file; anything else means the list is not ours to rewrite.
bool IsListDocument(const Json::Value& document)
{
    if (!document.isObject()) return false;
    if (!document.isMember(kProfileList)) return true;
    const Json::Value& list = document[kProfileList];
    if (list.isNull()) return true;
    if (!list.isArray()) return false;
    for (const Json::Value& entry : list) {
        if (!entry.isObject() || !entry[kUuid].isString() || entry[kUuid].asString().empty()) return false;
        if (entry.isMember(kName) && !entry[kName].isString()) return false;
    }
    return true;
}

bool IsTaken(const std::wstring& name, const std::vector<std::wstring>& taken)
{
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::wstring& other) { return _wcsicmp(other.c_str(), name.c_str()) == 0; });
}

bool UuidListed(const Json::Value& document, const std::string& uuid)
{
    const int count = EntryCount(document);
    for (int i = 0; i < count; ++i) {
        if (EntryUuid(document, i) == uuid) return true;
    }
    return false;
}

// Values that cannot stand in for each other in a profile section.
int TypeClass(const Json::Value& value)
{
    if (value.isObject()) return 1;
    if (value.isArray()) return 2;
    if (value.isString()) return 3;
    if (value.isNumeric() || value.isBool()) return 4;
    return 0;
}

}  // namespace

ListRead ReadProfileList(const std::wstring& path)
{
    ListRead result;
    JsonReadStatus status = JsonReadStatus::Missing;
    Json::Value document = ReadJsonFile(path.c_str(), &status);
    switch (status) {
    case JsonReadStatus::Missing: result.state = ListState::Missing; return result;
    case JsonReadStatus::Unreadable: result.state = ListState::Unreadable; return result;
    case JsonReadStatus::Invalid: result.state = ListState::Damaged; return result;
    case JsonReadStatus::Ok: break;
    }
    if (!IsListDocument(document)) {
        result.state = ListState::Damaged;
        return result;
    }
    result.state = EntryCount(document) > 0 ? ListState::Ok : ListState::Empty;
    result.document = std::move(document);
    return result;
}

Json::Value MakeEntry(const std::wstring& name, const std::string& uuid)
{
    Json::Value entry(Json::objectValue);
    entry[kName] = WideToUtf8(name);
    entry[kUuid] = uuid;
    entry[kIsLink] = 0;
    entry[kLinkName] = "";
    return entry;
}

int EntryCount(const Json::Value& document)
{
    if (!document.isObject() || !document[kProfileList].isArray()) return 0;
    return static_cast<int>(document[kProfileList].size());
}

std::wstring EntryName(const Json::Value& document, int index)
{
    if (index < 0 || index >= EntryCount(document)) return std::wstring();
    const Json::Value& entry = document[kProfileList][static_cast<Json::ArrayIndex>(index)];
    const Json::Value& name = entry.isObject() ? entry[kName] : Json::Value::nullSingleton();
    return name.isString() ? Utf8ToDuiString(name.asString()) : std::wstring();
}

std::string EntryUuid(const Json::Value& document, int index)
{
    if (index < 0 || index >= EntryCount(document)) return std::string();
    const Json::Value& entry = document[kProfileList][static_cast<Json::ArrayIndex>(index)];
    const Json::Value& uuid = entry.isObject() ? entry[kUuid] : Json::Value::nullSingleton();
    return uuid.isString() ? uuid.asString() : std::string();
}

std::string NewProfileUuid(const std::wstring& folder, const Json::Value& document)
{
    const int kAttempts = 2000;
    std::string uuid = MakeTimestampName();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::wstring file = folder + Utf8ToWide(uuid) + L".Json";
        if (!UuidListed(document, uuid) && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        Sleep(1);
        uuid = MakeTimestampName();
    }
    return uuid;
}

bool IsProfileOfKind(const Json::Value& candidate, const Json::Value& defaults)
{
    if (!candidate.isObject() || !candidate[kDevice].isArray() || candidate[kDevice].empty()) return false;
    const Json::Value& entry = candidate[kDevice][0u];
    if (!entry.isObject()) return false;
    if (!defaults.isObject() || !defaults[kDevice].isArray() || defaults[kDevice].empty() ||
        !defaults[kDevice][0u].isObject())
        return true;
    const Json::Value& model = defaults[kDevice][0u];
    if (entry.size() != model.size()) return false;
    for (const std::string& section : model.getMemberNames()) {
        if (!entry.isMember(section)) return false;
        if (!model[section].isNull() && TypeClass(entry[section]) != TypeClass(model[section])) return false;
    }
    return true;
}

std::wstring NameForNewProfile(const std::vector<std::wstring>& taken)
{
    for (size_t number = 1;; ++number) {
        std::wstring name = L"profile" + std::to_wstring(number);
        if (!IsTaken(name, taken)) return name;
    }
}

std::wstring NameForCopy(const std::wstring& source, const std::vector<std::wstring>& taken)
{
    std::wstring name = source + L" copy";
    while (IsTaken(name, taken)) name += L" copy";
    return name;
}

std::wstring NameForImport(const std::wstring& fileName, const std::vector<std::wstring>& taken)
{
    std::wstring name = fileName;
    for (int counter = 1; IsTaken(name, taken); ++counter) name += L"(" + std::to_wstring(counter) + L")";
    return name;
}

}  // namespace profile_list
