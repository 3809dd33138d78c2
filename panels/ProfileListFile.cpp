/*
 * Reads and checks a device's profile list, and makes the ids, paths and names that new entries
 * need. ReadProfileList is the way in: it parses the file, rejects a document of the wrong shape,
 * drops entries with foreign ids and only then hands the document out with its state. The entry
 * getters work on that document and answer with empty values for a bad index. The naming functions
 * share one case-blind test of what is taken, and ids become paths through ProfileFilePath.
 */
#include "panels/ProfileListFile.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <windows.h>

#include <algorithm>

namespace profile_list {

namespace {

// Keys as they stand in stored files. IsListDocument insists on the id key, so a changed spelling
// would make existing lists count as damaged.
const char kProfileList[] = "profilelist";
const char kName[] = "profilename";
const char kUuid[] = "profileUUID";
const char kSelect[] = "profileselect";
const char kIsLink[] = "profileislink";
const char kLinkName[] = "profilelinkmame";
const char kDevice[] = "Device";

// Every entry must be an object naming its file; anything else means the list is not ours to rewrite.
bool IsListDocument(const Json::Value& document)
{
    if (!document.isObject()) return false;
    // A document without a list, or with a null one, is valid and simply has no entries.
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

// Ignores case, so "Profile1" also blocks "profile1".
bool IsTaken(const std::wstring& name, const std::vector<std::wstring>& taken)
{
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::wstring& other) { return _wcsicmp(other.c_str(), name.c_str()) == 0; });
}

// Leaves out the entries whose id names no profile file of the folder; the selection follows its entry.
void RefuseForeignIds(Json::Value& document, std::vector<std::string>& refused)
{
    if (!document.isObject() || !document[kProfileList].isArray()) return;
    Json::Value& list = document[kProfileList];
    // Read through a const reference, because jsoncpp's non-const operator[] would add a null
    // member to a document that has no selection.
    const Json::Value& stored = static_cast<const Json::Value&>(document)[kSelect];
    const bool selectionStored = stored.isInt();
    int selected = selectionStored ? stored.asInt() : -1;
    // Runs from the end so that a removal does not shift the entries still to be visited.
    // Inserting each refused id at the front keeps them in file order.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        const std::string id = list[static_cast<Json::ArrayIndex>(i)][kUuid].asString();
        if (IsProfileId(id)) continue;
        refused.insert(refused.begin(), id);
        Json::Value removed;
        list.removeIndex(static_cast<Json::ArrayIndex>(i), &removed);
        // If the selected entry goes, the first one is selected. If an earlier one goes, the index
        // moves down: with selection 2 and entry 1 removed, it becomes 1 and still means the same
        // entry.
        if (selected == i) selected = 0;
        else if (selected > i) --selected;
    }
    if (!refused.empty() && selectionStored) document[kSelect] = selected;
}

// Values that cannot stand in for each other in a profile section.
int TypeClass(const Json::Value& value)
{
    // Numbers and booleans share a class, so 1 and true can stand in for each other; null gets 0.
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
    RefuseForeignIds(document, result.refused);
    // A list of nothing but foreign entries is not the program's: it is kept aside like a damaged one.
    if (EntryCount(document) == 0 && !result.refused.empty()) {
        result.state = ListState::Damaged;
        return result;
    }
    // The document is handed out only for Ok and Empty. An Ok list may still have refused ids,
    // which the caller finds in result.refused.
    result.state = EntryCount(document) > 0 ? ListState::Ok : ListState::Empty;
    result.document = std::move(document);
    return result;
}

bool IsProfileId(const std::string& id)
{
    // Each 'd' stands for one digit and the rest must be underscores, 23 characters in all. The
    // length is compared first, so both strings can be indexed together; the digits are not
    // checked for their range.
    static const char kForm[] = "dddd_dd_dd_dd_dd_dd_ddd";
    if (id.size() != sizeof(kForm) - 1) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool digit = id[i] >= '0' && id[i] <= '9';
        if (kForm[i] == 'd' ? !digit : id[i] != '_') return false;
    }
    return true;
}

std::wstring ProfileFilePath(const std::wstring& folder, const std::string& id)
{
    // Since an accepted id holds only digits and underscores, it cannot bring a backslash or ".."
    // into the path, and the file stays directly in the folder.
    if (folder.empty() || !IsProfileId(id)) return std::wstring();
    return folder + Utf8ToWide(id) + L".Json";
}

bool IsFileListed(const Json::Value& document, const std::string& id)
{
    const int count = EntryCount(document);
    for (int i = 0; i < count; ++i) {
        if (_stricmp(EntryUuid(document, i).c_str(), id.c_str()) == 0) return true;
    }
    return false;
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
    // A document of another shape counts as empty, so loops and index checks built on this need no
    // test of their own.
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
        // An id is free only when neither the list nor the folder has it: a listed profile may
        // lack its file, and a file may lack its entry. Otherwise a short sleep lets the time move
        // on before the next name is made.
        if (!IsFileListed(document, uuid) && GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) break;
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
    // Without usable defaults there is nothing to compare with, so having an object as first
    // device entry is enough.
    if (!defaults.isObject() || !defaults[kDevice].isArray() || defaults[kDevice].empty() ||
        !defaults[kDevice][0u].isObject())
        return true;
    const Json::Value& model = defaults[kDevice][0u];
    // Equal counts, together with every model section being present, mean that both have exactly
    // the same sections. The types must then match too, except where the model holds null, which
    // accepts any type.
    if (entry.size() != model.size()) return false;
    for (const std::string& section : model.getMemberNames()) {
        if (!entry.isMember(section)) return false;
        if (!model[section].isNull() && TypeClass(entry[section]) != TypeClass(model[section])) return false;
    }
    return true;
}

std::wstring NameForNewProfile(const std::vector<std::wstring>& taken)
{
    // Takes the lowest free number: with "profile1" and "profile3" taken, the result is
    // "profile2".
    for (size_t number = 1;; ++number) {
        std::wstring name = L"profile" + std::to_wstring(number);
        if (!IsTaken(name, taken)) return name;
    }
}

std::wstring NameForCopy(const std::wstring& source, const std::vector<std::wstring>& taken)
{
    // The suffix piles up until the name is free: if "Game copy" exists, another copy of "Game"
    // becomes "Game copy copy".
    std::wstring name = source + L" copy";
    while (IsTaken(name, taken)) name += L" copy";
    return name;
}

std::wstring NameForImport(const std::wstring& fileName, const std::vector<std::wstring>& taken)
{
    std::wstring name = fileName;
    // A free file name is kept as it is. Counters are appended to the name already tried, so if
    // "Game" and "Game(1)" are taken, the result is "Game(1)(2)".
    for (int counter = 1; IsTaken(name, taken); ++counter) name += L"(" + std::to_wstring(counter) + L")";
    return name;
}

}  // namespace profile_list
