/*
 * Loads device profiles from JSON, hands out their settings as typed structs and writes edits
 * back. A load takes one element of the "Device" array into memory, falling back to the default
 * profile's entry when the file has none. Setters change only that copy; a save reads the file
 * again and puts the entry into it. The current profile and a second one are held separately but
 * share the entry index and the save-failure state. Custom light effects come from a separate
 * configuration, which must be loaded first, and are picked by the light mode the last light-info
 * call cached.
 */
#include "link/profile/CBasicProfiledata.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/EntryMerge.h"
#include "link/profile/LightEffectFileName.h"
#include "link/profile/ProfileJson.h"
#include "link/profile/ProfileSaveNotice.h"
#include "link/profile/SectionFields.h"

#include <algorithm>

using namespace profile_json;

namespace {

const char kDevice[] = "Device";
// Used twice: as the section of a profile entry and as the member of the light configuration that
// GetCustomLightEffect looks in.
const char kLightInfo[] = "LightInfo";
const char kAudioLightInfo[] = "AudioLightInfo";

// One table serves both reading and writing of the section, so a name changed here no longer
// matches existing profile files. The bounds are the highest valid values; CustomGroup is a
// zero-based index, hence the count minus one.
const SectionField<LightInfo> kLightInfoFields[] = {
    {"SelectItem", &LightInfo::mode},
    {"Light", &LightInfo::brightness, FieldBound::Clamped, kMaxBrightnessStep},
    {"Speed", &LightInfo::speed, FieldBound::Clamped, kMaxSpeedStep},
    {"Fx", &LightInfo::direction, FieldBound::Clamped, 1},
    {"MultiColor", &LightInfo::multiColor, FieldBound::Clamped, 1},
    {"Red", &LightInfo::red},
    {"Green", &LightInfo::green},
    {"Blue", &LightInfo::blue},
    {"KWPBLedMode", &LightInfo::kwpbMode, FieldBound::Clamped, kMaxKwpbMode},
    {"CustomGroup", &LightInfo::customGroup, FieldBound::Clamped, kCustomLightGroupCount - 1},
    {"OldLedmode", &LightInfo::previousMode},
};

// Read and written through the same table as well. AudioMode is bounded by kMaxAudioMode, so 6 is
// the highest effect, and the last two fields are flags.
const SectionField<AudioLightInfo> kAudioLightInfoFields[] = {
    {"AudioMode", &AudioLightInfo::audioMode, FieldBound::Clamped, kMaxAudioMode},
    {"BkColorR", &AudioLightInfo::bkRed},
    {"BkColorG", &AudioLightInfo::bkGreen},
    {"BkColorB", &AudioLightInfo::bkBlue},
    {"FgColorR", &AudioLightInfo::fgRed},
    {"FgColorG", &AudioLightInfo::fgGreen},
    {"FgColorB", &AudioLightInfo::fgBlue},
    {"7ColorFlags", &AudioLightInfo::sevenColor, FieldBound::Flag},
    {"ColorTypeFlags", &AudioLightInfo::colorTypeFlag, FieldBound::Flag},
};
const char kLightList[] = "LightList";
const char kKeyList[] = "KeyList";

// Device pages use entry 0; the bound keeps "Device" from growing without end.
constexpr int kMaxEntryIndex = 15;

// Null and empty both mean that no file is chosen; callers then neither write nor report a
// failure.
bool IsEmpty(const wchar_t* path)
{
    return path == nullptr || *path == L'\0';
}

// An object whose "Device", when present, is an array. A file of any other
// shape is not a profile and counts as damaged. A single element that is not
// an entry object does not damage the file: it reads as a missing entry and is
// repaired where the store writes, the other entries stay as they are.
bool IsProfileDocument(const Json::Value& root)
{
    if (!root.isObject())
        return false;
    const Json::Value& device = Member(root, kDevice);
    return device.isNull() || device.isArray();
}

// The entry at index, or null when the element is missing or not an object.
Json::Value EntryAt(const Json::Value& root, int index)
{
    // Both a missing element and one of the wrong type come back as null, so callers need a single
    // test to decide on a repair.
    const Json::Value& entry = Element(Member(root, kDevice), index);
    return entry.isObject() ? entry : Json::Value();
}

// Turns a file that parses but has the wrong shape into Invalid, so callers handle one kind of
// damage. The root is emptied too, which makes EntryAt find nothing in it.
Json::Value ReadProfileDocument(const wchar_t* path, JsonReadStatus& status)
{
    Json::Value root = ReadJsonFile(path, &status);
    if (status == JsonReadStatus::Ok && !IsProfileDocument(root)) {
        status = JsonReadStatus::Invalid;
        root = Json::Value();
    }
    return root;
}

// The position in the list is the key index: element 5 describes key 5, and that index is passed
// on when its packed value is unpacked. Elements past kMaxKeyCount are ignored.
std::vector<KeyAssignmentEntry> ParseKeyList(const Json::Value& entry)
{
    std::vector<KeyAssignmentEntry> keys;
    const Json::Value& list = Member(entry, kKeyList);
    if (!list.isArray())
        return keys;
    const int count = std::min(static_cast<int>(list.size()), kMaxKeyCount);
    for (int i = 0; i < count; ++i) {
        const Json::Value& element = Element(list, i);
        const uint16_t key = static_cast<uint16_t>(i);
        keys.push_back({UnpackKeyFunction(ReadInt(element, "Assignment"), key),
                        UnpackKeyFunction(ReadInt(element, "DefaultAssignment"), key)});
    }
    return keys;
}

// Only "Assignment" is written, so an edit does not touch the "DefaultAssignment" beside it.
// Elements beyond the given keys stay as well: with 80 keys and a stored list of 100, elements 80
// to 99 are unchanged.
void WriteKeyList(Json::Value& entry, const std::vector<KeyAssignmentEntry>& keys)
{
    const int count = std::min(static_cast<int>(keys.size()), kMaxKeyCount);
    // An empty list leaves the stored assignments alone instead of clearing them.
    if (count == 0)
        return;
    Json::Value& list = ArrayMember(entry, kKeyList);
    for (int i = 0; i < count; ++i)
        ObjectElement(list, i)["Assignment"] = PackKeyFunction(keys[i].current);
}

// The eight LED fields that a key's light state and a custom effect step share, in their first bytes. The key
// light list keeps direction and multi-colour as flags (0 or 1), the effect steps as bytes: readSwitch says which.
template <typename Led>
void ReadLedFields(const Json::Value& element, uint8_t& mode, Led& led,
                   uint8_t (*readSwitch)(const Json::Value&, const char*))
{
    // The mode comes in as its own reference because the two structs name that field differently:
    // type in a key state, mode in an effect step.
    mode = ReadByte(element, "LEDREGMode");
    led.brightness = ReadClamped(element, "LEDBrightness", kMaxBrightnessStep);
    led.speed = ReadClamped(element, "LEDSpeed", kMaxSpeedStep);
    led.direction = readSwitch(element, "LEDDirection");
    led.multiColor = readSwitch(element, "LEDMultiColor");
    led.red = ReadByte(element, "red");
    led.green = ReadByte(element, "green");
    led.blue = ReadByte(element, "blue");
}

KeyLightState ParseKeyLightState(const Json::Value& element)
{
    KeyLightState state{};
    // A non-object element still yields a state, without enabled being set, so later elements keep
    // their LED positions.
    if (!element.isObject())
        return state;
    ReadLedFields(element, state.type, state, ReadFlag);
    state.enabled = 1;
    return state;
}

LightEffectStep ParseLightEffectStep(const Json::Value& element)
{
    LightEffectStep step{};
    ReadLedFields(element, step.mode, step, ReadByte);
    step.time = ReadInt(element, "Time");
    // The key is spelled "Cyle" in the effect files; another spelling here would no longer find
    // the value.
    step.cycle = ReadInt(element, "Cyle");
    return step;
}

}  // namespace

