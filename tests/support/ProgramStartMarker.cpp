// Linked into every test program: tells the test runner (scripts/lib/wine-exec) that the program's own code
// began to run, by creating the file KESTRO_START_MARKER names. A test program that ends without that file
// never ran a line of its own, so its end says something about Wine and nothing about the code under test.
// Once its tests have run it writes their outcome ("0" all passed, "1" not) to the file KESTRO_END_MARKER names,
// so that the runner can end a program whose tests are done but whose process Wine does not end.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class ProgramEndMarker : public ::testing::EmptyTestEventListener {
public:
    explicit ProgramEndMarker(std::wstring path) : m_path(std::move(path)) {}
    // Written as the run's summary is printed (listeners hear the end of a run before the printer does).
    void OnTestIterationEnd(const ::testing::UnitTest& unit, int) override
    {
        const HANDLE file =
            CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        const char outcome = unit.Passed() ? '0' : '1';
        DWORD written = 0;
        WriteFile(file, &outcome, 1, &written, nullptr);
        CloseHandle(file);
    }

private:
    std::wstring m_path;
};

struct ProgramStartMarker {
    ProgramStartMarker()
    {
        wchar_t path[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"KESTRO_START_MARKER", path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return;
        // The programs a test starts (Kestro, the simulator) are not the test program.
        SetEnvironmentVariableW(L"KESTRO_START_MARKER", nullptr);
        const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        wchar_t endPath[MAX_PATH];
        const DWORD endLength = GetEnvironmentVariableW(L"KESTRO_END_MARKER", endPath, MAX_PATH);
        if (endLength == 0 || endLength >= MAX_PATH)
            return;
        SetEnvironmentVariableW(L"KESTRO_END_MARKER", nullptr);
        ::testing::UnitTest::GetInstance()->listeners().Append(new ProgramEndMarker(endPath));
    }
};

// Constructed before every other static object of the program.
ProgramStartMarker marker __attribute__((init_priority(101)));

} // namespace
