// The device picture: key buttons with their light, key-set and key-unset overlays, the LED colours a page
// paints on them, double clicks, rubber-band selection over the select panel, and the picture buttons.
#include "ControlTestWindow.h"

#include "link/device/LedValue.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/SelectPanelUI.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace DuiLib;
using paneltest::ControlWindow;

namespace {

constexpr DWORD kButtonGrey = 0x404040;

bool Near(DWORD actual, DWORD expected, int tolerance = 3)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// The colour word the pages give a light button: red + (blue << 8) + (green << 16).
DWORD LedWord(int red, int green, int blue)
{
    return static_cast<DWORD>(red) | (static_cast<DWORD>(blue) << 8) | (static_cast<DWORD>(green) << 16);
}

struct Pictures {
    std::wstring white = paneltest::WriteSolidPng(L"kestro_key_light.png", 40, 40, 0xFFFFFFFF);
    std::wstring green = paneltest::WriteSolidPng(L"kestro_key_set.png", 10, 10, 0xFF00FF00);
    std::wstring blue = paneltest::WriteSolidPng(L"kestro_key_unset.png", 10, 10, 0xFF0000FF);
};

// A picture of three key buttons, a plain button and a key button one layout further down, on a select
// panel. key_0 and key_1 are light buttons too.
std::wstring PictureLayout(const Pictures& p, const wchar_t* pageTag = L"VerticalLayout")
{
    const std::wstring key = L" bkcolor=\"#FF404040\" lightimage=\"" + p.white + L"\" keysetimage=\"file='" + p.green +
                             L"' dest='0,0,10,10'\" keyunsetimage=\"file='" + p.blue + L"' dest='30,30,40,40'\"";
    return L"<Window size=\"600,400\"><" + std::wstring(pageTag) +
           L" name=\"page\" bkcolor=\"#FF101010\"><CSelectPanelUI name=\"panel\" bkcolor=\"#FF202020\">"
           L"<DeviceKeyButton name=\"key_0\" userdata=\"light_0\" float=\"true\" pos=\"20,20,60,60\"" + key + L"/>"
           L"<DeviceKeyButton name=\"key_1\" userdata=\"light_1\" float=\"true\" pos=\"100,20,140,60\"" + key + L"/>"
           L"<CDeviceKeyButtonUI name=\"key_2\" float=\"true\" pos=\"200,20,240,60\"" + key + L"/>"
           L"<Button name=\"plain\" float=\"true\" pos=\"300,20,340,60\"/>"
           L"<HorizontalLayout float=\"true\" pos=\"20,100,200,160\"><DeviceKeyButton name=\"nested\" width=\"40\"/>"
           L"</HorizontalLayout></CSelectPanelUI></" + pageTag + L"></Window>";
}

class DevicePicture : public ::testing::Test {
protected:
    CDeviceKeyButtonUI* Key(const wchar_t* name) { return window.Get<CDeviceKeyButtonUI>(name); }
    std::vector<int> Selection()
    {
        return {Key(L"key_0")->IsBandSelected(), Key(L"key_1")->IsBandSelected(), Key(L"key_2")->IsBandSelected()};
    }
    int SelectEnds() const { return window.Count(L"click_select_end", L"panel"); }

    Pictures pictures;
    ControlWindow window{PictureLayout(pictures)};
};

TEST_F(DevicePicture, KeyButtonShowsItsOverlaysOnlyWhenAskedAndTheLedColourItIsGiven)
{
    CDeviceKeyButtonUI* key = Key(L"key_0");
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->GetClass(), L"DeviceKeyButton");
    // A new button: no light, neither overlay.
    EXPECT_EQ(window.PixelAt(40, 40), kButtonGrey);
    EXPECT_EQ(window.PixelAt(25, 25), kButtonGrey);
    EXPECT_EQ(window.PixelAt(55, 55), kButtonGrey);

