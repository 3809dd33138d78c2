// The drawing controls, checked by what they draw: the progress ring, the level bars, the chart's shadow band
// and its attributes.
#include "ControlTestWindow.h"

#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/WndUI.h"

#include <gtest/gtest.h>

using namespace DuiLib;
using paneltest::ControlWindow;

namespace {

constexpr DWORD kRoot = 0x101010;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kGreen = 0x00FF00;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlack = 0x000000;

const wchar_t* kLayout = LR"(<Window size="800,450"><VerticalLayout bkcolor="#FF101010">
    <HorizontalLayout height="100">
      <CircleProgress name="ring" width="100" height="100" bkcolor="#FF0000FF" forecolor="#FF00FF00" min="0" max="100" value="25"/>
    </HorizontalLayout>
    <HorizontalLayout height="200">
      <AudioRecord name="levels" width="300" height="200"/>
      <Control name="beside" width="300"/>
    </HorizontalLayout>
    <CChartViewUI name="chart" height="100" view="histpgram" shadowimageheight="10"/>
    <CWndUI name="native" height="20"/>
  </VerticalLayout></Window>)";

class DrawingControls : public ::testing::Test {
protected:
    ControlWindow window{kLayout, 800, 450};
};

TEST_F(DrawingControls, RingFillsClockwiseFromTheBottomAndSurvivesAnEmptyRange)
{
    auto* ring = window.Get<CCircleProgressUI>(L"ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_STREQ(ring->GetClass(), L"CircleProgress");
    // Points on the ring (centre 50, 50; the white centre is inset by 10) in each quarter.
    const POINT bottomLeft = {20, 80}, topLeft = {20, 20}, topRight = {80, 20}, bottomRight = {80, 80};
    struct Case {
        int min, max, value;
        DWORD bottomLeft, topLeft, topRight, bottomRight;
    };
    const Case cases[] = {
        {0, 100, 25, kGreen, kBlue, kBlue, kBlue},
        {0, 100, 0, kBlue, kBlue, kBlue, kBlue},
        {0, 100, 75, kGreen, kGreen, kGreen, kBlue},
        {0, 100, 100, kGreen, kGreen, kGreen, kGreen},
        // A range that does not start at 0 is measured from its minimum.
        {100, 200, 150, kGreen, kGreen, kBlue, kBlue},
        // No range: the value cannot be drawn, the ring still is.
        {50, 50, 50, kBlue, kBlue, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        ring->SetMaxValue(c.max);
        ring->SetMinValue(c.min);
        ring->SetValue(c.value);
        EXPECT_EQ(window.PixelAt(bottomLeft.x, bottomLeft.y), c.bottomLeft) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(window.PixelAt(topLeft.x, topLeft.y), c.topLeft) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(window.PixelAt(topRight.x, topRight.y), c.topRight) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(window.PixelAt(bottomRight.x, bottomRight.y), c.bottomRight)
            << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(window.PixelAt(50, 50), kWhite);
        EXPECT_EQ(window.PixelAt(2, 2), kRoot);  // outside the disc
    }
}

TEST_F(DrawingControls, LevelsAreOnePixelBarsTwoPixelsApartWithinTheControlWidth)
{
    auto* levels = window.Get<CAudioRecordUI>(L"levels");
    ASSERT_NE(levels, nullptr);
    const int left = levels->GetPos().left;
    const int bottom = levels->GetPos().bottom;
    // Slot i holds i for the first 256 slots; a bar rises level * 200 / 8192 pixels from the row above the
    // bottom one: slot 140 stands 3 high (2 rows drawn), slot 100 2 high, slot 30 not at all.
    const auto blackRows = [&](int slot) {
        int rows = 0;
        for (int up = 1; up <= 8; ++up) rows += window.PixelAt(left + 2 * slot, bottom - up) == kBlack ? 1 : 0;
        return rows;
    };
    EXPECT_GE(blackRows(140), 2);
    EXPECT_LE(blackRows(140), 3);
    EXPECT_GE(blackRows(100), 1);
    EXPECT_LT(blackRows(100), blackRows(140));
    EXPECT_EQ(blackRows(30), 0);
    EXPECT_EQ(window.PixelAt(left + 2 * 140 + 1, bottom - 3), kWhite);  // the gap
    // A 300-pixel control draws 150 bars: slot 200 would stand at 400, in the empty control beside it.
    EXPECT_EQ(window.PixelAt(left + 2 * 200, bottom - 2), kRoot);
}

TEST_F(DrawingControls, ChartKeepsItsViewForUnknownNamesAndDrawsTheShadowAboveTheCaptions)
{
    auto* chart = window.Get<CChartViewUI>(L"chart");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetView(), CChartViewUI::kHistogramView);
    chart->SetAttribute(L"view", L"Pie");
    EXPECT_EQ(chart->GetView(), CChartViewUI::kHistogramView);
    chart->SetAttribute(L"view", L"pie");
    EXPECT_EQ(chart->GetView(), CChartViewUI::kPieView);
    chart->SetAttribute(L"showtext", L"TRUE");
    EXPECT_FALSE(chart->IsShowText());
    chart->SetAttribute(L"showtext", L"true");
    EXPECT_TRUE(chart->IsShowText());
    chart->SetAttribute(L"font", L"3");
    EXPECT_EQ(chart->GetFont(), 3);

    const std::wstring red = paneltest::WriteSolidPng(L"kestro_chart_shadow.png", 8, 8, 0xFFFF0000);
    chart->SetAttribute(L"view", L"histpgram");
    chart->SetAttribute(L"shadowimage", red.c_str());
    const RECT pos = chart->GetPos();
    // The band is 10 pixels high and ends 25 pixels above the bottom, room for the captions.
    EXPECT_EQ(window.PixelAt(400, pos.bottom - 30), 0xFF0000u);
    EXPECT_EQ(window.PixelAt(400, pos.bottom - 36), kRoot);
    EXPECT_EQ(window.PixelAt(400, pos.bottom - 20), kRoot);
    chart->SetAttribute(L"showtext", L"false");
    EXPECT_EQ(window.PixelAt(400, pos.bottom - 5), 0xFF0000u);
    chart->SetAttribute(L"view", L"pie");
    EXPECT_EQ(window.PixelAt(400, pos.bottom - 5), kRoot);

    // A shadow image that cannot be drawn is dropped rather than tried on every paint.
    chart->SetAttribute(L"view", L"histpgram");
    chart->SetAttribute(L"shadowimage", L"no_such_shadow.png");
    window.PixelAt(400, pos.bottom - 5);
    EXPECT_STREQ(chart->GetShadowImage(), L"");
}

TEST_F(DrawingControls, NativeWindowPlaceIsAPlainControl)
{
    auto* native = window.Get<CWndUI>(L"native");
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetClass(), L"Wnd");
    EXPECT_EQ(native->GetAttachedWindow(), nullptr);
    native->SetVisible(false);
    EXPECT_FALSE(native->IsVisible());
}

}  // namespace
