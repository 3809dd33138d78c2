// Linked into every test program: tells the test runner (scripts/lib/wine-exec) that the program's own code
// began to run, by creating the file KESTRO_START_MARKER names. A test program that ends without that file
// never ran a line of its own, so its end says something about Wine and nothing about the code under test.
#include <windows.h>

namespace {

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
    }
};

// Constructed before every other static object of the program.
ProgramStartMarker marker __attribute__((init_priority(101)));

} // namespace
