// A rubber band dragged over a mouse picture in a shown window, with real mouse messages: which lights it
// marks, and that taking every light sends the mouse its profile's settings again.
#include "SelectionHostWnd.h"

#include "../UiTestEnvironment.h"
#include "tests/devices/MousePageFixture.h"

#include "app/LedSelection.h"
#include "devices/MouseSettingsBlock.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;

// A mouse picture of three lights (one of them named by its user data) and a key, whose notifications go
// through the main window's dispatch.
class PictureWindow : public WindowImplBase {
public:
    // The panel name becomes part of the skin and so picks which picture handler of the main
    // window the drag reaches. The name is copied, while the host is held by reference and has to
    // outlive this window.
    PictureWindow(CMainWnd& host, LPCTSTR panelName) : m_host(host), m_panelName(panelName) {}
    LPCTSTR GetWindowClassName() const override { return _T("KestroPictureTest"); }
    CDuiString GetSkinFile() override
    {
        // Slot numbers come from the light names: light_1 and light_2 fill slots 1 and 2, and
        // logo_key fills slot 0 through its user data. key_0 has no slot, so a band over it alone
        // would mark nothing. The positions leave gaps between the controls, which lets a test
        // choose exactly what its band covers.
        return (std::wstring(L"<Window size=\"400,300\"><VerticalLayout><SelectPanel name=\"") + m_panelName +
                L"\" bkcolor=\"#FF202020\">"
                L"<DeviceKeyButton name=\"key_0\" float=\"true\" pos=\"20,20,60,60\"/>"
                L"<DeviceKeyButton name=\"light_1\" float=\"true\" pos=\"100,20,120,60\"/>"
                L"<DeviceKeyButton name=\"light_2\" float=\"true\" pos=\"100,100,120,140\"/>"
                L"<DeviceKeyButton name=\"logo_key\" userdata=\"light_0\" float=\"true\" pos=\"200,200,240,240\"/>"
                L"</SelectPanel></VerticalLayout></Window>")
            .c_str();
    }
    CControlUI* CreateControl(LPCTSTR tag) override
    {
        // Just the program's own two classes are made here; null leaves any other tag to the
        // library.
        if (_tcscmp(tag, _T("SelectPanel")) == 0) return CSelectPanelUI::CreateControl();
        if (_tcscmp(tag, _T("DeviceKeyButton")) == 0) return CDeviceKeyButtonUI::CreateControl();
        return nullptr;
    }
    void Notify(TNotifyUI& msg) override
    {
        // This window's own "windowinit" is kept from the host. Other notifications reach the host
        // before the base class, and the end of a selection is counted first, whether or not the
        // host acts on it.
        if (msg.sType != _T("windowinit")) {
            if (msg.sType == _T("click_select_end")) ++selectionEnds;
            m_host.Notify(msg);
        }
        WindowImplBase::Notify(msg);
    }
    CControlUI* Panel() { return m_pm.FindControl(m_panelName.c_str()); }
    int selectionEnds = 0;

private:
    CMainWnd& m_host;
    std::wstring m_panelName;
};

// SendMessage returns after the window has handled the message, so a test can check the result
// right after the drag without pumping. The first move puts the pointer at the start with no
// button held. For {90,10} to {125,70} the halfway move lands on (107,40), so the band grows in
// two steps.
void Drag(HWND window, POINT from, POINT to)
{
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

class RubberBandTest : public MousePageTest {
protected:
    // The simulated mouse has to be attached before the page connects to it. The count of 3
    // matches the picture's lights and sets the length of the flags the tests compare.
    void SetUp() override
    {
        MousePageTest::SetUp();
        PrepareUi();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(2, 0);
        m_page->OnConnected();
        m_page->SetLedCount(3);
        m_window.page = m_page.get();
        m_window.recordForwarders = false;
        // The marker's path is the data folder's path with ".json" appended. The folder is created
        // before the file is written, and a failure because it already exists doesn't matter.
        m_marker = std::wstring(m_window.GetAppDataFolder().GetData()) + L".json";
        CreateDirectoryW(m_window.GetAppDataFolder().GetData(), nullptr);
        ASSERT_TRUE(WriteWholeFile(m_marker, "{ \"Device\": 1 }"));
    }
    void TearDown() override
    {
        // The window is destroyed before its object, since the window procedure still runs in that
        // object while the window closes. A test that never showed a picture leaves a null
        // pointer, which both steps accept.
        if (m_picture != nullptr && ::IsWindow(m_picture->GetHWND())) ::DestroyWindow(m_picture->GetHWND());
        delete m_picture;
        DeleteFileW(m_marker.c_str());
        MousePageTest::TearDown();
    }

    // The pointer is overwritten without freeing an earlier picture, so a test that shows a second
    // one must destroy and delete the first. The pumping lets the window lay out its controls
    // before the mouse is dragged over them.
    HWND Show(LPCTSTR panelName)
    {
        m_picture = new PictureWindow(m_window, panelName);
        HWND window = m_picture->Create(nullptr, _T("Picture"), WS_POPUP | WS_VISIBLE, 0, 0, 0, 400, 300);
        PumpFor(100);
        return window;
    }
    std::vector<int> Flags() { return ReadLedSelection(m_picture->Panel(), m_page->GetLedCount()).flags; }
    // Reads the rate back from the settings block held by the simulated mouse, not from the page,
    // so a change in the page alone doesn't show here.
    uint16_t RateOnTheMouse() const
    {
        const sim::Bytes block = DeviceBlock(0);
        return DecodeMouseSettingsBlock(block.data(), m_page->UsesExtendedLayout(), MouseBlockFields{}).settings.reportRate;
    }
    // The profile file names another polling-rate choice than the mouse and the page have.
    void ChangeRateInTheFileOnly()
    {
        m_oldRate = RateOnTheMouse();
        // Adding one modulo 4 gives a valid choice that differs from the old one: 1 becomes 2, and
        // 3 wraps to 0.
        m_fileRate = static_cast<uint16_t>((m_oldRate + 1) % 4);
        // The profile must already be on disk with its device list, which is why the tests call
        // SaveProfile first.
        Json::Value profile = ReadJsonFile(ProfilePath().c_str());
        ASSERT_TRUE(profile["Device"].isArray());
        profile["Device"][0]["ReportStages"]["StageActive"] = m_fileRate;
        ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
        // The page must still hold the old rate here; otherwise finding the file's rate later
        // wouldn't prove that the file was loaded.
        ASSERT_EQ(m_oldRate, m_page->GetSystemSettings().reportRate);
    }
    uint16_t m_oldRate = 0;
    uint16_t m_fileRate = 0;

    CallLog m_log;
    // Built from the log, so it must stay declared after it.
    SelectionHostWnd m_window{m_log};
    PictureWindow* m_picture = nullptr;
    std::wstring m_marker;
};

TEST_F(RubberBandTest, PartOfThePictureMarksItsLightsAndChangesNothing)
{
    m_page->SaveProfile();
    ChangeRateInTheFileOnly();
    const std::string fileBefore = ReadWholeFile(ProfilePath());
    const sim::Bytes blockBefore = DeviceBlock(0);
    HWND window = Show(_T("mouse_device_key_light"));
    ASSERT_NE(nullptr, window);

    // The band encloses light_1 at 100,20 to 120,60. key_0 ends at x = 60, light_2 starts at y =
    // 100 and the logo at 200,200, so just slot 1 is set.
    Drag(window, {90, 10}, {125, 70});

    EXPECT_EQ(1, m_picture->selectionEnds);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), Flags());
    // The file holds another rate than the mouse, so loading the profile by mistake would change
    // this block.
    EXPECT_EQ(blockBefore, DeviceBlock(0));
    EXPECT_EQ(fileBefore, ReadWholeFile(ProfilePath()));
}

