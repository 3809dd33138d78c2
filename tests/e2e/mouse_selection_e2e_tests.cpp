// Kestro.exe with a mouse on its cable: the user drags a rubber band over the mouse picture on the drawn
// window. Part of the picture changes nothing; the whole picture, with the per-user ".json" present, sends
// the mouse the settings its profile file holds.
#include "MouseT4416Session.h"
#include "ProfileFiles.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-mouse-selection";
constexpr int kReportRateByte = 11;
// The picture ("mouse_device_key_light", skin XML\DeviceXml\T4416.xml) starts below the page's row of
// settings tabs (36 + 8), the page at (24, 125) of the main window's client area.
constexpr POINT kPictureOrigin = {24, 125 + 44};

void DragOnPicture(HWND window, POINT from, POINT to)
{
    const LPARAM start = MAKELPARAM(kPictureOrigin.x + from.x, kPictureOrigin.y + from.y);
    const LPARAM middle =
        MAKELPARAM(kPictureOrigin.x + (from.x + to.x) / 2, kPictureOrigin.y + (from.y + to.y) / 2);
    const LPARAM end = MAKELPARAM(kPictureOrigin.x + to.x, kPictureOrigin.y + to.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, start);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, start);
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, middle);
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, end);
    PostMessageW(window, WM_LBUTTONUP, 0, end);
    Sleep(400);
}

int RateOnTheMouse()
{
    const std::string hex = MemoryHex(kPipe, L"mouse", L"settings", kReportRateByte, 1);
    return hex.size() == 2 ? std::stoi(hex, nullptr, 16) : -1;
}

std::wstring SelectionMarker()
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\.json";
}

class KestroMouseSelection : public MouseT4416Session {
protected:
    KestroMouseSelection() : MouseT4416Session(kPipe, L"add mouse mouse model=7 receiver=0") {}
};

TEST_F(KestroMouseSelection, WholePictureSendsTheMouseItsProfileAndPartOfItNothing)
{
    const int before = RateOnTheMouse();
    ASSERT_GE(before, 0);
    const int inTheFile = (before + 1) % 4;
    const std::wstring path = SelectedProfilePath(folder);
    ASSERT_FALSE(path.empty());
    Json::Value profile = ReadJsonFile(path.c_str());
    ASSERT_TRUE(profile["Device"].isArray());
    profile["Device"][0]["ReportStages"]["StageActive"] = inTheFile;
    ASSERT_TRUE(WriteJsonFile(path.c_str(), profile));
    Json::Value marker(Json::objectValue);
    marker["Device"] = 1;
    ASSERT_TRUE(WriteJsonFile(SelectionMarker().c_str(), marker));

    DragOnPicture(window, {5, 5}, {330, 245});  // the left keys and the first left light only
    Sleep(600);
    EXPECT_EQ(before, RateOnTheMouse()) << "part of the picture changes nothing";

    DragOnPicture(window, {5, 5}, {600, 420});
    int now = -1;
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while ((now = RateOnTheMouse()) != inTheFile && GetTickCount64() < deadline) Sleep(100);
    EXPECT_EQ(inTheFile, now) << "every light taken: the mouse gets its profile's settings";
    DeleteFileW(SelectionMarker().c_str());
}

}  // namespace
