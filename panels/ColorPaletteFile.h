// The colour window's palette file "color_option_info.config": the selected preset and the twenty
// favourite slots the user fills, kept in the per-user data folder and seeded from "DefaultData".
#pragma once

#include <windows.h>

#include <json/json.h>

#include <string>

namespace ColorPaletteFile {

constexpr int kSlotCount = 20;
constexpr const char* kInfo = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kFavourites = "palletDialogcollectcoloroption";

// Eight upper-case hexadecimal digits, alpha first, no prefix; and back (0 for text that is not hex).
std::string ColourText(DWORD argb);
DWORD ColourOfText(const std::string& text);

// "<local application data>\Ivra\color_option_info.config" and the shipped default beside the program.
std::wstring UserPath();
std::wstring DefaultPath();

// The user's file, read under the user-file rule. A missing one is seeded from the default (null when that
// cannot be read either); a damaged one (not JSON, not an object) is kept aside first and the user told. One
// that exists but cannot be read, or a damaged one that could not be kept aside, is left as it is: the default
// is used for this opening and *writable becomes false, so nothing is written over the user's file; the user
// is told.
Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath, bool* writable);

// Writes the "coloroptioninfo" object of shown (the window's document, both sections) into the user's file,
// keeping the file's other members. False, and the user told, when the file could not be read or written.
bool Save(const std::wstring& userPath, const Json::Value& shown);

// A stored preset or favourite index, or -1 when the value is not an index of the twenty slots.
int SlotIndexOf(const Json::Value& value);

// One slot of the favourites as the window shows it.
struct Favourite {
    bool present = false;  // the file has an entry with a colour for the slot
    bool filled = false;   // its user data is "1"
    std::wstring userData;
    DWORD colour = 0;
};
Favourite FavouriteAt(const Json::Value& file, int slot);

}  // namespace ColorPaletteFile
