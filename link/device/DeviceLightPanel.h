#pragma once

#include "link/profile/AudioLightInfo.h"

#include <stdexcept>

// What the base device page needs of its lighting panel: the music-light
// controls. The panel itself is a control of the configuration panels; the
// page only knows this much of it so that the device layer does not depend on
// the panels. The device pages use the whole panel.
class IDeviceLightPanel {
public:
    virtual ~IDeviceLightPanel() = default;
    // Keeps the record and shows it; throws LightPanelError when the panel's
    // layout lacks the controls (the record is kept all the same).
    virtual void SetAudioLightInfo(AudioLightInfo info) = 0;
    // Reads the music-light controls back into the kept record and returns it;
    // with takeButtonColour the colour button's colour goes into the colour the
    // controls act on. Throws LightPanelError, changing nothing, when the
    // layout lacks the controls.
    virtual AudioLightInfo GetAudioLightInfo(int takeButtonColour) = 0;
};

// A lighting panel whose layout lacks a control an operation needs.
class LightPanelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
