// Private fonts from the "Font" folder: present files are added, missing ones and over-long paths skipped.
#include "app/FontResource.h"

#include "PeerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A TrueType file that Wine ships, copied into a private "Font" folder.
std::wstring MakeFontFolder()
{
    // The trailing backslash matters, since file names are appended to the folder as they are.
    const std::wstring folder = UniqueTempPath(L"kestro_fonts") + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"Font").c_str(), nullptr);
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring candidates[] = {std::wstring(windows) + L"\\Fonts\\tahoma.ttf",
                                       std::wstring(windows) + L"\\Fonts\\courier.ttf",
                                       L"Z:\\usr\\share\\wine\\fonts\\tahoma.ttf",
                                       L"Z:\\usr\\share\\wine\\fonts\\courier.ttf"};
    // The first source that copies wins and takes the name the tests load, whatever font it holds.
    // If none copies, the folder is still returned and the caller's Load assertion reports it.
    for (const auto& source : candidates)
        if (CopyFileW(source.c_str(), (folder + L"Font\\MiSans-Light.ttf").c_str(), FALSE))
            break;
    return folder;
}

TEST(FontResource, StartsWithTheProgramFolder)
{
    FontResource font;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring expected(self);
    // The + 1 keeps the last backslash, so a relative name can follow directly.
    expected = expected.substr(0, expected.find_last_of(L'\\') + 1);
    EXPECT_EQ(std::wstring(font.Path()), expected);
}

TEST(FontResource, LoadsAPresentFileAndSkipsAMissingOne)
{
    const std::wstring folder = MakeFontFolder();
    FontResource present(folder.c_str());
    ASSERT_TRUE(present.Load(L"Font\\MiSans-Light.ttf")) << "no TrueType file to copy in this Wine";
    EXPECT_TRUE(present.IsLoaded());
    present.Unload();
    EXPECT_FALSE(present.IsLoaded());

    // The same folder still exists here, so only the absent file can make this load fail.
    FontResource missing(folder.c_str());
    EXPECT_FALSE(missing.Load(L"Font\\NotoSansCJKtc-Regular.otf"));
    missing.Unload();  // nothing to remove
    // RemoveDirectoryW removes only empty folders, so the order is the file, then the inner
    // folder, then the outer one.
    DeleteFileW((folder + L"Font\\MiSans-Light.ttf").c_str());
    RemoveDirectoryW((folder + L"Font").c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(FontResource, PathLongerThanTheBufferIsSkipped)
{
    // The folder alone has 3 + 240 + 1 = 244 characters and fits in MAX_PATH (260); the 21 of the
    // font's relative name bring the joined path to 265.
    std::wstring folder = L"C:\\" + std::wstring(240, L'a') + L"\\";
    FontResource font(folder.c_str());
    EXPECT_FALSE(font.Load(L"Font\\MiSans-Light.ttf"));
    EXPECT_FALSE(font.IsLoaded());
}

}  // namespace
