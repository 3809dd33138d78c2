// The keyboard page's software lighting against the simulated keyboard: frames on the frame timer, key
// presses the keyboard reports lighting the reactive effects, the custom colours of mode 19 between
// panel, profile and keyboard memory, and the key buttons previewing what the keyboard is sent.
#include "KeyboardPageFixture.h"

#include "link/device/LedValue.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/LightControlUI.h"

#include <array>

namespace {

using DuiLib::CDeviceKeyButtonUI;

constexpr int kModel = 5;
constexpr uint8_t kLightFrameCommand = 0x12;
constexpr uint8_t kHoldFadeMode = 7;
constexpr uint8_t kCustomColourMode = 19;
constexpr uint8_t kAudioColourMode = 30;
constexpr int kGroupCount = 16;
constexpr int kLightFunctionPage = 1;
// Keys with an LED on every keyboard model: Esc, A, the centre key of the rings and Space.
constexpr int kPreviewKeys[] = {0, 51, 64, 108};
constexpr int kKeyA = 64;
constexpr int kCentreKey = 51;

class KeyboardLightingTest : public KeyboardPageTest {
protected:
    void SetUp() override
    {
        KeyboardPageTest::SetUp();
        m_page->SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
        auto* picture = new DuiLib::CContainerUI;
        picture->SetName(L"keyboard_device_key_light");
        m_page->Add(picture);
        for (int key : kPreviewKeys) {
            auto* button = new CDeviceKeyButtonUI;
            button->SetName((L"key_" + std::to_wstring(key)).c_str());
            button->SetUserData((L"light_" + std::to_wstring(key)).c_str());
            picture->Add(button);
        }
        auto* light = new CLightControlUI;
        light->SetName(L"LightControlItem");
        m_groups = new DuiLib::CComboUI;
        m_groups->SetName(L"light_combo_custommodeSelect");
        for (int group = 0; group < kGroupCount; ++group) m_groups->Add(new DuiLib::CListLabelElementUI);
        light->Add(m_groups);
        m_page->Add(light);
        m_page->BuildDevicePage();
        AttachKeyboard(kModel);
        m_page->OnConnected();
    }

    // The main window's way of changing the light setting.
    void ApplyLight(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t group = 0)
    {
        LightInfo info = m_page->GetLightInfo();
        info.mode = mode;
        info.brightness = 4;
        info.speed = 4;
        info.multiColor = 0;
        info.red = red;
        info.green = green;
        info.blue = blue;
        info.customGroup = group;
        m_page->SetLightInfo(info);
        m_page->SaveProfile();
        m_page->ApplyProfileLighting();
        m_page->WriteSettingsBlock(0, 0, 1, 0, 0);
    }

    // Whole frames the keyboard received (a frame travels in several chunks).
    int Frames() const { return m_keyboard->counters().lightFrames; }
    // One tick of the frame timer.
    void FrameTick() { m_page->SendLightFrame(); }
    uint32_t Led(int key) { return m_page->GetLedValue(key); }
    int LedNumber(int key) { return m_page->GetKeyLed(key); }
    sim::Bytes FrameColour(const sim::Bytes& frame, int key)
    {
        const size_t at = 3 * static_cast<size_t>(LedNumber(key));
        return sim::Bytes(frame.begin() + at, frame.begin() + at + 3);
    }
    CDeviceKeyButtonUI* Preview(int key) { return static_cast<CDeviceKeyButtonUI*>(m_page->GetLightButton(key)); }
    sim::Bytes SlotColour(int group, int key)
    {
        return m_keyboard->read(sim::MemoryArea::CustomColors, group * 512 + 3 * static_cast<size_t>(LedNumber(key)), 3);
    }
    Json::Value StoredColour(int group, int key) { return ProfileEntry()["CustomLightMode"]["LightColorInfo"][group][key]; }

