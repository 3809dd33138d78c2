// Rendering checked by pixels: colours, borders, images with nine-slice and
// states, tinting, text placement.
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <gdiplus.h>
#include <algorithm>
#include <functional>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;
using namespace uitest;

namespace {

// Writes a w x h PNG with the colour (alpha included) `colourAt` gives each pixel.
template <typename ColourAt>
std::wstring MakePng(const wchar_t* name, int w, int h, ColourAt colourAt)
{
    CRenderEngine::StartupGdiplus();
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    std::wstring path = std::wstring(tmp) + name;
    Gdiplus::Bitmap bmp(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, Gdiplus::Color(DWORD(colourAt(x, y))));
    UINT num = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&num, &size);
    std::vector<BYTE> buf(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    Gdiplus::GetImageEncoders(num, size, encoders);
    for (UINT i = 0; i < num; ++i)
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) bmp.Save(path.c_str(), &encoders[i].Clsid, NULL);
    return path;
}

// Writes a PNG: a w x h square of `fill` with a 2-pixel `edge` frame (alpha from the colours).
std::wstring MakePng(const wchar_t* name, int w, int h, DWORD fill, DWORD edge)
{
    return MakePng(name, w, h, [&](int x, int y) { return x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? edge : fill; });
}

// Two skin folders under the temp folder ("<name>_first\\", "<name>_second\\"), made for a test; the skin folder
// in use, the files written into them and the folders themselves are put back or removed when it ends.
struct TwoSkinFolders {
    explicit TwoSkinFolders(const std::wstring& name)
        : first(TempFolder() + name + L"_first\\"), second(TempFolder() + name + L"_second\\"),
          oldPath(CPaintManagerUI::GetResourcePath())
    {
        ::CreateDirectoryW(first.c_str(), NULL);
        ::CreateDirectoryW(second.c_str(), NULL);
    }
    ~TwoSkinFolders()
    {
        CPaintManagerUI::SetResourcePath(oldPath);
        for (const std::wstring& file : files) ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(first.c_str());
        ::RemoveDirectoryW(second.c_str());
    }
    // A one-colour PNG at `name` (relative to the temp folder), removed with the folders.
    std::wstring Png(const wchar_t* name, int w, int h, DWORD colour)
    {
        files.push_back(MakePng(name, w, h, colour, colour));
        return files.back();
    }
    static std::wstring TempFolder()
    {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        return tmp;
    }

    const std::wstring first, second;
    const CDuiString oldPath;
    std::vector<std::wstring> files;
};

std::wstring Utf8ToWideForTest(const char* s)
{
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s, -1, NULL, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, s, -1, &out[0], n);
    return out;
}

bool NearRgb(DWORD a, DWORD b, int tolerance = 8)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// A 32-bit DIB section selected into a memory DC, to draw on and read back; bits is null when it cannot be made.
struct DibCanvas {
    DWORD* bits = nullptr;
    HDC dc = NULL;
    DibCanvas(int width, int height, bool topDown = true)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = { sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, 32, BI_RGB };
        m_bitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        if (m_bitmap == NULL) return;
        dc = ::CreateCompatibleDC(NULL);
        m_old = ::SelectObject(dc, m_bitmap);
    }
    ~DibCanvas()
    {
        if (m_bitmap == NULL) return;
        ::SelectObject(dc, m_old);
        ::DeleteDC(dc);
        ::DeleteObject(m_bitmap);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

private:
    HBITMAP m_bitmap = NULL;
    HGDIOBJ m_old = NULL;
};

// The pixels (alpha included) of a size x size DIB section, filled with a pattern of colours and alphas,
// after `draw` on a memory DC holding it; empty when the DIB cannot be made.
template <typename Draw>
std::vector<DWORD> PixelsAfter(int size, bool topDown, Draw draw)
{
    DibCanvas canvas(size, size, topDown);
    if (canvas.bits == nullptr) return {};
    DWORD* bits = canvas.bits;
    for (int i = 0; i < size * size; ++i) bits[i] = 0x01000000u * (i % 251) + 0x00010307u * (i % 83);
    draw(canvas.dc);
    ::GdiFlush();
    return std::vector<DWORD>(bits, bits + size * size);
}

struct Scene {
    CPaintManagerUI pm;
    CControlUI* root = nullptr;
    explicit Scene(const std::wstring& xml, RECT rc = { 0, 0, 200, 100 })
    {
        CDialogBuilder builder;
        root = builder.Create(xml.c_str(), NULL, NULL, &pm);
        if (root) {
            pm.AttachDialog(root);
            root->SetPos(rc, false);
        }
    }
    CControlUI* Find(const wchar_t* n) { return pm.FindControl(n); }
};

TEST(Render, ColoursBordersAndRoundedCorners)
{
    Scene s(LR"(<HorizontalLayout bkcolor="#FF102030">
        <Control name="box" width="60" bkcolor="#FFC83232" bordercolor="#FF00FF00" bordersize="3"/>
        <Control name="half" width="60" bkcolor="#80FFFFFF"/>
        <Control name="round" width="60" bkcolor="#FF3264C8" borderround="30,30"/>
      </HorizontalLayout>)");
    ASSERT_NE(s.root, nullptr);
    Snapshot snap(s.root, { 0, 0, 200, 100 });
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(snap.At(30, 50), 0xC83232u);
    EXPECT_EQ(snap.At(1, 50), 0x00FF00u);       // border inside the rectangle
    EXPECT_EQ(snap.At(59, 1), 0x00FF00u);
    DWORD half = snap.At(90, 50);                // 50% white over the background
    EXPECT_NEAR((int)((half >> 16) & 0xFF), 0x88, 2);
    EXPECT_NEAR((int)((half >> 8) & 0xFF), 0x90, 2);
    EXPECT_NEAR((int)(half & 0xFF), 0x98, 2);
    EXPECT_EQ(snap.At(150, 50), 0x3264C8u);
    EXPECT_EQ(snap.At(121, 1), 0x102030u);      // the rounded corner shows the background
    EXPECT_EQ(snap.At(195, 50), 0x102030u);     // nothing painted outside the children
}

TEST(Render, ABorderCoversExactlyTheEdgeOfItsRectangleWhateverItsSize)
{
    // Rectangles down to thinner than twice the border: the border is every pixel within its size of an
    // edge, and nothing outside the rectangle.
    const int size = 16;
    for (int border = 1; border <= 3; ++border)
        for (int w = 1; w <= 8; ++w)
            for (int h = 1; h <= 8; ++h) {
                const RECT rc = { 4, 5, 4 + w, 5 + h };
                const std::vector<DWORD> pixels = PixelsAfter(size, true, [&](HDC dc) {
                    CRenderEngine::DrawColor(dc, { 0, 0, size, size }, 0xFF000000);
                    CRenderEngine::DrawRect(dc, rc, border, 0xFF00FF00);
                });
                ASSERT_EQ(pixels.size(), size_t(size * size));
                int wrong = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                        const bool edge = inside && (x < rc.left + border || x >= rc.right - border ||
                                                     y < rc.top + border || y >= rc.bottom - border);
                        if ((pixels[y * size + x] & 0xFFFFFF) != (edge ? 0x00FF00u : 0u)) ++wrong;
                    }
                EXPECT_EQ(wrong, 0) << "border " << border << ", " << w << " x " << h;
            }
}