    struct Light {
        DWORD word;
        int brightness;
        bool show;
        DWORD shown;
    };
    const Light lights[] = {
        {LedWord(200, 40, 0), 255, true, 0xC82800},
        {LedWord(0, 100, 250), 255, true, 0x0064FA},
        {LedWord(200, 40, 0), 128, true, 0x641400},
        {LedWord(200, 40, 0), 255, false, kButtonGrey},
    };
    for (const Light& light : lights) {
        key->SetLightColor(light.word, light.brightness, light.show);
        // A change repaints the button; the same light again (a light frame restates every LED) asks nothing.
        EXPECT_TRUE(window.HadPendingPaint());
        key->SetLightColor(light.word, light.brightness, light.show);
        EXPECT_FALSE(window.HadPendingPaint());
        EXPECT_TRUE(Near(window.PixelAt(40, 40), light.shown))
            << std::hex << window.PixelAt(40, 40) << " for " << light.word << " at " << std::dec << light.brightness;
    }
    // A light that is not shown changes nothing on screen, so a new colour for it asks nothing.
    key->SetLightColor(LedWord(1, 2, 3), 10, false);
    EXPECT_FALSE(window.HadPendingPaint());
    key->SetLightColor(LedWord(200, 40, 0), 255, false);

    key->SetKeyUnsetImageOff(0);
    EXPECT_TRUE(window.HadPendingPaint());
    EXPECT_EQ(window.PixelAt(55, 55), 0x0000FFu);
    EXPECT_EQ(window.PixelAt(25, 25), kButtonGrey);
    key->SetKeyUnsetImageOff(0);
    EXPECT_FALSE(window.HadPendingPaint());
    key->SetKeySetImageOff(0);
    EXPECT_TRUE(window.HadPendingPaint());
    EXPECT_EQ(window.PixelAt(25, 25), 0x00FF00u);
    key->SetKeySetImageOff(0);
    EXPECT_FALSE(window.HadPendingPaint());
    key->SetKeySetImageOff(1);
    key->SetKeyUnsetImageOff(1);
    EXPECT_EQ(window.PixelAt(25, 25), kButtonGrey);
    EXPECT_EQ(window.PixelAt(55, 55), kButtonGrey);

    // The edit mark is the pages' bookkeeping: it repaints on a change but draws nothing.
    key->SetEditMark(1);
    EXPECT_TRUE(window.HadPendingPaint());
    key->SetEditMark(1);
    EXPECT_FALSE(window.HadPendingPaint());
    EXPECT_EQ(key->GetEditMark(), 1);
    EXPECT_EQ(window.PixelAt(40, 40), kButtonGrey);
}

TEST_F(DevicePicture, DoubleClickSendsDbclickAndTheFollowingReleaseAClick)
{
    const POINT key = uitest::Centre(window.Find(L"key_2"));
    window.Click(key);
    EXPECT_EQ(window.Seen(L"key_2"), (std::vector<std::wstring>{L"click:key_2"}));
    window.seen.clear();
    window.DoubleClick(key);
    EXPECT_EQ(window.Seen(L"key_2"), (std::vector<std::wstring>{L"click:key_2", L"dbclick:key_2", L"click:key_2"}));

    window.seen.clear();
    Key(L"key_2")->SetEnabled(false);
    window.DoubleClick(key);
    EXPECT_TRUE(window.Seen(L"key_2").empty());
}

TEST_F(DevicePicture, EachDragSelectsTheDirectKeyButtonsItTouchesAndReportsTheEnd)
{
    Key(L"nested")->SetBandSelected(1);
    struct Drag {
        POINT from, to;
        std::vector<int> selected;
        int ends;  // "click_select_end" so far
    };
    const Drag drags[] = {
        // One pixel into key_1 (its left edge is x 100) is enough.
        {{5, 5}, {101, 30}, {1, 1, 0}, 1},
        // Any direction; the new rectangle replaces the whole selection.
        {{250, 70}, {199, 10}, {0, 0, 1}, 2},
        // A press and release in place is no drag: nothing changes, nothing is sent.
        {{5, 5}, {5, 5}, {0, 0, 1}, 2},
        // A rectangle without width touches nothing, and the end is still reported.
        {{30, 5}, {30, 80}, {0, 0, 0}, 3},
        // Over the nested key and the plain button: only direct key buttons take part.
        {{5, 90}, {350, 170}, {0, 0, 0}, 4},
    };
    for (const Drag& drag : drags) {
        if (drag.from.x == drag.to.x && drag.from.y == drag.to.y) window.Click(drag.from);
        else window.Drag(drag.from, drag.to);
        EXPECT_EQ(Selection(), drag.selected) << drag.to.x << "," << drag.to.y;
        EXPECT_EQ(SelectEnds(), drag.ends) << drag.to.x << "," << drag.to.y;
    }
    EXPECT_EQ(Key(L"nested")->IsBandSelected(), 1);
    EXPECT_EQ(window.Count(L"click"), 0);
}