CBasicProfiledata::CBasicProfiledata() = default;
CBasicProfiledata::~CBasicProfiledata() = default;

// A null or empty path is ignored and the previous one stays in force.
void CBasicProfiledata::SetProfilePath(const wchar_t* path)
{
    if (!IsEmpty(path))
        m_profilePath = path;
}

std::wstring CBasicProfiledata::GetProfilePath() const
{
    return m_profilePath;
}

void CBasicProfiledata::SetDefaultProfilePath(const wchar_t* path)
{
    if (!IsEmpty(path))
        m_defaultProfilePath = path;
}

// Unlike the profile paths, null or empty clears this one.
void CBasicProfiledata::SetLightConfigPath(const wchar_t* path)
{
    m_lightConfigPath = path != nullptr ? path : L"";
}

std::wstring CBasicProfiledata::GetLightConfigPath() const
{
    return m_lightConfigPath;
}

void CBasicProfiledata::SetProfileIndex(int index)
{
    // Out-of-range values are pulled in: -1 becomes 0 and 20 becomes 15. Entries already loaded
    // are not reloaded, and saves use the new index, so set it before loading.
    m_entryIndex = Clamp(index, 0, kMaxEntryIndex);
}

Json::Value CBasicProfiledata::LoadProfile(const wchar_t* path)
{
    return LoadEntry(path, m_current);
}

