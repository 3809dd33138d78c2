// The file name an export dialog offers for a profile or macro: the name the user gave it, with the
// characters a file name cannot hold replaced, so the offer never names another folder.
#include "app/FileDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogNames, OfferedNameIsTheUsersNameMadeSafeForAFile)
{
    const struct {
        const wchar_t* name;
        const wchar_t* extension;
        const wchar_t* offered;
    } cases[] = {
        {L"Profile 1", L"json", L"Profile 1.json"},
        {L"Macro7", L"mac", L"Macro7.mac"},
        {L"..\\..\\Windows\\win", L"json", L".._.._Windows_win.json"},
        {L"C:game/fps|1?*\"<>", L"mac", L"C_game_fps_1_____.mac"},
        {L"tab\there", L"json", L"tab_here.json"},
        {L"ends in dots. . ", L"json", L"ends in dots.json"},
        {L"...", L"json", L""},
        {L"", L"mac", L""},
        {L"\x5B8F\x4E00", L"mac", L"\x5B8F\x4E00.mac"},
        {L"plain", nullptr, L"plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offered, filedialogs::FileNameFor(c.name, c.extension)) << c.name;
}

}  // namespace
