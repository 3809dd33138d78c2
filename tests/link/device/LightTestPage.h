/*
 * Makes lighting members of the page public through using declarations and replaces its tick
 * source, so that tests can set up an effect, move time on without waiting and look at the result.
 */
#pragma once

#include "link/device/TolvarenUSBDevice.h"

#include <windows.h>

// A base device page whose lighting state the tests set and read directly,
// with a clock the test moves by hand.
class LightTestPage : public CTolvarenUSBDevice {
public:
    explicit LightTestPage(int ledCount = 4)
    {
        SetLedCount(ledCount);
        // The lambda keeps a pointer to this page and reads now at each call, so a changed value
        // counts at once.
        SetTickSource([this] { return now; });
    }

    using CTolvarenUSBDevice::m_blinkOn;
    using CTolvarenUSBDevice::m_connectReads;
    using CTolvarenUSBDevice::m_deviceInfo;
    using CTolvarenUSBDevice::m_effectPhase;
    using CTolvarenUSBDevice::m_keyEffects;
    using CTolvarenUSBDevice::m_keyLightStates;
    using CTolvarenUSBDevice::m_keyRing;
    using CTolvarenUSBDevice::m_lightInfo;
    using CTolvarenUSBDevice::m_lightSequence;
    using CTolvarenUSBDevice::m_reactiveLevels;
    using CTolvarenUSBDevice::m_sequenceStep;
    using CTolvarenUSBDevice::m_sequenceStepCount;
    using CTolvarenUSBDevice::m_wheelIndex;

    void SetSequence(const std::vector<LightEffectStep>& steps)
    {
        // Steps, count and position change together; otherwise an old position could lie beyond a
        // shorter new list.
        m_lightSequence = steps;
        m_sequenceStepCount = static_cast<int>(steps.size());
        m_sequenceStep = 0;
    }

    DWORD now = 100000;
};
