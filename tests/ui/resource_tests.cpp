// Resource manager: language files, text keys, the query interface, language switching.
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <fstream>

using namespace DuiLib;

namespace {

// Gives each test its own pair of language files in a temporary folder that serves as the resource
// path. The resource manager is a single shared instance, so texts and the query pointer set by
// one test would reach the next if TearDown did not clear them.
class Language : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        dir = std::wstring(tmp) + L"duilib_lang_test\\";
        ::CreateDirectoryW(dir.c_str(), NULL);
        oldPath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(dir.c_str());
        Write(L"lan_cn.xml", u8R"(<?xml version="1.0" encoding="utf-8"?>
<Language><Text id="message_text_2" value="设备已断开"/><Text id="about_device_name_text" value="设备名称：%s"/></Language>)");
        // Leaves out about_device_name_text, which lan_cn.xml has; the switching test relies on
        // this gap.
        Write(L"lan_en.xml", u8R"(<Language><Text id="message_text_2" value="Device disconnected"/></Language>)");
    }
    void TearDown() override
    {
        CResourceManager::GetInstance()->ResetTextMap();
        // The query object is a local of the test body and is already destroyed here, so the
        // manager must not keep its address.
        CResourceManager::GetInstance()->SetTextQueryInterface(NULL);
        ::DeleteFileW((dir + L"lan_cn.xml").c_str());
        ::DeleteFileW((dir + L"lan_en.xml").c_str());
        ::RemoveDirectoryW(dir.c_str());
        CPaintManagerUI::SetResourcePath(oldPath);
    }
    void Write(const std::wstring& name, const char* utf8)
    {
        // Opening truncates, so a second Write to the same name replaces the file. The stream
        // closes on return, which puts the whole text on disk before LoadLanguage reads it.
        std::ofstream out((dir + name).c_str(), std::ios::binary);
        out << utf8;
    }
    std::wstring dir;
    CDuiString oldPath;
};

TEST_F(Language, KeysTranslateAndOtherTextsStayAsTheyAre)
{
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(L"lan_cn.xml"));
    EXPECT_STREQ(rm->GetText(L"message_text_2"), L"设备已断开");
    EXPECT_STREQ(rm->GetText(L"R 12"), L"R 12");
    // The hidden-label trick: set a key, read the translation back.
    CLabelUI label;
    label.SetText(L"about_device_name_text");
    EXPECT_EQ(label.GetText(), CDuiString(L"设备名称：%s"));
    // The label still holds the key it was given: with translation off, GetText gives that key
    // back.
    label.SetResourceText(false);
    EXPECT_EQ(label.GetText(), CDuiString(L"about_device_name_text"));
}

TEST_F(Language, SwitchingLanguageReplacesTheTextsOfExistingControls)
{
    CResourceManager* rm = CResourceManager::GetInstance();
    ASSERT_TRUE(rm->LoadLanguage(L"lan_cn.xml"));
    CLabelUI label;
    label.SetText(L"message_text_2");
    // The label got its key under the Chinese file and is not set again, so the English text below
    // can only come from the switch.
    rm->SetLanguage(L"English");
    ASSERT_TRUE(rm->LoadLanguage(L"lan_en.xml"));
    rm->ReloadText();
    EXPECT_STREQ(rm->GetLanguage(), L"English");
    EXPECT_EQ(label.GetText(), CDuiString(L"Device disconnected"));
    // A key missing from the new file is shown as the key, not as the old language.
    EXPECT_STREQ(rm->GetText(L"about_device_name_text"), L"about_device_name_text");
    // A missing or broken file keeps the current texts.
    EXPECT_FALSE(rm->LoadLanguage(L"lan_missing.xml"));
    // Cuts the XML off inside a tag, so this load finds the file but cannot parse it, unlike the
    // missing file above.
    Write(L"lan_cn.xml", "<Language><Text id=");
    EXPECT_FALSE(rm->LoadLanguage(L"lan_cn.xml"));
    EXPECT_EQ(label.GetText(), CDuiString(L"Device disconnected"));
}

struct Query : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override
    {
        // NULL means no answer, and GetText then falls back to the key itself. The literal has
        // static storage, so the returned pointer stays valid after the call.
        return wcscmp(id, L"asked_key") == 0 ? L"from query" : NULL;
    }
};

TEST_F(Language, UnknownKeysAreOfferedToTheQueryInterface)
{
    Query q;
    CResourceManager* rm = CResourceManager::GetInstance();
    rm->SetTextQueryInterface(&q);
    EXPECT_STREQ(rm->GetText(L"asked_key"), L"from query");
    EXPECT_STREQ(rm->GetText(L"other_key"), L"other_key");
}

} // namespace