Json::Value CBasicProfiledata::LoadOtherProfile(const wchar_t* path)
{
    return LoadEntry(path, m_other);
}

// Takes the entry at the same index as the profile's. The read status is dropped because the
// caller only needs to know whether an entry was found.
Json::Value CBasicProfiledata::ReadDefaultEntry() const
{
    JsonReadStatus status;
    const Json::Value root = ReadProfileDocument(m_defaultProfilePath.c_str(), status);
    return EntryAt(root, m_entryIndex);
}

Json::Value CBasicProfiledata::LoadEntry(const wchar_t* path, LoadedEntry& loaded)
{
    JsonReadStatus status;
    Json::Value root = ReadProfileDocument(path, status);
    loaded.entry = EntryAt(root, m_entryIndex);
    loaded.standIn = false;
    loaded.standInBase = Json::Value();
    loaded.fromDefault = false;
    if (!loaded.entry.isNull())
        return loaded.entry;

    loaded.entry = ReadDefaultEntry();
    loaded.fromDefault = !loaded.entry.isNull();
    if (status == JsonReadStatus::Unreadable) {
        // The file may be fine and merely locked: it is not written over now. The default entry stands in,
        // and the next save tries the file again (SaveEntry).
        loaded.standIn = !IsEmpty(path);
        // The untouched copy is what SaveEntry later compares with the edited entry to find out
        // what was changed.
        loaded.standInBase = loaded.entry;
        return loaded.entry;
    }
    if (loaded.entry.isNull() || IsEmpty(path))
        return loaded.entry;
    if (status == JsonReadStatus::Invalid) {
        if (!KeepDamagedFileAsideAndTell(path)) {
            loaded.standIn = true;
            loaded.standInBase = loaded.entry;
            NoteSave(false, path);
            return loaded.entry;
        }
        root = Json::Value(Json::objectValue);
    }
    // Only this element is replaced. Json::Value extends the array as needed: index 2 in an empty
    // array leaves elements 0 and 1 null, which read as missing entries.
    ArrayMember(root, kDevice)[static_cast<Json::ArrayIndex>(m_entryIndex)] = loaded.entry;
    // A failed write is reported, but the entry is still returned and can be used from memory.
    NoteSave(WriteJsonFile(path, root), path);
    return loaded.entry;
}

bool CBasicProfiledata::SaveEntry(LoadedEntry& loaded, const wchar_t* path)
{
    if (loaded.standIn && !IsEmpty(path)) {
        JsonReadStatus status;
        const Json::Value root = ReadProfileDocument(path, status);
        if (status == JsonReadStatus::Unreadable)
            return NoteSave(false, path);
        // The file reads again: what was edited on the stand-in goes onto the file's own entry.
        const Json::Value stored = EntryAt(root, m_entryIndex);
        if (stored.isObject())
            loaded.entry = MergeEdits(loaded.standInBase, loaded.entry, stored);
        // Cleared before the write because the entry now contains the merge; if the write fails,
        // the next save must not merge a second time.
        loaded.standIn = false;
        loaded.standInBase = Json::Value();
    }
    return WriteProfileEntry(loaded.entry, path);
}

// Passes the result through so that callers can return it directly. The flag covers both profiles:
// two failures, a success and another failure are told twice, whichever files were involved.
bool CBasicProfiledata::NoteSave(bool saved, const wchar_t* path)
{
    if (saved) {
        m_saveFailureTold = false;
        return true;
    }
    // Told once per run of failures, so a file that stays locked does not raise a box at every edit.
    if (!m_saveFailureTold) {
        m_saveFailureTold = true;
        if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
            notifier->ProfileCannotBeSaved(path != nullptr ? path : L"");
    }
    return false;
}

bool CBasicProfiledata::SaveProfile()
{
    return SaveEntry(m_current, m_profilePath.c_str());
}