    DuiLib::CComboUI* m_groups = nullptr;
};

TEST_F(KeyboardLightingTest, AudioColourModeDeliversFramesOfTheComputedColours)
{
    ASSERT_TRUE(m_page->IsLightThreadRunning());
    ApplyLight(kAudioColourMode, 0, 0, 0);
    const int audio[6] = {200, 100, 50, 0, 0, 0};
    m_page->OnAudioData(audio, 6);
    ASSERT_TRUE(PumpUntil([&] { return Led(kCentreKey) == MakeLedValue(200, 100, 50, 255); }));

    const int before = Frames();
    for (int tick = 0; tick < 5; ++tick) FrameTick();
    EXPECT_EQ(5, Frames() - before);

    const sim::Bytes frame = m_keyboard->lastLightFrame();
    ASSERT_EQ(3u * static_cast<size_t>(m_page->KeySlotCount()), frame.size());
    for (int key : kPreviewKeys) EXPECT_EQ((sim::Bytes{199, 99, 49}), FrameColour(frame, key)) << key;
}

TEST_F(KeyboardLightingTest, ModesTheKeyboardRunsItselfSendNoFrame)
{
    ApplyLight(6, 10, 20, 30);
    const int before = RequestsOf(kLightFrameCommand);
    for (int tick = 0; tick < 5; ++tick) FrameTick();
    EXPECT_EQ(before, RequestsOf(kLightFrameCommand));
}

TEST_F(KeyboardLightingTest, KeyPressReportedByTheKeyboardLightsTheReactiveEffect)
{
    ApplyLight(kHoldFadeMode, 0, 255, 0);
    ChannelPath channel;
    channel.path = InterfacePath(m_keyboard->cable(), 0x000C);
    channel.type = kKindKeyboard;
    m_page->OpenNotifyChannel(channel);
    ASSERT_TRUE(m_page->IsSyncThreadRunning(kKindKeyboard));
    const int slot = m_page->GetKeySlot(kKeyA);
    ASSERT_GE(slot, 0);
    // Nothing pressed: the hold-fade effect keeps every key dark.
    ASSERT_TRUE(PumpUntil([&] { return LedBrightness(Led(kKeyA)) == 0 && LedGreen(Led(kKeyA)) == 255; }));

    m_keyboard->notify(static_cast<uint16_t>(0x500 + slot));
    EXPECT_TRUE(PumpUntil([&] { return LedBrightness(Led(kKeyA)) >= 250; }));
    EXPECT_EQ(0, LedBrightness(Led(0)));

    // Released, the key fades out again.
    m_keyboard->notify(static_cast<uint16_t>(0x600 + slot));
    EXPECT_TRUE(PumpUntil([&] { return LedBrightness(Led(kKeyA)) == 0; }));
}

TEST_F(KeyboardLightingTest, CustomColoursRoundTripFromThePanelThroughProfileAndKeyboard)
{
    constexpr int kGroup = 2;
    m_groups->SelectItem1(kGroup, false, false);
    m_page->SelectCustomLightGroup(kGroup);
    ApplyLight(kCustomColourMode, 255, 0, 0, kGroup);
    m_page->PaintCustomKeyColour(kKeyA);
    ApplyLight(kCustomColourMode, 0, 0, 255, kGroup);
    m_page->PaintCustomKeyColour(kCentreKey);

    // The group of the panel holds the colours in the profile file and in the keyboard's memory.
    EXPECT_EQ(255, StoredColour(kGroup, kKeyA)["Red"].asInt());
    EXPECT_EQ(255, StoredColour(kGroup, kCentreKey)["Blue"].asInt());
    EXPECT_EQ((sim::Bytes{255, 0, 0}), SlotColour(kGroup, kKeyA));
    EXPECT_EQ((sim::Bytes{0, 0, 255}), SlotColour(kGroup, kCentreKey));

    // A fresh profile and dark keys: the next connect reads the colours back from the keyboard.
    m_page->SetLedValue(kKeyA, 0);
    m_page->SetLedValue(kCentreKey, 0);
    ASSERT_TRUE(DeleteFileW(ProfilePath().c_str()));
    m_page->OnConnected();

    EXPECT_EQ(kCustomColourMode, m_page->GetLightInfo().mode);
    EXPECT_EQ(kGroup, m_page->GetLightInfo().customGroup);
    EXPECT_EQ((std::array<uint8_t, 3>{255, 0, 0}),
              (std::array<uint8_t, 3>{LedRed(Led(kKeyA)), LedGreen(Led(kKeyA)), LedBlue(Led(kKeyA))}));
    EXPECT_EQ(255, LedBlue(Led(kCentreKey)));
    EXPECT_EQ(255, StoredColour(kGroup, kKeyA)["Red"].asInt());
    EXPECT_EQ(255, StoredColour(kGroup, kCentreKey)["Blue"].asInt());
}

TEST_F(KeyboardLightingTest, KeyButtonsShowTheColoursTheFrameCarries)
{
    m_page->SelectFunctionPage(kLightFunctionPage);
    ApplyLight(kAudioColourMode, 0, 0, 0);
    const int audio[6] = {40, 180, 250, 0, 0, 0};
    m_page->OnAudioData(audio, 6);
    ASSERT_TRUE(PumpUntil([&] { return Led(kCentreKey) == MakeLedValue(40, 180, 250, 255); }));
    FrameTick();
    const sim::Bytes frame = m_keyboard->lastLightFrame();
    for (int key : kPreviewKeys) {
        CDeviceKeyButtonUI* button = Preview(key);
        ASSERT_NE(nullptr, button) << key;
        EXPECT_TRUE(button->IsLightShown());
        const DWORD colour = button->GetLightColor();  // red | blue << 8 | green << 16
        const int brightness = button->GetLightBrightness();
        const sim::Bytes shown{static_cast<uint8_t>((colour & 0xFF) * brightness >> 8),
                               static_cast<uint8_t>((colour >> 16 & 0xFF) * brightness >> 8),
                               static_cast<uint8_t>((colour >> 8 & 0xFF) * brightness >> 8)};
        EXPECT_EQ(FrameColour(frame, key), shown) << key;
    }

    // Away from the light page the previews go dark at once, with no frame needed (the light thread may idle
    // there); the keyboard still gets its frame.
    m_page->SelectFunctionPage(2);
    EXPECT_EQ(0u, Preview(kCentreKey)->GetLightColor());
    EXPECT_EQ(0, Preview(kCentreKey)->GetLightBrightness());
    FrameTick();
    EXPECT_EQ((sim::Bytes{39, 179, 249}), FrameColour(m_keyboard->lastLightFrame(), kCentreKey));
}

// Without a keyboard no light thread runs, so the prepared effect state stays as the preparation left it.
TEST_F(KeyboardPageTest, LightModeChangePreparesTheEffectsOnlyWhenTheModeChanges)
{
    m_page->LoadProfile();
    const auto apply = [&](uint8_t mode) {
        LightInfo info = m_page->GetLightInfo();
        info.mode = mode;
        m_page->SetLightInfo(info);
        m_page->ApplyProfileLighting();
    };
    LightWorkspace light = m_page->GetLightWorkspace();
    apply(22);
    apply(11);
    EXPECT_EQ(33, light.hueOffsets[0]);
    EXPECT_EQ(66, light.hueOffsets[1]);

    // The same mode again keeps what the effect has made of its state.
    light.hueOffsets[0] = 5;
    light.levels[0] = 9;
    apply(11);
    EXPECT_EQ(5, light.hueOffsets[0]);
    EXPECT_EQ(9, light.levels[0]);

    // Column breathing starts each key at its column's place on the curve, hue 6 per column.
    apply(15);
    EXPECT_EQ(52, light.levels[120]);  // column 0, row 1
    EXPECT_EQ(120, light.levels[0]);   // column 2, row 0
    EXPECT_EQ(12, light.hueOffsets[0]);

    // The sweep line starts every key at the first hue, from the first phase.
    light.effectPhase = 17;
    apply(24);
    for (int key = 0; key < LightWorkspace::kLevelCount; ++key) ASSERT_EQ(0, light.hueOffsets[key]) << key;
    EXPECT_EQ(0, light.effectPhase);
}

}  // namespace
