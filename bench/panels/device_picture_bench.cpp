// A keyboard's device picture as the program shows it: 110 key buttons and 170 LED buttons on a select panel
// over the device photo. Prints the time to build the picture from its layout, and the time of one light
// frame as the frame timer runs it: the page puts the LED values on its light buttons (in one invalidation
// batch, which paints what changed into the window as it ends); for every LED changing colour, for a few,
// and for none (a mode the device runs itself, shown still). A light frame comes every 10 ms; the goal is at most 1 ms.
// Then the same frames on the keyboard picture the program ships (skin/XML/DeviceXml/6194.xml: key buttons
// drawn as a colour, a rounded border, a label and the light image of their LED), read from the program's
// folder, the working folder.
#include "duilib/Core/UIInvalidateBatch.h"
#include "../support/BenchClock.h"
#include "../support/FrameChecksum.h"
#include "../support/FrameTimes.h"
#include "../support/TempPng.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "link/ModelTables.h"
#include "link/device/LedValue.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/SelectPanelUI.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <gdiplus.h>

using namespace DuiLib;

namespace {

constexpr int kKeyCount = 110;
constexpr int kLedCount = 170;
constexpr int kBuilds = 20;
constexpr int kFrames = 200;

using bench::Ms;
using bench::Now;

std::wstring WritePng(const wchar_t* name, int w, int h, const std::function<Gdiplus::Color(int, int)>& colourAt)
{
    CRenderEngine::StartupGdiplus();
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, colourAt(x, y));
    return bench::SaveTempPng(bitmap, name);
}

struct Pictures {
    // The device photo behind the buttons.
    std::wstring photo = WritePng(L"kestro_bench_photo.png", 1000, 420, [](int x, int y) {
        return Gdiplus::Color(255, static_cast<BYTE>(20 + x / 20), static_cast<BYTE>(24 + y / 20), 32);
    });
    // A key cap: light grey, transparent at the rim.
    std::wstring cap = WritePng(L"kestro_bench_cap.png", 44, 44, [](int x, int y) {
        const bool rim = x < 2 || y < 2 || x > 41 || y > 41;
        return Gdiplus::Color(rim ? 0 : 200, 60, 64, 72);
    });
    // The glow an LED casts, tinted with the LED's colour: bright at the centre, fading out.
    std::wstring glow = WritePng(L"kestro_bench_glow.png", 44, 44, [](int x, int y) {
        const int dx = x - 22, dy = y - 22;
        const int d2 = dx * dx + dy * dy;
        const BYTE alpha = d2 >= 22 * 22 ? 0 : static_cast<BYTE>(255 - d2 * 255 / (22 * 22));
        return Gdiplus::Color(alpha, 255, 255, 255);
    });
    std::wstring mark = WritePng(L"kestro_bench_mark.png", 8, 8, [](int, int) { return Gdiplus::Color(255, 0, 200, 255); });
};

// Keys in six rows of up to 19 on a 48-pixel pitch; LEDs under 110 of them and 60 more in two side strips.
std::wstring PictureLayout(const Pictures& p)
{
    std::wstring xml = L"<Window size=\"1200,768\"><CTolvarenUSBDevice name=\"page\" bkcolor=\"#FF16181C\">"
                       L"<CSelectPanelUI name=\"panel\" width=\"1000\" height=\"420\" bkimage=\"" + p.photo + L"\">";
    wchar_t button[512];
    for (int key = 0; key < kKeyCount; ++key) {
        const int x = 40 + (key % 19) * 48, y = 60 + (key / 19) * 48;
        swprintf(button, 512,
                 L"<DeviceKeyButton name=\"key_%d\" float=\"true\" pos=\"%d,%d,%d,%d\" normalimage=\"%ls\" "
                 L"keysetimage=\"file='%ls' dest='34,2,42,10'\" text=\"K%d\" textcolor=\"#FFE6E6E6\"/>",
                 key, x, y, x + 44, y + 44, p.cap.c_str(), p.mark.c_str(), key);
        xml += button;
    }
    for (int led = 0; led < kLedCount; ++led) {
        int x, y, w = 44;
        if (led < kKeyCount) {
            x = 40 + (led % 19) * 48;
            y = 60 + (led / 19) * 48;
        } else {
            const int strip = led - kKeyCount;
            x = strip < 30 ? 10 : 970;
            y = 40 + (strip % 30) * 12;
            w = 16;
        }
        swprintf(button, 512,
                 L"<DeviceKeyButton name=\"led_%d\" userdata=\"light_%d\" float=\"true\" pos=\"%d,%d,%d,%d\" "
                 L"lightimage=\"%ls\" mouse=\"false\"/>",
                 led, led, x, y, x + w, y + (w == 44 ? 44 : 12), p.glow.c_str());
        xml += button;
    }
    return xml + L"</CSelectPanelUI></CTolvarenUSBDevice></Window>";
}