bool CBasicProfiledata::WriteProfileEntry(const Json::Value& entry, const wchar_t* path)
{
    if (IsEmpty(path))
        return false;  // no profile chosen yet: nothing to tell
    JsonReadStatus status;
    Json::Value root = ReadProfileDocument(path, status);
    if (status == JsonReadStatus::Unreadable)
        return NoteSave(false, path);
    // Nothing is written unless the damaged file could be put aside first.
    if (status == JsonReadStatus::Invalid && !KeepDamagedFileAsideAndTell(path))
        return NoteSave(false, path);
    // Reading first keeps the file's other members and entries.
    ArrayMember(root, kDevice)[static_cast<Json::ArrayIndex>(m_entryIndex)] = entry;
    return NoteSave(WriteJsonFile(path, root), path);
}

bool CBasicProfiledata::SaveOtherProfile(const wchar_t* path)
{
    return SaveEntry(m_other, path);
}

// Parses the entry afresh on each call and refreshes the cached copy, whose mode
// GetCustomLightEffect uses. Loading a profile does not refresh it, so call this after a load.
LightInfo CBasicProfiledata::GetLightInfo()
{
    m_lightInfo = ReadSection(m_current.entry, kLightInfo, kLightInfoFields);
    return m_lightInfo;
}

// Changes the entry in memory only; SaveProfile brings it to disk.
void CBasicProfiledata::SetLightInfo(const LightInfo& info)
{
    m_lightInfo = info;
    ReplaceSection(m_current.entry, kLightInfo, kLightInfoFields, info);
}

AudioLightInfo CBasicProfiledata::GetAudioLightInfo()
{
    m_audioLightInfo = ReadSection(m_current.entry, kAudioLightInfo, kAudioLightInfoFields);
    return m_audioLightInfo;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightInfo& info)
{
    m_audioLightInfo = info;
    ReplaceSection(m_current.entry, kAudioLightInfo, kAudioLightInfoFields, info);
}

// One state per list element in LED order, cut at kMaxLedCount; a missing or non-array list gives
// an empty result.
std::vector<KeyLightState> CBasicProfiledata::GetLightList()
{
    m_lightList.clear();
    const Json::Value& list = Member(m_current.entry, kLightList);
    const int count = list.isArray() ? std::min(static_cast<int>(list.size()), kMaxLedCount) : 0;
    for (int i = 0; i < count; ++i)
        m_lightList.push_back(ParseKeyLightState(Element(list, i)));
    return m_lightList;
}

Json::Value CBasicProfiledata::LoadLightConfig(const wchar_t* path)
{
    m_lightConfig = ReadJsonFile(path);
    // Kept because effect files are looked up in the folder of the configuration that names them.
    m_lightConfigFolder = FolderOfPath(path != nullptr ? path : L"");
    return m_lightConfig;
}

// Needs LoadLightConfig and a current cached light mode. With entry index 0 and mode 3 it follows
// LightInfo[0][3].Guid to the effect file; a step that leads nowhere gives an empty list.
std::vector<LightEffectStep> CBasicProfiledata::GetCustomLightEffect()
{
    m_customEffect.clear();
    const Json::Value& modes = Element(Member(m_lightConfig, kLightInfo), m_entryIndex);
    const Json::Value& guid = Member(Element(modes, m_lightInfo.mode), "Guid");
    if (!guid.isString())
        return m_customEffect;
    // The Guid names a file; only a plain name in the configuration's own folder is opened.
    const std::wstring path = ResolveLightEffectFile(m_lightConfigFolder, Utf8ToDuiString(guid.asString()));
    if (path.empty())
        return m_customEffect;
    const Json::Value effect = ReadJsonFile(path.c_str());
    const Json::Value& steps = Member(effect, "LEDEffectList");
    if (steps.isArray()) {
        for (const Json::Value& step : steps)
            m_customEffect.push_back(ParseLightEffectStep(step));
    }
    return m_customEffect;
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::GetKeyList()
{
    m_keyList = ParseKeyList(m_current.entry);
    return m_keyList;
}

std::vector<KeyAssignmentEntry> CBasicProfiledata::GetOtherKeyList()
{
    m_otherKeyList = ParseKeyList(m_other.entry);
    return m_otherKeyList;
}

// With an empty list the cache is emptied but the entry keeps its assignments, so the next
// GetKeyList returns the stored keys again.
void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignmentEntry>& keys)
{
    m_keyList = keys;
    WriteKeyList(m_current.entry, keys);
}

// Edits the second profile only; SaveOtherProfile writes it.
void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignmentEntry>& keys)
{
    m_otherKeyList = keys;
    WriteKeyList(m_other.entry, keys);
}
