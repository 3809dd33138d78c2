/*
 * Reads a JSON file's "Language" array into a vector that keeps the array's positions, and looks
 * up a position by language id. A member that is missing or of the wrong type becomes an empty
 * string or 0 and does not drop its entry.
 */
#include "app/settings/LanguageList.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

namespace {

std::wstring TextMember(const Json::Value& element, const char* key)
{
    const Json::Value& value = element[key];
    return value.isString() ? Utf8ToDuiString(value.asString()) : std::wstring();
}

}  // namespace

std::vector<LanguageEntry> ReadLanguageList(const std::wstring& configPath)
{
    std::vector<LanguageEntry> languages;
    // Being const, root uses the lookup that gives a null value for a missing key, so a file
    // without "Language" ends at the isArray test.
    const Json::Value root = ReadJsonFile(configPath.c_str());
    if (!root.isObject())
        return languages;
    const Json::Value& list = root["Language"];
    if (!list.isArray())
        return languages;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        LanguageEntry entry;
        if (element.isObject()) {
            const Json::Value& id = element["Language_ID"];
            // An id written as text, such as "3", is not converted and becomes 0.
            entry.id = id.isInt() ? id.asInt() : 0;
            entry.name = TextMember(element, "Language_name");
            entry.file = TextMember(element, "Language_file");
            entry.listText = TextMember(element, "Language_text");
        }
        languages.push_back(entry);
    }
    return languages;
}

int FindLanguageIndex(const std::vector<LanguageEntry>& languages, int languageId, int fallback)
{
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].id == languageId)
            return static_cast<int>(i);
    }
    return fallback;
}