class PictureWindow : public WindowImplBase {
public:
    explicit PictureWindow(std::wstring xml) : m_xml(std::move(xml)) {}
    LPCTSTR GetWindowClassName() const override { return _T("DevicePictureBench"); }
    CDuiString GetSkinFile() override { return m_xml.c_str(); }
    CPaintManagerUI& pm() { return m_pm; }

private:
    std::wstring m_xml;
};

void RegisterControls()
{
    CControlFactory* factory = CControlFactory::GetInstance();
    factory->RegistControl(_T("CTolvarenUSBDevice"), CTolvarenUSBDevice::CreateControl);
    factory->RegistControl(_T("CSelectPanelUI"), CSelectPanelUI::CreateControl);
    factory->RegistControl(_T("CDeviceKeyButtonUI"), CDeviceKeyButtonUI::CreateControl);
    factory->RegistControl(_T("TolvarenKeyboardDevice"), CTolvarenKeyboardDevice::CreateControl);
}

void TimeBuild(const std::wstring& xml)
{
    double total = 0;
    for (int i = 0; i < kBuilds; ++i) {
        CPaintManagerUI pm;
        const LARGE_INTEGER t0 = Now();
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
        pm.AttachDialog(root);
        root->SetPos({0, 0, 1200, 768}, false);
        total += Ms(t0, Now());
    }
    printf("build of the picture (%d key + %d LED buttons) from XML, with its first layout: %8.2f ms\n", kKeyCount,
           kLedCount, total / kBuilds);
}

// The page of a picture window, set up as the device pages are: its layout file, key and LED counts, the
// page built and its light shown.
CTolvarenUSBDevice* ShowPicture(PictureWindow& window, HWND hwnd, const wchar_t* deviceXml, int keyCount, int ledCount)
{
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    auto* page = static_cast<CTolvarenUSBDevice*>(window.pm().GetRoot());
    page->SetDeviceXml(deviceXml);
    page->SetKeyCount(keyCount);
    page->SetLedCount(ledCount);
    page->InitDevicePage();
    page->SetLightControl(true);
    ::UpdateWindow(hwnd);
    return page;
}

struct LightFrameTimes {
    bench::FrameTimes allChanging;
    bench::FrameTimes fewChanging;
    bench::FrameTimes noneChanging;
};

// Light frames as the frame timer runs them: the page gets the LED values, puts them on its light buttons
// in one invalidation batch, which paints what changed as it ends. Each frame is timed on its own, over
// kFrames frames in which every LED changes colour, 10 do, and none does.
LightFrameTimes TimeLightFrames(CPaintManagerUI& pm, HWND hwnd, CTolvarenUSBDevice* page, int ledCount)
{
    int frame = 0;
    auto lightFrame = [&](int changing) {
        ++frame;
        const LARGE_INTEGER t0 = Now();
        for (int led = 0; led < changing; ++led) {
            const uint8_t phase = static_cast<uint8_t>(frame * 7 + led * 3);
            page->SetLedValue(led, MakeLedValue(phase, static_cast<uint8_t>(255 - phase), static_cast<uint8_t>(led), 255));
        }
        {
            CInvalidateBatchUI batch(&pm, CInvalidateBatchUI::kPaintAtOnce);
            page->SendLightFrame();
        }
        ::UpdateWindow(hwnd);
        return Ms(t0, Now());
    };
    auto framesOf = [&](int changing) {
        std::vector<double> ms;
        for (int i = 0; i < kFrames; ++i) ms.push_back(lightFrame(changing));
        return bench::FrameTimesOf(ms);
    };
    LightFrameTimes times;
    times.allChanging = framesOf(ledCount);
    times.fewChanging = framesOf(10);
    lightFrame(ledCount);
    times.noneChanging = framesOf(0);
    return times;
}

