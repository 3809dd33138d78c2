// The device's profile list "ProfileList.ini" (a JSON document despite its extension) and the checks and
// names the profile panel needs around it. No UI; the panel decides what to show.
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace profile_list {

// What reading the list found.
enum class ListState {
    Ok,          // a list with at least one entry
    Empty,       // a valid document without entries: the device starts afresh
    Missing,     // no file yet
    Unreadable,  // exists but cannot be opened or read (locked, no access)
    Damaged,     // read, but not a profile list (broken JSON, wrong shape)
};

struct ListRead {
    Json::Value document;
    ListState state = ListState::Missing;
};

ListRead ReadProfileList(const std::wstring& path);

// One entry of "profilelist".
Json::Value MakeEntry(const std::wstring& name, const std::string& uuid);
std::wstring EntryName(const Json::Value& document, int index);
std::string EntryUuid(const Json::Value& document, int index);
int EntryCount(const Json::Value& document);

// A profile UUID that no entry of the list uses and no file of the folder bears; UUIDs are time stamps
// with millisecond resolution, so two quick creations would otherwise share one file.
std::string NewProfileUuid(const std::wstring& folder, const Json::Value& document);

// True when candidate is a profile document of the kind the default profile stands for: an object whose
// "Device" entry 0 holds the same sections, each of the same JSON type. Without a usable default profile
// any object with an entry object in "Device" passes.
bool IsProfileOfKind(const Json::Value& candidate, const Json::Value& defaults);

// Names of new profiles; taken names are compared without regard to case.
std::wstring NameForNewProfile(const std::vector<std::wstring>& taken);
std::wstring NameForCopy(const std::wstring& source, const std::vector<std::wstring>& taken);
std::wstring NameForImport(const std::wstring& fileName, const std::vector<std::wstring>& taken);

}  // namespace profile_list