TEST(Render, NineSliceImagesKeepTheirCornersAndStatesFollowTheMouse)
{
    std::wstring normal = MakePng(L"dui_normal.png", 20, 20, 0xFF0000FF, 0xFFFFFF00);
    std::wstring hot = MakePng(L"dui_hot.png", 20, 20, 0xFF00FF00, 0xFF00FF00);
    std::wstring xml = L"<HorizontalLayout bkcolor=\"#FF000000\"><Button name=\"b\" width=\"120\" height=\"100\" "
                       L"normalimage=\"file='" + normal + L"' corner='2,2,2,2'\" hotimage=\"" + hot +
                       L"\"/><Control name=\"holed\" bkimage=\"file='" + normal +
                       L"' corner='2,2,2,2' hole='true'\"/></HorizontalLayout>";
    Scene s(xml);
    ASSERT_NE(s.root, nullptr);
    {
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(0, 0), 0xFFFF00u);    // corner stays 2 px
        EXPECT_EQ(snap.At(1, 99), 0xFFFF00u);
        EXPECT_EQ(snap.At(2, 50), 0x0000FFu);   // the middle stretches
        EXPECT_EQ(snap.At(117, 50), 0x0000FFu);
        EXPECT_EQ(snap.At(160, 50), 0x000000u); // hole: the middle is not drawn
        EXPECT_EQ(snap.At(121, 50), 0xFFFF00u);
    }
    TEventUI e = {};
    e.Type = UIEVENT_MOUSEENTER;
    e.pSender = s.Find(L"b");
    s.Find(L"b")->Event(e);
    Snapshot snap(s.root, { 0, 0, 200, 100 });
    EXPECT_EQ(snap.At(50, 50), 0x00FF00u);
    ::DeleteFileW(normal.c_str());
    ::DeleteFileW(hot.c_str());
}

// A button and a combo draw the image of their first state that has one that loads, in the order disabled,
// pushed, hot, focused; else their normal image.
TEST(Render, ButtonsAndCombosDrawTheImageOfTheirFirstStateThatHasOne)
{
    const DWORD kNormal = 0x0000FF, kFocused = 0xFFFF00, kHot = 0x00FF00, kPushed = 0xFF0000, kDisabled = 0x808080;
    std::vector<std::wstring> files;
    auto image = [&files](const wchar_t* name, DWORD rgb) {
        files.push_back(MakePng(name, 8, 8, 0xFF000000 | rgb, 0xFF000000 | rgb));
        return files.back();
    };
    const std::wstring images = L" normalimage=\"" + image(L"dui_state_normal.png", kNormal) + L"\" focusedimage=\"" +
                                image(L"dui_state_focused.png", kFocused) + L"\" pushedimage=\"" +
                                image(L"dui_state_pushed.png", kPushed) + L"\" disabledimage=\"" +
                                image(L"dui_state_disabled.png", kDisabled) + L"\"";
    const std::wstring hotImage = image(L"dui_state_hot.png", kHot);
    enum Step { Focus = 1, Hover = 2, Press = 4, Disable = 8 };
    struct Case { const wchar_t* tag; int steps; bool hotLoads; DWORD drawn; } cases[] = {
        { L"Button", 0, true, kNormal },
        { L"Button", Focus, true, kFocused },
        { L"Button", Focus | Hover, true, kHot },
        { L"Button", Focus | Hover, false, kFocused },  // a hot image that does not load gives way
        { L"Button", Focus | Hover | Press, true, kPushed },
        { L"Button", Focus | Disable, true, kDisabled },
        { L"Combo", 0, true, kNormal },
        { L"Combo", Focus, true, kFocused },
        { L"Combo", Focus | Hover, true, kHot },
        { L"Combo", Focus | Hover, false, kFocused },
        { L"Combo", Focus | Disable, true, kDisabled },
    };
    for (const Case& c : cases) {
        const std::wstring hot = c.hotLoads ? hotImage : L"dui_state_missing.png";
        Scene s(L"<HorizontalLayout><" + std::wstring(c.tag) + L" name=\"c\" width=\"100\" height=\"100\"" + images +
                L" hotimage=\"" + hot + L"\"/></HorizontalLayout>");
        ASSERT_NE(s.root, nullptr);
        CControlUI* control = s.Find(L"c");
        auto send = [control](int type) {
            TEventUI e = {};
            e.Type = type;
            e.pSender = control;
            e.ptMouse = { 50, 50 };
            control->Event(e);
        };
        if (c.steps & Focus) send(UIEVENT_SETFOCUS);
        if (c.steps & Hover) send(UIEVENT_MOUSEENTER);
        if (c.steps & Press) send(UIEVENT_BUTTONDOWN);
        if (c.steps & Disable) control->SetEnabled(false);
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(50, 50), c.drawn) << c.tag << " steps " << c.steps << (c.hotLoads ? "" : ", no hot image");
    }
    for (const std::wstring& file : files) ::DeleteFileW(file.c_str());
}

TEST(Render, TintRecoloursAnImageAtItsOwnBrightness)
{
    std::wstring white = MakePng(L"dui_white.png", 10, 10, 0xFFFFFFFF, 0x00000000);
    CPaintManagerUI pm;
    DibCanvas canvas(10, 10);
    DWORD* bits = canvas.bits;
    HDC dc = canvas.dc;
    RECT rc = { 0, 0, 10, 10 };
    // Tinted copies are kept: a colour drawn again, after others, must come back as itself.
    struct Case { DWORD colour; int brightness; bool tint; DWORD centre; } cases[] = {
        { 0xFFFF0000, 255, true, 0xFF0000 },
        { 0xFF00FF00, 128, true, 0x008000 },
        { 0xFF0000FF, 255, false, 0xFFFFFF },
        { 0xFFFF0000, 255, true, 0xFF0000 },
        { 0xFF00FF00, 255, true, 0x00FF00 },
        { 0xFF00FF00, 128, true, 0x008000 },
        { 0xFFFF0000, 300, true, 0xFF0000 },   // a brightness past 255 counts as 255
    };
    for (auto& c : cases) {
        CRenderEngine::DrawColor(dc, rc, 0xFF000000);
        EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, rc, rc, white.c_str(), NULL, c.colour, c.brightness, c.tint));
        ::GdiFlush();
        EXPECT_EQ(bits[5 * 10 + 5] & 0xFFFFFF, c.centre) << std::hex << c.colour << " at " << std::dec << c.brightness;
        EXPECT_EQ(bits[0] & 0xFFFFFF, 0u);      // transparent pixels stay transparent
    }
    // An image freed and loaded again from a changed file is tinted from its new pixels, not from a kept copy.
    pm.RemoveAllImages(false);
    MakePng(L"dui_white.png", 10, 10, 0xFF808080, 0x00000000);
    CRenderEngine::DrawColor(dc, rc, 0xFF000000);
    EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, rc, rc, white.c_str(), NULL, 0xFFFF0000, 255, true));
    ::GdiFlush();
    EXPECT_EQ(bits[5 * 10 + 5] & 0xFFFFFF, 0x800000u);
    ::DeleteFileW(white.c_str());
}

