// Kestro.exe against simhid.exe: the device picture previews the LEDs. The user puts a mouse in a static
// orange light in the lighting panel, and the mouse's logo and side light zones show orange on the drawn
// window; a keyboard's page opens on its key page, where it shows no LED colours, and draws every key
// with the dark edge of an unlit LED whatever colour the keyboard is lit in.
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-light-preview";
constexpr DWORD kT4416 = 7;
constexpr DWORD k5820QX = 5;

bool LooksOrange(COLORREF c) { return GetRValue(c) > GetGValue(c) + 50 && GetGValue(c) > GetBValue(c) + 40; }

int Spread(COLORREF c)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return std::max({r, g, b}) - std::min({r, g, b});
}

int Luminance(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// The light mode of the selected profile file; -1 when it cannot be read.
int ProfileLightMode(const std::wstring& folder)
{
    const std::wstring path = SelectedProfilePath(folder);
    if (path.empty()) return -1;
    const Json::Value mode = ReadJsonFile(path.c_str())["Device"][0]["LightInfo"]["SelectItem"];
    return mode.isInt() ? mode.asInt() : -1;
}

// Kestro.exe started on the simulator's bus, and a product plugged in with its profiles removed first, so
// that its default profile lights it.
class KestroLightPreview : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        window = StartKestro(kestro, kPipe);
        ASSERT_NE(nullptr, window);
    }
    bool Plug(const std::wstring& addCommand, DWORD model, const std::wstring& dataFolderName)
    {
        folder = DeviceDataFolder(dataFolderName);
        RemoveProfiles(folder);
        return PlugAndWaitForPage(kPipe, addCommand, model, folder);
    }

    SimulatorProcess simulator{kPipe};
    ProgramProcess kestro;
    HWND window = nullptr;
    std::wstring folder;
};

// Client coordinates of the main window (1200 x 768). The T4416 picture (skin XML\DeviceXml\T4416.xml)
// starts at (24, 125 + 44), below the page's row of settings tabs; its logo zone "logo_key" (LED 0) lies
// at (370, 304)-(410, 344) in it, the side zone "light_1" at (471, 228)-(481, 250). The page's lighting
// panel right of it holds the mode combo and, below the colour picker's header, a row of colour swatches
// (22 wide, 6 apart: red, orange (255, 128, 0), ...).
constexpr POINT kMousePicture = {24, 125 + 44};
constexpr POINT kLogoMiddle = {kMousePicture.x + 390, kMousePicture.y + 324};
constexpr POINT kSideZoneMiddle = {kMousePicture.x + 476, kMousePicture.y + 239};
constexpr POINT kMouseModeCombo = {1036, 306};
constexpr POINT kOrangeSwatch = {968, 490};
// The static mode: fourth in the mice's mode list, whose items are 30 high.
constexpr int kMouseStaticMode = 3;
constexpr int kComboItemHeight = 30;

TEST_F(KestroLightPreview, MouseLightZonesShowTheColourTheUserLightsTheMouseIn)
{
    ASSERT_TRUE(Plug(L"add mouse mouse model=7 receiver=0", kT4416, L"T4416"));

    ASSERT_TRUE(ClickIn(window, kMouseModeCombo)) << "xdotool could not be started";
    const HWND drop = kestro.WaitForClassWindow(5000, L"ComboWnd");
    ASSERT_NE(nullptr, drop) << "the mode combo did not open its list";
    ASSERT_TRUE(e2e::WaitForDrawn(drop, 5000)) << "the mode combo's list was not drawn";
    RECT list = {};
    GetClientRect(drop, &list);
    ASSERT_TRUE(ClickIn(drop, {list.right / 2, kMouseStaticMode * kComboItemHeight + kComboItemHeight / 2}));
    ASSERT_TRUE(WaitFor([&] { return ProfileLightMode(folder) == kMouseStaticMode; }, 5000))
        << "the static mode was not chosen: mode " << ProfileLightMode(folder);
    ASSERT_TRUE(ClickIn(window, kOrangeSwatch));

    EXPECT_TRUE(WaitFor([&] { return LooksOrange(PixelOf(window, kLogoMiddle)); }, 5000))
        << "the logo zone shows " << std::hex << PixelOf(window, kLogoMiddle);
    EXPECT_TRUE(LooksOrange(PixelOf(window, kSideZoneMiddle)))
        << "the side zone shows " << std::hex << PixelOf(window, kSideZoneMiddle);
}

// The 5820 QX picture (skin XML\DeviceXml\keyboarddevice.xml) starts at the page's origin (36, 133); its
// key "A" (key_64) lies at (106, 126)-(136, 156) in it. The edge: one pixel in from the key's left side;
// the face: clear of the edge and of the label in the middle.
constexpr POINT kKeyboardPicture = {36, 133};
constexpr POINT kKeyAEdge = {kKeyboardPicture.x + 106 + 1, kKeyboardPicture.y + 126 + 15};
constexpr POINT kKeyAFace = {kKeyboardPicture.x + 106 + 6, kKeyboardPicture.y + 126 + 24};

TEST_F(KestroLightPreview, KeyboardKeysOnTheKeyPageShowAnUnlitEdgeAndNoLedColour)
{
    // Its default profile lights the keyboard in one colour.
    ASSERT_TRUE(Plug(L"add keyboard keyboard model=5 receiver=0", k5820QX, L"5820 QX"));

    EXPECT_TRUE(WaitFor(
        [&] { return Luminance(PixelOf(window, kKeyAEdge)) + 40 < Luminance(PixelOf(window, kKeyAFace)); }, 5000))
        << "edge " << std::hex << PixelOf(window, kKeyAEdge) << ", face " << PixelOf(window, kKeyAFace);
    EXPECT_LT(Spread(PixelOf(window, kKeyAEdge)), 24) << std::hex << PixelOf(window, kKeyAEdge);
    EXPECT_LT(Spread(PixelOf(window, kKeyAFace)), 24) << std::hex << PixelOf(window, kKeyAFace);
}

}  // namespace
