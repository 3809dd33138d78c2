// Checks of a device's profile files before a change that must reach them: a profile file that exists but
// cannot be read now would have the default profile stand in for it, and one that cannot be replaced would keep
// what it holds. No UI; the caller tells the user.
#pragma once

#include <json/json.h>

#include <string>

namespace profile_checks {

// True when the file exists but cannot be read now (locked by another program, no access, a folder).
bool CannotBeRead(const std::wstring& path);

// True when the file is larger than a file of its kind may be: the reader refuses it unread, so nothing tells
// whether it is a profile, and an import of it is told as a file that is not one rather than ignored.
bool TooLargeToRead(const std::wstring& path);

// Reads a profile document whose first "Device" entry is an object; false for a file that is missing, cannot
// be read, does not parse or has another shape (document is then what the read gave, or null).
bool ReadWholeProfile(const std::wstring& path, Json::Value* document = nullptr);

// What stops a change to every listed profile: the notice's text key and the file it names.
struct Obstacle {
    const wchar_t* textKey = nullptr;  // null: nothing stops the change
    std::wstring path;
    explicit operator bool() const { return textKey != nullptr; }
};

// The first file in the way of a change to every profile of the device's list (folder ends with a backslash):
// the list itself when it cannot be read, a profile that cannot be read, or one that cannot be replaced. A
// missing list or profile stops nothing: there is nothing in it to keep.
Obstacle FirstListedProfileThatCannotChange(const std::wstring& folder);

}  // namespace profile_checks
