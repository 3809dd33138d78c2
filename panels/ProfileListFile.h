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
    // Ids of entries that were left out of the document: not an id the program makes, so no file of the
    // device's folder (see IsProfileId).
    std::vector<std::string> refused;
};

// Reads the list. Entries whose id is no profile id are refused: they are not in `document` (the selection
// still points at the same entry), and a list that had only such entries reads as Damaged.
ListRead ReadProfileList(const std::wstring& path);

// True for the ids the program gives profiles: a time stamp "yyyy_MM_dd_hh_mm_ss_mmm" (digits and
// underscores only). The id names the profile's file, so anything else could name a file elsewhere.
bool IsProfileId(const std::string& id);
// The profile file of `id` in the device's folder; empty for anything that is no profile id.
std::wstring ProfileFilePath(const std::wstring& folder, const std::string& id);
// True when an entry of the list names the file of `id` (ids compared as the file system compares names).
bool IsFileListed(const Json::Value& document, const std::string& id);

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