void TimeSyntheticPicture(const std::wstring& xml)
{
    PictureWindow window(xml);
    HWND hwnd = window.Create(nullptr, L"bench", WS_POPUP, 0, 0, 0, 1200, 768);
    CTolvarenUSBDevice* page = ShowPicture(window, hwnd, L"bench.xml", kKeyCount, kLedCount);
    CControlUI* panel = page->GetSelectPanel();

    // The picture drawn into a memory bitmap the size of the window, as the paint manager's back buffer is:
    // the drawing alone, without handing the pixels to the display.
    const RECT client = {0, 0, 1200, 768};
    const bench::BackBuffer back(client, window.pm().GetFont(-1));
    const HDC backDC = back.dc();

    const LightFrameTimes times = TimeLightFrames(window.pm(), hwnd, page, kLedCount);

    double repaint = 0, drawing = 0;
    for (int i = 0; i < kFrames; ++i) {
        const LARGE_INTEGER t0 = Now();
        panel->Invalidate();
        ::UpdateWindow(hwnd);
        repaint += Ms(t0, Now());
        const LARGE_INTEGER t1 = Now();
        panel->Paint(backDC, panel->GetPos(), nullptr);
        drawing += Ms(t1, Now());
    }
    const uint32_t drawn = back.Hash();
    // Where the drawing goes: the picture drawn again with the LED buttons hidden.
    auto drawingOnly = [&]() {
        const LARGE_INTEGER t0 = Now();
        for (int i = 0; i < kFrames; ++i) panel->Paint(backDC, panel->GetPos(), nullptr);
        return Ms(t0, Now()) / kFrames;
    };
    auto showButtons = [&](const wchar_t* prefix, int count, bool show) {
        for (int i = 0; i < count; ++i) {
            wchar_t name[32];
            swprintf(name, 32, L"%ls%d", prefix, i);
            if (CControlUI* button = window.pm().FindControl(name)) button->SetInternVisible(show);
        }
    };
    const double everything = drawingOnly();
    showButtons(L"led_", kLedCount, false);
    const double withoutLeds = drawingOnly();
    showButtons(L"led_", kLedCount, true);
    const uint32_t shown = bench::FrameChecksum(panel, client, hwnd);
    // What a repaint asked of the window system costs whatever is drawn (a repaint of one pixel): a light
    // frame, painted at once, does not pay it.
    const LARGE_INTEGER p0 = Now();
    for (int i = 0; i < kFrames; ++i) {
        const RECT pixel = {500, 200, 501, 201};
        ::InvalidateRect(hwnd, &pixel, FALSE);
        ::UpdateWindow(hwnd);
    }
    const double onePixel = Ms(p0, Now()) / kFrames;
    printf("light frame, all %d LEDs change colour, with the repaint:  ", kLedCount);
    bench::PrintFrameTimes(times.allChanging, 1);
    printf("light frame, 10 LEDs change colour:                          ");
    bench::PrintFrameTimes(times.fewChanging, 1);
    printf("light frame, no LED changes (a mode the device runs):        ");
    bench::PrintFrameTimes(times.noneChanging, 1);
    printf("whole picture repainted after it changed (photo and keys composed again): %6.2f ms\n", repaint / kFrames);
    printf("  the picture drawn into a back buffer, without the display:    %6.2f ms\n", drawing / kFrames);
    printf("  the drawing by layer: photo and %d key buttons (copied from their kept composition) %.2f ms, %d LED buttons %.2f ms\n",
           kKeyCount, withoutLeds, kLedCount, everything - withoutLeds);
    printf("  a repaint asked of the window system, one pixel (light frames, painted at once, do not ask): %.2f ms\n",
           onePixel);
    printf("  pixel checksums of the picture: drawn %08x, shown %08x\n", drawn, shown);
    ::DestroyWindow(hwnd);
}

// The keyboard picture the program ships, as its page shows it.
constexpr wchar_t kShippedPicture[] = L"XML\\DeviceXml\\6194.xml";
constexpr wchar_t kShippedPictureFile[] = L"skin\\XML\\DeviceXml\\6194.xml";
constexpr int kLightFunctionPage = 1;

const DeviceLayoutEntry* LayoutOf(const wchar_t* deviceXml)
{
    for (const DeviceLayoutEntry& layout : DeviceLayoutTable)
        if (wcscmp(layout.deviceXml, deviceXml) == 0) return &layout;
    return nullptr;
}

