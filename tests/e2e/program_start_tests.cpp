// Both shipped programs start as windowed processes from the program folder and end cleanly when their
// window is closed.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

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

}  // namespace
