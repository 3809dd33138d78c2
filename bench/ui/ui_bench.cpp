// UI layer figures: build and first paint of a keyboard page with 170 key buttons,
// repaint cost of a lighting frame, and the CPU an idle window uses over 10 s.
#include "duilib/UIlib.h"
#include "duilib/Core/UIInvalidateBatch.h"
#include "../support/BenchClock.h"
#include "../support/FrameChecksum.h"
#include "../support/FrameTimes.h"
#include "../support/TempPng.h"
#include <cstdio>
#include <string>
#include <vector>
#include <gdiplus.h>

using namespace DuiLib;

namespace {

using bench::Ms;
using bench::Now;

double CpuMs()
{
    FILETIME c, e, k, u;
    ::GetProcessTimes(::GetCurrentProcess(), &c, &e, &k, &u);
    ULARGE_INTEGER kk = { { k.dwLowDateTime, k.dwHighDateTime } }, uu = { { u.dwLowDateTime, u.dwHighDateTime } };
    return double(kk.QuadPart + uu.QuadPart) / 10000.0;
}

// A background picture like the skin's (a 1600 x 1000 PNG in the temp folder) and a key's light overlay.
std::wstring g_background;
std::wstring g_keyImage;

// A key button like the program's: a status image and a tinted light overlay.
class LightKey : public CButtonUI {
public:
    DWORD colour = 0xFFFF0000;
    LPCTSTR GetClass() const override { return _T("LightKey"); }
    void PaintStatusImage(HDC hDC) override
    {
        CButtonUI::PaintStatusImage(hDC);
        CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, g_keyImage.c_str(), NULL, colour, 200, true);
    }
    static CControlUI* Create() { return new LightKey; }
};

// A keyboard page: 6 rows of key buttons (170 in all) with state images, text and a frame.
std::wstring KeyboardLayout(const wchar_t* keyStyle, const wchar_t* keyTag = L"Button", const wchar_t* fonts = L"")
{
    std::wstring xml = std::wstring(LR"(<Window size="1200,768" caption="0,0,0,40">)") + fonts +
                       LR"(<Style name="key" value=")" + keyStyle + LR"("/>
  <VerticalLayout name="root" bkcolor="#FF16181C" bkimage=")" + g_background + LR"(">
    <HorizontalLayout height="40" bkcolor="#FF1E2126"><Label text="Keyboard" textpadding="16,0,0,0"/></HorizontalLayout>
    <VerticalLayout name="select_panel" inset="20,20,20,20" childpadding="6">)";
    int key = 0;
    int perRow[] = { 29, 29, 28, 28, 28, 28 };
    for (int row = 0; row < 6; ++row) {
        xml += L"<HorizontalLayout height=\"52\" childpadding=\"4\">";
        for (int i = 0; i < perRow[row]; ++i, ++key) {
            wchar_t buf[160];
            swprintf(buf, 160, L"<%ls name=\"key_%d\" style=\"key\" text=\"K%d\" userdata=\"light_%d\" width=\"36\"/>",
                     keyTag, key, key, key);
            xml += buf;
        }
        xml += L"</HorizontalLayout>";
    }
    xml += L"</VerticalLayout></VerticalLayout></Window>";
    return xml;
}

class PageWindow : public WindowImplBase {
public:
    explicit PageWindow(std::wstring xml) : m_xml(std::move(xml)) {}
    LPCTSTR GetWindowClassName() const override { return _T("UiBenchWindow"); }
    CDuiString GetSkinFile() override { return m_xml.c_str(); }
    void Notify(TNotifyUI& msg) override
    {
        if (msg.sType == DUI_MSGTYPE_WINDOWINIT) initialised = true;
    }
    CPaintManagerUI& pm() { return m_pm; }
    bool initialised = false;

private:
    std::wstring m_xml;
};

bool g_idleDone = false;
void CALLBACK EndIdle(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    g_idleDone = true;
}