TEST(Render, AStretchedTintFollowsItsColourAndItsSize)
{
    // Tinted copies are kept at the size they are drawn at: each draw after a change of colour, brightness
    // or size shows the new one, and one drawn again after others comes back as itself. Each case is drawn
    // three times, so that a kept copy is made and then found.
    std::wstring white = MakePng(L"dui_tint_scaled.png", 10, 10, 0xFFFFFFFF, 0x00000000);
    CPaintManagerUI pm;
    const int side = 60;
    DibCanvas canvas(side, side);
    DWORD* bits = canvas.bits;
    HDC dc = canvas.dc;
    struct Case { DWORD colour; int brightness; LONG w, h; DWORD centre; } cases[] = {
        { 0xFFFF0000, 255, 20, 20, 0xFF0000 },
        { 0xFF00FF00, 128, 20, 20, 0x008000 },
        { 0xFF00FF00, 128, 40, 50, 0x008000 },
        { 0xFFFF0000, 255, 40, 50, 0xFF0000 },
        { 0xFFFF0000, 255, 20, 20, 0xFF0000 },
        { 0xFF0000FF, 255, 30, 60, 0x0000FF },
    };
    for (const Case& c : cases) {
        const RECT rc = { 0, 0, c.w, c.h };
        const LONG kx = c.w / 10, ky = c.h / 10;  // the image's 2-pixel transparent frame is 2 * k wide
        for (int draw = 0; draw < 3; ++draw) {
            CRenderEngine::DrawColor(dc, { 0, 0, side, side }, 0xFF000000);
            EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, rc, rc, white.c_str(), NULL, c.colour, c.brightness, true));
            ::GdiFlush();
            auto px = [&](LONG x, LONG y) { return bits[y * side + x] & 0xFFFFFF; };
            const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + ", draw " + std::to_string(draw);
            EXPECT_EQ(px(c.w / 2, c.h / 2), c.centre) << where;
            EXPECT_EQ(px(3 * kx, 3 * ky), c.centre) << where;   // inside the frame
            EXPECT_EQ(px(kx, c.h / 2), 0u) << where;             // on the frame
            EXPECT_EQ(px(c.w / 2, c.h - ky), 0u) << where;
            EXPECT_EQ(px(c.w, c.h / 2), 0u) << where;            // nothing past the control
        }
    }
    ::DeleteFileW(white.c_str());
}

TEST(Render, AnUnscaledImagePaintsOnlyTheInvalidPartAndAtTheRightOffset)
{
    std::wstring framed = MakePng(L"dui_framed.png", 20, 20, 0xFF0000FF, 0xFFFFFF00);
    CPaintManagerUI pm;
    DibCanvas canvas(40, 20);
    DWORD* bits = canvas.bits;
    HDC dc = canvas.dc;
    CRenderEngine::DrawColor(dc, { 0, 0, 40, 20 }, 0xFF000000);
    RECT item = { 10, 0, 30, 20 };       // the image's own size
    RECT invalid = { 20, 0, 40, 20 };    // only its right half needs painting
    EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, item, invalid, framed.c_str()));
    ::GdiFlush();
    auto px = [&](int x, int y) { return bits[y * 40 + x] & 0xFFFFFF; };
    EXPECT_EQ(px(10, 10), 0u);            // left edge of the image: outside the invalid part
    EXPECT_EQ(px(19, 10), 0u);
    EXPECT_EQ(px(20, 10), 0x0000FFu);     // image column 10
    EXPECT_EQ(px(28, 10), 0xFFFF00u);     // image column 18: the frame
    EXPECT_EQ(px(30, 10), 0u);            // past the image
    ::DeleteFileW(framed.c_str());
}

TEST(Render, AScaledPictureFollowsItsControlsSizeAndItsImage)
{
    // Stretched copies of a picture are kept per size: the next paint after a resize, a new image or a
    // changed file shows the new one.
    std::wstring framed = MakePng(L"dui_scaled_a.png", 20, 20, 0xFF0000FF, 0xFFFFFF00);
    std::wstring plain = MakePng(L"dui_scaled_b.png", 20, 20, 0xFF00FF00, 0xFF00FF00);
    Scene s(L"<HorizontalLayout bkcolor=\"#FF000000\"><Control name=\"pic\" bkimage=\"" + framed + L"\"/></HorizontalLayout>",
            { 0, 0, 100, 100 });
    ASSERT_NE(s.root, nullptr);
    {
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(8, 50), 0xFFFF00u);    // the 2-px frame stretched five times
        EXPECT_EQ(snap.At(12, 50), 0x0000FFu);
    }
    s.root->SetPos({ 0, 0, 200, 100 }, false);
    {
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(12, 50), 0xFFFF00u);   // ten times now
        EXPECT_EQ(snap.At(25, 50), 0x0000FFu);
        EXPECT_EQ(snap.At(195, 50), 0xFFFF00u);
    }
    s.Find(L"pic")->SetBkImage(plain.c_str());
    {
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(12, 50), 0x00FF00u);
    }
    s.Find(L"pic")->SetBkImage(framed.c_str());
    s.pm.RemoveAllImages(false);
    MakePng(L"dui_scaled_a.png", 20, 20, 0xFFFF0000, 0xFFFF0000);
    {
        Snapshot snap(s.root, { 0, 0, 200, 100 });
        EXPECT_EQ(snap.At(12, 50), 0xFF0000u);   // loaded again from the changed file
    }
    ::DeleteFileW(framed.c_str());
    ::DeleteFileW(plain.c_str());
}

// The colours of everything the control tree draws inside rc.
std::vector<DWORD> Drawn(CControlUI* root, const RECT& rc)
{
    Snapshot snap(root, rc);
    std::vector<DWORD> pixels;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) pixels.push_back(snap.At(x, y));
    return pixels;
}

