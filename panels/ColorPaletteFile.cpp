#include "panels/ColorPaletteFile.h"

#include "duilib/UIlib.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <shlobj.h>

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

std::wstring UserPath()
{
    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)) ||
        localAppData[0] == L'\0')
        return std::wstring();
    const std::wstring folder = std::wstring(localAppData) + L"\\Ivra\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"color_option_info.config";
}

std::wstring DefaultPath()
{
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\color_option_info.config";
}

Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath)
{
    Json::Value file = ReadJsonFile(userPath.c_str());
    if (!file.isNull()) return file;
    file = ReadJsonFile(defaultPath.c_str());
    if (!userPath.empty()) WriteJsonFile(userPath.c_str(), file);
    return file;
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
