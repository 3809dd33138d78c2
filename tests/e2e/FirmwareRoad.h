// The firmware road as the end-to-end tests drive it: Kestro in English on a simulator of its own, the update
// window as the user sees it (where its buttons are drawn, what its result page says), and the state an update
// run leaves in the simulated CFU device.
#pragma once

#include "KestroRegistry.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace e2e {

// The update window (800 x 572 at 96 DPI): its caption is 40 high with a 1-pixel rule below; the page area
// is inset 60 on the sides and bottom and 80 at the top, so it spans (60, 121) to (740, 512).
// Page 0: the update button (200 x 40) is centred on the last row.
constexpr POINT kUpdateButton = {400, 492};
// Page 2: the result text (60 high) and, 24 below it, the finish button (280 x 40), centred in the page together.
constexpr RECT kFinishButton = {260, 338, 540, 378};

// How wide the light text drawn on the button is: the success text ("Done") is short, the failure text long.
inline int TextWidthOn(HWND window, const RECT& button)
{
    POINT origin = {button.left, button.top};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    int first = -1;
    int last = -1;
    for (int x = 0; x < button.right - button.left; ++x) {
        for (int y = 0; y < button.bottom - button.top; ++y) {
            const COLORREF c = GetPixel(screen, origin.x + x, origin.y + y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 200) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    ReleaseDC(nullptr, screen);
    return first < 0 ? 0 : last - first + 1;
}

// The visible window of a class that the process owns, or null.
inline HWND FindProcessWindow(const wchar_t* windowClass, DWORD processId)
{
    HWND window = FindWindowW(windowClass, nullptr);
    DWORD owner = 0;
    if (window != nullptr) GetWindowThreadProcessId(window, &owner);
    return window != nullptr && owner == processId && IsWindowVisible(window) ? window : nullptr;
}

// The visible update window of the Kestro process, or null.
inline HWND FindUpdateWindow(DWORD processId) { return FindProcessWindow(L"UpdateWnd", processId); }

// Closes an update window with its caption's close button.
inline bool CloseByCaption(HWND window)
{
    RECT rc = {};
    GetClientRect(window, &rc);
    return ClickIn(window, {rc.right - 20, 20}) && WaitFor([&] { return !IsWindow(window); }, 5000);
}

// Closes the update window's result page with its finish button.
inline bool CloseResultPage(HWND updateWindow)
{
    return ClickIn(updateWindow, {(kFinishButton.left + kFinishButton.right) / 2,
                                  (kFinishButton.top + kFinishButton.bottom) / 2}) &&
           WaitFor([&] { return !IsWindow(updateWindow); }, 5000);
}

// The state line of a simulated CFU device ("cfu <name> state").
inline std::string CfuState(const std::wstring& pipe, const std::wstring& device)
{
    std::string answer;
    Control(pipe, L"cfu " + device + L" state", &answer);
    return answer;
}

// A number of the CFU device's state line ("packets", "offers", ...); -1 when it is missing.
inline int CfuCount(const std::string& state, const std::string& name)
{
    const size_t at = state.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + name.size() + 1);
}

// Kestro in English against a simulator on its own pipe; closed at the end.
class FirmwareSession : public ::testing::Test {
protected:
    explicit FirmwareSession(const wchar_t* pipe) : pipe(pipe), simulator(pipe) {}
    void SetUp() override
    {
        ASSERT_TRUE(simulator.Start());
        SetLanguageSetting(1033);  // English
        mainWindow = StartKestro(kestro, pipe);
        ASSERT_NE(mainWindow, nullptr);
    }
    void TearDown() override
    {
        if (mainWindow != nullptr) PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        kestro.WaitForExit(10000);
    }

    const wchar_t* pipe;
    SimulatorProcess simulator;
    ProgramProcess kestro;
    HWND mainWindow = nullptr;
};

}  // namespace e2e