TEST(Render, AKeptPageBackgroundShowsEveryChangeOfItsInputsInTheNextPaint)
{
    // A large container's colour and picture are kept composed between paints. After each change the next
    // paint shows what a page built afresh in the changed state shows, and differs from before.
    const std::wstring picture = MakePng(L"dui_page_a.png", 40, 40, 0x80FFFFFF, 0xFF00FF00);
    const std::wstring other = MakePng(L"dui_page_b.png", 40, 40, 0x40FF0000, 0xFF0000FF);
    const std::wstring reloaded = MakePng(L"dui_page_c.png", 40, 40, 0x80FFFFFF, 0xFF00FF00);
    auto page = [&](const std::wstring& attributes, const std::wstring& image) {
        return L"<VerticalLayout bkcolor=\"#FF204060\"><HorizontalLayout name=\"page\" bkimage=\"file='" +
               image + L"' dest='0,0,200,120'\" inset=\"10,10,10,10\" " + attributes +
               L"><Control name=\"key\" width=\"20\" height=\"20\" bkcolor=\"#FFC83232\"/></HorizontalLayout></VerticalLayout>";
    };
    const RECT small = { 0, 0, 300, 200 }, large = { 0, 0, 360, 260 };
    const std::wstring kColour = L"bkcolor=\"#FF102030\"";
    struct Case {
        const char* input;
        std::wstring before, after;            // the page's attributes besides its picture
        std::wstring beforeImage, afterImage;
        RECT afterRect;
        int afterDpi;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        { "colour", kColour, L"bkcolor=\"#FF305070\"", picture, picture, small, 96,
          [](Scene& s) { s.Find(L"page")->SetBkColor(0xFF305070); } },
        { "picture", kColour, kColour, picture, other, small, 96,
          [&](Scene& s) { s.Find(L"page")->SetBkImage((L"file='" + other + L"' dest='0,0,200,120'").c_str()); } },
        { "size", kColour, kColour, picture, picture, large, 96, [&](Scene& s) { s.root->SetPos(large, false); } },
        { "state", kColour + L" disabledbkcolor=\"#FF806040\"", kColour + L" disabledbkcolor=\"#FF806040\" enabled=\"false\"",
          picture, picture, small, 96, [](Scene& s) { s.Find(L"page")->SetEnabled(false); } },
        { "state, to a see-through colour", kColour + L" disabledbkcolor=\"#60FFFFFF\"",
          kColour + L" disabledbkcolor=\"#60FFFFFF\" enabled=\"false\"", picture, picture, small, 96,
          [](Scene& s) { s.Find(L"page")->SetEnabled(false); } },
        { "skin", kColour, kColour, reloaded, reloaded, small, 96,
          [&](Scene& s) {
              MakePng(L"dui_page_c.png", 40, 40, 0x80FFFF00, 0xFFFF00FF);
              s.pm.ReloadImages();
          } },
        { "DPI", kColour, kColour, picture, picture, small, 144,
          [](Scene& s) {
              s.pm.SetDPI(144);
              s.root->SetPos(s.root->GetPos(), false);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        MakePng(L"dui_page_c.png", 40, 40, 0x80FFFFFF, 0xFF00FF00);
        Scene changed(page(c.before, c.beforeImage), small);
        ASSERT_NE(changed.root, nullptr);
        const std::vector<DWORD> before = Drawn(changed.root, large);
        c.change(changed);
        const std::vector<DWORD> after = Drawn(changed.root, large);
        EXPECT_NE(after, before) << "the change shows";

        CPaintManagerUI::SetAllDPI(96);
        Scene fresh(page(c.after, c.afterImage), c.afterRect);
        ASSERT_NE(fresh.root, nullptr);
        fresh.pm.SetDPI(c.afterDpi);
        fresh.root->SetPos(c.afterRect, false);
        EXPECT_EQ(after, Drawn(fresh.root, large)) << "the page shows as one built in the changed state";
    }
    // A see-through background is not kept: the colour beneath shows through it in every paint.
    Scene seeThrough(page(kColour + L" disabledbkcolor=\"#60FFFFFF\" enabled=\"false\"", picture), small);
    ASSERT_NE(seeThrough.root, nullptr);
    for (int paint = 0; paint < 2; ++paint) {
        Snapshot snap(seeThrough.root, small);
        EXPECT_TRUE(NearRgb(snap.At(250, 150), 0x74889C, 2)) << std::hex << snap.At(250, 150);  // #60FFFFFF over #204060
    }
    for (const std::wstring* f : { &picture, &other, &reloaded }) ::DeleteFileW(f->c_str());
}

// A control that counts its paints; "often" ones say they repaint often (a light preview's LED).
class CountedControl : public CControlUI {
public:
    explicit CountedControl(bool often) : m_often(often) {}
    bool RepaintsOften() const override { return m_often; }
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override
    {
        ++paints;
        return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
    }
    int paints = 0;

private:
    bool m_often;
};

CountedControl* AddFloating(CContainerUI* parent, bool often, RECT pos, DWORD colour, int at = -1)
{
    auto* control = new CountedControl(often);
    control->SetFloat(true);
    control->SetBkColor(colour);
    const std::wstring place = std::to_wstring(pos.left) + L"," + std::to_wstring(pos.top) + L"," +
                               std::to_wstring(pos.right) + L"," + std::to_wstring(pos.bottom);
    control->SetAttribute(L"pos", place.c_str());
    if (at < 0) parent->Add(control);
    else parent->AddAt(control, at);
    return control;
}

TEST(Render, AContainerKeepingItsStillChildrenShowsEveryChangeOfThemInTheNextPaint)
{
    // A device picture keeps its photo and the buttons before its first LED composed: after any change of
    // those buttons the next paint shows what the picture drawn without kept children shows.
    const std::wstring xml = LR"(<VerticalLayout bkcolor="#FF204060"><VerticalLayout name="picture" bkcolor="#FF102030">
        <Button name="key0" float="true" pos="10,10,60,40" bkcolor="#FFC83232" text="A" textcolor="#FFFFFFFF"/>
        <Button name="key1" float="true" pos="70,10,120,40" bkcolor="#FF32C832"/>
        <HorizontalLayout name="key2" float="true" pos="130,10,180,40" bkcolor="#FF3232C8"><Label name="label2" text="x" textcolor="#FFFFFFFF"/></HorizontalLayout>
      </VerticalLayout></VerticalLayout>)";
    const RECT rc = { 0, 0, 300, 200 };
    struct Case {
        const char* change;
        std::function<void(Scene&)> apply;
    };
    const Case cases[] = {
        { "text", [](Scene& s) { s.Find(L"key0")->SetText(L"B"); } },
        { "colour", [](Scene& s) { s.Find(L"key1")->SetBkColor(0xFFF0F000); } },
        { "state", [](Scene& s) { static_cast<CButtonUI*>(s.Find(L"key0"))->SetAttribute(L"disabledbkcolor", L"#FF808080"); s.Find(L"key0")->SetEnabled(false); } },
        { "hidden", [](Scene& s) { s.Find(L"key1")->SetVisible(false); } },
        { "hidden with its container", [](Scene& s) { s.Find(L"key1")->SetInternVisible(false); } },
        { "moved", [](Scene& s) { s.Find(L"key1")->SetPos({ 70, 60, 120, 90 }, false); } },
        { "moved by its layout", [](Scene& s) {
              s.Find(L"key1")->SetAttribute(L"pos", L"70,100,120,130");
              s.root->SetPos(s.root->GetPos(), false);
          } },
        { "a child of a child", [](Scene& s) { s.Find(L"label2")->SetText(L"yz"); } },
        { "removed", [](Scene& s) { static_cast<CContainerUI*>(s.Find(L"picture"))->Remove(s.Find(L"key1")); } },
        { "the picture turns see-through", [](Scene& s) { s.Find(L"picture")->SetBkColor(0x60FFFFFF); } },
        { "added before the LED", [](Scene& s) {
              AddFloating(static_cast<CContainerUI*>(s.Find(L"picture")), false, { 10, 100, 60, 150 }, 0xFF00FFFF, 3);
              s.root->SetPos(s.root->GetPos(), false);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Scene s(xml, rc);
        ASSERT_NE(s.root, nullptr);
        auto* picture = static_cast<CContainerUI*>(s.Find(L"picture"));
        picture->SetKeepStillChildrenComposed(true);
        CountedControl* still = AddFloating(picture, false, { 190, 10, 240, 40 }, 0xFFC8C8C8);
        CountedControl* led = AddFloating(picture, true, { 200, 100, 240, 120 }, 0xFFFFFF00);
        s.root->SetPos(rc, false);
        const std::vector<DWORD> before = Drawn(s.root, rc);
        const int stillPaints = still->paints, ledPaints = led->paints;
        EXPECT_EQ(Drawn(s.root, rc), before);
        EXPECT_EQ(still->paints, stillPaints) << "a still child is copied from the composition";
        EXPECT_EQ(led->paints, ledPaints + 1) << "the LED is drawn at every paint";

        c.apply(s);
        const std::vector<DWORD> after = Drawn(s.root, rc);
        EXPECT_NE(after, before) << "the change shows";
        picture->SetKeepStillChildrenComposed(false);
        EXPECT_EQ(after, Drawn(s.root, rc)) << "as the picture drawn without kept children";
    }
}

TEST(Render, ImagesBlendToTheSamePixelsWhateverTheTarget)
{
    // A loaded image is blended by the layer itself where it can; a caller's bitmap always by AlphaBlend.
    // Both must give the same pixels (alpha included) on every kind of target.
    std::wstring glow = MakePng(L"dui_blend.png", 32, 32, 0x80FF8040, 0x30FFFFFF);
    CPaintManagerUI pm;
    const TImageInfo* image = pm.GetImageEx(glow.c_str());
    ASSERT_NE(image, nullptr);
    struct Target {
        const char* name;
        bool topDown;
        POINT origin;       // window origin of the DC
        RECT clip;          // empty: no clip
        bool complexClip;   // two rectangles
    } targets[] = {
        { "top-down", true, { 0, 0 }, {}, false },
        { "bottom-up", false, { 0, 0 }, {}, false },
        { "clipped", true, { 0, 0 }, { 10, 12, 30, 40 }, false },
        { "moved origin", true, { 5, -3 }, { 2, 2, 40, 40 }, false },
        { "bottom-up, clipped", false, { 0, 0 }, { 0, 20, 48, 48 }, false },
        { "two-piece clip", true, { 0, 0 }, { 0, 0, 20, 48 }, true },
    };
    const int size = 48;
    for (const Target& t : targets) {
        std::vector<DWORD> results[2];
        for (int path = 0; path < 2; ++path) {
            results[path] = PixelsAfter(size, t.topDown, [&](HDC dc) {
                ::SetWindowOrgEx(dc, t.origin.x, t.origin.y, NULL);
                if (!::IsRectEmpty(&t.clip)) {
                    HRGN clip = ::CreateRectRgnIndirect(&t.clip);
                    if (t.complexClip) {
                        HRGN second = ::CreateRectRgn(30, 0, 48, 48);
                        ::CombineRgn(clip, clip, second, RGN_OR);
                        ::DeleteObject(second);
                    }
                    ::SelectClipRgn(dc, clip);
                    ::DeleteObject(clip);
                }
                RECT item = { 6, 4, 38, 36 };
                if (path == 0) {
                    EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, item, item, glow.c_str()));
                } else {
                    CRenderEngine::DrawImage(dc, image->hBitmap, item, item, { 0, 0, 32, 32 }, {}, true, 255);
                }
            });
            ASSERT_EQ(results[path].size(), size_t(size * size));
        }
        const auto differs = std::mismatch(results[0].begin(), results[0].end(), results[1].begin());
        EXPECT_TRUE(differs.first == results[0].end())
            << t.name << ": pixel " << (differs.first - results[0].begin()) << " differs";
    }
    // The caller's bitmap is free again after the draw: it can be selected into the caller's own DC.
    HDC own = ::CreateCompatibleDC(NULL);
    HGDIOBJ before = ::SelectObject(own, image->hBitmap);
    EXPECT_NE(before, nullptr);
    if (before) ::SelectObject(own, before);
    ::DeleteDC(own);
    ::DeleteFileW(glow.c_str());
}

TEST(Render, ATintedImageBlendsToTheSamePixelsAsItsTintedCopy)
{
    // A tinted image is recoloured on its way into the target where it can be (drawn stretched, its stretched
    // copy is); on a target clipped to more than a rectangle a tinted copy is made and drawn by AlphaBlend.
    // Both must give the same pixels (alpha included), for transparent, translucent and opaque pixels of every
    // luminance and any tint, unscaled, shrunk and enlarged, on rows of any length and where a clip rectangle
    // cuts the image.
    struct Glow { const wchar_t* file; int w, h; std::function<DWORD(int, int)> colourAt; } glows[] = {
        { L"dui_tint_glow_a.png", 30, 30, [](int x, int y) { return x < 2 || y < 2 || x >= 28 || y >= 28 ? 0x30FFFFFFu : 0x80FF8040u; } },
        { L"dui_tint_glow_b.png", 30, 30, [](int x, int y) { return x < 2 || y < 2 || x >= 28 || y >= 28 ? 0u : 0xFF40C0FFu; } },
        // Opaque greys of every level on top, then colours under alphas from 0 to 255.
        { L"dui_tint_glow_c.png", 33, 31, [](int x, int y) {
              const DWORD alpha = y < 8 ? 255 : DWORD(x * y * 7) & 0xFF;
              if (y < 8) return 0xFF000000u | 0x010101u * DWORD(y * 33 + x);
              const DWORD r = DWORD(x * 37 + y * 11) & 0xFF, g = DWORD(x * 13 + y * 53) & 0xFF, b = DWORD(x * 7 + y * 29) & 0xFF;
              return alpha << 24 | r << 16 | g << 8 | b;
          } },
    };
    struct Tint { DWORD colour; int brightness; } tints[] = {
        { 0xFF8040, 200 }, { 0x00FF00, 255 }, { 0x123456, 17 }, { 0xFFFFFF, 255 }, { 0x010203, 1 },
    };
    const RECT clips[] = { {}, { 7, 5, 34, 31 } };  // none; a rectangle leaving rows of 27 pixels
    const SIZE stretched[] = { {}, { 17, 13 }, { 41, 37 } };  // none: drawn at the image's size
    const int size = 48;
    CPaintManagerUI pm;
    for (const Glow& g : glows) {
        const std::wstring glow = MakePng(g.file, g.w, g.h, g.colourAt);
        for (const Tint& tint : tints) {
            for (bool topDown : { true, false }) {
                for (const RECT& clipRect : clips) {
                  for (const SIZE& drawn : stretched) {
                    // Each colour is new to the first draw (no tinted copy kept yet), the second keeps one.
                    pm.RemoveAllImages(false);
                    std::vector<DWORD> results[2];
                    for (int path = 0; path < 2; ++path) {
                        results[path] = PixelsAfter(size, topDown, [&](HDC dc) {
                            HRGN clip = ::IsRectEmpty(&clipRect) ? ::CreateRectRgn(0, 0, size, size) : ::CreateRectRgnIndirect(&clipRect);
                            if (path == 1) {
                                // A pixel away from the image left out, or added: a clip of more than one rectangle.
                                HRGN corner = ::CreateRectRgn(size - 1, size - 1, size, size);
                                ::CombineRgn(clip, clip, corner, ::IsRectEmpty(&clipRect) ? RGN_DIFF : RGN_OR);
                                ::DeleteObject(corner);
                            }
                            if (path == 1 || !::IsRectEmpty(&clipRect)) ::SelectClipRgn(dc, clip);
                            ::DeleteObject(clip);
                            RECT item = { 6, 4, 6 + (drawn.cx ? drawn.cx : g.w), 4 + (drawn.cy ? drawn.cy : g.h) };
                            EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, item, item, glow.c_str(), NULL,
                                                                       tint.colour, tint.brightness, true));
                        });
                        ASSERT_EQ(results[path].size(), size_t(size * size));
                    }
                    const auto differs = std::mismatch(results[0].begin(), results[0].end(), results[1].begin());
                    EXPECT_TRUE(differs.first == results[0].end())
                        << g.w << "x" << g.h << std::hex << " tinted " << tint.colour << std::dec << " at " << tint.brightness
                        << ", " << (topDown ? "top-down" : "bottom-up") << (::IsRectEmpty(&clipRect) ? "" : ", clipped")
                        << ", drawn at " << drawn.cx << "x" << drawn.cy << ": pixel " << (differs.first - results[0].begin())
                        << " differs";
                  }
                }
            }
        }
        ::DeleteFileW(glow.c_str());
    }
}

