// Kestro.exe with a mouse: the user opens the recoil page, types a new vertical movement for the first bullet
// of the first gun, leaves the edit and sends the recoil data; the edited sequence is in the mouse's memory.
#include "MouseT4416Session.h"
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-recoil";

// Client coordinates of the main window: the page origin below the title bar and device tabs, then the
// places skin XML\DeviceXml\T4416.xml and XML\CustomControlXML\ShootControl.xml give the controls.
constexpr POINT kPageOrigin = {24, 125};
constexpr POINT kRecoilTab = {3 * 132 + 64, 18};                 // mouse_device_seting_option_3
constexpr int kPanelTop = 36 + 8 + 12;                            // the settings pages, the panel's inset
constexpr POINT kSendButton = {20 + 4 * 96 + 3 * 76 + 35, kPanelTop + 15};          // shootdate_save_btn
constexpr int kEditRowsTop = kPanelTop + 30 + 8 + 40 + 8 + 3 * (26 + 8) + 28 + 8;  // bullet_x_eidt's row
constexpr POINT kYEdit = {20 + 160 + 8 + 40, kEditRowsTop + 36 + 14};              // bullet_y_eidt
constexpr POINT kDelayEdit = {20 + 160 + 8 + 40, kEditRowsTop + 2 * 36 + 14};      // bullet_delay_eidt

// The "modified" tip of the main window (skin main.xml): a bar with white text over the bottom of the page,
// right of the profile panel's tabs, shown for a second after a device took a change; one row through the
// middle of its text.
constexpr RECT kTipText = {480, 680, 720, 681};

int InkIn(HWND window, const RECT& area)
{
    int ink = 0;
    for (const std::string& row : InkOf(window, area))
        for (char pixel : row) ink += pixel == '1';
    return ink;
}

POINT OnWindow(POINT onPage) { return {kPageOrigin.x + onPage.x, kPageOrigin.y + onPage.y}; }

int HexByte(const std::string& hex, int index) { return std::stoi(hex.substr(2 * index, 2), nullptr, 16); }

class KestroRecoil : public MouseT4416Session {
protected:
    KestroRecoil() : MouseT4416Session(kPipe, L"add mouse mouse model=7 receiver=0") {}
};

TEST_F(KestroRecoil, AnEditedBulletIsSentToTheMouse)
{
    ASSERT_TRUE(ClickIn(window, OnWindow(kRecoilTab))) << "xdotool could not be started";
    // The page lays the tab's controls out when it paints: the edit is clicked only after that, however loaded
    // the machine (a posted click is handled before a pending paint).
    SendMessageW(window, WM_NULL, 0, 0);
    UpdateWindow(window);
    Sleep(300);
    ASSERT_TRUE(ReplaceEditText(window, OnWindow(kYEdit), L"23")) << "the vertical movement's edit did not open";
    // Leaving the edit stores the bullet in the gun's file.
    ASSERT_TRUE(ClickIn(window, OnWindow(kDelayEdit)));
    Sleep(300);
    ASSERT_EQ(0, InkIn(window, kTipText));
    ASSERT_TRUE(ClickIn(window, OnWindow(kSendButton)));
    // The user sees that the mouse took it.
    EXPECT_TRUE(WaitFor([&] { return InkIn(window, kTipText) > 3; }, 1500)) << "no sign that it was sent";

    // The image: a 16-byte header, four offsets, then gun 0's count and its events of four bytes; bullet 0's
    // vertical movement is its fourth event, whose last byte is the distance.
    ASSERT_TRUE(WaitFor(
        [] {
            const std::string image = MemoryHex(kPipe, L"mouse", L"shoot", 0, 48);
            return image.size() >= 96 && HexByte(image, 24 + 4 + 3 * 4 + 3) == 23;
        },
        8000))
        << "the mouse's recoil memory holds " << MemoryHex(kPipe, L"mouse", L"shoot", 0, 48);
    const std::string header = MemoryHex(kPipe, L"mouse", L"shoot", 0, 8);
    EXPECT_EQ(0x55AA, HexByte(header, 0) | HexByte(header, 1) << 8);
    EXPECT_EQ(4, HexByte(header, 4));
}

}  // namespace
