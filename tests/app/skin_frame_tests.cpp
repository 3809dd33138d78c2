// The skin frame under the skin button and the skin-change observer: a click on an image, a colour, the
// default or the user's own image reaches every receiver in the order they registered, image choices are
// recorded in "main.ini", and a receiver that is gone gets nothing.
#include "app/skin/SkinFrame.h"
#include "app/skin/SkinObserver.h"

#include "UiTestEnvironment.h"
#include "app/log/AppLog.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// Writes down what it receives, under its own name.
class RecordingReceiver : public SkinChangedReceiver {
public:
    // The log is held by reference and must outlive the receiver. Receivers that share one log
    // also show the order in which they were called.
    RecordingReceiver(std::vector<std::wstring>& log, std::wstring name) : m_log(log), m_name(std::move(name)) {}
    int Receive(SkinChangedParam param) override
    {
        // A colour is written as a decimal number after "#", an image as its path: colour 7
        // received by "first" becomes "first:#7".
        m_log.push_back(m_name + L":" + (param.color ? L"#" + std::to_wstring(param.bkcolor) : param.bgimage.GetData()));
        return 1;
    }

private:
    std::vector<std::wstring>& m_log;
    std::wstring m_name;
};

TEST(SkinObserver, ReceiversGetTheChangeInTheOrderTheyRegisteredAndLeaveWhenGone)
{
    // Declared before the receivers, so it is destroyed after them and is still there when they
    // go.
    SkinChangedObserver observer;
    std::vector<std::wstring> log;
    RecordingReceiver first(log, L"first");
    observer.AddReceiver(&first);
    // A null receiver must neither add an entry nor disturb the broadcasts below.
    observer.AddReceiver(nullptr);
    {
        // This receiver leaves by going out of scope, without a call to RemoveReceiver. The colour
        // sent after the block must then reach only the first one.
        RecordingReceiver second(log, L"second");
        observer.AddReceiver(&second);
        SkinChangedParam image;
        image.bgimage = _T("common/background_blue.png");
        BroadcastSkinChange(observer, image);
    }
    SkinChangedParam colour;
    colour.color = true;
    colour.bkcolor = 7;
    BroadcastSkinChange(observer, colour);
    EXPECT_EQ((std::vector<std::wstring>{L"first:common/background_blue.png", L"second:common/background_blue.png",
                                         L"first:#7"}),
              log);
}

// A frame whose own-image dialog is answered by the test.
class AnsweredSkinFrame : public CSkinFrame {
public:
    AnsweredSkinFrame(HWND owner, CControlUI* anchor, std::wstring answer)
        : CSkinFrame(owner, anchor), m_answer(std::move(answer))
    {
    }

protected:
    bool ChooseImageFile(std::wstring* path) override
    {
        // An empty answer stands for a cancelled dialog: the path stays untouched and false is
        // returned.
        if (m_answer.empty()) return false;
        *path = m_answer;
        return true;
    }

private:
    std::wstring m_answer;
};

// The empty Control pushes the button to the right, and its padding keeps it 20 short of the
// owner's edge. A frame aligned with the owner instead of the button would thus be noticed.
const wchar_t kOwnerLayout[] =
    L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"600,400\"><VerticalLayout name=\"root\">"
    L"<HorizontalLayout height=\"40\"><Control/><Button name=\"skinbtn\" width=\"40\" height=\"40\" padding=\"0,0,20,0\"/>"
    L"</HorizontalLayout><Control/></VerticalLayout></Window>";

class SkinFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        m_mainIni = GetAppDataPath() + L"main.ini";
        // Both values are kept in one string, such as "0|common/background.png". A lone "|" means
        // that neither was set, and TearDown then restores nothing. The path must be set first,
        // since Read uses it.
        m_savedIni = Read(L"FLAGS") + L"|" + Read(L"IMAGE");
        // Each test starts without a recorded choice, so an empty result from Read later means
        // that the frame wrote nothing.
        DeleteFileW(m_mainIni.c_str());
        ASSERT_NE(nullptr, m_owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 100, 100, 600, 400));
        PumpFor(50);
        GetSkinChangedObserver().AddReceiver(&m_receiver);
    }
    void TearDown() override
    {
        // The observer outlives the fixture, so the receiver has to be taken out before it is
        // destroyed with the other members.
        GetSkinChangedObserver().RemoveReceiver(&m_receiver);
        // A test may already have closed its frame, so finding none is normal.
        if (HWND frame = FindWindowW(L"UISkinFrame", nullptr)) DestroyWindow(frame);
        DestroyWindow(m_owner.GetHWND());
        DeleteFileW(m_mainIni.c_str());
        if (m_savedIni != L"|") {
            const size_t bar = m_savedIni.find(L'|');
            WritePrivateProfileStringW(L"SKINIMAGE", L"FLAGS", m_savedIni.substr(0, bar).c_str(), m_mainIni.c_str());
            WritePrivateProfileStringW(L"SKINIMAGE", L"IMAGE", m_savedIni.substr(bar + 1).c_str(), m_mainIni.c_str());
        }
    }

    std::wstring Read(const wchar_t* key) const
    {
        wchar_t value[MAX_PATH] = {};
        GetPrivateProfileStringW(L"SKINIMAGE", key, L"", value, MAX_PATH, m_mainIni.c_str());
        return value;
    }
    AnsweredSkinFrame* OpenFrame(const std::wstring& customAnswer = L"")
    {
        auto* frame = new AnsweredSkinFrame(m_owner.GetHWND(), m_owner.Find(_T("skinbtn")), customAnswer);
        PumpFor(50);
        return frame;
    }
    // The frame's n-th button of one kind on the tab page it is on.
    CControlUI* Nth(AnsweredSkinFrame* frame, int page, int row, int column)
    {
        auto* tabs = dynamic_cast<CContainerUI*>(frame->GetManager()->FindControl(_T("skin_tab")));
        auto* rows = tabs != nullptr ? dynamic_cast<CContainerUI*>(tabs->GetItemAt(page)) : nullptr;
        auto* line = rows != nullptr ? dynamic_cast<CContainerUI*>(rows->GetItemAt(row)) : nullptr;
        return line != nullptr ? line->GetItemAt(column) : nullptr;
    }
    void Click(AnsweredSkinFrame* frame, CControlUI* control)
    {
        // This assertion leaves only Click, not the calling test. A test that goes on to use the
        // control needs a check of its own.
        ASSERT_NE(nullptr, control);
        uitest::Click(frame->GetHWND(), uitest::Centre(control));
        PumpFor(40);
    }
    void Click(AnsweredSkinFrame* frame, const wchar_t* name) { Click(frame, frame->GetManager()->FindControl(name)); }

    std::wstring m_mainIni;
    std::wstring m_savedIni;
    uitest::XmlWindow m_owner{kOwnerLayout};
    // Declared before m_receiver, which takes a reference to it on construction and must be
    // destroyed first.
    std::vector<std::wstring> m_log;
    RecordingReceiver m_receiver{m_log, L"main"};
};

TEST_F(SkinFrameTest, SitsUnderTheSkinButtonWithItsRightEdgesAligned)
{
    AnsweredSkinFrame* frame = OpenFrame();
    RECT button = m_owner.Find(_T("skinbtn"))->GetPos();
    // The button's position is in client coordinates and the frame's rectangle in screen
    // coordinates, so the corner is converted before they are compared.
    POINT corner = {button.right, button.bottom};
    ClientToScreen(m_owner.GetHWND(), &corner);
    RECT placed = {};
    GetWindowRect(frame->GetHWND(), &placed);
    EXPECT_EQ(corner.x, placed.right);
    EXPECT_EQ(corner.y, placed.top);
    EXPECT_EQ(frame->GetManager()->GetInitSize().cx, placed.right - placed.left);
    EXPECT_TRUE(GetWindowLongW(frame->GetHWND(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

TEST_F(SkinFrameTest, ImageChoiceIsAnnouncedAndRecordedColourChoiceOnlyAnnounced)
{
    AnsweredSkinFrame* frame = OpenFrame();
    Click(frame, Nth(frame, 0, 0, 1));
    EXPECT_EQ((std::vector<std::wstring>{L"main:common/background_blue.png"}), m_log);
    EXPECT_EQ(L"1", Read(L"FLAGS"));
    EXPECT_EQ(L"common/background_blue.png", Read(L"IMAGE"));

    // The colour page has to be shown first, because Click sends the mouse to the control's place
    // in the window.
    Click(frame, L"skin_color");
    CControlUI* colour = Nth(frame, 1, 1, 0);
    ASSERT_NE(nullptr, colour);
    Click(frame, colour);
    // Fatal, because the next line reads the second entry.
    ASSERT_EQ(2u, m_log.size());
    EXPECT_EQ(L"main:#" + std::to_wstring(colour->GetBkColor()), m_log[1]);
    EXPECT_EQ(L"common/background_blue.png", Read(L"IMAGE"));

    Click(frame, L"skin_reset");
    EXPECT_EQ(L"main:common/background.png", m_log.back());
    EXPECT_EQ(L"0", Read(L"FLAGS"));
    EXPECT_EQ(L"common/background.png", Read(L"IMAGE"));
}

TEST_F(SkinFrameTest, OwnImageIsAnnouncedOnceAndACancelledChoiceChangesNothing)
{
    AnsweredSkinFrame* cancelled = OpenFrame();
    Click(cancelled, L"skin_Custom");
    EXPECT_TRUE(m_log.empty());
    DestroyWindow(cancelled->GetHWND());

    AnsweredSkinFrame* chosen = OpenFrame(L"C:\\pictures\\mine.png");
    Click(chosen, L"skin_Custom");
    EXPECT_EQ((std::vector<std::wstring>{L"main:C:\\pictures\\mine.png"}), m_log);
    // The ini file was deleted in SetUp, so an empty value shows that the frame announces an own
    // image without recording it.
    EXPECT_EQ(L"", Read(L"IMAGE"));
}

TEST_F(SkinFrameTest, LosingTheFocusClosesTheFrame)
{
    AnsweredSkinFrame* frame = OpenFrame();
    // The handle is copied first, so that waiting for the close does not touch the frame object.
    const HWND window = frame->GetHWND();
    SendMessageW(window, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 5000));
}

}  // namespace
