// Registered message numbers: the program's numbers are those any other process gets for the same names.
#include "app/RegisteredMessages.h"

#include "PeerProcess.h"
#include "RegisteredNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// Pairs each number with its name by position alone, so the array below has to list the numbers in
// the order of kAllRegisteredNames.
std::map<std::wstring, UINT> ProgramNumbers()
{
    // Registration comes before the array is filled, since the array copies the values as they
    // stand at that moment. EXPECT is used because ASSERT cannot return from a function with a
    // result.
    EXPECT_TRUE(RegisterAppActiveMessage());
    RegisterSharedMessages();
    const UINT* hook = HookMessages();
    const UINT* mouse = MouseMessages();
    const UINT numbers[] = {
        WM_APPACTIVE, UWM_UPDATE_STATUS, UWM_LIGHT_CONTROL_STATE, UWM_LIGHT_CONTROL_REQUEST, UWM_WORKTOOL_QUERY,
        UWM_AUDIO_RECORD_CONTROL,
        hook[0], hook[1], hook[2], hook[3], hook[4], hook[5], hook[6], hook[7], hook[8], hook[9], hook[10],
        hook[11], hook[12], hook[13],
        mouse[0], mouse[1], mouse[2], mouse[3], mouse[4],
        WM_GAME_START, WM_GAME_END, WM_GAME_KILL, WM_GAME_DEATH,
    };
    // Catches a missing or extra entry at compile time, but not two entries that are swapped.
    static_assert(sizeof(numbers) / sizeof(numbers[0]) == sizeof(kAllRegisteredNames) / sizeof(kAllRegisteredNames[0]),
                  "one number per name");
    std::map<std::wstring, UINT> result;
    for (size_t i = 0; i < sizeof(numbers) / sizeof(numbers[0]); ++i)
        result[kAllRegisteredNames[i]] = numbers[i];
    return result;
}

TEST(RegisteredMessages, AllNumbersAreRegisteredAndDistinct)
{
    const auto numbers = ProgramNumbers();
    std::set<UINT> distinct;
    for (const auto& entry : numbers) {
        EXPECT_TRUE(IsRegisteredMessageNumber(entry.second)) << std::string(entry.first.begin(), entry.first.end());
        distinct.insert(entry.second);
    }
    // Two names sharing a number would leave the set smaller than the map.
    EXPECT_EQ(distinct.size(), numbers.size());
}

TEST(RegisteredMessages, AnotherProcessGetsTheSameNumbers)
{
    const auto numbers = ProgramNumbers();
    const std::wstring file = UniqueTempPath(L"kestro_numbers") + L".txt";
    ASSERT_EQ(RunPeer(L"numbers \"" + file + L"\""), 0u);

    std::wifstream in(file.c_str());
    std::map<std::wstring, UINT> peer;
    std::wstring line;
    while (std::getline(in, line)) {
        // Splits at the last equals sign, so a name may hold one itself: "a=b=49200" gives "a=b"
        // and 49200.
        const size_t eq = line.rfind(L'=');
        if (eq != std::wstring::npos)
            peer[line.substr(0, eq)] = static_cast<UINT>(std::stoul(line.substr(eq + 1)));
    }
    // Closed first, as Windows may refuse to delete a file that is still open.
    in.close();
    DeleteFileW(file.c_str());
    EXPECT_EQ(peer, numbers);
}

}  // namespace