// A plain blocking message loop for the given time: the CPU it uses is the window's.
void PumpFor(DWORD ms)
{
    g_idleDone = false;
    ::SetTimer(NULL, 0, ms, EndIdle);
    MSG msg;
    while (!g_idleDone && ::GetMessageW(&msg, NULL, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}


const wchar_t* kRoundKey =
    L"width=&quot;52&quot; height=&quot;52&quot; bkcolor=&quot;#FF2A2E35&quot; hotbkcolor=&quot;#FF3A404A&quot; "
    L"bordercolor=&quot;#FF444B55&quot; bordersize=&quot;1&quot; borderround=&quot;6,6&quot; textcolor=&quot;#FFE6E6E6&quot;";
const wchar_t* kFlatKey =
    L"width=&quot;52&quot; height=&quot;52&quot; bkcolor=&quot;#FF2A2E35&quot; bordercolor=&quot;#FF444B55&quot; "
    L"bordersize=&quot;1&quot; textcolor=&quot;#FFE6E6E6&quot;";

// Opens the page, times the first paint and lighting frames; returns the window for the idle test.
HWND RunPage(PageWindow& wnd, const char* label)
{
    LARGE_INTEGER t0 = Now();
    HWND hwnd = wnd.Create(NULL, L"bench", WS_POPUP, 0, 0, 0, 1200, 768);
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    LARGE_INTEGER t1 = Now();
    printf("%s: window create + first paint: %8.2f ms (windowinit %s)\n", label, Ms(t0, t1),
           wnd.initialised ? "seen" : "missing");
    // A lighting frame: every key gets a new background colour and is repainted (the keys ask for their
    // repaint in one batch, which paints them at once as it ends, as the program's light frame does).
    CControlUI* keys[170];
    for (int k = 0; k < 170; ++k) {
        wchar_t name[32];
        swprintf(name, 32, L"key_%d", k);
        keys[k] = wnd.pm().FindControl(name);
    }
    // The keys' colours come round again every 256 frames, so the last of these frames leaves the colours the
    // pixel checksums below have always been taken of.
    const int frames = 50 + 256;
    std::vector<double> frameMs;
    for (int f = 0; f < frames; ++f) {
        const LARGE_INTEGER f0 = Now();
        {
            CInvalidateBatchUI batch(&wnd.pm(), CInvalidateBatchUI::kPaintAtOnce);
            for (int k = 0; k < 170; ++k)
                if (keys[k]) keys[k]->SetBkColor(0xFF000000 | ((f * 7 + k * 13) & 0xFF) << 16 | ((k * 5) & 0xFF) << 8 | 0x40);
        }
        ::UpdateWindow(hwnd);
        frameMs.push_back(Ms(f0, Now()));
    }
    printf("%s: lighting frame, 170 keys:    ", label);
    bench::PrintFrameTimes(bench::FrameTimesOf(frameMs), 2);
    const RECT client = { 0, 0, 1200, 768 };
    // Where the drawing goes: the page drawn into a back buffer as the paint manager draws it (its default font
    // selected), with the keys and without.
    {
        const bench::BackBuffer back(client, wnd.pm().GetFont(-1));
        const HDC dc = back.dc();
        RECT keysArea = wnd.pm().FindControl(L"select_panel")->GetPos();
        auto drawing = [&]() {
            LARGE_INTEGER t0 = Now();
            for (int f = 0; f < frames; ++f) wnd.pm().GetRoot()->Paint(dc, keysArea, nullptr);
            return Ms(t0, Now()) / frames;
        };
        const double all = drawing();
        for (CControlUI* key : keys) if (key) key->SetInternVisible(false);
        const double page = drawing();
        for (CControlUI* key : keys) if (key) key->SetInternVisible(true);
        printf("%s: drawing of the keys' area: %.2f ms, of which the page under the keys %.2f ms, 170 keys %.2f ms\n",
               label, all, page, all - page);
    }
    printf("%s: pixel checksums, drawn %08x, shown %08x\n", label, bench::FrameChecksum(wnd.pm().GetRoot(), client),
           bench::FrameChecksum(wnd.pm().GetRoot(), client, hwnd));
    return hwnd;
}

} // namespace

int wmain()
{
    g_background = bench::SaveGradientPng(L"ui_bench_background.png", 1600, 1000, 160);
    g_keyImage = bench::SaveGradientPng(L"ui_bench_key.png", 48, 48, 160);
    CControlFactory::GetInstance()->RegistControl(_T("LightKey"), &LightKey::Create);
    std::wstring xml = KeyboardLayout(kRoundKey);
    {
        CPaintManagerUI pm;
        LARGE_INTEGER t0 = Now();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), NULL, NULL, &pm);
        LARGE_INTEGER t1 = Now();
        pm.AttachDialog(root);
        LARGE_INTEGER t2 = Now();
        root->SetPos({ 0, 0, 1200, 768 }, false);
        LARGE_INTEGER t3 = Now();
        root->SetPos({ 0, 0, 1201, 768 }, false);
        LARGE_INTEGER t4 = Now();
        printf("build of a 170-key page:       %8.2f ms\n", Ms(t0, t1));
        printf("attach to a paint manager:     %8.2f ms\n", Ms(t1, t2));
        printf("first layout:                  %8.2f ms\n", Ms(t2, t3));
        printf("second layout:                 %8.2f ms\n", Ms(t3, t4));
    }
    {
        PageWindow flat(KeyboardLayout(kFlatKey));
        HWND h = RunPage(flat, "flat keys   ");
        ::DestroyWindow(h);
    }
    {
        // The program's key texts are in a font of their own, not the window's default font.
        const std::wstring ownFont = std::wstring(kFlatKey) + L" font=&quot;1&quot;";
        PageWindow flat(KeyboardLayout(ownFont.c_str(), L"Button", LR"(<Font id="1" name="Tahoma" size="13" bold="true"/>)"));
        HWND h = RunPage(flat, "flat, font 1");
        ::DestroyWindow(h);
    }
    {
        std::wstring imageStyle = std::wstring(L"width=&quot;52&quot; height=&quot;52&quot; textcolor=&quot;#FFE6E6E6&quot; "
                                               L"normalimage=&quot;") + g_keyImage + L"&quot;";
        PageWindow images(KeyboardLayout(imageStyle.c_str(), L"LightKey"));
        HWND h = RunPage(images, "image+tint  ");
        ::DestroyWindow(h);
    }
    PageWindow wnd(xml);
    HWND hwnd = RunPage(wnd, "rounded keys");

    // Idle: the window open, nothing happening.
    PumpFor(500);
    double cpu0 = CpuMs();
    PumpFor(10000);
    double cpu1 = CpuMs();
    printf("idle window CPU over 10 s:     %8.2f ms (%.3f%%)\n", cpu1 - cpu0, (cpu1 - cpu0) / 100.0);
    ::DestroyWindow(hwnd);
    ::DeleteFileW(g_background.c_str());
    ::DeleteFileW(g_keyImage.c_str());
    return 0;
}
