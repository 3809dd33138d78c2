// A change of the mouse's light mode, from its profile or from the mouse itself, starts the effect state of
// the new mode afresh: the key ring with its one marker, and the music bands when the music mode begins.
#include "MousePageFixture.h"

namespace {

constexpr int kT4416 = 7;
constexpr uint8_t kMusicMode = MouseLightEngine::kMusicLightMode;

class MouseLightModeTest : public MousePageTest {
protected:
    void SetUp() override
    {
        MousePageTest::SetUp();
        m_page->SetLedCount(15);
        AttachMouse(kT4416, false);
        m_page->OnConnected();
        // Only the mode changes move the state here.
        m_page->StopLightThread();
    }
    void ApplyMode(uint8_t mode)
    {
        LightInfo light = m_page->Profile().GetLightInfo();
        light.mode = mode;
        m_page->Profile().SetLightInfo(light);
        m_page->ApplyProfileLighting();
    }
    // Bands heard while another mode runs, and a ring that has moved on.
    void DirtyEffectState()
    {
        const int bands[9] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
        m_page->OnAudioSpectrum(bands, 9);
        LightWorkspace light = m_page->GetLightWorkspace();
        light.keyRing[0] = 0;
        light.keyRing[3] = 1;
    }
    bool BandsCleared() const
    {
        for (int32_t band : m_page->LightEngine().bandInput)
            if (band != 0) return false;
        return true;
    }
};

TEST_F(MouseLightModeTest, ProfileModeChangeRestartsTheRingAndTheMusicModeItsBands)
{
    ApplyMode(0);
    DirtyEffectState();
    ApplyMode(kMusicMode);
    LightWorkspace light = m_page->GetLightWorkspace();
    EXPECT_EQ(1, light.keyRing[0]);
    EXPECT_EQ(0, light.keyRing[3]);
    EXPECT_TRUE(BandsCleared());

    // The same mode again changes nothing.
    DirtyEffectState();
    ApplyMode(kMusicMode);
    EXPECT_EQ(0, m_page->GetLightWorkspace().keyRing[0]);
    EXPECT_FALSE(BandsCleared());
    // Another mode restarts the ring only.
    ApplyMode(5);
    EXPECT_EQ(1, m_page->GetLightWorkspace().keyRing[0]);
    EXPECT_FALSE(BandsCleared());
}

TEST_F(MouseLightModeTest, MouseSwitchedToTheMusicModeStartsItsBandsAfresh)
{
    // The device's code of the music mode; without a mode list the code is the position itself.
    const std::vector<int>& codes = m_page->ModeValues();
    const uint8_t code = static_cast<uint8_t>(codes.size() > kMusicMode ? codes[kMusicMode] : kMusicMode);
    ApplyMode(0);
    DirtyEffectState();
    m_mouse->write(sim::MemoryArea::Settings, 1, {code});
    int profile = -1;
    ASSERT_EQ(1, m_page->ReadProfileBlock(&profile));
    EXPECT_EQ(kMusicMode, m_page->LightState().bytes[DeviceLightState::kMode]);
    EXPECT_TRUE(BandsCleared());
}

}  // namespace