// The program's fonts as it starts: its font files added for this process, and the fonts the main window
// shares with every page (the key labels' font among them) taken from the main window's layout.
void LoadProgramFonts()
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(L"Font\\MiSans-*.ttf", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ::AddFontResourceExW((std::wstring(L"Font\\") + found.cFileName).c_str(), FR_PRIVATE, nullptr);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    std::ifstream file("skin\\main.xml", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string layout = text.str();
    std::string fonts;
    for (size_t at = layout.find("<Font "); at != std::string::npos; at = layout.find("<Font ", at)) {
        const size_t end = layout.find("/>", at);
        if (end == std::string::npos) break;
        fonts += layout.substr(at, end + 2 - at);
        at = end;
    }
    const std::string window = "<Window>" + fonts + "</Window>";
    std::wstring wide(window.size(), L'\0');
    wide.resize(::MultiByteToWideChar(CP_UTF8, 0, window.data(), static_cast<int>(window.size()), &wide[0],
                                      static_cast<int>(wide.size())));
    CPaintManagerUI pm;
    CDialogBuilder builder;
    builder.Create(wide.c_str(), nullptr, nullptr, &pm);
}

void TimeShippedPicture()
{
    const DeviceLayoutEntry* layout = LayoutOf(kShippedPicture);
    if (::GetFileAttributesW(kShippedPictureFile) == INVALID_FILE_ATTRIBUTES || layout == nullptr) {
        printf("shipped keyboard picture not measured: %ls not found in the working folder (run from the program's "
               "folder)\n", kShippedPictureFile);
        return;
    }
    wchar_t folder[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    CPaintManagerUI::SetResourcePath((std::wstring(folder) + L"\\skin\\").c_str());
    LoadProgramFonts();

    PictureWindow window(kShippedPicture);
    HWND hwnd = window.Create(nullptr, L"bench", WS_POPUP, 0, 0, 0, 1200, 768);
    CTolvarenUSBDevice* page = nullptr;
    if (dynamic_cast<CTolvarenKeyboardDevice*>(window.pm().GetRoot()) != nullptr)
        page = ShowPicture(window, hwnd, kShippedPicture, layout->keyCount, layout->ledCount);
    CControlUI* panel = page ? page->GetSelectPanel() : nullptr;
    auto* picture = panel ? static_cast<CContainerUI*>(panel->GetInterface(_T("Container"))) : nullptr;
    if (picture == nullptr) {
        printf("shipped keyboard picture not measured: %ls did not build into a keyboard page\n", kShippedPictureFile);
        ::DestroyWindow(hwnd);
        return;
    }
    // The page opens on its key page, where the keys show no LED colour; the frames are timed on the light
    // page, where they show the LEDs.
    page->SelectFunctionPage(kLightFunctionPage);
    const int keys = picture->GetCount();
    const RECT client = {0, 0, 1200, 768};
    const uint32_t shownBefore = bench::FrameChecksum(panel, client, hwnd);

    const LightFrameTimes times = TimeLightFrames(window.pm(), hwnd, page, layout->ledCount);
    const bench::BackBuffer back(client, window.pm().GetFont(-1));
    panel->Paint(back.dc(), panel->GetPos(), nullptr);
    const uint32_t drawn = back.Hash();
    const uint32_t shown = bench::FrameChecksum(panel, client, hwnd);
    printf("shipped keyboard picture (6194.xml, %d keys): light frame, all LEDs change colour, with the repaint: ", keys);
    bench::PrintFrameTimes(times.allChanging, 1);
    printf("shipped keyboard picture (6194.xml, %d keys): light frame, 10 LEDs change colour:                   ", keys);
    bench::PrintFrameTimes(times.fewChanging, 1);
    printf("shipped keyboard picture (6194.xml, %d keys): light frame, no LED changes (a mode the device runs): ", keys);
    bench::PrintFrameTimes(times.noneChanging, 1);
    printf("  pixel checksums of the shipped picture: drawn %08x, shown %08x\n", drawn, shown);
    // A key button shows its LED's colour only through a light image; without one a frame repaints nothing.
    if (shown == shownBefore)
        printf("  the light frames changed no pixel of the shipped picture: its keys show no LED colour\n");
    ::DestroyWindow(hwnd);
}

}  // namespace

int wmain()
{
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    RegisterControls();
    Pictures pictures;
    const std::wstring xml = PictureLayout(pictures);
    TimeBuild(xml);
    TimeSyntheticPicture(xml);
    TimeShippedPicture();
    for (const std::wstring* file : {&pictures.photo, &pictures.cap, &pictures.glow, &pictures.mark})
        ::DeleteFileW(file->c_str());
    return 0;
}
