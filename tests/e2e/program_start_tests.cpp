// Both shipped programs start as windowed processes from the program folder and end cleanly when their
// window is closed; Kestro's image leaves out the libraries it loads at first use.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class ProgramStart : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ProgramStart, ShowsAWindowAndExitsCleanlyOnClose)
{
    ProgramProcess program;
    ASSERT_TRUE(program.Start(GetParam())) << "could not start the program, error " << GetLastError();
    HWND window = program.WaitForWindow(20000);
    ASSERT_NE(window, nullptr) << "no top-level window appeared";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(20000), 0u);
}

INSTANTIATE_TEST_SUITE_P(ShippedPrograms, ProgramStart,
                         ::testing::Values(L"Kestro.exe", L"Pyrelt.exe"));

// The names of the libraries a program's image imports, read from its import directory.
std::vector<std::string> ImportedLibraries(const std::wstring& path)
{
    std::vector<std::string> names;
    const HMODULE handle = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (handle == nullptr)
        return names;
    // A resource-only mapping's handle is its base with a low bit set.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<uintptr_t>(handle) & ~uintptr_t(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress != 0)
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
             ++entry)
            names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    FreeLibrary(handle);
    return names;
}

// Kestro loads the file dialogs' library when a dialog is first asked for: imported, it would be loaded and
// started before the program's first instruction at every start.
TEST(KestroImports, LeaveOutTheLibrariesLoadedAtFirstUse)
{
    const std::vector<std::string> names = ImportedLibraries(ProgramProcess::ProgramFolder() + L"Kestro.exe");
    ASSERT_FALSE(names.empty()) << "the import directory of Kestro.exe cannot be read";
    for (const std::string& name : names)
        EXPECT_NE(_stricmp(name.c_str(), "comdlg32.dll"), 0) << "Kestro.exe imports " << name;
}

}  // namespace
