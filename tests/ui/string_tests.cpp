// CDuiString as the program uses it: formatting, case-insensitive compare, splitting names.
#include "duilib/UIlib.h"
#include <gtest/gtest.h>

using namespace DuiLib;

TEST(DuiString, FormatsWideTextAndNumbersTheWayTheProgramWritesThem)
{
    CDuiString s;
    s.Format(L"%s%d", L"DPI_slider_", 3);
    EXPECT_EQ(s, CDuiString(L"DPI_slider_3"));
    CDuiString name(L"profile");
    // Format takes variable arguments, so the raw character pointer is passed for %s, not the
    // string object.
    s.Format(L"%s copy", name.GetData());
    EXPECT_EQ(s, CDuiString(L"profile copy"));
    // 5000 characters plus the exclamation mark make 5001, so output cut to a smaller fixed buffer
    // would fail here.
    std::wstring longText(5000, L'x');
    s.Format(L"%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
}

TEST(DuiString, SplitsIndexedNamesAndComparesWithoutCase)
{
    CDuiString name(L"light_0_12");
    // The last underscore is at index 7: Left(7) gives light_0, and Mid(8) gives 12.
    int cut = name.ReverseFind(L'_');
    EXPECT_EQ(name.Left(cut), CDuiString(L"light_0"));
    EXPECT_EQ(_wtoi(name.Mid(cut + 1)), 12);
    EXPECT_EQ(name.Find(L"_0"), 5);
    EXPECT_EQ(name.Find(L'z'), -1);
    EXPECT_EQ(CDuiString(L"EXIT").CompareNoCase(L"exit"), 0);
    EXPECT_NE(CDuiString(L"EXIT").Compare(L"exit"), 0);
    CDuiString blank(L" \t\r\n");
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());
    CDuiString path(L"a/b/c");
    // Replace returns the number of replacements, here one for each slash.
    EXPECT_EQ(path.Replace(L"/", L"\\"), 2);
    EXPECT_EQ(path, CDuiString(L"a\\b\\c"));
    CDuiString mixed(L"MacroName");
    mixed.MakeLower();
    EXPECT_EQ(mixed, CDuiString(L"macroname"));
    // Out-of-range requests are clamped: a start past the end gives an empty string, and a count
    // above the length gives the whole text.
    EXPECT_EQ(CDuiString(L"abc").Mid(5), CDuiString(L""));
    EXPECT_EQ(CDuiString(L"abc").Right(10), CDuiString(L"abc"));
}
