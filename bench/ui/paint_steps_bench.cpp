// Cost of each drawing step of a light frame, one call at a time into a window-sized back buffer: the
// pieces a key button's paint is made of, and what the paint manager does per update piece.
#include "duilib/UIlib.h"
#include "../support/TempPng.h"
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <gdiplus.h>

using namespace DuiLib;

namespace {

// A counter reading in milliseconds from an arbitrary start, so only the difference between two
// readings means something.
double NowMs()
{
    LARGE_INTEGER t, f;
    ::QueryPerformanceCounter(&t);
    ::QueryPerformanceFrequency(&f);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Calls the step `reps` times in each of three rounds and prints the fastest round's average per
// call, which keeps a round disturbed by other work out of the figure. The index restarts at 0 in
// each round, so all three do the same sequence of calls.
void Time(const char* label, int reps, const std::function<void(int)>& step)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double t0 = NowMs();
        for (int i = 0; i < reps; ++i) step(i);
        ::GdiFlush();
        // GDI batches calls, so the flush above belongs inside the measured span; without it,
        // queued drawing could run after the clock is read. Milliseconds become microseconds per
        // call: 5 ms for 2000 calls is 5 * 1000 / 2000 = 2.5 us.
        best = std::min(best, (NowMs() - t0) * 1000.0 / reps);
    }
    printf("%-58s %9.2f us\n", label, best);
}

} // namespace

