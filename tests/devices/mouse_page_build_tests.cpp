// Building the mouse page from its layout: which buttons of which select panels it binds, the second light
// picture in layout order, and the frame tick's previews on the second picture and the logo button.
#include "MousePageWindow.h"

#include "link/device/LedValue.h"
#include "tests/ui/UiTestSupport.h"

#include <memory>
#include <string>

namespace {

using namespace DuiLib;

const wchar_t kTwoPanels[] = LR"(<Window size="600,300"><VerticalLayout>
  <TolvarenMouseDevice name="page">
    <HorizontalLayout name="mouse_device_seting_layout">
      <SelectPanel name="first_panel" width="300">
        <DeviceKeyButton name="key_0" float="true" pos="10,10,40,40"/>
        <DeviceKeyButton name="light_0_0" float="true" pos="50,10,60,20"/>
        <DeviceKeyButton name="light_0_1" float="true" pos="70,10,80,20"/>
        <DeviceKeyButton name="light_0_7" float="true" pos="90,10,100,20"/>
        <DeviceKeyButton name="logo" tooltip="LOGO" float="true" pos="10,60,40,90"/>
        <DeviceKeyButton name="key_11" float="true" pos="50,60,60,70"/>
      </SelectPanel>
      <SelectPanel name="second_panel" width="300">
        <DeviceKeyButton name="Key_5" userdata="light_4" float="true" pos="10,10,40,40"/>
        <DeviceKeyButton name="keyled" float="true" pos="50,10,60,20"/>
      </SelectPanel>
    </HorizontalLayout>
    <Label name="text_test" visible="false"/>
    <Label name="device_tishi_info" width="10"/>
  </TolvarenMouseDevice>
</VerticalLayout></Window>)";

const wchar_t kNoSelectPanel[] = LR"(<Window size="300,200"><VerticalLayout>
  <TolvarenMouseDevice name="page">
    <HorizontalLayout name="mouse_device_seting_layout">
      <VerticalLayout><DeviceKeyButton name="key_0" float="true" pos="10,10,40,40"/></VerticalLayout>
    </HorizontalLayout>
  </TolvarenMouseDevice>
</VerticalLayout></Window>)";

class PageLayoutWindow : public uitest::XmlWindow {
public:
    using XmlWindow::XmlWindow;
    CControlUI* CreateControl(LPCTSTR tag) override
    {
        if (_tcsicmp(tag, _T("TolvarenMouseDevice")) == 0) return page = new CTolvarenMouseDevice;
        if (_tcsicmp(tag, _T("SelectPanel")) == 0) return new mousewindow::SelectPanel;
        if (_tcsicmp(tag, _T("DeviceKeyButton")) == 0) return CDeviceKeyButtonUI::CreateControl();
        return nullptr;
    }
    CTolvarenMouseDevice* page = nullptr;
};

class MousePageBuildTest : public ::testing::Test {
protected:
    void Open(const wchar_t* layout)
    {
        mousewindow::PrepareSkin();
        m_window = std::make_unique<PageLayoutWindow>(layout);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"mouse layout", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 600, 300));
        m_page = m_window->page;
        ASSERT_NE(nullptr, m_page);
        // As the main window configures a mouse page before it builds it.
        m_page->SetDeviceXml(L"layout.xml");
        m_page->SetKeyCount(11);
        m_page->SetLedCount(15);
        m_page->InitDevicePage();
    }
    void TearDown() override
    {
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        uitest::Pump(20);
    }
    CDeviceKeyButtonUI* Button(const wchar_t* name) { return dynamic_cast<CDeviceKeyButtonUI*>(m_window->Find(name)); }
    static DWORD Overlay(uint32_t value) { return LedRed(value) | (LedBlue(value) << 8) | (LedGreen(value) << 16); }

    std::unique_ptr<PageLayoutWindow> m_window;
    CTolvarenMouseDevice* m_page = nullptr;
};

TEST_F(MousePageBuildTest, ButtonsOfEverySelectPanelAreBoundAndTheFirstPanelIsThePages)
{
    Open(kTwoPanels);
    EXPECT_EQ(m_window->Find(L"first_panel"), m_page->GetSelectPanel());
    EXPECT_EQ(m_window->Find(L"key_0"), m_page->GetKeyButton(0));
    // Names compare without case; the user data makes the same button a light.
    EXPECT_EQ(m_window->Find(L"Key_5"), m_page->GetKeyButton(5));
    EXPECT_EQ(m_window->Find(L"Key_5"), m_page->GetLightButton(4));
    EXPECT_TRUE(Button(L"Key_5")->IsLightShown());
    // Beyond the key count, or without a number: not bound.
    for (int key = 0; key < 11; ++key) {
        EXPECT_NE(m_window->Find(L"key_11"), m_page->GetKeyButton(key)) << key;
        EXPECT_NE(m_window->Find(L"keyled"), m_page->GetKeyButton(key)) << key;
    }
    // Every function page hides the hint.
    ASSERT_TRUE(m_window->Find(L"device_tishi_info")->IsVisible());
    m_page->SelectFunctionPage(3);
    EXPECT_FALSE(m_window->Find(L"device_tishi_info")->IsVisible());
}

TEST_F(MousePageBuildTest, FrameTickShowsTheLedsOnTheSecondPictureInLayoutOrderAndOnTheLogo)
{
    Open(kTwoPanels);
    for (int led = 0; led < 15; ++led)
        m_page->SetLedValue(led, MakeLedValue(static_cast<uint8_t>(20 * led), static_cast<uint8_t>(5 + led), 200,
                                              static_cast<uint8_t>(100 + led)));
    m_page->SetPreviewLedIndex(-1);
    m_page->SendLightFrame();
    // light_0_0, light_0_1 and light_0_7 are the second picture's LEDs 0, 1 and 2.
    const wchar_t* second[] = {L"light_0_0", L"light_0_1", L"light_0_7"};
    for (int led = 0; led < 3; ++led) {
        EXPECT_EQ(Overlay(m_page->GetLedValue(led)), Button(second[led])->GetLightColor()) << led;
        EXPECT_EQ(LedBrightness(m_page->GetLedValue(led)), Button(second[led])->GetLightBrightness()) << led;
    }
    // The logo shows the preview LED only while the main window names one.
    EXPECT_FALSE(Button(L"logo")->IsLightShown());
    m_page->SetPreviewLedIndex(9);
    m_page->SendLightFrame();
    EXPECT_TRUE(Button(L"logo")->IsLightShown());
    EXPECT_EQ(Overlay(m_page->GetLedValue(9)), Button(L"logo")->GetLightColor());
}

TEST_F(MousePageBuildTest, LayoutWithoutASelectPanelBindsNothing)
{
    Open(kNoSelectPanel);
    EXPECT_EQ(nullptr, m_page->GetSelectPanel());
    EXPECT_EQ(nullptr, m_page->GetKeyButton(0));
    m_page->SendLightFrame();  // nothing to preview, nothing to fail
}

}  // namespace