TEST(Render, AnImageReplacedUnderItsNameIsTintedByItsOwnPixels)
{
    // A tinted draw recolours each pixel by its luminance. An image removed and another added under its name
    // (often at the same addresses) is recoloured by its own pixels, never by those of the one before.
    CPaintManagerUI pm;
    const int w = 24, h = 20, size = 32;
    const DWORD tint = 0xFF8040;
    const int brightness = 200;
    for (DWORD grey : { 0x202020u, 0xF0F0F0u, 0x808080u, 0x101010u, 0xFFFFFFu }) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = { sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB };
        DWORD* bits = nullptr;
        HBITMAP image = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        ASSERT_NE(image, nullptr);
        std::fill(bits, bits + w * h, 0xFF000000u | grey);
        pm.RemoveImage(L"replaced_glow");
        ASSERT_NE(pm.AddImage(L"replaced_glow", image, w, h, true), nullptr);
        const std::vector<DWORD> pixels = PixelsAfter(size, true, [&](HDC dc) {
            const RECT item = { 4, 6, 4 + w, 6 + h };
            EXPECT_TRUE(CRenderEngine::DrawImageString(dc, &pm, item, item, L"replaced_glow", NULL, tint, brightness, true));
        });
        ASSERT_EQ(pixels.size(), size_t(size * size));
        const DWORD lum = (((grey >> 16) & 0xFF) * 77 + ((grey >> 8) & 0xFF) * 150 + (grey & 0xFF) * 29) >> 8;
        auto channel = [&](int shift) { return (((tint >> shift) & 0xFF) * DWORD(brightness) * lum / 65025) << shift; };
        const DWORD expected = 0xFF000000u | channel(16) | channel(8) | channel(0);
        EXPECT_EQ(pixels[(6 + 5) * size + 4 + 7], expected) << std::hex << "grey " << grey;
        EXPECT_EQ(pixels[(6 + h - 1) * size + 4 + w - 1], expected) << std::hex << "grey " << grey;
    }
    pm.RemoveImage(L"replaced_glow");
}

