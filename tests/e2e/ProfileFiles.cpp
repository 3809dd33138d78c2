/*
 * Finds, reads and deletes the JSON profile files of a device's data folder straight from disk,
 * keeping nothing between calls. The folder is joined to file names and patterns as it stands, so
 * it must end with a backslash.
 */
#include "ProfileFiles.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <windows.h>

namespace e2e {

std::wstring SelectedProfilePath(const std::wstring& folder)
{
    const Json::Value list = ReadJsonFile((folder + L"ProfileList.ini").c_str());
    const Json::Value& entries = list["profilelist"];
    const Json::Value& selected = list["profileselect"];
    // The selection is a position in the list: with three entries, 0 to 2 pass and 3 gives an
    // empty path.
    if (!entries.isArray() || !selected.isInt()) return std::wstring();
    const int index = selected.asInt();
    if (index < 0 || index >= static_cast<int>(entries.size())) return std::wstring();
    const Json::Value& uuid = entries[index]["profileUUID"];
    if (!uuid.isString() || uuid.asString().empty()) return std::wstring();
    return folder + Utf8ToWide(uuid.asString()) + L".Json";
}

// Only names matching *.Json go; ProfileList.ini stays, so its entries can then name files that no
// longer exist.
void RemoveProfiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

int ProfileWinFlag(const std::wstring& folder)
{
    int flag = -1;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return flag;
    do {
        const Json::Value profile = ReadJsonFile((folder + found.cFileName).c_str());
        const Json::Value& stages = profile["Device"][0]["SystemStages"];
        // A negative WinFlag does not end the search, since the loop goes on while flag is below
        // 0.
        if (stages.isObject() && stages["WinFlag"].isInt()) flag = stages["WinFlag"].asInt();
    } while (flag < 0 && FindNextFileW(search, &found));
    FindClose(search);
    return flag;
}

}  // namespace e2e
