// Whether anyone uses the LED values a page's light thread computes: the picture on a shown window, or the
// device when it is sent software frames. The light thread idles while neither does.
#pragma once

class CTolvarenUSBDevice;

namespace LightOutputUse {

// The page's main window is shown and not minimised; true for a page without a desktop window (nothing to ask).
bool PictureShown(const CTolvarenUSBDevice& page);

// The frame timer sends the device what the thread computes, by family.
bool KeyboardStreams(const CTolvarenUSBDevice& page);
bool MouseStreams(const CTolvarenUSBDevice& page);

// The device tab's frame timer runs again if it stopped while the window was hidden (a new mode may stream).
void ResumeFrames(const CTolvarenUSBDevice& page);

}  // namespace LightOutputUse
