// What every device page's light engine starts from: the page it lights, the page's light state, and the
// painter over the page's light workspace. An engine belongs to its page and is never copied.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/lighting/LightPainter.h"
#include "link/device/TolvarenUSBDevice.h"

#include <cstdint>

class PageLightEngine : protected LightPainter {
public:
    PageLightEngine(const PageLightEngine&) = delete;
    PageLightEngine& operator=(const PageLightEngine&) = delete;

protected:
    PageLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState)
        : LightPainter(page.GetLightWorkspace()), m_page(page), m_lightState(lightState)
    {
    }
    ~PageLightEngine() = default;

    // The band levels that arrived since the last step go to bands; the input starts again from silence.
    template <int Count>
    static void TakeBandInput(int32_t (&input)[Count], int32_t* bands)
    {
        for (int i = 0; i < Count; ++i) {
            bands[i] = input[i];
            input[i] = 0;
        }
    }

    CTolvarenUSBDevice& m_page;
    const DeviceLightState& m_lightState;
};
