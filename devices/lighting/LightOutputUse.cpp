#include "devices/lighting/LightOutputUse.h"

#include "devices/lighting/LightFrames.h"
#include "devices/lighting/MouseLightEngine.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"

namespace LightOutputUse {

bool PictureShown(const CTolvarenUSBDevice& page)
{
    // The page switch shows one page: the LEDs of the others are seen by no one.
    if (!page.IsCurrentPage()) return false;
    const HWND window = page.GetMainWindow();
    // Only a window of the desktop shows a picture; without one (or with a message-only window) there is
    // nothing to judge by, and the LED values count as used.
    if (window == nullptr || ::GetAncestor(window, GA_PARENT) != ::GetDesktopWindow()) return true;
    return ::IsWindowVisible(window) && !::IsIconic(window);
}

bool KeyboardKeysShown(const CTolvarenUSBDevice& page)
{
    return page.FunctionPageType() == LightFrames::kLightFunctionPage && PictureShown(page);
}

bool KeyboardStreams(const CTolvarenUSBDevice& page)
{
    const uint8_t mode = page.CurrentLightInfo().mode;
    return mode == LightFrames::kKeyboardMusicMode || mode == LightFrames::kKeyboardAudioColourMode;
}

bool MouseStreams(const CTolvarenUSBDevice& page)
{
    return page.CurrentLightInfo().mode == MouseLightEngine::kMusicLightMode;
}

void ResumeFrames(const CTolvarenUSBDevice& page)
{
    if (CDeviceOptionUI* tab = page.GetDeviceOption()) tab->ResumeLightFrames();
}

}  // namespace LightOutputUse
