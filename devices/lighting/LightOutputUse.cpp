#include "devices/lighting/LightOutputUse.h"

#include "devices/lighting/LightFrames.h"
#include "devices/lighting/MouseLightEngine.h"
#include "link/device/TolvarenUSBDevice.h"

namespace LightOutputUse {

bool PictureShown(const CTolvarenUSBDevice& page)
{
    const HWND window = page.GetMainWindow();
    if (window == nullptr) return true;
    return ::IsWindowVisible(window) && !::IsIconic(window);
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

}  // namespace LightOutputUse
