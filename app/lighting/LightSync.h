// Synchronised lighting: every connected device shows one effect computed here instead of by its own page.
// Start copies the current device's light setting to every connected page, translated into each family's
// mode number, and marks each page as taking part; the worker then steps the effect about once a
// millisecond and writes its colour into every LED of every page taking part. A page leaves when its
// synchronised-lighting flag (kept in its command channel) is cleared.
#pragma once

#include "app/lighting/SyncEffects.h"
#include "link/device/TolvarenUSBDevice.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// The main window's page lists; complete before the worker starts and unchanged while it runs.
struct SyncPageLists {
    const std::vector<CTolvarenUSBDevice*>* mice = nullptr;
    const std::vector<CTolvarenUSBDevice*>* keyboards = nullptr;
    const std::vector<CTolvarenUSBDevice*>* pads = nullptr;
    const std::vector<CTolvarenUSBDevice*>* headsets = nullptr;
};

class LightSync {
public:
    explicit LightSync(SyncPageLists pages);

    // UI thread. Starts synchronisation from the source page's setting; false, with nothing changed, when
    // the source's light mode has no synchronised form.
    bool Start(CTolvarenUSBDevice& source, int screenWidth, int screenHeight);

    // The worker: runs until stopEvent is set. The clock is the millisecond tick count unless replaced.
    void Run(HANDLE stopEvent);
    void SetClock(std::function<DWORD()> clock) { m_clock = std::move(clock); }

    // True while a connected page takes part.
    bool IsActive() const;
    // Writes the colour into every LED of every page taking part (connected or not).
    void PushSyncColor(const SyncColour& colour);

    SyncSetting Setting() const { return Unpack(m_setting.load()); }
    // Effect steps pushed since the start (for the benchmark).
    uint32_t StepCount() const { return m_steps.load(); }

private:
    static uint64_t Pack(const SyncSetting& setting);
    static SyncSetting Unpack(uint64_t packed);
    template <typename Visit>
    void ForEachPage(std::initializer_list<const std::vector<CTolvarenUSBDevice*>*> lists, Visit visit) const;

    SyncPageLists m_pages;
    // The whole setting in one word: the UI thread replaces it while the worker reads it.
    std::atomic<uint64_t> m_setting{0};
    SyncEffects m_effects;  // the worker's own
    std::atomic<uint32_t> m_steps{0};
    std::function<DWORD()> m_clock = [] { return ::GetTickCount(); };
};
