// The profile files a device page keeps in its data folder, as the running program left them.
#pragma once

#include <string>

namespace e2e {

// The file of the profile that "ProfileList.ini" names as selected (folder ends with a backslash); empty
// when the list cannot be read or names none.
std::wstring SelectedProfilePath(const std::wstring& folder);

// Deletes every profile file (*.Json) of the folder.
void RemoveProfiles(const std::wstring& folder);

// The keyboard's WinFlag in the first profile file of the folder that has one; -1 when none has.
int ProfileWinFlag(const std::wstring& folder);

}  // namespace e2e