TEST(Render, ARoundedShapeDrawnIntoTheTargetsPixelsLooksAsGdiDrawsIt)
{
    // A rounded fill or border is drawn straight into a plain 32-bit target; on a target clipped to more than a
    // rectangle GDI draws it (fills and AlphaBlend). Both must give the same pixels (alpha included) for any
    // radius, shapes thinner than twice their radius, opaque and translucent colours, borders wider than
    // the radius, clips, moved origins, shapes reaching past the bitmap and both row orders.
    const RECT shapes[] = { { 4, 5, 40, 30 }, { 6, 6, 40, 11 }, { 3, 2, 10, 44 }, { -5, 30, 20, 60 } };
    const SIZE radii[] = { { 12, 12 }, { 6, 6 }, { 3, 9 }, { 40, 40 } };
    const DWORD colours[] = { 0xFF336699, 0x00336699, 0x80FF8040, 0x01FFFFFF, 0xFE102030 };
    const int borders[] = { 0, 1, 2, 5 };  // 0: a fill
    const RECT clips[] = { {}, { 7, 5, 34, 31 } };
    const POINT origins[] = { { 0, 0 }, { 3, -2 } };
    const int size = 48;
    for (const RECT& shape : shapes)
        for (const SIZE& radius : radii)
            for (DWORD colour : colours)
                for (int border : borders)
                    for (bool topDown : { true, false })
                        for (const RECT& clipRect : clips)
                            for (const POINT& origin : origins) {
                                std::vector<DWORD> results[2];
                                for (int path = 0; path < 2; ++path) {
                                    results[path] = PixelsAfter(size, topDown, [&](HDC dc) {
                                        HRGN clip = ::IsRectEmpty(&clipRect) ? ::CreateRectRgn(0, 0, size, size)
                                                                             : ::CreateRectRgnIndirect(&clipRect);
                                        if (path == 1) {
                                            // A pixel away from the shape left out, or added: a clip of more than one rectangle.
                                            HRGN corner = ::CreateRectRgn(size - 1, 0, size, 1);
                                            ::CombineRgn(clip, clip, corner, ::IsRectEmpty(&clipRect) ? RGN_DIFF : RGN_OR);
                                            ::DeleteObject(corner);
                                        }
                                        if (path == 1 || !::IsRectEmpty(&clipRect)) ::SelectClipRgn(dc, clip);
                                        ::DeleteObject(clip);
                                        ::SetWindowOrgEx(dc, origin.x, origin.y, NULL);
                                        if (border == 0) CRenderEngine::FillRoundRect(dc, shape, radius.cx, radius.cy, colour);
                                        else CRenderEngine::DrawRoundRect(dc, shape, radius.cx, radius.cy, border, colour, PS_SOLID);
                                    });
                                    ASSERT_EQ(results[path].size(), size_t(size * size));
                                }
                                const auto differs = std::mismatch(results[0].begin(), results[0].end(), results[1].begin());
                                ASSERT_TRUE(differs.first == results[0].end())
                                    << "shape " << shape.left << "," << shape.top << "," << shape.right << "," << shape.bottom
                                    << " radius " << radius.cx << "x" << radius.cy << std::hex << " colour " << colour << std::dec
                                    << " border " << border << (topDown ? " top-down" : " bottom-up")
                                    << (::IsRectEmpty(&clipRect) ? "" : ", clipped") << " origin " << origin.x << "," << origin.y
                                    << ": pixel " << (differs.first - results[0].begin()) << std::hex << " is " << *differs.first
                                    << ", GDI draws " << *differs.second;
                            }
}

