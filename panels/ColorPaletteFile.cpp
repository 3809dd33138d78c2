/*
 * Moves the palette between its JSON file and the colour window. Load gives the whole document,
 * from the user's file or else the default; FavouriteAt and SlotIndexOf pick checked values out of
 * it, and Save puts the palette section back.
 */
#include "panels/ColorPaletteFile.h"

#include "duilib/UIlib.h"
#include "link/JsonFile.h"
#include "link/UserJsonFile.h"
#include "link/profile/ProfileJson.h"
#include "link/TextConvert.h"
#include "panels/UserDataFile.h"

#include <cstdio>
#include <cstdlib>

namespace ColorPaletteFile {

std::string ColourText(DWORD argb)
{
    // Eight digits and the terminator: 0xFF00A0B0 becomes "FF00A0B0".
    char text[9] = {};
    std::snprintf(text, sizeof(text), "%08lX", static_cast<unsigned long>(argb));
    return text;
}

DWORD ColourOfText(const std::string& text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // The whole text must be consumed, so "12G" gives 0 rather than 0x12. Six digits such as
    // "FF0000" are accepted and leave alpha at 0.
    return end != nullptr && *end == '\0' && !text.empty() ? static_cast<DWORD>(value) : 0;
}

std::wstring UserPath() { return UserDataFilePath(L"color_option_info.config"); }

std::wstring DefaultPath()
{
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\color_option_info.config";
}

Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath, bool* writable)
{
    const UserJsonDocument user = ReadUserJsonFileAndTell(userPath.c_str());
    *writable = user.Writable();
    if (user.state == UserFileState::Ok) return user.value;
    const Json::Value file = ReadJsonFile(defaultPath.c_str());
    // Seeding needs a default that was really read; otherwise a null document would be written as
    // the user's palette.
    if (*writable && !file.isNull()) WriteUserJsonFile(userPath.c_str(), file);
    return file;
}

bool Save(const std::wstring& userPath, const Json::Value& shown)
{
    // The window's document holds both sections as shown; the file's other members stay.
    return UpdateUserJsonFile(userPath.c_str(), [&](Json::Value& file) {
        file[kInfo] = profile_json::Member(shown, kInfo);
    });
}

int SlotIndexOf(const Json::Value& value)
{
    // The type is tested before conversion, because JsonCpp's asInt throws for values such as
    // strings.
    if (!value.isInt()) return -1;
    const int index = value.asInt();
    return index >= 0 && index < kSlotCount ? index : -1;
}

Favourite FavouriteAt(const Json::Value& file, int slot)
{
    using profile_json::Member;
    Favourite favourite;
    const Json::Value& entry = profile_json::Element(Member(Member(file, kInfo), kFavourites), slot);
    const Json::Value& colour = Member(entry, "color");
    // An entry without a colour string counts as absent, whatever its user data says.
    if (!colour.isString()) return favourite;
    favourite.present = true;
    favourite.colour = ColourOfText(colour.asString());
    const Json::Value& userData = Member(entry, "UserData");
    if (userData.isString()) favourite.userData = Utf8ToWide(userData.asString());
    favourite.filled = _wcsicmp(favourite.userData.c_str(), L"1") == 0;
    return favourite;
}

}  // namespace ColorPaletteFile
