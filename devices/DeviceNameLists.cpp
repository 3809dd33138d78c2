/*
 * Connects a device page to its files on disk and translates between light-mode positions and
 * device codes. The loader reads three JSON files into the page's lists, going through small
 * helpers that turn a missing or wrongly shaped node into null or empty text, so damaged input
 * shortens or blanks a list. The mode values it loads are what the conversion functions at the end
 * take. Those functions keep no state and treat an empty list as "no translation".
 */
#include "devices/DeviceNameLists.h"

#include "link/JsonFile.h"
#include "macro/MacroFiles.h"
#include "link/profile/CBasicProfiledata.h"
#include "link/TextConvert.h"

namespace {

// The row of an array-of-arrays section, or null when the file has none for that index.
const Json::Value& RowOf(const Json::Value& document, const char* section, int index)
{
    // The result refers into document or to the JSON library's shared null value, so the caller
    // must keep document alive while it uses the row. Negative indexes have to be turned away
    // here, before the cast to an unsigned index below.
    if (!document.isObject() || index < 0) return Json::Value::nullSingleton();
    const Json::Value& rows = document[section];
    if (!rows.isArray() || static_cast<Json::ArrayIndex>(index) >= rows.size()) return Json::Value::nullSingleton();
    const Json::Value& row = rows[static_cast<Json::ArrayIndex>(index)];
    return row.isArray() ? row : Json::Value::nullSingleton();
}

std::wstring TextOf(const Json::Value& element, const char* key)
{
    if (!element.isObject() || !element[key].isString()) return std::wstring();
    return Utf8ToDuiString(element[key].asString());
}

const Json::Value& MacroInfoOf(const Json::Value& document)
{
    if (!document.isObject() || !document["MacroInfo"].isArray()) return Json::Value::nullSingleton();
    return document["MacroInfo"];
}

}  // namespace

void SetProfilePaths(CBasicProfiledata& profile, const std::wstring& userDataFolder, const std::wstring& profileName,
                     const std::wstring& lightConfigName, const std::wstring& defaultProfilePath)
{
    profile.SetDefaultProfilePath(defaultProfilePath.c_str());
    // Without the user folder nothing is saved: a bare file name would land in the working folder.
    const bool haveFolder = !userDataFolder.empty();
    profile.SetProfilePath(haveFolder ? (userDataFolder + profileName + L".Json").c_str() : L"");
    profile.SetLightConfigPath(haveFolder ? (userDataFolder + lightConfigName + L".config").c_str() : L"");
}

bool HasDefaultProfileEntry(const std::wstring& defaultProfilePath)
{
    const Json::Value document = ReadJsonFile(defaultProfilePath.c_str());
    // The unsigned 0u on the next line picks the array index overload; a plain 0 could also be
    // read as a null key pointer.
    if (!document.isObject() || !document["Device"].isArray() || document["Device"].empty()) return false;
    return document["Device"][0u].isObject();
}

void LoadDeviceNameLists(const NameListSources& sources, DeviceNameLists& lists)
{
    const Json::Value macros = ReadJsonFile((sources.userDataFolder + sources.macroListFile).c_str());
    lists.macroNames.clear();
    // An entry without a usable name still adds an empty string, so positions in the list match
    // those in the file.
    for (const Json::Value& macro : MacroInfoOf(macros)) lists.macroNames.push_back(TextOf(macro, "MacroName"));

    const Json::Value modes = ReadJsonFile((sources.defaultDataFolder + L"default_light.json").c_str());
    const Json::Value& modeRow = RowOf(modes, "DefaultLightName", sources.lightListIndex);
    // Only a missing row is null. A row that is present but empty passes this test and empties the
    // three lists.
    if (!modeRow.isNull()) {
        lists.modeNames.clear();
        lists.modeVisible.clear();
        lists.modeValues.clear();
        // Each pass appends once to all three lists, even for a malformed element, which keeps
        // them parallel.
        for (const Json::Value& mode : modeRow) {
            lists.modeNames.push_back(TextOf(mode, "LightName"));
            const bool visible = mode.isObject() && mode["visible"].isBool() && mode["visible"].asBool();
            lists.modeVisible.push_back(visible ? 1 : 0);
            // A value that is no number names no device mode of its own.
            const bool numeric = mode.isObject() && mode["value"].isInt();
            lists.modeValues.push_back(numeric ? mode["value"].asInt() : 0);
        }
    }

    const Json::Value lights = ReadJsonFile((sources.userDataFolder + L"obrec_light.config").c_str());
    const Json::Value& lightRow = RowOf(lights, "LightInfo", sources.lightListIndex);
    if (!lightRow.isNull()) {
        lists.customLightNames.clear();
        for (const Json::Value& light : lightRow) lists.customLightNames.push_back(TextOf(light, "LightName"));
    }
}

int CountListedMacros(const std::wstring& userDataFolder)
{
    Json::Value config;
    const std::wstring path = macro_files::ListPath(userDataFolder);
    if (macro_files::ReadStoredMacroList(path, config) == macro_files::StoredFile::NotUsable) return -1;
    // A null or wrongly shaped list has size 0, so only an unusable file gives -1.
    return static_cast<int>(MacroInfoOf(config).size());
}

uint8_t ModePositionOfCode(const std::vector<int>& modeValues, uint8_t code)
{
    // With values 0, 3, 3, 5, code 3 gives position 1, code 5 gives 3, and code 7 gives 0xFF.
    for (size_t i = 0; i < modeValues.size(); ++i)
        if (modeValues[i] == code) return static_cast<uint8_t>(i);
    // Without a list the code is kept as it is.
    return modeValues.empty() ? code : kUnlistedModePosition;
}

uint8_t ModeCodeOfPosition(const std::vector<int>& modeValues, int position, uint8_t deviceCode)
{
    // This test comes before the marker test: with an empty list, position 0xFF goes out as 0xFF
    // and not as deviceCode.
    if (modeValues.empty()) return static_cast<uint8_t>(position);
    if (position == kUnlistedModePosition) return deviceCode;
    // The list is not empty and the marker is handled by now, so the index is always inside the
    // list: with four modes, position 9 reads entry 0.
    return static_cast<uint8_t>(modeValues[ListedModePosition(modeValues, position)]);
}

uint8_t ListedModePosition(const std::vector<int>& modeValues, int position)
{
    if (modeValues.empty() || position == kUnlistedModePosition) return static_cast<uint8_t>(position);
    // A position past the list (from a profile or an imported file) is the list's first mode.
    const bool listed = position >= 0 && position < static_cast<int>(modeValues.size());
    return static_cast<uint8_t>(listed ? position : 0);
}