TEST(Render, AnImageNamedInTheSkinFolderComesFromTheFolderInUse)
{
    // Where a name leads is remembered (finding it asks the file system), but per skin folder, and asked
    // again once images are let go.
    TwoSkinFolders folders(L"dui_skin");
    folders.Png(L"dui_skin_first\\dui_where.png", 4, 4, 0xFFFF0000);
    folders.Png(L"dui_skin_second\\dui_where.png", 4, 4, 0xFF00FF00);
    auto firstPixel = [](const TImageInfo* image) { return image ? *reinterpret_cast<const DWORD*>(image->pBits) : 0u; };
    CPaintManagerUI pm;
    CPaintManagerUI::SetResourcePath(folders.first.c_str());
    EXPECT_EQ(firstPixel(pm.GetImageEx(L"dui_where.png")), 0xFFFF0000u);
    CPaintManagerUI::SetResourcePath(folders.second.c_str());
    EXPECT_EQ(firstPixel(pm.GetImageEx(L"dui_where.png")), 0xFF00FF00u);
    // A file that was missing is found once images are let go.
    EXPECT_EQ(pm.GetImageEx(L"dui_late.png"), nullptr);
    folders.Png(L"dui_skin_second\\dui_late.png", 4, 4, 0xFF0000FF);
    pm.RemoveAllImages(false);
    EXPECT_EQ(firstPixel(pm.GetImageEx(L"dui_late.png")), 0xFF0000FFu);
    pm.RemoveAllImages(false);
}

TEST(Render, AControlsImageShowsEveryChangeOfItsInputsInTheNextPaint)
{
    // A control's image strings are kept parsed with the image each names from one paint to the next. After
    // each change of what they depend on, the next paint shows it.
    TwoSkinFolders folders(L"dui_kept");
    const DWORD red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    auto write = [&](const wchar_t* name, DWORD colour) { return folders.Png(name, 10, 10, colour); };
    write(L"dui_kept_first\\dui_kept.png", red);
    write(L"dui_kept_second\\dui_kept.png", blue);
    write(L"dui_kept_first\\dui_kept_other.png", green);
    const std::wstring kSmall = L"file='dui_kept.png' dest='0,0,10,10'";
    struct Case {
        const char* input;
        std::wstring control;
        POINT at;
        DWORD before, after;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        { "attribute string", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 14, 14 }, 0x000000, 0xFF0000,
          [](Scene& s) { s.Find(L"pic")->SetBkImage(L"file='dui_kept.png' dest='0,0,20,20'"); } },
        { "another image, same placement", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 5, 5 }, 0xFF0000,
          0x00FF00, [](Scene& s) { s.Find(L"pic")->SetBkImage(L"file='dui_kept_other.png' dest='0,0,10,10'"); } },
        { "image file freed and loaded again", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 5, 5 },
          0xFF0000, 0x00FF00,
          [&](Scene& s) {
              write(L"dui_kept_first\\dui_kept.png", green);
              s.pm.RemoveImage(L"dui_kept.png");
          } },
        { "all images let go", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 5, 5 }, 0xFF0000, 0x00FF00,
          [&](Scene& s) {
              write(L"dui_kept_first\\dui_kept.png", green);
              s.pm.ReloadImages();
          } },
        { "skin folder", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 5, 5 }, 0xFF0000, 0x0000FF,
          [&](Scene&) { CPaintManagerUI::SetResourcePath(folders.second.c_str()); } },
        { "DPI", L"<Control name=\"pic\" bkimage=\"" + kSmall + L"\"/>", { 12, 12 }, 0x000000, 0xFF0000,
          [](Scene& s) {
              s.pm.SetDPI(144);
              s.root->SetPos(s.root->GetPos(), false);
          } },
        { "state", L"<Button name=\"pic\" normalimage=\"" + kSmall + L"\" disabledimage=\"file='dui_kept_other.png'\"/>",
          { 14, 14 }, 0x000000, 0x00FF00, [](Scene& s) { s.Find(L"pic")->SetEnabled(false); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        write(L"dui_kept_first\\dui_kept.png", red);
        CPaintManagerUI::SetResourcePath(folders.first.c_str());
        Scene s(L"<HorizontalLayout bkcolor=\"#FF000000\">" + c.control + L"</HorizontalLayout>", { 0, 0, 40, 40 });
        ASSERT_NE(s.root, nullptr);
        for (int paint = 0; paint < 2; ++paint) EXPECT_EQ(Snapshot(s.root, { 0, 0, 40, 40 }).At(c.at.x, c.at.y), c.before);
        c.change(s);
        EXPECT_EQ(Snapshot(s.root, { 0, 0, 40, 40 }).At(c.at.x, c.at.y), c.after);
        s.pm.RemoveAllImages(false);
        CPaintManagerUI::SetAllDPI(96);
    }
}

