// Whether anyone uses the LED values a page's light thread computes: the picture of the current page on a
// shown window, or the device when it is sent software frames. The light thread idles while neither does.
#pragma once

class CTolvarenUSBDevice;

namespace LightOutputUse {

// The page is the current one, and its main window is shown and not minimised; a current page without a
// desktop window counts as shown (there is nothing to ask).
bool PictureShown(const CTolvarenUSBDevice& page);

// A keyboard's keys show their LEDs' colours only on its light function page, on a shown picture: on every
// other page each key shows colour 0 whatever its LED holds.
bool KeyboardKeysShown(const CTolvarenUSBDevice& page);

// The frame timer sends the device what the thread computes, by family.
bool KeyboardStreams(const CTolvarenUSBDevice& page);
bool MouseStreams(const CTolvarenUSBDevice& page);

// The device tab's frame timer runs at once again if it stopped while the window was hidden or slowed while
// nothing used the LED values (a new mode may stream, the page became current); any thread.
void ResumeFrames(const CTolvarenUSBDevice& page);

}  // namespace LightOutputUse
