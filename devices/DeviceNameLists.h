// The name lists a device page shows in its light and macro panels: macro names of the page's macro
// list, the model's light modes (name, visibility, device code) and the user's custom light names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DeviceNameLists {
    std::vector<std::wstring> macroNames;
    // Parallel lists: position i is one light mode of the page.
    std::vector<std::wstring> modeNames;
    std::vector<int> modeVisible;
    std::vector<int> modeValues;
    std::vector<std::wstring> customLightNames;
};

class CBasicProfiledata;

// Gives a page's profile object its files: the profile (user data folder + profile name + ".Json"), the
// light configuration (user data folder + light-configuration name + ".config") and the default profile
// that seeds a missing entry.
void SetProfilePaths(CBasicProfiledata& profile, const std::wstring& userDataFolder, const std::wstring& profileName,
                     const std::wstring& lightConfigName, const std::wstring& defaultProfilePath);

// True when the default profile at path holds an entry to restore (Device[0] is an object); a missing or
// damaged default has nothing to put in place of the user's settings.
bool HasDefaultProfileEntry(const std::wstring& defaultProfilePath);

// Where the lists come from. Folders end with a backslash.
struct NameListSources {
    std::wstring userDataFolder;
    std::wstring defaultDataFolder;
    int lightListIndex = 0;
    const wchar_t* macroListFile = L"macro.config";
};

// Refills the lists from their files. The macro names always follow the macro file (empty without it);
// the mode lists and custom names keep what they hold when their file has no row for the light list.
void LoadDeviceNameLists(const NameListSources& sources, DeviceNameLists& lists);

// Number of macros the page's macro list in userDataFolder names (0 without the file); -1 when the file exists
// but cannot be used: nothing that depends on the macro numbers may be written then. Tells nobody.
int CountListedMacros(const std::wstring& userDataFolder);

// The mode list of a page: position i is one light mode, modeValues[i] its device code.
// The position a device's code takes when the list does not name it: no mode is shown selected, and the
// device's own code goes back to it unchanged.
constexpr uint8_t kUnlistedModePosition = 0xFF;
// The first position whose value is the code; kUnlistedModePosition for a code the list does not hold (with
// an empty list the code stands for itself).
uint8_t ModePositionOfCode(const std::vector<int>& modeValues, uint8_t code);
// The device code of a position inside the list; kUnlistedModePosition gives deviceCode, the code the device
// holds; any other position outside the list (from a profile or an imported file) is the code of position 0
// (with an empty list the position stands for itself).
uint8_t ModeCodeOfPosition(const std::vector<int>& modeValues, int position, uint8_t deviceCode);
// A position as the light panel takes it: one the list holds, or the marker of the device's own mode, stays;
// any other is position 0, the mode the device is sent for it (with an empty list the position stands).
uint8_t ListedModePosition(const std::vector<int>& modeValues, int position);
