// Kills a process while it rewrites a JSON file over and over: whenever it
// dies, the file must still hold one complete value.
#include "TempFolder.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr const wchar_t* kChildSwitch = L"--rewrite-json-forever";

// The 3000 entries make each write long enough for a kill to have a chance of landing inside it.
Json::Value LargeValue(int marker)
{
    Json::Value root;
    root["marker"] = marker;
    for (int i = 0; i < 3000; ++i)
        root["list"].append("entry " + std::to_string(i) + " of a long profile text");
    return root;
}

// Never returns; the process ends when the parent kills it. The two values alternate, so each
// write changes the content.
int RewriteForever(const wchar_t* path)
{
    const Json::Value values[2] = {LargeValue(1), LargeValue(2)};
    for (unsigned i = 0;; ++i)
        WriteJsonFile(path, values[i % 2]);
}

HANDLE StartChild(const std::wstring& target)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // CreateProcessW may modify the command line, so it needs a writable buffer; the quotes keep
    // paths with spaces whole.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + kChildSwitch + L" \"" + target + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

TEST(WriteJsonFile, KillingTheWriterLeavesACompleteFile)
{
    TempFolder folder;
    const std::wstring target = folder.File(L"profile.Json");
    // A complete value must exist beforehand, or a child killed before its first write would leave
    // no file to read.
    ASSERT_TRUE(WriteJsonFile(target.c_str(), LargeValue(0)));

    const DWORD pauses[] = {15, 40, 5, 70, 25, 55};
    for (DWORD pause : pauses) {
        HANDLE child = StartChild(target);
        ASSERT_NE(child, nullptr);
        Sleep(pause + 150);  // let it start and write a few times
        TerminateProcess(child, 1);
        // TerminateProcess returns before the process is gone, and the file should be read only
        // after its handles are closed.
        WaitForSingleObject(child, 10000);
        CloseHandle(child);

        JsonReadStatus status = JsonReadStatus::Invalid;
        const Json::Value root = ReadJsonFile(target.c_str(), &status);
        ASSERT_EQ(status, JsonReadStatus::Ok) << "after a pause of " << pause << " ms";
        EXPECT_EQ(root["list"].size(), 3000u);
    }
    // A killed child may leave its temporary file behind.
    DeleteFileW((target + L".tmp").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    int wideCount = 0;
    wchar_t** wideArgs = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    // The child is this same program. It must branch off before the tests run, or it would start
    // children of its own.
    if (wideArgs != nullptr && wideCount == 3 && std::wstring(wideArgs[1]) == kChildSwitch)
        return RewriteForever(wideArgs[2]);
    LocalFree(wideArgs);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