int wmain()
{
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    // The two large photos differ only in their far alpha, 160 against 255, so timing them side by
    // side shows what blending adds to the scaling.
    const std::wstring photo = bench::SaveGradientPng(L"steps_photo.png", 1600, 1000, 160);
    const std::wstring opaquePhoto = bench::SaveGradientPng(L"steps_photo_opaque.png", 1600, 1000, 255);
    const std::wstring key = bench::SaveGradientPng(L"steps_key.png", 48, 48, 160);

    // A popup without a border has a client area as large as the window, so it matches the 1200 x
    // 768 back buffer pixel for pixel.
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"steps", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 768, NULL, NULL, NULL, NULL);
    CPaintManagerUI pm;
    pm.Init(hwnd);
    LPBYTE bits = NULL;
    BITMAPINFO bmi = {};
    // The negative height makes the DIB top-down: the first pixel in memory is the top left one.
    bmi.bmiHeader = { sizeof(BITMAPINFOHEADER), 1200, -768, 1, 32, BI_RGB };
    HBITMAP back = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    // Fills the buffer with opaque pixels whose colour depends on the row i / 1200, growing
    // lighter downwards. Row 300 gets 300 * 0x010101 / 3 = 0x646464.
    for (int i = 0; i < 1200 * 768; ++i) reinterpret_cast<DWORD*>(bits)[i] = 0xFF000000 | (i / 1200) * 0x010101 / 3;
    HDC dc = ::CreateCompatibleDC(NULL);
    ::SelectObject(dc, back);
    HDC wdc = ::GetDC(hwnd);

    // Places call i on a grid of 20 columns by 10 rows with a 56-pixel pitch, which starts over
    // after 200 calls. For i = 25, column 5 and row 1 give left 300, top 116, right 352 and bottom
    // 168. The last cell ends at 1136 x 616, so the whole grid lies inside the buffer.
    auto keyRect = [](int i) { RECT r = { 20 + (i % 20) * 56, 60 + ((i / 20) % 10) * 56, 0, 0 }; r.right = r.left + 52; r.bottom = r.top + 52; return r; };
    // 2000 calls visit each of the 200 grid cells ten times per round.
    const int n = 2000;
    Time("FillRect black, one key piece", n, [&](int i) { RECT r = keyRect(i); ::FillRect(dc, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH)); });
    Time("SaveDC + IntersectClipRect + RestoreDC", n, [&](int i) { RECT r = keyRect(i); int s = ::SaveDC(dc); ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom); ::RestoreDC(dc, s); });
    // Adding i gives each call in a round its own colour, so a brush kept from the previous call
    // would not fit. The largest sum, with i = 1999, does not carry into the alpha byte.
    Time("DrawColor opaque, 52x52 (brush made per call)", n, [&](int i) { CRenderEngine::DrawColor(dc, keyRect(i), 0xFF2A2E35 + i); });
    Time("DrawColor translucent, 52x52", n, [&](int i) { CRenderEngine::DrawColor(dc, keyRect(i), 0x802A2E35 + i); });
    Time("DrawRect border 1 px", n, [&](int i) { CRenderEngine::DrawRect(dc, keyRect(i), 1, 0xFF444B55); });
    Time("FillRoundRect 52x52 r=6", n, [&](int i) { CRenderEngine::FillRoundRect(dc, keyRect(i), 6, 6, 0xFF2A2E35 + i); });
    Time("DrawRoundRect border 1 px r=6", n, [&](int i) { CRenderEngine::DrawRoundRect(dc, keyRect(i), 6, 6, 1, 0xFF444B55); });
    Time("DrawText \"K12\" centred", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawText(dc, &pm, r, L"K12", 0xFFE6E6E6, -1, DT_SINGLELINE | DT_VCENTER | DT_CENTER); });
    Time("DrawImageString 48x48 alpha image, plain name", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, key.c_str(), NULL); });
    // The destination is 48 x 48, the picture's own size, whereas the plain name above is given
    // the full 52 x 52 rectangle. The two timings therefore differ in more than the parsing of the
    // string.
    const std::wstring keyAttr = L"file='" + key + L"' dest='2,2,50,50'";
    Time("DrawImageString 48x48 alpha image, attribute string", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, keyAttr.c_str(), NULL); });
    // i % 4 cycles through the tints 0, 0x102030, 0x204060 and 0x306090, so from the fifth call on
    // each tint has been asked for before.
    Time("DrawImageString tinted, 4 colours (cached)", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, key.c_str(), NULL, 0x102030 * (i % 4), 200, true); });
    Time("DrawImageString tinted, a new colour each call", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, key.c_str(), NULL, 0x10000 * i + 7, 200, true); });
    // The device picture's pieces: a 44 x 44 key cap and LED glow drawn unscaled, an 8 x 8 mark, a text in the
    // font the paint manager keeps selected.
    const std::wstring cap = bench::SaveGradientPng(L"steps_cap.png", 44, 44, 160);
    auto capRect = [&](int i) { RECT r = keyRect(i); r.right = r.left + 44; r.bottom = r.top + 44; return r; };
    Time("key cap 44x44 unscaled alpha", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, cap.c_str(), NULL); });
    {
        // Skin images are named relative to the resource folder, as the shipped layouts name them.
        wchar_t folder[MAX_PATH];
        ::GetTempPathW(MAX_PATH, folder);
        // The resource path is static, shared by all paint managers, so it is kept here and put
        // back after the three timings. The bare name resolves because the picture was saved to
        // this same temp folder.
        const CDuiString resourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(folder);
        Time("key cap 44x44 unscaled alpha, named in the skin folder", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, L"steps_cap.png", NULL); });
        Time("  GetImageEx lookup, named in the skin folder", n, [&](int) { pm.GetImageEx(L"steps_cap.png"); });
        // The empty paint rectangle leaves nothing to draw, so what remains is the fixed cost of a
        // call.
        Time("  DrawImageString, nothing in the paint rectangle", n, [&](int i) { RECT r = capRect(i); RECT e = { 0, 0, 0, 0 }; CRenderEngine::DrawImageString(dc, &pm, r, e, L"steps_cap.png", NULL); });
        CPaintManagerUI::SetResourcePath(resourcePath);
    }
    Time("LED glow 44x44 unscaled, tinted, a new colour each call", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, cap.c_str(), NULL, 0x10000 * i + 7, 255, true); });
    Time("LED glow 44x44 unscaled, tinted, one colour", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, cap.c_str(), NULL, 0x00FF00, 255, true); });
    // A side-strip LED: the 44 x 44 glow drawn at 16 x 12, in a colour not seen before (an effect's frame).
    auto stripRect = [&](int i) { RECT r = keyRect(i); r.right = r.left + 16; r.bottom = r.top + 12; return r; };
    // 40503 is odd, so its multiples stay distinct modulo 2^24: the 2000 calls of a round get 2000
    // different colours, scattered instead of neighbouring.
    Time("LED glow 44x44 -> 16x12, tinted, a new colour each call", n, [&](int i) { RECT r = stripRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, cap.c_str(), NULL, (i * 40503u) & 0xFFFFFF, 255, true); });
    Time("LED glow 44x44 -> 16x12, tinted, one colour", n, [&](int i) { RECT r = stripRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, cap.c_str(), NULL, 0x00FF00, 255, true); });
    // Source and destination are both 8 x 8, so the mark is cut from the picture's corner without
    // scaling. It ends at x = 42, just inside the 44-pixel cap.
    const std::wstring markAttr = L"file='" + key + L"' dest='34,2,42,10' source='0,0,8,8'";
    Time("mark 8x8 from an attribute string", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawImageString(dc, &pm, r, r, markAttr.c_str(), NULL); });
    {
        // Font id -1 is also what the DrawText call below passes, so the font it needs is already
        // in the DC. The previous font is selected again afterwards.
        HFONT font = pm.GetFont(-1);
        HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        Time("DrawText \"K12\", the font already selected", n, [&](int i) { RECT r = capRect(i); CRenderEngine::DrawText(dc, &pm, r, L"K12", 0xFFE6E6E6, -1, DT_SINGLELINE | DT_VCENTER | DT_CENTER); });
        ::SelectObject(dc, old);
    }
    RECT client = { 0, 0, 1200, 768 };
    // 200 calls visit each grid cell once. The picture is mapped to the whole client area each
    // time, while the paint rectangle lets only one key's piece through.
    Time("bkimage 1600x1000 alpha -> 1200x768, clipped to a key", 200, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, client, r, photo.c_str(), NULL); });
    Time("bkimage 1600x1000 opaque -> 1200x768, clipped to a key", 200, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, client, r, opaquePhoto.c_str(), NULL); });
    Time("bkimage 1600x1000 alpha -> 1200x768, whole window", 20, [&](int) { CRenderEngine::DrawImageString(dc, &pm, client, client, photo.c_str(), NULL); });
    // The panel has exactly the size of the picture made below, which keeps this case free of
    // scaling.
    RECT panel = { 0, 0, 1000, 420 };
    const std::wstring photo1000 = bench::SaveGradientPng(L"steps_photo_1000.png", 1000, 420, 255);
    Time("device photo 1000x420 opaque unscaled, clipped to a key", n, [&](int i) { RECT r = keyRect(i); CRenderEngine::DrawImageString(dc, &pm, panel, r, photo1000.c_str(), NULL); });
    Time("BitBlt 52x52 back buffer -> window", n, [&](int i) { RECT r = keyRect(i); ::BitBlt(wdc, r.left, r.top, 52, 52, dc, r.left, r.top, SRCCOPY); });
    // 1120 x 560 is the whole key grid (20 * 56 by 10 * 56), to set one large copy against the
    // many small ones above.
    Time("BitBlt 1120x560 back buffer -> window", 50, [&](int) { ::BitBlt(wdc, 20, 60, 1120, 560, dc, 20, 60, SRCCOPY); });
    // ValidateRect empties the update region again, so no paint message results and each call
    // starts from the same state.
    Time("InvalidateRect 52x52 + UpdateWindow (nothing drawn)", n, [&](int i) { RECT r = keyRect(i); ::InvalidateRect(hwnd, &r, FALSE); ::ValidateRect(hwnd, NULL); });
    {
        // From here the raw GDI calls and single lookups are timed on their own; set against the
        // DrawImageString and DrawText figures above, they show how much the library adds. The
        // bitmap remains the paint manager's, so only the DC made for it is deleted.
        const TImageInfo* img = pm.GetImageEx(key.c_str());
        HDC src = ::CreateCompatibleDC(NULL);
        ::SelectObject(src, img->hBitmap);
        // Blends by the picture's own alpha, which AlphaBlend expects to be premultiplied into the
        // colours; the constant alpha of 255 adds no further fading.
        BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        Time("  raw AlphaBlend 48x48, DC already selected", n, [&](int i) { RECT r = keyRect(i); ::AlphaBlend(dc, r.left, r.top, 48, 48, src, 0, 0, 48, 48, bf); });
        Time("  raw AlphaBlend 48x48 scaled to 52x52", n, [&](int i) { RECT r = keyRect(i); ::AlphaBlend(dc, r.left, r.top, 52, 52, src, 0, 0, 48, 48, bf); });
        Time("  raw AlphaBlend 6x6", n, [&](int i) { RECT r = keyRect(i); ::AlphaBlend(dc, r.left, r.top, 6, 6, src, 0, 0, 6, 6, bf); });
        ::DeleteDC(src);
        Time("  GetImageEx lookup", n, [&](int) { pm.GetImageEx(key.c_str()); });
        Time("  TDrawInfo::Parse of an attribute string", n, [&](int) { TDrawInfo info; info.Parse(keyAttr.c_str(), NULL); });
        HFONT font = pm.GetFont(-1);
        // The font is selected once, outside the timed steps, so the text calls below do not
        // include the cost of selecting it.
        if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        Time("  raw DrawTextW \"K12\", font selected", n, [&](int i) { RECT r = keyRect(i); ::DrawTextW(dc, L"K12", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX); });
        Time("  raw ExtTextOutW \"K12\", font selected", n, [&](int i) { RECT r = keyRect(i); ::ExtTextOutW(dc, r.left + 10, r.top + 10, 0, NULL, L"K12", 3, NULL); });
        Time("  GetTextExtentPoint32W \"K12\"", n, [&](int) { SIZE sz; ::GetTextExtentPoint32W(dc, L"K12", 3, &sz); });
        // SelectObject returns the object it replaces, and selecting that one again restores the
        // font, so each call leaves the DC as it found it.
        Time("  SelectObject font twice", n, [&](int) { HGDIOBJ o = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT)); ::SelectObject(dc, o); });
        Time("  CreateSolidBrush + DeleteObject", n, [&](int i) { ::DeleteObject(::CreateSolidBrush(i)); });
    }
    {
        // GetMetaRgn and GetClipRgn copy into a region that must already exist. The clip set next
        // matters too: without an application clip region, GetClipRgn would have nothing to copy.
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        ::IntersectClipRect(dc, 10, 10, 500, 500);
        Time("  GetObjectType", n, [&](int) { ::GetObjectType(dc); });
        Time("  GetMapMode + GetGraphicsMode", n, [&](int) { ::GetMapMode(dc); ::GetGraphicsMode(dc); });
        Time("  GetViewportOrgEx + GetWindowOrgEx", n, [&](int) { POINT p; ::GetViewportOrgEx(dc, &p); ::GetWindowOrgEx(dc, &p); });
        Time("  GetMetaRgn", n, [&](int) { ::GetMetaRgn(dc, rgn); });
        Time("  GetClipRgn + GetRgnBox", n, [&](int) { RECT r; ::GetClipRgn(dc, rgn); ::GetRgnBox(rgn, &r); });
        Time("  GetClipBox", n, [&](int) { RECT r; ::GetClipBox(dc, &r); });
        // Asking for a DIBSECTION yields the full structure, pixel address included, only when the
        // selected bitmap is a DIB section, as this back buffer is.
        Time("  GetCurrentObject + GetObject(DIBSECTION)", n, [&](int) { DIBSECTION ds; ::GetObject(::GetCurrentObject(dc, OBJ_BITMAP), sizeof(ds), &ds); });
        HDC probe = ::CreateCompatibleDC(NULL);
        BITMAPINFO pbi = {};
        // A single row of 64 pixels at 32 bits, the smallest target for the copy timed below.
        pbi.bmiHeader = { sizeof(BITMAPINFOHEADER), 64, -1, 1, 32, BI_RGB };
        void* pb = NULL;
        HBITMAP pbm = ::CreateDIBSection(NULL, &pbi, DIB_RGB_COLORS, &pb, NULL, 0);
        ::SelectObject(probe, pbm);
        Time("  BitBlt 64x1 probe", n, [&](int) { ::BitBlt(probe, 0, 0, 64, 1, dc, 0, 0, SRCCOPY); });
        Time("  GdiFlush", n, [&](int) { ::GdiFlush(); });
        // A bitmap can be selected into only one DC at a time, so this test has its own DC and
        // bitmap and leaves the probe's pair alone.
        HDC other = ::CreateCompatibleDC(NULL);
        void* ob = NULL;
        HBITMAP obm = ::CreateDIBSection(NULL, &pbi, DIB_RGB_COLORS, &ob, NULL, 0);
        Time("  SelectObject bitmap in and out", n, [&](int) { HGDIOBJ o = ::SelectObject(other, obm); ::SelectObject(other, o); });
        ::SelectClipRgn(dc, NULL);
    }
    ::ReleaseDC(hwnd, wdc);
    ::DestroyWindow(hwnd);
    // Removes the five pictures saved to the temp folder; the list holds pointers, so the path
    // strings are not copied.
    for (const std::wstring* f : { &photo, &opaquePhoto, &key, &photo1000, &cap }) ::DeleteFileW(f->c_str());
    return 0;
}