TEST(Render, TextIsDrawnInsideItsAlignmentBox)
{
    Scene s(LR"(<VerticalLayout bkcolor="#FF000000">
        <Label name="left" height="30" text="WWWW" textcolor="#FFFFFFFF" align="left"/>
        <Label name="right" height="30" text="WWWW" textcolor="#FFFFFFFF" align="right"/>
        <Label name="empty" height="30" text="" textcolor="#FFFFFFFF"/>
      </VerticalLayout>)");
    ASSERT_NE(s.root, nullptr);
    Snapshot snap(s.root, { 0, 0, 200, 100 });
    RECT leftHalf = { 0, 0, 100, 30 }, rightHalf = { 100, 0, 200, 30 };
    EXPECT_GT(snap.CountNot(leftHalf, 0), 20);
    EXPECT_EQ(snap.CountNot(rightHalf, 0), 0);
    RECT r2l = { 0, 30, 100, 60 }, r2r = { 100, 30, 200, 60 };
    EXPECT_EQ(snap.CountNot(r2l, 0), 0);
    EXPECT_GT(snap.CountNot(r2r, 0), 20);
    RECT r3 = { 0, 60, 200, 90 };
    EXPECT_EQ(snap.CountNot(r3, 0), 0);
}

TEST(Render, TextSizeGrowsWithTheFontAndEllipsisStaysInside)
{
    CPaintManagerUI pm;
    pm.AddFont(1, L"Arial", 12, false, false, false);
    pm.AddFont(2, L"Arial", 24, false, false, false);
    SIZE small = CRenderEngine::GetTextSize(NULL, &pm, L"Hello", 1, DT_SINGLELINE);
    SIZE big = CRenderEngine::GetTextSize(NULL, &pm, L"Hello", 2, DT_SINGLELINE);
    EXPECT_GT(small.cx, 0);
    EXPECT_GT(big.cx, small.cx * 3 / 2);
    Scene s(LR"(<HorizontalLayout bkcolor="#FF000000"><Label name="l" width="40" endellipsis="true"
        textcolor="#FFFFFFFF" text="A very long text that cannot fit"/></HorizontalLayout>)");
    Snapshot snap(s.root, { 0, 0, 200, 100 });
    RECT outside = { 40, 0, 200, 100 };
    EXPECT_EQ(snap.CountNot(outside, 0), 0);
}

TEST(Render, EveryControlOfTheGalleryDrawsSomething)
{
    const char* data = getenv("KESTRO_TEST_DATA");
    ASSERT_NE(data, nullptr);
    std::wstring dir = Utf8ToWideForTest(data) + L"\\ui\\data\\";
    CDuiString oldPath = CPaintManagerUI::GetResourcePath();
    CPaintManagerUI::SetResourcePath(dir.c_str());
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"gallery.xml", NULL, NULL, &pm);
    CPaintManagerUI::SetResourcePath(oldPath);
    ASSERT_NE(root, nullptr) << builder.GetLastError().GetData();
    pm.AttachDialog(root);
    root->SetPos({ 0, 0, 800, 600 }, false);
    Snapshot snap(root, { 0, 0, 800, 600 });
    const wchar_t* names[] = { L"title", L"button", L"opt_a", L"opt_b", L"check", L"slider", L"progress", L"edit",
                               L"combo", L"list", L"palette", L"tabs", L"tiles", L"rich" };
    for (const wchar_t* n : names) {
        CControlUI* c = pm.FindControl(n);
        ASSERT_NE(c, nullptr) << n;
        RECT rc = c->GetPos();
        EXPECT_FALSE(::IsRectEmpty(&rc)) << n;
        EXPECT_GT(snap.CountNot(rc, 0x16181D), 0) << n;
    }
    // The palette shows pure red at full saturation and brightness (top right of its field).
    RECT pal = pm.FindControl(L"palette")->GetPos();
    EXPECT_TRUE(NearRgb(snap.At(pal.right - 2, pal.top + 1), 0xFF0000));
    EXPECT_TRUE(NearRgb(snap.At(pal.left + 1, pal.top + 1), 0xFFFFFF));
    // Only the selected option of the group has the accent background.
    RECT a = pm.FindControl(L"opt_a")->GetPos();
    RECT b = pm.FindControl(L"opt_b")->GetPos();
    EXPECT_EQ(snap.At((a.left + a.right) / 2, a.bottom - 3), 0xE4572Eu);
    EXPECT_NE(snap.At((b.left + b.right) / 2, b.bottom - 3), 0xE4572Eu);
}

// A slider's fill, from a fore colour or a fore image, runs to the thumb's centre and the thumb is drawn whole
// over it at every value: a fill drawn after the thumb covered the thumb's first half with a square block.
TEST(Render, ASlidersThumbIsDrawnWholeOverItsFill)
{
    const std::wstring fill = MakePng(L"dui_slider_fill.png", 8, 4, 0xFFE4572E, 0xFFE4572E);
    for (const std::wstring& fillAttribute : {std::wstring(L"forecolor=\"#FFE4572E\""), L"foreimage=\"" + fill + L"\""}) {
        for (int value : {0, 10, 60, 260, 520}) {
            SCOPED_TRACE(testing::Message() << (fillAttribute.size() > 20 ? "fore image" : "fore colour") << " value " << value);
            Scene s(L"<HorizontalLayout bkcolor=\"#FF101010\"><Slider name=\"s\" width=\"120\" height=\"16\" "
                    L"padding=\"0,12,0,12\" min=\"0\" max=\"520\" bkcolor=\"#FF2A2F38\" " + fillAttribute +
                        L" thumbcolor=\"#FFB8BEC9\" thumbsize=\"14,14\"/></HorizontalLayout>",
                    {0, 0, 130, 40});
            ASSERT_NE(s.root, nullptr);
            auto* slider = static_cast<CSliderUI*>(s.Find(L"s"));
            slider->SetValue(value);
            const RECT thumb = slider->GetThumbRect();
            const int middle = (thumb.top + thumb.bottom) / 2;
            Snapshot snap(s.root, {0, 0, 130, 40});
            ASSERT_TRUE(snap.ok());
            for (int x = thumb.left; x < thumb.right; ++x)
                EXPECT_EQ(snap.At(x, middle), 0xB8BEC9u) << "the thumb's row at x " << x;
            if (thumb.left > 1) {
                EXPECT_EQ(snap.At(thumb.left - 1, middle), 0xE4572Eu) << "filled up to the thumb";
            }
            if (thumb.right < 119) {
                EXPECT_EQ(snap.At(thumb.right + 1, middle), 0x2A2F38u) << "no fill past the thumb";
            }
        }
    }
    ::DeleteFileW(fill.c_str());
}

}  // namespace
