// The language files that ship in the skin folder translate the same text keys, so switching language never
// leaves a control showing a bare key.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <windows.h>

#include <set>
#include <string>

namespace {

std::wstring SkinFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    return std::wstring(buffer, length) + L"\\..\\skin\\";
}

std::set<std::string> TextKeys(const wchar_t* fileName)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file((SkinFolder() + fileName).c_str());
    EXPECT_TRUE(parsed) << parsed.description();
    std::set<std::string> keys;
    for (pugi::xml_node text : document.child("Language").children("Text")) {
        EXPECT_TRUE(keys.insert(text.attribute("id").value()).second) << "duplicate key " << text.attribute("id").value();
        EXPECT_STRNE(text.attribute("value").value(), "") << text.attribute("id").value();
    }
    return keys;
}

TEST(ShippedLanguageFiles, ChineseAndEnglishTranslateTheSameKeys)
{
    const std::set<std::string> chinese = TextKeys(L"lan_cn.xml");
    const std::set<std::string> english = TextKeys(L"lan_en.xml");
    EXPECT_FALSE(chinese.empty());
    EXPECT_EQ(chinese, english);
}

}  // namespace