TEST_F(RubberBandTest, EveryLightSendsTheMouseItsProfileAgain)
{
    m_page->SaveProfile();
    ChangeRateInTheFileOnly();
    HWND window = Show(_T("mouse_device_key_light"));
    ASSERT_NE(nullptr, window);

    Drag(window, {5, 5}, {390, 290});

    EXPECT_EQ((std::vector<int>{1, 1, 1}), Flags());
    EXPECT_EQ(m_fileRate, m_page->GetSystemSettings().reportRate) << "the page took the profile file";
    // Checked apart from the page: the rate must have travelled from the file through the page
    // into the mouse's block.
    EXPECT_EQ(m_fileRate, RateOnTheMouse());
}

TEST_F(RubberBandTest, HiddenLightsCountAsTakenButNotWithoutTheMarkerFile)
{
    m_page->SaveProfile();
    ChangeRateInTheFileOnly();
    HWND window = Show(_T("mouse_device_key_light"));
    ASSERT_NE(nullptr, window);
    // light_2 starts at y = 100, below the first band's lower edge at 70, so its flag can come
    // only from being hidden.
    m_picture->Panel()->GetManager()->FindControl(_T("light_2"))->SetVisible(false);
    DeleteFileW(m_marker.c_str());

    Drag(window, {5, 5}, {150, 70});  // light_0 (the logo) stays outside

    EXPECT_EQ((std::vector<int>{0, 1, 1}), Flags());
    // The logo is now inside too, so all three flags are set, and the missing marker is the one
    // thing left that can hold back the load.
    Drag(window, {5, 5}, {390, 290});
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Flags());
    EXPECT_EQ(m_oldRate, RateOnTheMouse()) << "without the marker file the selection loads nothing";
}

TEST_F(RubberBandTest, KeyboardPictureAndNoDeviceChangeNothing)
{
    m_page->SaveProfile();
    ChangeRateInTheFileOnly();
    const std::string fileBefore = ReadWholeFile(ProfilePath());
    const sim::Bytes blockBefore = DeviceBlock(0);

    // The same lights under the keyboard panel's name: marking works as before, but a full
    // selection must not load the mouse profile.
    HWND window = Show(_T("device_key_light"));
    ASSERT_NE(nullptr, window);
    Drag(window, {5, 5}, {390, 290});
    EXPECT_EQ(1, m_picture->selectionEnds);
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Flags());
    EXPECT_EQ(m_oldRate, m_page->GetSystemSettings().reportRate) << "the keyboard handler leaves the page alone";
    EXPECT_EQ(blockBefore, DeviceBlock(0));
    EXPECT_EQ(fileBefore, ReadWholeFile(ProfilePath()));

    ::DestroyWindow(window);
    delete m_picture;
    m_picture = nullptr;
    // Only the host loses its page. The fixture keeps its own, so the mouse's block and the
    // profile file can still be compared.
    m_window.page = nullptr;
    window = Show(_T("mouse_device_key_light"));
    Drag(window, {5, 5}, {390, 290});
    EXPECT_EQ(blockBefore, DeviceBlock(0));
    EXPECT_EQ(fileBefore, ReadWholeFile(ProfilePath()));
    EXPECT_TRUE(m_log.calls.empty());
}

}  // namespace
