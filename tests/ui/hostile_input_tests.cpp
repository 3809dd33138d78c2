// What other programs and damaged skin files can hand a window of the UI layer: pointer-carrying messages
// posted or sent from elsewhere, layouts that cannot be built, and handlers that throw.
#include "UiTestSupport.h"
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <thread>

using namespace DuiLib;
using namespace uitest;

namespace {

const wchar_t* kLayout = LR"(<Window size="300,200"><VerticalLayout name="root" bkcolor="#FF202226"/></Window>)";

std::vector<std::wstring> g_log;
void CaptureLog(LPCTSTR line) { g_log.push_back(line); }
bool LogContains(const std::wstring& text)
{
    for (const auto& line : g_log)
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

// A test window that throws from its own message handling when told to.
constexpr UINT kThrowMessage = WM_APP + 0x31;
class ThrowingWindow : public XmlWindow {
public:
    ThrowingWindow() : XmlWindow(kLayout) {}
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override
    {
        if (uMsg == kThrowMessage) throw std::runtime_error("handler failed");
        return XmlWindow::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
};

// A native child of the window that counts the notifications reflected back to it.
int g_reflectedNotifies = 0;
LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == OCM__BASE + WM_NOTIFY) ++g_reflectedNotifies;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateChild(HWND parent)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"HostileInputChild";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, L"HostileInputChild", L"", WS_CHILD, 0, 0, 10, 10, parent, NULL, wc.hInstance, NULL);
}

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        SetUiLogSink(CaptureLog);
    }
    void TearDown() override { SetUiLogSink(nullptr); }
};

// Another program posts or sends pointer messages with pointers that mean nothing in this process. None of
// them reaches a handler that reads through the pointer; a child's own notification still does.
TEST_F(HostileInput, PointerMessagesFromElsewhereAreIgnoredAndOwnChildrenStillNotify)
{
    XmlWindow wnd(kLayout);
    HWND hwnd = wnd.Create(NULL, L"hostile", WS_POPUP, 0, 0, 0, 300, 200);
    ASSERT_TRUE(::IsWindow(hwnd));
    HWND child = CreateChild(hwnd);
    ASSERT_TRUE(::IsWindow(child));
    const LPARAM bogus = 0x10;  // never readable

    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        { "notify", WM_NOTIFY, 0, bogus },
        { "dpi change", WM_DPICHANGED, MAKEWPARAM(144, 144), bogus },
        { "size limits", WM_GETMINMAXINFO, 0, bogus },
        { "frame size", WM_NCCALCSIZE, TRUE, bogus },
        { "creation", WM_NCCREATE, 0, bogus },
        { "command of a window that is no child", WM_COMMAND, 0, reinterpret_cast<LPARAM>(::GetDesktopWindow()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Posted: dropped before any message loop of the thread hands it on.
        ::PostMessageW(hwnd, c.message, c.wParam, c.lParam);
        Pump(30);
        // Sent from another thread, as another process would.
        if (c.message == WM_NOTIFY || c.message == WM_DPICHANGED || c.message == WM_COMMAND) {
            std::thread sender([&] { ::SendMessageTimeoutW(hwnd, c.message, c.wParam, c.lParam, 0, 2000, NULL); });
            PumpUntil([] { return false; }, 100);
            sender.join();
        }
        EXPECT_TRUE(::IsWindow(hwnd));
    }
    EXPECT_TRUE(LogContains(L"posted message 0x004E"));
    EXPECT_EQ(g_reflectedNotifies, 0);
    EXPECT_EQ(wnd.pm().GetDPIObj()->GetDPI(), 96);

    // The window's own child, sending on this thread, is still heard.
    NMHDR header = { child, 7, 1 };
    ::SendMessageW(hwnd, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(g_reflectedNotifies, 1);
    // A header naming a window that is not its child is not passed on.
    NMHDR foreign = { ::GetDesktopWindow(), 7, 1 };
    ::SendMessageW(hwnd, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(g_reflectedNotifies, 1);
    ::DestroyWindow(hwnd);
}

// An exception in a handler stops at the window procedure: the sender gets an answer, the window lives on
// and the log says where it happened.
TEST_F(HostileInput, ExceptionInAHandlerStopsAtTheWindowProcedure)
{
    ThrowingWindow wnd;
    HWND hwnd = wnd.Create(NULL, L"throwing", WS_POPUP, 0, 0, 0, 300, 200);
    ASSERT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(::SendMessageW(hwnd, kThrowMessage, 0, 0), 0);
    ::PostMessageW(hwnd, kThrowMessage, 0, 0);
    Pump(30);
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_TRUE(LogContains(L"exception stopped at the window procedure of \"UiTestWindow\""));
    EXPECT_TRUE(LogContains(L"handler failed"));
    ::DestroyWindow(hwnd);
}

// A layout file that is missing, malformed or nested beyond the bound: the window still opens and says which
// file failed and why, and only a missing file is called not found.
TEST_F(HostileInput, WindowWhoseLayoutCannotBeBuiltSaysWhichFileAndWhy)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"hostile_layouts_" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), NULL);
    std::string deep = "<Window>";
    for (int i = 0; i < 200000; ++i) deep += "<VerticalLayout>";
    for (int i = 0; i < 200000; ++i) deep += "</VerticalLayout>";
    deep += "</Window>";

    struct Case {
        const wchar_t* file;
        const char* content;  // null: no file
        const wchar_t* reason;
    } cases[] = {
        { L"missing.xml", nullptr, L"not found" },
        { L"malformed.xml", "<Window><VerticalLayout></Window>", L"at offset" },
        { L"deep.xml", deep.c_str(), L"nested deeper than 100 levels" },
    };
    for (const Case& c : cases) {
        const std::wstring path = folder + L"\\" + c.file;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        if (c.content != nullptr) std::ofstream(path.c_str(), std::ios::binary) << c.content;

        XmlWindow wnd(path);
        HWND hwnd = wnd.Create(NULL, L"layout", WS_POPUP, 0, 0, 0, 300, 200);
        ASSERT_TRUE(::IsWindow(hwnd));
        const std::wstring error = wnd.GetLayoutError().GetData();
        EXPECT_NE(error.find(c.file), std::wstring::npos) << std::string(error.begin(), error.end());
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << std::string(error.begin(), error.end());
        const std::wstring shown = wnd.pm().GetRoot()->GetText().GetData();
        EXPECT_EQ(shown.find(L"Layout cannot be built: "), 0u);
        EXPECT_NE(shown.find(error), std::wstring::npos);
        EXPECT_EQ(shown.find(L"not found") != std::wstring::npos, c.content == nullptr);
        ::DestroyWindow(hwnd);
        ::DeleteFileW(path.c_str());
    }
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace
