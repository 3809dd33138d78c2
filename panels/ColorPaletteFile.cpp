#include "panels/ColorPaletteFile.h"

#include "duilib/UIlib.h"
#include "link/JsonFile.h"
#include "link/profile/DamagedFile.h"
#include "link/TextConvert.h"
#include "panels/UserDataFile.h"

#include <cstdio>
#include <cstdlib>

namespace ColorPaletteFile {

std::string ColourText(DWORD argb)
{
    char text[9] = {};
    std::snprintf(text, sizeof(text), "%08lX", static_cast<unsigned long>(argb));
    return text;
}

DWORD ColourOfText(const std::string& text)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    return end != nullptr && *end == '\0' && !text.empty() ? static_cast<DWORD>(value) : 0;
}

std::wstring UserPath() { return UserDataFilePath(L"color_option_info.config"); }

std::wstring DefaultPath()
{
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\color_option_info.config";
}

Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath, bool* writable)
{
    JsonReadStatus status = JsonReadStatus::Ok;
    Json::Value file = ReadJsonFile(userPath.c_str(), &status);
    *writable = !userPath.empty();
    if (!file.isNull() && file.isObject()) return file;
    if (status == JsonReadStatus::Ok) status = JsonReadStatus::Invalid;  // JSON, but not the palette's object
    bool replace = *writable && status != JsonReadStatus::Unreadable;
    if (replace && status == JsonReadStatus::Invalid) replace = KeepDamagedFileAsideAndTell(userPath.c_str());
    file = ReadJsonFile(defaultPath.c_str());
    if (replace && !file.isNull()) WriteJsonFile(userPath.c_str(), file);
    *writable = replace;
    return file;
}

int SlotIndexOf(const Json::Value& value)
{
    if (!value.isInt()) return -1;
    const int index = value.asInt();
    return index >= 0 && index < kSlotCount ? index : -1;
}

Favourite FavouriteAt(const Json::Value& file, int slot)
{
    Favourite favourite;
    const Json::Value& slots = file["coloroptioninfo"]["palletDialogcollectcoloroption"];
    if (!slots.isArray() || slot < 0 || slot >= static_cast<int>(slots.size())) return favourite;
    const Json::Value& entry = slots[slot];
    if (!entry.isObject() || !entry.isMember("color") || !entry["color"].isString()) return favourite;
    favourite.present = true;
    favourite.colour = ColourOfText(entry["color"].asString());
    if (entry["UserData"].isString()) favourite.userData = Utf8ToWide(entry["UserData"].asString());
    favourite.filled = _wcsicmp(favourite.userData.c_str(), L"1") == 0;
    return favourite;
}

}  // namespace ColorPaletteFile
