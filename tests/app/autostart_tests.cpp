// Starting with Windows: the Run value the user's choice writes (the quoted program path), its removal, the
// start-up check, and "Setting.json", which mirrors the state and keeps its other keys.
#include "KeptAutoStart.h"

#include "app/about/AutoStart.h"
#include "app/log/AppLog.h"
#include "link/AtomicFile.h"
#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ThisProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class AutoStart : public ::testing::Test {
protected:
    Json::Value Settings() const { return ReadJsonFile(m_settings.c_str()); }

    KeptAutoStart m_kept;
    const std::wstring m_settings = m_kept.SettingsPath();
};

TEST_F(AutoStart, EnablingWritesTheQuotedProgramPathAndDisablingRemovesIt)
{
    Json::Value other(Json::objectValue);
    other["other_key"] = "kept";
    WriteJsonFile(m_settings.c_str(), other);

    EXPECT_TRUE(autostart::Set(true));
    std::wstring value;
    ASSERT_TRUE(ReadRunValue(&value));
    EXPECT_EQ(L"\"" + ThisProgram() + L"\"", value);
    EXPECT_TRUE(autostart::InitCheck());
    EXPECT_TRUE(Settings()["run_on_windows_startup"].asBool());
    EXPECT_EQ("kept", Settings()["other_key"].asString());

    EXPECT_FALSE(autostart::Set(false));
    EXPECT_FALSE(ReadRunValue(nullptr));
    EXPECT_FALSE(autostart::InitCheck());
    EXPECT_FALSE(Settings()["run_on_windows_startup"].asBool());
    // Turning off what is already off is no failure: the choice stays off.
    EXPECT_FALSE(autostart::Set(false));
    EXPECT_FALSE(Settings()["run_on_windows_startup"].asBool());
}

TEST(AutoStartValue, PathWithSpacesIsQuoted)
{
    EXPECT_EQ(L"\"C:\\Program Files\\Ivra\\Kestro.exe\"", autostart::RunValueFor(L"C:\\Program Files\\Ivra\\Kestro.exe"));
}

TEST_F(AutoStart, SettingFileIsWrittenOnlyWhenTheValueChanges)
{
    // Written by hand, unlike the program's own styled text: a rewrite would show.
    const std::string handWritten = "{\"run_on_windows_startup\":true,\"other\":7}";
    ASSERT_TRUE(ReplaceFileContents(m_settings.c_str(), handWritten));

    autostart::SaveSettingBool("run_on_windows_startup", true);
    EXPECT_EQ(ReadFileText(m_settings.c_str()), handWritten);

    autostart::SaveSettingBool("run_on_windows_startup", false);
    EXPECT_FALSE(Settings()["run_on_windows_startup"].asBool());
    EXPECT_EQ(Settings()["other"].asInt(), 7);
}

TEST_F(AutoStart, DamagedSettingFileIsKeptAside)
{
    const std::wstring aside = m_settings + L".damaged";
    DeleteFileW(aside.c_str());
    HANDLE file = CreateFileW(m_settings.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "{\"run_on", 8, &written, nullptr);
    CloseHandle(file);

    autostart::SaveSettingBool("run_on_windows_startup", true);
    EXPECT_TRUE(Settings()["run_on_windows_startup"].asBool());
    EXPECT_NE(GetFileAttributesW(aside.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(aside.c_str());
}

}  // namespace