// The base device page finds the key and light buttons on its picture and paints its LED values on them.
class PictureOnADevicePage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CControlFactory::GetInstance()->RegistControl(_T("CTolvarenUSBDevice"), CTolvarenUSBDevice::CreateControl);
    }

    Pictures pictures;
    ControlWindow window{PictureLayout(pictures, L"CTolvarenUSBDevice")};
};

TEST_F(PictureOnADevicePage, LightButtonsStartWhiteAndShowTheLedValuesOfEachFrame)
{
    auto* page = window.Get<CTolvarenUSBDevice>(L"page");
    ASSERT_NE(page, nullptr);
    page->SetDeviceXml(L"picture.xml");
    page->SetKeyCount(3);
    page->SetLedCount(2);
    page->InitDevicePage();
    EXPECT_EQ(page->GetKeyButton(2), window.Find(L"key_2"));
    EXPECT_EQ(page->GetLightButton(1), window.Find(L"key_1"));
    EXPECT_EQ(page->GetSelectPanel(), window.Find(L"panel"));
    EXPECT_TRUE(Near(window.PixelAt(40, 40), 0xFFFFFF));
    EXPECT_EQ(window.PixelAt(220, 40), kButtonGrey);  // a key without a light

    page->SetLightControl(true);
    page->SetLedValue(0, MakeLedValue(0, 128, 255, 255));
    page->SetLedValue(1, MakeLedValue(255, 0, 0, 128));
    page->SendLightFrame();
    page->GetSelectPanel()->Invalidate();
    EXPECT_TRUE(Near(window.PixelAt(40, 40), 0x0080FF)) << std::hex << window.PixelAt(40, 40);
    EXPECT_TRUE(Near(window.PixelAt(120, 40), 0x800000)) << std::hex << window.PixelAt(120, 40);
}

// Picture buttons: a picture over the button, and a larger picture panned by dragging.
class PictureButtons : public ::testing::Test {
protected:
    // R = x and G = y of the picture, so a pixel tells which part of the picture it shows.
    std::wstring map = paneltest::WritePng(L"kestro_hand_map.png", 200, 100, [](int x, int y) {
        return 0xFF000000u | (static_cast<DWORD>(x) << 16) | (static_cast<DWORD>(y) << 8);
    });
    std::wstring small = paneltest::WriteSolidPng(L"kestro_hand_small.png", 20, 20, 0xFFFF0000);
    ControlWindow window{L"<Window size=\"600,400\"><VerticalLayout bkcolor=\"#FF101010\">"
                         L"<HandImgButton name=\"hand\" float=\"true\" pos=\"20,150,60,190\" bkcolor=\"#FF404040\" "
                         L"handimage=\"" + small + L"\" deletenormalimage=\"x.png\"/>"
                         L"<HandImgButton name=\"corner\" float=\"true\" pos=\"80,150,120,190\" bkcolor=\"#FF404040\" "
                         L"handimage=\"file='" + small + L"' dest='0,0,10,10'\"/>"
                         L"<HandImgSelectButton name=\"pan\" float=\"true\" pos=\"20,20,120,70\" width=\"100\" "
                         L"height=\"50\" cursor=\"hand\" handimage=\"" + map + L"\"/>"
                         L"<HandImgSelectButton name=\"fits\" float=\"true\" pos=\"200,20,300,70\" width=\"100\" "
                         L"height=\"50\" handimage=\"" + small + L"\"/>"
                         L"<RedioMacroButton name=\"redio\" float=\"true\" pos=\"200,150,240,190\" "
                         L"bkcolor=\"#FF404040\" redioimage=\"" + small + L"\"/>"
                         L"</VerticalLayout></Window>"};
};

