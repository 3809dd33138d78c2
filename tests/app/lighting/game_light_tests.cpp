// Game-event lighting on a recording page: the mode a game asks for, the mode remembered for the return,
// and the modes and kinds from the outside that must change nothing.
#include "tests/app/profiles/CommandHostWnd.h"

#include "link/PrivateMessages.h"
#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr int kModeCount = 12;
constexpr int kHiddenMode = 9;

class GameHostWnd : public CommandHostWnd {
public:
    using CMainWnd::OnGameEvent;
    using CMainWnd::RestoreGameLight;

    // A message-only window stands in for the main window, so the restore timer is armed where it can be seen.
    GameHostWnd() { m_hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
    ~GameHostWnd() override
    {
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    // Whether the return to the remembered mode is armed; disarms it.
    bool TakeRestoreTimer() { return ::KillTimer(m_hWnd, TIMER_RESTORE_GAME_LIGHT) != FALSE; }
};

class GameLightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_panel = new CLightControlUI;
        auto* modes = new CComboUI;
        modes->SetName(_T("light_combo_modeSelect"));
        m_panel->Add(modes);
        std::vector<int> visible(kModeCount, 1);
        visible[kHiddenMode] = 0;
        m_panel->SetModeList(std::vector<std::wstring>(kModeCount, L"light_mode"), visible, 4, 4);
        m_page.Add(m_panel);
        m_page.SetLightPanel(m_panel);
        m_window.page = &m_page;
        SetMode(5, 7);
    }

    void SetMode(uint8_t mode, uint8_t previous)
    {
        LightInfo info{};
        info.mode = mode;
        info.previousMode = previous;
        uint32_t words[4] = {};
        std::memcpy(words, &info, sizeof(info));
        m_page.CTolvarenUSBDevice::SetLightInfo(words[0], words[1], words[2], words[3]);
        m_page.calls.clear();
    }
    LightInfo Light() const { return m_page.CurrentLightInfo(); }

    const std::vector<std::string> kApplied{"SetLightInfo", "SaveProfile", "ApplyProfileLighting",
                                            "WriteSettingsBlock(0)"};
    RecordingPage m_page;
    CLightControlUI* m_panel = nullptr;  // owned by the page
    GameHostWnd m_window;
};

TEST_F(GameLightTest, StartShowsTheGamesModeAndTheReturnBringsBackTheOldOne)
{
    m_page.CommandChannel().SetSyncLighting(true);

    m_window.OnGameEvent(0, 3);

    EXPECT_TRUE(m_window.TakeRestoreTimer());
    EXPECT_EQ(3, Light().mode);
    EXPECT_EQ(5, Light().previousMode);
    EXPECT_EQ(3, m_panel->GetLightMode());
    EXPECT_EQ(kApplied, m_page.calls);
    EXPECT_FALSE(m_page.CommandChannel().IsSyncLighting());

    // A later event of another kind switches again but keeps the mode to return to.
    m_window.OnGameEvent(2, 4);
    EXPECT_EQ(4, Light().mode);
    EXPECT_EQ(5, Light().previousMode);

    m_page.calls.clear();
    m_window.RestoreGameLight();
    EXPECT_EQ(5, Light().mode);
    EXPECT_EQ(5, m_panel->GetLightMode());
    EXPECT_EQ(kApplied, m_page.calls);
}

TEST_F(GameLightTest, StartFromAModeOutsideOneToTwentyReturnsToTheFirstMode)
{
    for (uint8_t current : {0, 21, 29}) {
        SCOPED_TRACE(current);
        SetMode(current, 7);
        m_window.OnGameEvent(0, 3);
        EXPECT_EQ(1, Light().previousMode);
    }
}

TEST_F(GameLightTest, OnlyTheLowByteOfTheModeCounts)
{
    m_window.OnGameEvent(1, 0x7F03);
    EXPECT_EQ(3, Light().mode);
    EXPECT_EQ(7, Light().previousMode);  // kind 1 remembers nothing
}

TEST_F(GameLightTest, EventsOutsideTheKindsAndModesOfThePageChangeNothing)
{
    // The message comes from any program: a mode past the page's list or one the list hides must not be
    // shown, saved or written; neither must an unknown kind. Nor may it arm the return, which would later
    // write the remembered mode (7 here) over the mode the user has.
    struct Case {
        WPARAM kind;
        LPARAM mode;
    } cases[] = {{3, 3}, {WPARAM(-1), 3}, {0, kModeCount}, {0, 255}, {1, kHiddenMode}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "," + std::to_string(c.mode));
        m_page.CommandChannel().SetSyncLighting(true);
        m_window.OnGameEvent(c.kind, c.mode);
        EXPECT_EQ(5, Light().mode);
        EXPECT_EQ(7, Light().previousMode);
        EXPECT_TRUE(m_page.calls.empty());
        EXPECT_TRUE(m_page.CommandChannel().IsSyncLighting());
        EXPECT_FALSE(m_window.TakeRestoreTimer());
    }
}

TEST_F(GameLightTest, ReturnToAModeThePageDoesNotOfferChangesNothing)
{
    SetMode(3, kHiddenMode);
    m_window.RestoreGameLight();
    EXPECT_EQ(3, Light().mode);
    EXPECT_TRUE(m_page.calls.empty());
}

// The page the game's mode went to is gone (its device was unplugged) before the return: neither the return nor
// a later event reaches it.
TEST_F(GameLightTest, TheReturnDoesNotReachAPageThatIsGone)
{
    m_window.OnGameEvent(0, 3);
    ASSERT_EQ(3, Light().mode);
    m_page.calls.clear();

    m_window.page = nullptr;
    m_window.RestoreGameLight();
    m_window.OnGameEvent(0, 4);
    m_window.RestoreGameLight();

    EXPECT_EQ(3, Light().mode);
    EXPECT_EQ(5, Light().previousMode);
    EXPECT_TRUE(m_page.calls.empty());
    EXPECT_TRUE(m_window.messages.empty());
}

TEST(GameLight, WithoutADevicePageNothingHappens)
{
    GameHostWnd window;
    EXPECT_NO_FATAL_FAILURE(window.OnGameEvent(0, 3));
    EXPECT_FALSE(window.TakeRestoreTimer());
    EXPECT_NO_FATAL_FAILURE(window.RestoreGameLight());
}

}  // namespace
