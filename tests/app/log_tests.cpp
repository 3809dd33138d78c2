// The application log: line format, the 4 MiB rule and the per-user folder.
#include "app/log/AppLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// GetTempPathW ends its path with a backslash, so the name is joined directly. A file left by an
// earlier run is deleted, since the log appends and old lines would spoil the comparisons.
std::wstring TempFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    DeleteFileW(path.c_str());
    return path;
}

// Binary mode keeps CR LF as two characters, which the line-ending checks rely on. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

// Replaces the file with exactly size bytes, in blocks of 64 KiB with a shorter last one. One byte
// over 4 MiB takes 64 full blocks and then a block of 1 byte.
void WriteFileOfSize(const std::wstring& path, long long size)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    std::string block(64 * 1024, 'x');
    for (long long left = size; left > 0; left -= static_cast<long long>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(left, block.size())));
}

// The year is padded to four places with a space, the other fields to two with a zero, so year 999
// gives " 999-01-01".
TEST(LogLine, TimePrefixHasTwoDigitFields)
{
    struct Case {
        SYSTEMTIME time;
        const char* expected;
    } cases[] = {
        {Time(2024, 3, 5, 7, 8, 9), "2024-03-05-07-08-09:"},
        {Time(2025, 12, 31, 23, 59, 58), "2025-12-31-23-59-58:"},
        {Time(999, 1, 1, 0, 0, 0), " 999-01-01-00-00-00:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applog::FormatTimePrefix(c.time), c.expected);
}

TEST(LogLine, AppendsPrefixMessageAndCrLf)
{
    const std::wstring path = TempFile(L"kestro_log_format.log");
    ASSERT_TRUE(applog::AppendLogLine(path, Time(2024, 3, 5, 7, 8, 9), "WM_APPACTIVE"));
    ASSERT_TRUE(applog::AppendLogLine(path, Time(2024, 3, 5, 7, 8, 10), "second"));
    EXPECT_EQ(ReadAll(path), "2024-03-05-07-08-09:WM_APPACTIVE\r\n2024-03-05-07-08-10:second\r\n");
    DeleteFileW(path.c_str());
}

// The size is compared before the new line is added, so a file at the limit may grow past it: here
// by the 23 bytes of the line. Over the limit the old content is dropped, and the new line is
// still written.
TEST(LogLine, FileOfExactlyFourMiBIsAppendedToAndOneByteMoreIsEmptied)
{
    const std::wstring path = TempFile(L"kestro_log_limit.log");
    const std::string line = "2024-03-05-07-08-09:m\r\n";

    WriteFileOfSize(path, applog::kMaxLogBytes);
    ASSERT_TRUE(applog::AppendLogLine(path, Time(2024, 3, 5, 7, 8, 9), "m"));
    const std::string kept = ReadAll(path);
    EXPECT_EQ(kept.size(), static_cast<size_t>(applog::kMaxLogBytes) + line.size());
    EXPECT_EQ(kept.substr(kept.size() - line.size()), line);

    WriteFileOfSize(path, applog::kMaxLogBytes + 1);
    ASSERT_TRUE(applog::AppendLogLine(path, Time(2024, 3, 5, 7, 8, 9), "m"));
    EXPECT_EQ(ReadAll(path), line);
    DeleteFileW(path.c_str());
}

TEST(LogLine, UnopenableFileReportsFailure)
{
    EXPECT_FALSE(applog::AppendLogLine(L"Z:\\no\\such\\folder\\Kestro.log", Time(2024, 1, 1, 0, 0, 0), "x"));
}

TEST(LogFolder, AppDataPathIsCreatedWithTrailingBackslashAndHoldsTheLog)
{
    const std::wstring folder = GetAppDataPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_NE(folder.find(L"\\Ivra\\"), std::wstring::npos);
    EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(applog::LogFilePath(), folder + L"Kestro.log");

    // This goes to the user's real log, which may already hold other lines, so the text is
    // searched for instead of comparing the whole file. The colon is the end of the time prefix.
    WriteLog("log test line");
    const std::string content = ReadAll(applog::LogFilePath());
    EXPECT_NE(content.find(":log test line\r\n"), std::string::npos);
}

BOOL WINAPI SaysWow64(HANDLE, PBOOL wow64)
{
    *wow64 = TRUE;
    return TRUE;
}
BOOL WINAPI SaysNative(HANDLE, PBOOL wow64)
{
    *wow64 = FALSE;
    return TRUE;
}
// Sets the flag but reports failure, so the flag must be ignored.
BOOL WINAPI FailsSayingWow64(HANDLE, PBOOL wow64)
{
    *wow64 = TRUE;
    return FALSE;
}

// The query function is passed in as a pointer, so each answer can be tried whatever system runs
// the test.
TEST(LogFolder, IsWow64TakesOnlyASuccessfulAnswer)
{
    EXPECT_TRUE(applog::IsWow64Using(&SaysWow64));
    EXPECT_FALSE(applog::IsWow64Using(&SaysNative));
    EXPECT_FALSE(applog::IsWow64Using(&FailsSayingWow64));
    EXPECT_FALSE(applog::IsWow64Using(nullptr));  // a system without the function has no WOW64
}

TEST(LogFolder, IsWow64TellsThisProcessKind)
{
#ifdef _WIN64
    // A 64-bit process never runs under WOW64, though the system is 64-bit.
    EXPECT_FALSE(IsWow64());
#else
    // The test prefix, like every supported Windows, is 64-bit: the shipped 32-bit process runs under WOW64.
    EXPECT_TRUE(IsWow64());
#endif
}

}  // namespace