TEST_F(PictureButtons, HandImageButtonDrawsItsPictureClicksAndReportsHover)
{
    EXPECT_EQ(window.PixelAt(22, 152), 0xFF0000u);  // scaled over the whole button
    EXPECT_EQ(window.PixelAt(58, 188), 0xFF0000u);
    EXPECT_EQ(window.PixelAt(85, 155), 0xFF0000u);  // "dest" is relative to the button
    EXPECT_EQ(window.PixelAt(110, 180), kButtonGrey);

    const POINT inside = uitest::Centre(window.Find(L"hand"));
    window.Move({5, 5});
    window.Click(inside);
    window.Move({5, 5});
    EXPECT_EQ(window.Seen(L"hand"), (std::vector<std::wstring>{L"msenter:hand", L"click:hand", L"msleave:hand"}));

    // Released outside: no click.
    window.seen.clear();
    window.Drag(inside, {5, 5});
    EXPECT_EQ(window.Count(L"click"), 0);
}

TEST_F(PictureButtons, SelectButtonPansALargerPictureWithinItsEdges)
{
    auto* pan = window.Get<CHandImgSelectButtonUI>(L"pan");
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->GetCursor(), 32649);
    pan->SetAttribute(L"cursor", L"nonsense");
    EXPECT_EQ(pan->GetCursor(), 32649);

    struct Step {
        POINT from, to;
        LONG left, top;
    };
    const Step steps[] = {
        {{20, 20}, {20, 20}, 0, 0},       // the top-left part at first
        {{100, 60}, {40, 30}, 60, 30},    // dragged left and up: the picture moves with the mouse
        {{40, 30}, {140, 30}, 0, 30},     // right by more than is left: stops at 0
        {{119, 69}, {0, 0}, 100, 50},     // far left and up: stops at the picture's far edges
        {{30, 25}, {70, 45}, 60, 30},
    };
    for (const Step& step : steps) {
        window.Drag(step.from, step.to);
        const RECT source = pan->GetSourceWindow();
        EXPECT_EQ(source.left, step.left);
        EXPECT_EQ(source.top, step.top);
        EXPECT_EQ(source.right - source.left, 100);
        EXPECT_EQ(source.bottom - source.top, 50);
        // The button's top-left pixel shows that point of the picture.
        EXPECT_EQ(window.PixelAt(20, 20), static_cast<DWORD>(step.left << 16 | step.top << 8))
            << step.to.x << "," << step.to.y;
    }
    EXPECT_EQ(window.Count(L"click"), 0);
}

TEST_F(PictureButtons, SelectButtonShowsAPictureThatFitsWholeAndKeepsItAtTheOrigin)
{
    auto* fits = window.Get<CHandImgSelectButtonUI>(L"fits");
    EXPECT_EQ(std::wstring(fits->GetDrawString()), small);
    EXPECT_EQ(window.PixelAt(299, 69), 0xFF0000u);
    window.Drag({210, 30}, {290, 60});
    const RECT source = fits->GetSourceWindow();
    EXPECT_EQ(source.left, 0);
    EXPECT_EQ(source.top, 0);
    EXPECT_EQ(window.PixelAt(299, 69), 0xFF0000u);
    EXPECT_EQ(window.Count(L"msenter", L"fits"), 1);
}

TEST_F(PictureButtons, RedioMacroButtonIsAPlainButton)
{
    EXPECT_EQ(window.PixelAt(220, 170), kButtonGrey);
    window.Click(uitest::Centre(window.Find(L"redio")));
    EXPECT_EQ(window.Count(L"click", L"redio"), 1);
}

}  // namespace
