// The software lighting of one device page in one member: the family's effect engine and the
// light thread that steps it. A page starts the thread when its device has connected and been
// read; the member stops the thread before the engine goes, so a page that declares it after
// the state the engine reads needs nothing more in its destructor. The frame timer's work is
// the page's SendLightFrame: the keyboard and headset call LightFrames, the mouse and mouse
// pad keep the base page's frame.
#pragma once

#include "devices/lighting/KeyboardLightEngine.h"
#include "devices/lighting/LightOutputUse.h"
#include "devices/lighting/LightThread.h"
#include "devices/lighting/MouseLightEngine.h"
#include "devices/lighting/PadLightEngine.h"

#include <utility>

template <class Engine>
class PageLighting {
public:
    template <class... EngineArguments>
    PageLighting(CTolvarenUSBDevice& page, LightThread::Clock clock, const wchar_t* exitText,
                 EngineArguments&&... arguments)
        : engine(page, std::forward<EngineArguments>(arguments)...), m_page(page),
          m_thread(page.CommandChannel(), clock, exitText)
    {
        // A page shown in the page switch shows its LEDs again: the thread stops idling at once.
        page.SetBecameCurrentHandler([this] { WakeLightThread(); });
    }
    ~PageLighting()
    {
        m_page.SetBecameCurrentHandler(nullptr);
        m_thread.Stop();
    }
    PageLighting(const PageLighting&) = delete;
    PageLighting& operator=(const PageLighting&) = delete;

    // A running thread is stopped first, so a page has at most one.
    bool StartLightThread()
    {
        return m_thread.Start([this](uint32_t& ticks) { engine.RunPass(ticks); });
    }
    void StopLightThread() { m_thread.Stop(); }
    bool IsLightThreadRunning() const { return m_thread.IsRunning(); }
    // Ends an idle wait of the thread at once (the mode or the profile changed, the page became current), and
    // starts the frames again if they stopped or slowed while nothing used the LED values.
    void WakeLightThread()
    {
        m_thread.Wake();
        LightOutputUse::ResumeFrames(m_page);
    }
    uint32_t LightThreadIdleWaits() const { return m_thread.IdleWaitCount(); }
    uint32_t LightThreadPasses() const { return m_thread.PassCount(); }

    Engine engine;

protected:
    // The thread idles while the window shows no picture of the page (hidden, minimised, another page current;
    // for a keyboard also while its keys show no LED colours) and the device is sent no software frame.
    void IdleWhileUnused(const CTolvarenUSBDevice& page, bool (*streams)(const CTolvarenUSBDevice&),
                         bool (*shown)(const CTolvarenUSBDevice&) = LightOutputUse::PictureShown)
    {
        m_thread.SetIdleTest([&page, streams, shown] { return !shown(page) && !streams(page); });
    }

private:
    CTolvarenUSBDevice& m_page;
    LightThread m_thread;
};

// The keyboard and mouse effects follow the millisecond clock, the mouse pad and headset count passes.
class KeyboardPageLighting : public PageLighting<KeyboardLightEngine> {
public:
    KeyboardPageLighting(CTolvarenUSBDevice& page, const DeviceLightState& lightState)
        : PageLighting(page, LightThread::Clock::Ticks, L"KB灯光线程设定退出", lightState)
    {
        IdleWhileUnused(page, LightOutputUse::KeyboardStreams, LightOutputUse::KeyboardKeysShown);
    }
};

class MousePageLighting : public PageLighting<MouseLightEngine> {
public:
    MousePageLighting(CTolvarenUSBDevice& page, const DeviceLightState& lightState)
        : PageLighting(page, LightThread::Clock::Ticks, L"MS灯光线程设定退出", lightState)
    {
        IdleWhileUnused(page, LightOutputUse::MouseStreams);
    }
};

class PadPageLighting : public PageLighting<PadLightEngine> {
public:
    PadPageLighting(CTolvarenUSBDevice& page, const DeviceLightState& lightState, PadLightEngine::Family family)
        : PageLighting(page, LightThread::Clock::Passes, L"MS灯光线程设定退出", lightState, family)
    {
        // The headset is sent its reports on every frame; the mouse pad streams as the mouse does.
        if (family == PadLightEngine::Family::MousePad) IdleWhileUnused(page, LightOutputUse::MouseStreams);
    }
};
